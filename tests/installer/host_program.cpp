// Stands in for the host's program in the host's folder (the tests copy it there as
// RecorderApp.exe): it meets the installed add-in as the host does, creating the control by
// its ProgID and asking it for its description through the host's add-in interface, and it
// loads the geodetic library by its bare name as the module does, so a test sees which file the
// system finds.
//   RecorderApp.exe describe         print the description and the library's path
//   RecorderApp.exe hold READY GO     keep the control loaded: set the event READY, wait for GO
#include "environment/recorder2000_tlb.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Escaped(const std::wstring& text) {
    std::string out;
    for (const char c : tamsel::win32::Narrow(text)) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

struct Com {
    Com() { CoInitialize(nullptr); }
    ~Com() { CoUninitialize(); }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring step = argc > 1 ? argv[1] : L"";
    const Com com;
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(L"Plovana_v2.Quirlet_V2", &clsid))) {
        std::printf("error: the ProgID is not registered\n");
        return 2;
    }
    IHostAddin* addin = nullptr;
    const HRESULT created =
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IHostAddin, reinterpret_cast<void**>(&addin));
    if (FAILED(created)) {
        std::printf("error: the control cannot be created: 0x%08lx\n", static_cast<unsigned long>(created));
        return 3;
    }
    int status = 0;
    if (step == L"describe") {
        BSTR description = nullptr;
        if (SUCCEEDED(addin->GetAddinDescription(&description)) && description != nullptr) {
            std::printf("description: %s\n", Escaped(std::wstring(description, SysStringLen(description))).c_str());
            SysFreeString(description);
        }
        HMODULE library = LoadLibraryW(L"GeoDLL32.DLL");
        wchar_t path[MAX_PATH] = L"";
        if (library != nullptr) {
            GetModuleFileNameW(library, path, MAX_PATH);
            FreeLibrary(library);
        }
        std::printf("geodll: %s\n", Escaped(path).c_str());
    } else if (step == L"hold" && argc > 3) {
        const tamsel::win32::UniqueHandle ready(OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]));
        const tamsel::win32::UniqueHandle go(OpenEventW(SYNCHRONIZE, FALSE, argv[3]));
        if (!ready || !go) {
            status = 4;
        } else {
            SetEvent(ready.get());
            WaitForSingleObject(go.get(), 300000);
        }
    } else {
        status = 1;
    }
    addin->Release();
    std::fflush(stdout);
    return status;
}
