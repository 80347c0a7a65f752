// A host program of its own, for the tests that lay out a host installation: copied into a
// "host program" folder while the module lies registered in another folder, it does what the
// host does with the add-in and nothing more. It creates the control by its ProgID in a host
// window (Wine's ATL host window, class "AtlAxWin"), reports a selection through the host
// interface, clicks one button in the control's window as a person would, answers the message
// boxes with their default button, and writes what it saw to OUTPUT_FILE in UTF-8:
//   host_program.exe TABLE KEY BUTTON OUTPUT_FILE
//   module: PATH       the file whose code the control runs
//   message: TEXT      each message box, as the host stand-in prints it ("error: ", "question ")
//   done               the click has run to its end
// Exit status 0 when the click ran, 2 when the host could not get that far (a line
// "failed: WHAT" says why).
#include "control/toolbar_form.h"
#include "environment/recorder2000_tlb.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/text.h"
#include "tests/win32/commands/dialog_answerer.h"

#include <windows.h>
#include <ole2.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tamsel;

std::string Utf8(std::wstring_view text) {
    return port::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// Runs the window messages that are waiting, and those that follow within quietMilliseconds.
void PumpMessages(DWORD quietMilliseconds = 200) {
    DWORD last = GetTickCount();
    MSG message;
    while (GetTickCount() - last < quietMilliseconds) {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            last = GetTickCount();
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
}

const control::ComponentDesign* Design(std::string_view name) {
    for (const control::ComponentDesign& design : control::kToolbarDesign)
        if (design.name == name)
            return &design;
    return nullptr;
}

// Where a component lies on the form: its place, moved by the places of its parents.
POINT ComponentOrigin(const control::ComponentDesign& design) {
    POINT origin{design.left, design.top};
    if (const control::ComponentDesign* parent = Design(design.parent)) {
        const POINT offset = ComponentOrigin(*parent);
        origin.x += offset.x;
        origin.y += offset.y;
    }
    return origin;
}

// The centre of a component of the toolbar, in the control window's client coordinates.
POINT ComponentCentre(const control::ComponentDesign& design) {
    const POINT origin = ComponentOrigin(design);
    return POINT{origin.x + design.width / 2, origin.y + design.height / 2};
}

// A click as the window system delivers it: to the deepest visible, enabled window under the
// point, a press and a release.
void ClickAt(HWND window, POINT client) {
    POINT screen = client;
    ClientToScreen(window, &screen);
    HWND target = window;
    for (;;) {
        POINT inside = screen;
        ScreenToClient(target, &inside);
        const HWND child = ChildWindowFromPointEx(target, inside, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
        if (child == nullptr || child == target)
            break;
        target = child;
    }
    POINT at = screen;
    ScreenToClient(target, &at);
    const LPARAM position = MAKELPARAM(at.x, at.y);
    PostMessageW(target, WM_MOUSEMOVE, 0, position);
    PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, position);
    PostMessageW(target, WM_LBUTTONUP, 0, position);
}

// The file whose code runs behind an interface: the module holding its first method.
std::wstring CodeFile(IUnknown* object) {
    void* const* table = *reinterpret_cast<void* const* const*>(object);
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(table[0]), &module))
        return L"";
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    return std::wstring(path, length);
}

class Output {
public:
    explicit Output(const wchar_t* path) : file_(path, std::ios::binary | std::ios::trunc) {}
    void Line(const std::string& line) { file_ << line << '\n' << std::flush; }
    int Failed(const std::string& what, HRESULT hr = S_OK) {
        char code[16] = {};
        wsprintfA(code, "0x%08lX", static_cast<unsigned long>(hr));
        Line("failed: " + what + (hr == S_OK ? std::string() : std::string(" ") + code));
        return 2;
    }

private:
    std::ofstream file_;
};

using AtlAxWinInitFunction = BOOL(WINAPI*)();
using AtlAxGetControlFunction = HRESULT(WINAPI*)(HWND, IUnknown**);

template <typename Function>
Function Find(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<std::uintptr_t>(GetProcAddress(library, name)));
}

int Run(const std::wstring& table, const std::wstring& key, const std::string& button, Output& out) {
    const control::ComponentDesign* clicked = Design(button);
    if (clicked == nullptr)
        return out.Failed("no component " + button);
    const HMODULE atl = LoadLibraryW(L"atl.dll");
    const auto init = atl != nullptr ? Find<AtlAxWinInitFunction>(atl, "AtlAxWinInit") : nullptr;
    const auto getControl = atl != nullptr ? Find<AtlAxGetControlFunction>(atl, "AtlAxGetControl") : nullptr;
    if (init == nullptr || getControl == nullptr || !init())
        return out.Failed("atl.dll's host window");

    // The host's form: a plain window, and on it the host window that holds the control.
    WNDCLASSW formClass{};
    formClass.lpfnWndProc = DefWindowProcW;
    formClass.hInstance = GetModuleHandleW(nullptr);
    formClass.lpszClassName = L"TamselTestHostForm";
    RegisterClassW(&formClass);
    const HWND form = CreateWindowExW(0, formClass.lpszClassName, L"TfrmObservations", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                                      200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    const HWND holder = CreateWindowExW(0, L"AtlAxWin", L"Plovana_v2.Quirlet_V2", WS_CHILD | WS_VISIBLE, 10, 10,
                                        control::FormDesign::kWidth, control::FormDesign::kHeight, form, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    if (form == nullptr || holder == nullptr)
        return out.Failed("the host window");
    PumpMessages();

    {
        com::ComPtr<IUnknown> control;
        if (const HRESULT hr = getControl(holder, control.put()); FAILED(hr))
            return out.Failed("the control by its ProgID", hr);
        out.Line("module: " + Utf8(CodeFile(control.get())));
        com::ComPtr<IHostFormAddin> addin;
        com::ComPtr<IOleInPlaceObject> inPlace;
        HWND window = nullptr;
        if (const HRESULT hr = control.As(IID_IHostFormAddin, addin); FAILED(hr))
            return out.Failed("the host interface", hr);
        if (const HRESULT hr = control.As(IID_IOleInPlaceObject, inPlace); FAILED(hr) || FAILED(inPlace->GetWindow(&window)))
            return out.Failed("the control's window", hr);

        BSTR tableName = SysAllocString(table.c_str());
        BSTR keyValue = SysAllocString(key.c_str());
        const HRESULT selected = addin->SelectionChanged(tableName, keyValue);
        SysFreeString(tableName);
        SysFreeString(keyValue);
        if (FAILED(selected))
            return out.Failed("SelectionChanged", selected);
        PumpMessages();

        tamsel::test::DialogAnswerer person(GetCurrentThreadId());
        ClickAt(window, ComponentCentre(*clicked));
        // The command runs inside the click's handler: once the queue is quiet, it has ended.
        PumpMessages(500);
        for (const std::string& line : person.TakeLines())
            out.Line(line);
        out.Line("done");
    }
    DestroyWindow(holder);
    DestroyWindow(form);
    PumpMessages(50);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5)
        return 3;
    Output out(argv[4]);
    if (FAILED(OleInitialize(nullptr)))
        return out.Failed("OleInitialize");
    const std::wstring buttonName(argv[3]);
    const int status = Run(argv[1], argv[2], Utf8(buttonName), out);
    OleUninitialize();
    return status;
}
