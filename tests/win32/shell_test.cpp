// The shell's "open" verb through the system's file associations: a file type of the test's
// own whose "open" command is the console program, which leaves a mark beside the file.
#include "platform/ports/shell.h"
#include "tests/win32/win32_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace tamsel::test {
namespace {

// An extension and file type named per process, so parallel runs register separate associations.
const std::string kExtension = ".tamseltest" + std::to_string(::GetCurrentProcessId());
const std::string kFileType = "TamselTest.Document" + std::to_string(::GetCurrentProcessId());

// Writes value as the default value of key under HKEY_CLASSES_ROOT, creating the key; the byte
// count includes the terminating zero.
void SetClassesString(const std::string& key, const std::string& value) {
    win32::UniqueKey handle;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CLASSES_ROOT, win32::Wide(key).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                handle.put(), nullptr),
              ERROR_SUCCESS);
    const std::wstring text = win32::Wide(value);
    ASSERT_EQ(::RegSetValueExW(handle.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

class Win32ShellOpen : public ::testing::Test {
protected:
    void SetUp() override {
        SetClassesString(kExtension, kFileType);
        SetClassesString(kFileType + "\\shell\\open\\command",
                         "\"" + BesideTestProgram("console_child.exe") + "\" \"touch:%1.opened\"");
    }
    void TearDown() override {
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, win32::Wide(kExtension).c_str());
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, win32::Wide(kFileType).c_str());
    }
};

// Polls every 50 ms until the path exists or the limit passes; the program the shell starts runs
// on its own, so the mark can appear after ShellOpenFile returns.
bool AppearsWithin(const std::string& path, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::GetFileAttributesW(win32::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST_F(Win32ShellOpen, OpensTheFileWithItsAssociatedProgram) {
    TempFolder folder;
    // A name with a blank checks that the path reaches the command as one argument.
    const std::string file = folder / ("Aufnahme 12" + kExtension);
    WriteFileBytes(file, "page");
    EXPECT_TRUE(port::ShellOpenFile(file));
    EXPECT_TRUE(AppearsWithin(file + ".opened", std::chrono::seconds(20)));
}

TEST_F(Win32ShellOpen, AMissingFileIsAFailure) {
    TempFolder folder;
    // The association exists but the file does not, so opening must fail.
    EXPECT_FALSE(port::ShellOpenFile(folder / ("missing" + kExtension)));
}

TEST_F(Win32ShellOpen, AFileTypeWithoutProgramIsAFailure) {
    TempFolder folder;
    // No association is registered for ".tamselnothing", so the shell has no program to run.
    const std::string file = folder / "page.tamselnothing";
    WriteFileBytes(file, "page");
    EXPECT_FALSE(port::ShellOpenFile(file));
}

}  // namespace
}  // namespace tamsel::test
