// What opens a report page in the test prefix: instead of a browser, a line with the page's
// path appended to the file that TAMSEL_OPENED_PAGES names (the person who would read it is
// played by the test).
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    wchar_t log[MAX_PATH];
    if (argc < 2 || GetEnvironmentVariableW(L"TAMSEL_OPENED_PAGES", log, MAX_PATH) == 0)
        return 1;
    FILE* file = _wfopen(log, L"a, ccs=UTF-8");
    if (file == nullptr)
        return 1;
    std::fwprintf(file, L"%ls\n", argv[1]);
    std::fclose(file);
    return 0;
}
