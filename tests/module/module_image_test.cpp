// Tamsel.ocx as a file that Windows loads: a 32-bit DLL whose imports are all system DLLs,
// the four undecorated exports, and its resources (type library, toolbox picture, version
// with the self-registration mark).
#include "tests/module/module_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace tamsel::test {
namespace {

// The module mapped as an image, without running its code or loading what it imports.
class ModuleImage : public ::testing::Test {
protected:
    // DONT_RESOLVE_DLL_REFERENCES maps the file without calling its entry point or loading its
    // imports. A fatal failure here skips the test body.
    void SetUp() override {
        module = LoadLibraryExW(ModuleFile().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override { FreeLibrary(module); }

    // The module handle is the address where the image is mapped, so each relative virtual address
    // in the headers is added to it.
    const BYTE* Base() const { return reinterpret_cast<const BYTE*>(module); }
    const IMAGE_NT_HEADERS32* Headers() const {
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(Base());
        // e_lfanew gives the offset of the NT headers. They are read in their 32-bit form, which
        // holds only for a PE32 image, as IsA32BitDll checks.
        return reinterpret_cast<const IMAGE_NT_HEADERS32*>(Base() + dos->e_lfanew);
    }
    template <typename T>
    const T* Directory(int entry) const {
        const IMAGE_DATA_DIRECTORY& dir = Headers()->OptionalHeader.DataDirectory[entry];
        // A zero VirtualAddress means the image has no such directory. Callers get nullptr then
        // and assert on it.
        return dir.VirtualAddress ? reinterpret_cast<const T*>(Base() + dir.VirtualAddress) : nullptr;
    }

    HMODULE module = nullptr;
};

std::string Lower(std::string text) {
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST_F(ModuleImage, IsA32BitDll) {
    EXPECT_EQ(Headers()->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_TRUE(Headers()->FileHeader.Characteristics & IMAGE_FILE_DLL);
    EXPECT_EQ(Headers()->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
}

TEST_F(ModuleImage, ImportsOnlySystemLibraries) {
    // The names are lowercase, and each import name is lowered before the lookup, because the
    // import table may spell a DLL in any case.
    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll",
                                          "ole32.dll",    "oleaut32.dll", "shell32.dll", "version.dll",
                                          "comctl32.dll", "msvcrt.dll", "odbc32.dll"};
    const auto* import = Directory<IMAGE_IMPORT_DESCRIPTOR>(IMAGE_DIRECTORY_ENTRY_IMPORT);
    ASSERT_NE(import, nullptr);
    int count = 0;
    // The descriptor array ends with an all-zero entry, so a zero Name stops the loop. The count
    // then proves the module imports at least one library.
    for (; import->Name != 0; ++import, ++count) {
        const std::string name = Lower(reinterpret_cast<const char*>(Base() + import->Name));
        EXPECT_TRUE(system.count(name)) << name << " is not a system library";
    }
    EXPECT_GT(count, 0);
}

TEST_F(ModuleImage, ExportsTheFourServerFunctionsUndecorated) {
    const auto* exports = Directory<IMAGE_EXPORT_DIRECTORY>(IMAGE_DIRECTORY_ENTRY_EXPORT);
    ASSERT_NE(exports, nullptr);
    // AddressOfNames is an RVA to an array of NumberOfNames RVAs, each pointing to a
    // zero-terminated name.
    const auto* names = reinterpret_cast<const DWORD*>(Base() + exports->AddressOfNames);
    std::set<std::string> exported;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        exported.insert(reinterpret_cast<const char*>(Base() + names[i]));
    // Set equality demands exactly these four names, so a decorated form such as one with a
    // leading underscore or an @ suffix would fail. GetProcAddress then checks that each name
    // resolves.
    EXPECT_EQ(exported, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                               "DllUnregisterServer"}));
    for (const char* name : {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"})
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
}

TEST_F(ModuleImage, CarriesTypeLibraryAndToolboxBitmap) {
    // Both resources are looked up under ID 1: a TYPELIB entry and a bitmap.
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), L"TYPELIB"), nullptr);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(2) /* RT_BITMAP */), nullptr);
    // The picture a form designer shows: 16 by 16.
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 16);
    DeleteObject(bitmap);
}

// A plain TEST without the fixture, because the version resource is read from the file and needs
// no mapped image.
TEST(ModuleVersion, CarriesTheProjectVersionAndTheSelfRegistrationMark) {
    const std::wstring file = ModuleFile();
    DWORD handle = 0;
    // A size of 0 means the file has no version resource.
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, (TAMSEL_VERSION_MAJOR << 16u) | TAMSEL_VERSION_MINOR);
    EXPECT_EQ(fixed->dwFileVersionLS, (TAMSEL_VERSION_PATCH << 16u) | TAMSEL_VERSION_TWEAK);

    void* mark = nullptr;
    // The block for German (0407) with code page 1252 (04E4) is asked for. Only the presence of
    // OleSelfRegister is checked, not its value.
    EXPECT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040704E4\\OleSelfRegister", &mark, &length));
}

}  // namespace
}  // namespace tamsel::test
