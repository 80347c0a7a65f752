// The registry port against the registry of the Wine prefix: values of every type written by
// the test below HKEY_CURRENT_USER\Software\TamselTest, and the writes of self-registration.
#include "platform/ports/registry.h"
#include "tests/win32/win32_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tamsel::test {
namespace {

using port::RegistryRoot;
using port::RegistryType;

// One key for each test process, so that suites running side by side keep to their own.
const std::string kTestKey = "Software\\TamselTest\\" + std::to_string(::GetCurrentProcessId());
// A class key per process under HKEY_CLASSES_ROOT, like kTestKey, so parallel runs do not share
// it.
const std::string kTestClass = "TamselTest.Class" + std::to_string(::GetCurrentProcessId());

// Raw UTF-16 bytes with no terminator added; callers append L'\0' where the stored string should
// end with one, and the case "string without its zero" leaves it out.
std::string Utf16Bytes(const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// The test's key, emptied before and removed after each test.
class Win32Registry : public ::testing::Test {
protected:
    // Removing in both SetUp and TearDown means each test starts from an empty key even after an
    // earlier run with the same process id stopped midway.
    void SetUp() override { Remove(); }
    void TearDown() override { Remove(); }

    // Return codes are ignored, since a key already gone is the wanted state.
    static void Remove() {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, win32::Wide(kTestKey).c_str());
        ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TamselTest");  // once no other test uses it
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, win32::Wide(kTestClass).c_str());
    }

    // Writes a value of any type with the raw bytes given, as another program would.
    static void SetRaw(const std::string& subKey, const std::string& name, DWORD type, const std::string& bytes) {
        win32::UniqueKey key;
        // ASSERT_ in a void helper returns only from the helper; the calling test carries on.
        // subKey is appended as is, so it must be empty or start with a backslash.
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, win32::Wide(kTestKey + subKey).c_str(), 0, nullptr, 0,
                                    KEY_WRITE, nullptr, key.put(), nullptr),
                  ERROR_SUCCESS);
        // Stores the bytes exactly as given, with no terminator added, so the port sees what
        // another writer left.
        ASSERT_EQ(::RegSetValueExW(key.get(), win32::Wide(name).c_str(), 0, type,
                                   reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
    }
};

// One row of the table: the raw type and bytes written, the port's type and text expected back,
// and what labels a failure.
struct ValueCase {
    const char* what;
    DWORD type;
    std::string bytes;
    RegistryType expectedType;
    std::string expectedText;
};

TEST_F(Win32Registry, EachValueTypeReadsAsItsTypeAndText) {
    // 5000 characters store as 10002 bytes with the terminator, for the case named "string longer
    // than a first read".
    const std::string longText(5000, 'r');
    // The expected texts fix the port's formatting: a DWORD as decimal from little-endian bytes
    // (2A 00 00 00 gives "42"), binary as lowercase hex pairs separated by commas, a multi-string
    // joined by newlines with the closing empty entry dropped, and REG_QWORD reported as Other in
    // the binary form.
    const ValueCase cases[] = {
        {"string", REG_SZ, Utf16Bytes(std::wstring(L"C:\\Berichte\\") + L'\0'), RegistryType::String, "C:\\Berichte\\"},
        {"string with umlauts", REG_SZ, Utf16Bytes(std::wstring(L"Gr\u00FC\u00DFe \u20AC") + L'\0'),
         RegistryType::String, "Grüße €"},
        {"string without its zero", REG_SZ, Utf16Bytes(L"no end"), RegistryType::String, "no end"},
        {"empty string", REG_SZ, Utf16Bytes(std::wstring(1, L'\0')), RegistryType::String, ""},
        {"string longer than a first read", REG_SZ, Utf16Bytes(win32::Wide(longText) + L'\0'), RegistryType::String,
         longText},
        {"expandable string stays unexpanded", REG_EXPAND_SZ,
         Utf16Bytes(std::wstring(L"%USERPROFILE%\\Berichte\\") + L'\0'), RegistryType::ExpandString,
         "%USERPROFILE%\\Berichte\\"},
        {"number", REG_DWORD, std::string("\x2A\0\0\0", 4), RegistryType::DWord, "42"},
        {"largest number", REG_DWORD, std::string("\xFF\xFF\xFF\xFF", 4), RegistryType::DWord, "4294967295"},
        {"binary", REG_BINARY, std::string("\x01\xAB\x00\xFF", 4), RegistryType::Binary, "01,ab,00,ff"},
        {"empty binary", REG_BINARY, "", RegistryType::Binary, ""},
        {"strings", REG_MULTI_SZ, Utf16Bytes(std::wstring(L"eins\0zwei\0\0", 11)), RegistryType::MultiString,
         "eins\nzwei"},
        {"64-bit number", REG_QWORD, std::string("\x01\0\0\0\0\0\0\0", 8), RegistryType::Other,
         "01,00,00,00,00,00,00,00"},
    };
    int number = 0;
    for (const ValueCase& c : cases) {
        // Each case gets its own name, "Value 1" to "Value 12", so no case reads an earlier one's
        // bytes.
        const std::string name = "Value " + std::to_string(++number);
        SetRaw("", name, c.type, c.bytes);
        const auto value = port::ReadRegistryValue(RegistryRoot::CurrentUser, kTestKey, name);
        // Stops the loop at the first missing value; the label names the case.
        ASSERT_TRUE(value.has_value()) << c.what;
        EXPECT_EQ(value->type, c.expectedType) << c.what;
        EXPECT_EQ(value->text, c.expectedText) << c.what;
    }
}

