// The host's program in an installed host folder (the user-path test copies it there as
// RecorderApp.exe): it makes the add-in as the host does, by its ProgID, places it on its form
// in place, and plays a user's session from a script, one step a line:
//   select TABLE KEY     the host reports a new selection
//   answer yes|no|cancel the user's answer to the next question
//   click COMPONENT      a click on the toolbar's component (Image1, SpeedButton1, ...)
// It writes what happened to OUTPUT in UTF-8, one line each, in the form the comparison with the
// Linux host reads ("selected ...", "click ...", "message: ...", "error: ...", "question ..."),
// with "module: PATH" (the file whose code the control runs) first and "geodll: PATH" (the
// geodetic library the system bound) last.
//   RecorderApp.exe SCRIPT OUTPUT
// Exit status 0 when every step ran, 2 when the host could not get that far ("failed: WHAT").
#include "environment/recorder2000_tlb.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/text.h"
#include "tests/containers/placed_control.h"
#include "tests/win32/commands/dialog_answerer.h"

#include <windows.h>
#include <ole2.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace tamsel;

std::string Utf8(const std::wstring& text) {
    return port::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// The file whose code runs behind an interface: the module holding its first method.
std::wstring CodeFile(IUnknown* object) {
    void* const* table = *reinterpret_cast<void* const* const*>(object);
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(table[0]), &module))
        return L"";
    wchar_t path[MAX_PATH] = {};
    return std::wstring(path, GetModuleFileNameW(module, path, MAX_PATH));
}

std::wstring LoadedLibrary(const wchar_t* name) {
    const HMODULE module = GetModuleHandleW(name);
    wchar_t path[MAX_PATH] = {};
    return module == nullptr ? std::wstring() : std::wstring(path, GetModuleFileNameW(module, path, MAX_PATH));
}

class Output {
public:
    explicit Output(const wchar_t* path) : file_(path, std::ios::binary | std::ios::trunc) {}
    void Line(const std::string& line) { file_ << line << '\n' << std::flush; }
    int Failed(const std::string& what, HRESULT hr) {
        char code[16] = {};
        wsprintfA(code, "0x%08lX", static_cast<unsigned long>(hr));
        Line("failed: " + what + " " + code);
        return 2;
    }

private:
    std::ofstream file_;
};

int Play(std::istream& script, Output& out) {
    CLSID clsid{};
    if (const HRESULT hr = CLSIDFromProgID(L"Plovana_v2.Quirlet_V2", &clsid); FAILED(hr))
        return out.Failed("the ProgID", hr);
    com::ComPtr<IHostFormAddin> control;
    if (const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IHostFormAddin, control.put_void());
        FAILED(hr))
        return out.Failed("the control", hr);
    out.Line("module: " + Utf8(CodeFile(control.get())));
    const auto form = std::make_unique<test::PlacedControl>(control.get());
    if (FAILED(form->status()))
        return out.Failed("in place on the form", form->status());
    test::DialogAnswerer person(GetCurrentThreadId());

    int status = 0;
    for (std::string line; std::getline(script, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string step;
        words >> step;
        if (step == "select") {
            std::string table;
            std::string key;
            words >> table;
            std::getline(words >> std::ws, key);
            const com::UniqueBstr tableName = com::UniqueBstr::FromUtf8(table);
            const com::UniqueBstr keyValue = com::UniqueBstr::FromUtf8(key);
            if (const HRESULT hr = control->SelectionChanged(tableName.get(), keyValue.get()); FAILED(hr))
                return out.Failed("SelectionChanged", hr);
            out.Line("selected " + table + " " + key);
        } else if (step == "answer") {
            std::string answer;
            words >> answer;
            person.QueueAnswer(answer == "yes" ? IDYES : answer == "no" ? IDNO : IDCANCEL);
        } else if (step == "click") {
            std::string component;
            words >> component;
            form->Click(component);
            out.Line("click " + component);
            for (const std::string& said : person.TakeLines())
                out.Line(said);
        } else if (!step.empty()) {
            out.Line("failed: unknown step " + line);
            status = 2;
        }
    }
    out.Line("geodll: " + Utf8(LoadedLibrary(L"GeoDLL32.DLL")));
    return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3)
        return 3;
    Output out(argv[2]);
    std::ifstream script(argv[1], std::ios::binary);
    if (!script)
        return out.Failed("no script", E_INVALIDARG);
    if (const HRESULT hr = OleInitialize(nullptr); FAILED(hr))
        return out.Failed("OleInitialize", hr);
    const int status = Play(script, out);
    CoFreeUnusedLibraries();
    OleUninitialize();
    return status;
}
