// Registration of the module from a folder whose path holds a blank and an umlaut, as an
// installation below "C:\Programme\Prüf Ordner" is: by regsvr32 and by calling the module's own
// DllRegisterServer and DllUnregisterServer. The registry holds that path character for
// character (the server's path in its short form, as a path with a blank is written), a client
// that knows only the ProgID gets the control from that file, and unregistration leaves the
// registry as it was.
//
// Faults caught: a path narrowed through a code page or decoded wrongly ("PrÃ¼f", "Pr?f"), cut
// at the blank, or taken from the program that loads the module (regsvr32.exe, the test
// program) instead of the module's own file; a server path that cannot be loaded; keys left
// behind by unregistration.
#include "control/plovana_v2_ids.h"
#include "tests/module/registered_module.h"
#include "tests/win32/host_layout/host_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace tamsel::test {
namespace {

// The module's own export, called in this process as an installer's custom action does.
HRESULT CallExport(const std::wstring& module, const char* name) {
    const HMODULE library = LoadLibraryW(module.c_str());
    if (library == nullptr)
        return HRESULT_FROM_WIN32(GetLastError());
    using Export = HRESULT(STDAPICALLTYPE*)();
    const auto function = reinterpret_cast<Export>(reinterpret_cast<std::uintptr_t>(GetProcAddress(library, name)));
    const HRESULT hr = function != nullptr ? function() : E_NOTIMPL;
    FreeLibrary(library);
    return hr;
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

// Whatever a failed check left registered goes again, before the next suite looks.
struct UnregisterAtEnd {
    std::wstring module;
    ~UnregisterAtEnd() { Regsvr32(L"/u /s", module); }
};

struct Way {
    const char* name;
    std::function<HRESULT(const std::wstring&)> registerModule;
    std::function<HRESULT(const std::wstring&)> unregisterModule;
};

TEST(ModulePathWithBlankAndUmlaut, RegistersCreatesAndUnregistersFromThatPath) {
    const Way ways[] = {
        {"regsvr32", [](const std::wstring& m) { return static_cast<HRESULT>(Regsvr32(L"/s", m)); },
         [](const std::wstring& m) { return static_cast<HRESULT>(Regsvr32(L"/u /s", m)); }},
        {"DllRegisterServer", [](const std::wstring& m) { return CallExport(m, "DllRegisterServer"); },
         [](const std::wstring& m) { return CallExport(m, "DllUnregisterServer"); }},
    };
    const std::wstring classKey = L"CLSID\\" + GuidText(CLSID_Quirlet_V2);
    const std::wstring libraryKey = L"TypeLib\\" + GuidText(LIBID_Plovana_v2);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const HostLayout layout;
        const std::wstring module = HostLayout::Module().wstring();
        ASSERT_EQ(module, L"C:\\Programme\\Pr\u00FCf Ordner\\Tamsel.ocx");
        const auto before = ClassesSnapshot();
        ASSERT_FALSE(ClassesValue(classKey)) << "registered before the test";
        const UnregisterAtEnd cleanUp{module};

        ASSERT_EQ(way.registerModule(module), S_OK);
        // The server's path: the short form of exactly this file, as the system names it.
        const std::wstring shortForm = ShortPath(module);
        ASSERT_FALSE(shortForm.empty());
        const auto server = ClassesValue(classKey + L"\\InprocServer32");
        ASSERT_TRUE(server);
        EXPECT_EQ(Utf8(*server), Utf8(shortForm));
        EXPECT_EQ(server->find(L' '), std::wstring::npos) << Utf8(*server);
        EXPECT_TRUE(SameFile(*server, module)) << Utf8(*server);
        // The paths kept as they are: the type library, its help folder, the toolbox picture.
        EXPECT_EQ(Utf8(ClassesValue(libraryKey + L"\\1.0\\409\\win32").value_or(L"(none)")), Utf8(module));
        EXPECT_EQ(Utf8(ClassesValue(libraryKey + L"\\1.0\\HELPDIR").value_or(L"(none)")),
                  Utf8(HostLayout::AddinFolder().wstring()));
        EXPECT_EQ(Utf8(ClassesValue(classKey + L"\\ToolboxBitmap32").value_or(L"(none)")), Utf8(module + L",1"));

        // A client that knows only the ProgID gets the control from that file.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        {
            CLSID clsid{};
            ASSERT_EQ(CLSIDFromProgID(L"Plovana_v2.Quirlet_V2", &clsid), S_OK);
            IUnknown* control = nullptr;
            ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&control)),
                      S_OK);
            const std::wstring code = CodeFile(control);
            EXPECT_TRUE(SameFile(code, module)) << "the control runs the code of " << Utf8(code);
            control->Release();
        }
        CoFreeUnusedLibraries();
        CoUninitialize();

        EXPECT_EQ(way.unregisterModule(module), S_OK);
        EXPECT_FALSE(ClassesValue(classKey));
        EXPECT_FALSE(ClassesValue(L"Plovana_v2.Quirlet_V2"));
        EXPECT_FALSE(ClassesValue(libraryKey));
        EXPECT_TRUE(ClassesSnapshot() == before) << "the registry differs after unregistration";
        CLSID gone{};
        EXPECT_NE(CLSIDFromProgID(L"Plovana_v2.Quirlet_V2", &gone), S_OK);
    }
}

}  // namespace
}  // namespace tamsel::test