TEST_F(Win32Registry, MissingKeyOrValueIsNoValue) {
    // SetUp removed the key, so neither key nor value exists yet.
    EXPECT_FALSE(port::RegistryKeyExists(RegistryRoot::CurrentUser, kTestKey));
    EXPECT_FALSE(port::ReadRegistryValue(RegistryRoot::CurrentUser, kTestKey, "Report Path").has_value());
    SetRaw("\\Settings", "Other", REG_SZ, Utf16Bytes(std::wstring(L"x") + L'\0'));
    EXPECT_TRUE(port::RegistryKeyExists(RegistryRoot::CurrentUser, kTestKey + "\\Settings"));
    // The key now exists, but a name it does not hold is still no value.
    EXPECT_FALSE(port::ReadRegistryValue(RegistryRoot::CurrentUser, kTestKey + "\\Settings", "Report Path"));
    // the key's default value, never set
    EXPECT_FALSE(port::ReadRegistryValue(RegistryRoot::CurrentUser, kTestKey + "\\Settings", ""));
}

TEST_F(Win32Registry, NamesMatchWithoutRegardToCase) {
    SetRaw("\\Settings", "Report Path", REG_SZ, Utf16Bytes(std::wstring(L"D:\\Out\\") + L'\0'));
    // Key path and value name in another case than written: the registry's case-insensitive lookup
    // must still find them.
    const auto value = port::ReadRegistryValue(
        RegistryRoot::CurrentUser, "SOFTWARE\\tamseltest\\" + std::to_string(::GetCurrentProcessId()) + "\\SETTINGS",
        "report path");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->text, "D:\\Out\\");
}

TEST_F(Win32Registry, TheDefaultValueHasTheEmptyName) {
    // An empty name writes the key's default value.
    SetRaw("\\Default", "", REG_SZ, Utf16Bytes(std::wstring(L"the default") + L'\0'));
    const auto value = port::ReadRegistryValue(RegistryRoot::CurrentUser, kTestKey + "\\Default", "");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->text, "the default");
}

TEST_F(Win32Registry, AChangedValueIsReadAfresh) {
    SetRaw("", "Report Path", REG_SZ, Utf16Bytes(std::wstring(L"C:\\one\\") + L'\0'));
    EXPECT_EQ(port::ReadRegistryValue(RegistryRoot::CurrentUser, kTestKey, "Report Path")->text, "C:\\one\\");
    // Same name rewritten with another type; the second read must report DWord.
    SetRaw("", "Report Path", REG_DWORD, std::string("\x07\0\0\0", 4));
    const auto changed = port::ReadRegistryValue(RegistryRoot::CurrentUser, kTestKey, "Report Path");
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(changed->type, RegistryType::DWord);
}

TEST_F(Win32Registry, WritesCreateKeysWithTheirParentsAndStrings) {
    // Three levels below kTestKey that do not exist yet; one CreateRegistryKey must create them
    // all.
    const std::string deep = kTestKey + "\\CLSID\\{00000000-0000-0000-0000-000000000001}\\InprocServer32";
    port::CreateRegistryKey(RegistryRoot::CurrentUser, deep);
    EXPECT_TRUE(port::RegistryKeyExists(RegistryRoot::CurrentUser, deep));
    port::CreateRegistryKey(RegistryRoot::CurrentUser, deep);  // a second time changes nothing

    // An empty value name writes the default value, read back below with "" as well.
    port::WriteRegistryString(RegistryRoot::CurrentUser, deep, "", "C:\\Programme\\Tamsel.ocx");
    port::WriteRegistryString(RegistryRoot::CurrentUser, deep, "ThreadingModel", "Apartment");
    // Writing into a key that does not exist creates it, and the non-ASCII text must come back
    // unchanged as a String.
    port::WriteRegistryString(RegistryRoot::CurrentUser, kTestKey + "\\New\\Key", "Name", "für Jörg");
    EXPECT_EQ(port::ReadRegistryValue(RegistryRoot::CurrentUser, deep, "")->text, "C:\\Programme\\Tamsel.ocx");
    EXPECT_EQ(port::ReadRegistryValue(RegistryRoot::CurrentUser, deep, "ThreadingModel")->text, "Apartment");
    const auto written = port::ReadRegistryValue(RegistryRoot::CurrentUser, kTestKey + "\\New\\Key", "Name");
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->type, RegistryType::String);
    EXPECT_EQ(written->text, "für Jörg");

    // Overwriting an existing value replaces its text.
    port::WriteRegistryString(RegistryRoot::CurrentUser, deep, "ThreadingModel", "Both");
    EXPECT_EQ(port::ReadRegistryValue(RegistryRoot::CurrentUser, deep, "ThreadingModel")->text, "Both");
}

TEST_F(Win32Registry, DeletingTakesOnlyAKeyWithoutSubKeys) {
    port::CreateRegistryKey(RegistryRoot::CurrentUser, kTestKey + "\\Parent\\Child");
    // A key that still has a child is refused with runtime_error and left in place, child
    // included.
    EXPECT_THROW(port::DeleteRegistryKey(RegistryRoot::CurrentUser, kTestKey + "\\Parent"), std::runtime_error);
    EXPECT_TRUE(port::RegistryKeyExists(RegistryRoot::CurrentUser, kTestKey + "\\Parent\\Child"));

    // Child first, then parent, succeeds.
    port::DeleteRegistryKey(RegistryRoot::CurrentUser, kTestKey + "\\Parent\\Child");
    port::DeleteRegistryKey(RegistryRoot::CurrentUser, kTestKey + "\\Parent");
    EXPECT_FALSE(port::RegistryKeyExists(RegistryRoot::CurrentUser, kTestKey + "\\Parent"));
    // Deleting a key that is gone throws again; an empty path throws invalid_argument.
    EXPECT_THROW(port::DeleteRegistryKey(RegistryRoot::CurrentUser, kTestKey + "\\Parent"), std::runtime_error);
    EXPECT_THROW(port::DeleteRegistryKey(RegistryRoot::CurrentUser, ""), std::invalid_argument);
}

// Self-registration writes below HKEY_CLASSES_ROOT; what it writes is found there again.
TEST_F(Win32Registry, ClassesRootIsTheRealRoot) {
    // Written through the port, then opened with the raw API on HKEY_CLASSES_ROOT, so the port's
    // ClassesRoot must be that root.
    port::WriteRegistryString(RegistryRoot::ClassesRoot, kTestClass + "\\Clsid", "",
                              "{00000000-0000-0000-0000-000000000002}");
    win32::UniqueKey key;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CLASSES_ROOT, win32::Wide(kTestClass + "\\Clsid").c_str(), 0, KEY_READ, key.put()),
              ERROR_SUCCESS);
    EXPECT_EQ(port::ReadRegistryValue(RegistryRoot::ClassesRoot, kTestClass + "\\Clsid", "")->text,
              "{00000000-0000-0000-0000-000000000002}");
    // Closes the raw handle before the port deletes the key.
    key.reset();
    // Child before parent, since DeleteRegistryKey refuses keys with subkeys.
    port::DeleteRegistryKey(RegistryRoot::ClassesRoot, kTestClass + "\\Clsid");
    port::DeleteRegistryKey(RegistryRoot::ClassesRoot, kTestClass);
    EXPECT_FALSE(port::RegistryKeyExists(RegistryRoot::ClassesRoot, kTestClass));
}

TEST_F(Win32Registry, LocalMachineIsReadable) {
    // Every Windows has this key, with the system's version in it.
    EXPECT_TRUE(port::RegistryKeyExists(RegistryRoot::LocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion"));
    // The product name differs between systems, so only "Windows" within it is checked.
    const auto value =
        port::ReadRegistryValue(RegistryRoot::LocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion", "ProductName");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, RegistryType::String);
    EXPECT_NE(value->text.find("Windows"), std::string::npos);
}

}  // namespace
}  // namespace tamsel::test
