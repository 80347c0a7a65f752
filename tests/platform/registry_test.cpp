// The registry kept in registry.reg: reading the regedit format, writing it back without
// disturbing what was there, and undoing a registration to the byte.
#include "platform/ports/registry.h"
#include "platform/ports/text.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace tamsel::test {
namespace {

namespace fs = std::filesystem;
using port::RegistryRoot;
using port::RegistryType;

// The host program's own settings key under the LocalMachine root, in the form the port functions
// take: backslash separated and without the root's name, which the file's section headers add.
const char* const kHostKey = "SOFTWARE\\Dorset Software\\Recorder 6";

// Returns the raw bytes of registry.reg, so that tests compare byte order marks, line ends and
// blank lines exactly, not only the parsed content.
std::string RegistryText(const ScopedHome& home) { return ReadFile(home.path() / "registry.reg"); }

// One value line per regedit form, each checked for the type and text the reader must give. For
// dword:0000002a the text is decimal: hex 2a is 2*16+10 = 42. The trailing backslash on the
// Continued line carries its bytes on to the next line, so Continued must read exactly as Expand
// does.
TEST(RegistryRead, ValuesOfEveryType) {
    ScopedHome home;
    home.WriteRegistry(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Types]\r\n"
        "@=\"the default\"\r\n"
        "\"Path\"=\"C:\\\\Programme\\\\Recorder 6\\\\\"\r\n"
        "\"Quoted\"=\"say \\\"hi\\\"\"\r\n"
        "\"Umlauts\"=\"Gemeinde Süd, Straße €\"\r\n"
        "\"Empty\"=\"\"\r\n"
        "\"Count\"=dword:0000002a\r\n"
        "\"Expand\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,00,00\r\n"
        "\"Continued\"=hex(2):25,00,54,00,45,00,4d,00,\\\r\n"
        "  50,00,25,00,00,00\r\n"
        "\"HexString\"=hex(1):c4,00,00,00\r\n"
        "\"Binary\"=hex:01,02,FF\r\n"
        "\"Multi\"=hex(7):61,00,00,00,62,00,63,00,00,00,00,00\r\n"
        "\"HexDword\"=hex(4):2a,00,00,00\r\n"
        "\"None\"=hex(0):\r\n"
        "\"Qword\"=hex(b):01,00,00,00,00,00,00,00\r\n"
        "\"Spaced\" = \"blanks around the equals sign\"\r\n"
        "\"Name with \\\"quote\\\" and \\\\\"=\"odd name\"\r\n");
    // An empty name stands for the default value, written as @ in the file.
    struct Case {
        const char* name;
        RegistryType type;
        const char* text;
    };
    const Case cases[] = {
        {"", RegistryType::String, "the default"},
        {"Path", RegistryType::String, "C:\\Programme\\Recorder 6\\"},
        {"Quoted", RegistryType::String, "say \"hi\""},
        {"Umlauts", RegistryType::String, "Gemeinde Süd, Straße €"},
        {"Empty", RegistryType::String, ""},
        {"Count", RegistryType::DWord, "42"},
        {"Expand", RegistryType::ExpandString, "%TEMP%"},
        {"Continued", RegistryType::ExpandString, "%TEMP%"},
        {"HexString", RegistryType::String, "Ä"},
        {"Binary", RegistryType::Binary, "01,02,ff"},
        {"Multi", RegistryType::MultiString, "a\nbc"},
        {"HexDword", RegistryType::DWord, "42"},
        {"None", RegistryType::Other, ""},
        {"Qword", RegistryType::Other, "01,00,00,00,00,00,00,00"},
        {"Spaced", RegistryType::String, "blanks around the equals sign"},
        {"Name with \"quote\" and \\", RegistryType::String, "odd name"},
    };
    // ASSERT_TRUE ends the test on a missing value, so value-> below is never reached on an empty
    // optional; each message names the case that failed.
    for (const Case& c : cases) {
        const auto value = port::ReadRegistryValue(RegistryRoot::LocalMachine, "SOFTWARE\\Types", c.name);
        ASSERT_TRUE(value.has_value()) << c.name;
        EXPECT_EQ(value->type, c.type) << c.name;
        EXPECT_EQ(value->text, c.text) << c.name;
    }
}

// Folding case must also cover letters outside ASCII: the key is listed with Ü and looked up with
// ü.
TEST(RegistryRead, KeysAndValueNamesMatchWithoutRegardToCase) {
    ScopedHome home;
    home.WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6\\Übersicht]\r\n"
                       "\"Addin Path\"=\"C:\\\\Addins\"\r\n");
    const std::string key = "software\\DORSET SOFTWARE\\recorder 6\\übersicht";
    EXPECT_TRUE(port::RegistryKeyExists(RegistryRoot::LocalMachine, key));
    const auto value = port::ReadRegistryValue(RegistryRoot::LocalMachine, key, "ADDIN PATH");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->text, "C:\\Addins");
}

// Reads on a registry without the file, or without the key or the value, return std::nullopt
// rather than throwing or giving an empty value.
TEST(RegistryRead, WhatIsNotThereIsMissing) {
    ScopedHome home;
    // no file at all: an empty registry
    EXPECT_FALSE(port::RegistryKeyExists(RegistryRoot::LocalMachine, kHostKey));
    EXPECT_EQ(port::ReadRegistryValue(RegistryRoot::LocalMachine, kHostKey, "Addin Path"), std::nullopt);

    home.WriteRegistry("[HKEY_CURRENT_USER\\Software\\Dorset Software\\Recorder 6\\Settings]\r\n"
                       "\"Other\"=\"x\"\r\n");
    const std::string settings = "Software\\Dorset Software\\Recorder 6\\Settings";
    EXPECT_TRUE(port::RegistryKeyExists(RegistryRoot::CurrentUser, settings));
    EXPECT_EQ(port::ReadRegistryValue(RegistryRoot::CurrentUser, settings, "Report Path"), std::nullopt);
    // A key that exists but has no @ line has no default value: an empty name gives nullopt, not
    // an empty string.
    EXPECT_EQ(port::ReadRegistryValue(RegistryRoot::CurrentUser, settings, ""), std::nullopt);
    // each root is a tree of its own
    EXPECT_FALSE(port::RegistryKeyExists(RegistryRoot::LocalMachine, settings));
    // parents of a listed key exist, as regedit creates them; a prefix of a name is no parent
    EXPECT_TRUE(port::RegistryKeyExists(RegistryRoot::CurrentUser, "Software\\Dorset Software"));
    // Software\Dorset is a string prefix of Software\Dorset Software but not a whole component of
    // it, so parents must be matched component by component.
    EXPECT_FALSE(port::RegistryKeyExists(RegistryRoot::CurrentUser, "Software\\Dorset"));
    // A key below a listed one does not exist just because its parent does.
    EXPECT_FALSE(port::RegistryKeyExists(RegistryRoot::CurrentUser, settings + "\\Deeper"));
}

// Each broken line is dropped alone and reading goes on, as the After value shows. LongDword has
// nine hex digits, one more than 32 bits hold. OddHex has a single digit for a byte. The section
// headers with an unknown root, an empty component (two backslashes) or a leading minus must not
// take the lines after them into SOFTWARE\A.
TEST(RegistryRead, MalformedLinesAreSkipped) {
    ScopedHome home;
    home.WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\r\n"
                       "\"Good\"=\"1\"\r\n"
                       "garbage without any form\r\n"
                       "\"Unterminated=\"x\"\r\n"
                       "\"NoEquals\" \"x\"\r\n"
                       "\"BadDword\"=dword:xyz\r\n"
                       "\"LongDword\"=dword:123456789\r\n"
                       "\"OddHex\"=hex:1\r\n"
                       "\"BadHexType\"=hex(zz):00\r\n"
                       "\"Trailing\"=\"x\" and more\r\n"
                       "\"Deleted\"=-\r\n"
                       "Name=\"without quotes\"\r\n"
                       "; \"Commented\"=\"x\"\r\n"
                       "\"After\"=\"2\"\r\n"
                       "[HKEY_NOWHERE\\SOFTWARE\\A]\r\n"
                       "\"UnknownRoot\"=\"x\"\r\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\\\A]\r\n"
                       "\"EmptyName\"=\"x\"\r\n"
                       "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\r\n"
                       "\"AfterDeletion\"=\"x\"\r\n");
    // Both Unterminated= and Unterminated are checked, so that neither way of reading the broken
    // quote yields a value.
    for (const char* name : {"Unterminated=", "Unterminated", "NoEquals", "BadDword", "LongDword", "OddHex",
                             "BadHexType", "Trailing", "Deleted", "Name", "Commented", "UnknownRoot",
                             "EmptyName", "AfterDeletion"})
        EXPECT_EQ(port::ReadRegistryValue(RegistryRoot::LocalMachine, "SOFTWARE\\A", name), std::nullopt) << name;
    // The dereference relies on Good existing; with After below it shows that lines before and
    // after the junk are both still read.
    EXPECT_EQ(port::ReadRegistryValue(RegistryRoot::LocalMachine, "SOFTWARE\\A", "Good")->text, "1");
    EXPECT_EQ(port::ReadRegistryValue(RegistryRoot::LocalMachine, "SOFTWARE\\A", "After")->text, "2");
}

// Random files must be read without crashing or throwing, and a probe key written and then deleted
// must leave the file's bytes, at most with a line end added.
TEST(RegistryRead, AnyBytesAreReadWithoutHarmAndKeptByAWrite) {
    // Pieces of the format thrown together at random: every file must be readable, and a
    // key written and deleted again must leave what was there.
    const std::string pieces[] = {"[", "]", "\"", "\\", "=", "@", ":", ",", "\r\n", "\n", "\r", " ", "hex",
                                  "(2)", "(7)", "dword", "00", "ff", "-", ";", "\xFF\xFE", "\xEF\xBB\xBF", "\xC3",
                                  "HKEY_CLASSES_ROOT", "HKEY_CLASSES_ROOT\\A", "A", "\0"};
    // A fixed seed gives the same 50 files on every run, so a failure repeats and the printed
    // round points to it.
    std::mt19937 random(20240611);
    // Each index into pieces is equally likely; the pieces are format tokens, byte order marks and
    // a lone UTF-8 lead byte, so the files come close to valid syntax.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    // A fresh home for each round, so no round sees the file of another.
    for (int round = 0; round < 50; ++round) {
        ScopedHome home;
        std::string bytes;
        for (int k = 0; k < 40; ++k)
            bytes += pieces[pick(random)];
        // Written with WriteFile, which bypasses WriteRegistry, so the bytes on disk are exactly
        // the random ones.
        WriteFile(home.path() / "registry.reg", bytes);
        (void)port::RegistryKeyExists(RegistryRoot::ClassesRoot, "A");
        (void)port::ReadRegistryValue(RegistryRoot::ClassesRoot, "A", "");
        // If the random text already defines the probe key, the delete below would remove what was
        // there, so the round is skipped.
        if (port::RegistryKeyExists(RegistryRoot::ClassesRoot, "Tamsel.Probe"))
            continue;
        const std::string before = RegistryText(home);
        // The value must read back even when the file ends in a continuation mark or an unfinished
        // line.
        port::WriteRegistryString(RegistryRoot::ClassesRoot, "Tamsel.Probe", "", "x");
        ASSERT_EQ(port::ReadRegistryValue(RegistryRoot::ClassesRoot, "Tamsel.Probe", "")->text, "x") << round;
        port::DeleteRegistryKey(RegistryRoot::ClassesRoot, "Tamsel.Probe");
        const std::string after = RegistryText(home);
        // Skipped only for the comparison: the write, read-back and delete above still ran for
        // these rounds.
        if (bytes.starts_with("\xFF\xFE"))
            continue;  // random bytes after the mark need not be UTF-16 that converts back byte for byte
        // at most a line end (the file's own kind) added to a last line that had none
        EXPECT_TRUE(after == before || after == before + "\r\n" || after == before + "\n" || after == before + "\r")
            << round;
    }
}

// The two section headers differ only in case and so name one key; the later line for v replaces
// the first.
TEST(RegistryRead, TheLaterOfTwoEqualValuesCounts) {
    ScopedHome home;
    home.WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\r\n\"V\"=\"first\"\r\n\r\n"
                       "[HKEY_LOCAL_MACHINE\\software\\a]\r\n\"v\"=\"second\"\r\n");
    EXPECT_EQ(port::ReadRegistryValue(RegistryRoot::LocalMachine, "SOFTWARE\\A", "V")->text, "second");
}

TEST(RegistryRead, Utf16FileWithByteOrderMark) {
    ScopedHome home;
    const std::u16string text = port::Utf8ToUtf16("Windows Registry Editor Version 5.00\r\n\r\n"
                                                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\r\n"
                                                  "\"Addin Path\"=\"C:\\\\Programme\\\\Müller\"\r\n");
    // FF FE marks UTF-16 little-endian; the code units follow in the host's byte order.
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    WriteFile(home.path() / "registry.reg", bytes);
    const auto value = port::ReadRegistryValue(RegistryRoot::LocalMachine, kHostKey, "Addin Path");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->text, "C:\\Programme\\Müller");

    // A write keeps the file UTF-16 with its mark, and what it held.
    port::WriteRegistryString(RegistryRoot::LocalMachine, kHostKey, "Other", "x");
    // The host key's section is the last in the file, so the new value line goes at the very end,
    // in UTF-16 and with CRLF like the file's own lines.
    const std::u16string added = port::Utf8ToUtf16("\"Other\"=\"x\"\r\n");
    EXPECT_EQ(RegistryText(home), bytes + std::string(reinterpret_cast<const char*>(added.data()), added.size() * 2));
    // The existing value still reads the same after the file has been rewritten.
    EXPECT_EQ(port::ReadRegistryValue(RegistryRoot::LocalMachine, kHostKey, "Addin Path")->text,
              "C:\\Programme\\Müller");
    // Deleting the key removes its header line and value lines; only the mark and the editor
    // header with its blank line stay.
    port::DeleteRegistryKey(RegistryRoot::LocalMachine, kHostKey);
    const std::u16string header = port::Utf8ToUtf16("Windows Registry Editor Version 5.00\r\n\r\n");
    EXPECT_EQ(RegistryText(home),
              "\xFF\xFE" + std::string(reinterpret_cast<const char*>(header.data()), header.size() * 2));
}

// A first write creates the editor header and a blank line; each key becomes a section that ends
// in a blank line, in the order the keys were first written. CreateRegistryKey gives a section
// without values; the second InprocServer32 write joins its existing section. Data backslashes are
// doubled, and all line ends are CRLF.
TEST(RegistryWrite, AMissingFileIsCreatedInTheEditorsFormat) {
    ScopedHome home;
    port::WriteRegistryString(RegistryRoot::ClassesRoot, "Plovana_v2.Quirlet_V2", "", "Quirlet_V2 Element");
    port::WriteRegistryString(RegistryRoot::ClassesRoot, "Plovana_v2.Quirlet_V2\\Clsid", "", "{A-B}");
    port::CreateRegistryKey(RegistryRoot::ClassesRoot, "CLSID\\{A-B}\\Control");
    port::WriteRegistryString(RegistryRoot::ClassesRoot, "CLSID\\{A-B}\\InprocServer32", "",
                              "C:\\Program Files\\Tamsel.ocx");
    port::WriteRegistryString(RegistryRoot::ClassesRoot, "CLSID\\{A-B}\\InprocServer32", "ThreadingModel",
                              "Apartment");
    EXPECT_EQ(RegistryText(home), "Windows Registry Editor Version 5.00\r\n"
                                  "\r\n"
                                  "[HKEY_CLASSES_ROOT\\Plovana_v2.Quirlet_V2]\r\n"
                                  "@=\"Quirlet_V2 Element\"\r\n"
                                  "\r\n"
                                  "[HKEY_CLASSES_ROOT\\Plovana_v2.Quirlet_V2\\Clsid]\r\n"
                                  "@=\"{A-B}\"\r\n"
                                  "\r\n"
                                  "[HKEY_CLASSES_ROOT\\CLSID\\{A-B}\\Control]\r\n"
                                  "\r\n"
                                  "[HKEY_CLASSES_ROOT\\CLSID\\{A-B}\\InprocServer32]\r\n"
                                  "@=\"C:\\\\Program Files\\\\Tamsel.ocx\"\r\n"
                                  "\"ThreadingModel\"=\"Apartment\"\r\n"
                                  "\r\n");
    // The values written can be read back under a key given in lowercase.
    EXPECT_EQ(port::ReadRegistryValue(RegistryRoot::ClassesRoot, "clsid\\{a-b}\\inprocserver32", "")->text,
              "C:\\Program Files\\Tamsel.ocx");
}

// A file with LF line ends, a comment and no trailing blank line: writes must change only the
// lines they concern.
TEST(RegistryWrite, ChangesStayInPlaceAndKeepTheRestAsItWas) {
    ScopedHome home;
    // LF line ends, a comment and no blank line at the end, as a person might write it
    const std::string before = "Windows Registry Editor Version 5.00\n"
                               "; the host's own keys\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\n"
                               "\"Addin Path\"=\"C:\\\\Old\"\n"
                               "\"Count\"=dword:00000001\n"
                               "\n"
                               "[HKEY_CURRENT_USER\\Software\\Other]\n"
                               "\"Keep\"=\"me\"\n";
    WriteFile(home.path() / "registry.reg", before);
    // The name matches Addin Path without regard to case; the line keeps its place but is
    // rewritten with the name as given, here in lowercase.
    port::WriteRegistryString(RegistryRoot::LocalMachine, kHostKey, "addin path", "C:\\New");
    // A new value goes after the last value line of its key, before the blank line, and ends in LF
    // as the file's lines do.
    port::WriteRegistryString(RegistryRoot::LocalMachine, kHostKey, "Added", "1");
    // A value of another type is replaced on its own line by a string line, not added a second
    // time.
    port::WriteRegistryString(RegistryRoot::LocalMachine, kHostKey, "Count", "now a string");
    EXPECT_EQ(RegistryText(home), "Windows Registry Editor Version 5.00\n"
                                  "; the host's own keys\n"
                                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\n"
                                  "\"addin path\"=\"C:\\\\New\"\n"
                                  "\"Count\"=\"now a string\"\n"
                                  "\"Added\"=\"1\"\n"  // a new line ends as the file's lines do
                                  "\n"
                                  "[HKEY_CURRENT_USER\\Software\\Other]\n"
                                  "\"Keep\"=\"me\"\n");
    EXPECT_EQ(port::ReadRegistryValue(RegistryRoot::LocalMachine, kHostKey, "Count")->type, RegistryType::String);
}

// What the COM server does: register, then unregister leaf first.
void Register() {
    // Register writes each key as a COM server registers itself; keys such as Control and Verb
    // hold no value and are made with CreateRegistryKey.
    const std::string cls = "CLSID\\{7E2C47C1-4A5B-4C8E-9F10-2B3C4D5E6F70}";
    const auto root = RegistryRoot::ClassesRoot;
    port::WriteRegistryString(root, "TypeLib\\{11111111-2222-3333-4444-555555555555}\\1.0", "", "Plovana_v2");
    port::WriteRegistryString(root, "TypeLib\\{11111111-2222-3333-4444-555555555555}\\1.0\\0\\win32", "",
                              "/opt/tamsel/Tamsel.ocx");
    port::WriteRegistryString(root, cls, "", "Quirlet_V2 Element");
    port::WriteRegistryString(root, cls + "\\InprocServer32", "", "/opt/tamsel/Tamsel.ocx");
    port::WriteRegistryString(root, cls + "\\InprocServer32", "ThreadingModel", "Apartment");
    port::WriteRegistryString(root, "Plovana_v2.Quirlet_V2", "", "Quirlet_V2 Element");
    port::WriteRegistryString(root, "Plovana_v2.Quirlet_V2\\Clsid", "", "{7E2C47C1-4A5B-4C8E-9F10-2B3C4D5E6F70}");
    port::WriteRegistryString(root, cls + "\\ProgID", "", "Plovana_v2.Quirlet_V2");
    port::WriteRegistryString(root, cls + "\\MiscStatus", "", "0");
    port::WriteRegistryString(root, cls + "\\MiscStatus\\1", "", "205201");
    port::CreateRegistryKey(root, cls + "\\Control");
    port::CreateRegistryKey(root, cls + "\\Verb");
    port::WriteRegistryString(root, cls + "\\Verb\\0", "", "Eigenschaften,0,2");
}

// Sub-keys go before their parents because DeleteRegistryKey refuses a key that still has
// sub-keys, as DeletingFollowsTheSystemsRules shows.
void Unregister() {
    const std::string cls = "CLSID\\{7E2C47C1-4A5B-4C8E-9F10-2B3C4D5E6F70}";
    const auto root = RegistryRoot::ClassesRoot;
    // Only keys that were written are deleted. TypeLib\{...}\1.0\0 was never listed, and deleting
    // it would be refused; it stops existing with win32, its last listed descendant.
    port::DeleteRegistryKey(root, "TypeLib\\{11111111-2222-3333-4444-555555555555}\\1.0\\0\\win32");
    port::DeleteRegistryKey(root, "TypeLib\\{11111111-2222-3333-4444-555555555555}\\1.0");
    for (const char* sub : {"\\Verb\\0", "\\Verb", "\\Control", "\\MiscStatus\\1", "\\MiscStatus", "\\ProgID"})
        port::DeleteRegistryKey(root, cls + sub);
    port::DeleteRegistryKey(root, "Plovana_v2.Quirlet_V2\\Clsid");
    port::DeleteRegistryKey(root, "Plovana_v2.Quirlet_V2");
    // The class key goes last, once nothing listed below it is left.
    port::DeleteRegistryKey(root, cls + "\\InprocServer32");
    port::DeleteRegistryKey(root, cls);
}

TEST(RegistryWrite, RegisteringAndUnregisteringLeavesTheFileByteForByte) {
    const std::string withoutBlankLineAtTheEnd = "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"Keep\"=\"me\"\r\n";
    // An empty registry, one whose last section ends in a blank line and one whose last section
    // has none.
    const std::string bodies[] = {
        "",
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\r\n\"Addin Path\"=\"C:\\\\Addins\"\r\n\r\n",
        withoutBlankLineAtTheEnd,
    };
    for (const std::string& body : bodies) {
        ScopedHome home;
        home.WriteRegistry(body);
        const std::string before = RegistryText(home);
        Register();
        const std::string registered = RegistryText(home);
        // Keys that are new to the file go at its end, so the bytes that were there stay a prefix.
        EXPECT_TRUE(registered.starts_with(before)) << "new keys go at the end";
        EXPECT_EQ(port::ReadRegistryValue(RegistryRoot::ClassesRoot,
                                          "CLSID\\{7E2C47C1-4A5B-4C8E-9F10-2B3C4D5E6F70}\\MiscStatus\\1", "")
                      ->text,
                  "205201");
        // Writing equal values a second time must leave the bytes unchanged.
        Register();  // a second registration changes nothing
        EXPECT_EQ(RegistryText(home), registered);
        Unregister();
        if (body.empty())  // the file a first write would make of none goes again
            EXPECT_FALSE(fs::exists(home.path() / "registry.reg"));
        else
            EXPECT_EQ(RegistryText(home), before);
        // With every listed key below it gone, CLSID is no longer a parent of anything and so does
        // not exist.
        EXPECT_FALSE(port::RegistryKeyExists(RegistryRoot::ClassesRoot, "CLSID"));
    }
}

// A registration and an unregistration on a home without a registry leave none; a file the
// same in substance but not in its bytes (LF line ends) is kept as it was.
TEST(RegistryWrite, AHomeWithoutRegistryIsLeftWithout) {
    ScopedHome home;
    Register();
    ASSERT_TRUE(fs::exists(home.path() / "registry.reg"));
    Unregister();
    EXPECT_FALSE(fs::exists(home.path() / "registry.reg"));

    // The same header as a first write makes, but with LF line ends; it must not be taken for that
    // file and removed.
    WriteFile(home.path() / "registry.reg", "Windows Registry Editor Version 5.00\n\n");
    Register();
    // Lines added to an LF file must not bring CR into it.
    EXPECT_EQ(RegistryText(home).find("\r"), std::string::npos) << "new lines end in LF as the file's do";
    Unregister();
    EXPECT_EQ(RegistryText(home), "Windows Registry Editor Version 5.00\n\n");
}

// A read-only registry file is refused as Windows refuses to write a locked-down key: every
// write fails with a clear error, and the file stays as it was, read-only.
TEST(RegistryWrite, AReadOnlyFileIsRefused) {
    // A registry file that can be read but not written.
    ScopedHome home;
    home.WriteRegistry("[HKEY_CURRENT_USER\\Software\\Other]\r\n\"Keep\"=\"me\"\r\n");
    const fs::path file = home.path() / "registry.reg";
    const std::string before = RegistryText(home);
    // Read permission only, for owner, group and others.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    try {
        port::WriteRegistryString(RegistryRoot::ClassesRoot, "A", "", "x");
        FAIL() << "a read-only registry file was written";
    } catch (const std::runtime_error& e) {
        // The message text is checked exactly, including the full path of the file.
        EXPECT_EQ(std::string(e.what()), "Die Registrierungsdatei " + file.string() + " ist schreibgeschützt");
    }
    EXPECT_THROW(port::CreateRegistryKey(RegistryRoot::ClassesRoot, "A"), std::runtime_error);
    EXPECT_THROW(port::DeleteRegistryKey(RegistryRoot::CurrentUser, "Software\\Other"), std::runtime_error);
    // RegistryChange() is refused in the same way as the writes above it.
    EXPECT_THROW(port::RegistryChange(), std::runtime_error);
    EXPECT_EQ(RegistryText(home), before);
    // Masking with perms::all compares only the permission bits; the refused writes must not have
    // changed them.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // reading still works
    EXPECT_EQ(port::ReadRegistryValue(RegistryRoot::CurrentUser, "Software\\Other", "Keep")->text, "me");
}

// A UTF-8 file that starts with the mark EF BB BF keeps it at the front through a registration and
// an unregistration.
TEST(RegistryWrite, TheByteOrderMarkOfAUtf8FileStays) {
    ScopedHome home;
    const std::string before = "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n";
    WriteFile(home.path() / "registry.reg", before);
    Register();
    EXPECT_TRUE(RegistryText(home).starts_with(before));
    Unregister();
    EXPECT_EQ(RegistryText(home), before);
}

// {Xyz} begins with {X} as a string but is not below it, so deleting {X} must leave it alone.
TEST(RegistryWrite, DeletingFollowsTheSystemsRules) {
    ScopedHome home;
    home.WriteRegistry("[HKEY_CLASSES_ROOT\\CLSID\\{X}]\r\n@=\"x\"\r\n\r\n"
                       "[HKEY_CLASSES_ROOT\\CLSID\\{X}\\InprocServer32]\r\n@=\"m\"\r\n\r\n"
                       "[HKEY_CLASSES_ROOT\\CLSID\\{Xyz}]\r\n@=\"other\"\r\n\r\n");
    const std::string before = RegistryText(home);
    struct Case {
        const char* what;
        RegistryRoot root;
        const char* key;
    };
    // Each refused deletion throws std::runtime_error and leaves the file's bytes unchanged.
    const Case refused[] = {
        {"a key with a sub-key", RegistryRoot::ClassesRoot, "CLSID\\{X}"},
        {"a parent that is not listed", RegistryRoot::ClassesRoot, "CLSID"},
        {"a missing key", RegistryRoot::ClassesRoot, "CLSID\\{Y}"},
        {"a key of another root", RegistryRoot::LocalMachine, "CLSID\\{X}\\InprocServer32"},
        {"a root", RegistryRoot::ClassesRoot, ""},
        {"an empty name", RegistryRoot::ClassesRoot, "CLSID\\\\{X}"},
    };
    for (const Case& c : refused) {
        EXPECT_THROW(port::DeleteRegistryKey(c.root, c.key), std::runtime_error) << c.what;
        EXPECT_EQ(RegistryText(home), before) << c.what;
    }
    // Deleting matches keys without regard to case; once InprocServer32 is gone, {X} has no
    // sub-key left and may be deleted.
    port::DeleteRegistryKey(RegistryRoot::ClassesRoot, "clsid\\{x}\\INPROCSERVER32");
    port::DeleteRegistryKey(RegistryRoot::ClassesRoot, "CLSID\\{X}");
    // Both {X} sections go with their blank lines; the header and {Xyz} stay.
    EXPECT_EQ(RegistryText(home), "Windows Registry Editor Version 5.00\r\n\r\n"
                                  "[HKEY_CLASSES_ROOT\\CLSID\\{Xyz}]\r\n@=\"other\"\r\n\r\n");
}

// Data holding line breaks must be written so that it reads back as the one value, not as new
// lines of the file.
TEST(RegistryWrite, ALineBreakInTheDataCannotAddKeys) {
    ScopedHome home;
    // The data holds CRLF pairs and a whole section header with a value.
    const std::string path = "/tmp/odd\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Injected]\r\n\"x\"=\"y\"\r\n";
    port::WriteRegistryString(RegistryRoot::ClassesRoot, "CLSID\\{X}\\InprocServer32", "", path);
    // The key named inside the data is never created, and the data reads back unchanged, still as
    // a String.
    EXPECT_FALSE(port::RegistryKeyExists(RegistryRoot::LocalMachine, "SOFTWARE\\Injected"));
    const auto value = port::ReadRegistryValue(RegistryRoot::ClassesRoot, "CLSID\\{X}\\InprocServer32", "");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, RegistryType::String);
    EXPECT_EQ(value->text, path);

    // names and keys cannot carry a line break at all
    EXPECT_THROW(port::WriteRegistryString(RegistryRoot::ClassesRoot, "CLSID\\{X}", "a\r\n[b]", "x"),
                 std::runtime_error);
    // A key with a line break is refused before anything is written, so Y does not appear.
    EXPECT_THROW(port::CreateRegistryKey(RegistryRoot::ClassesRoot, "CLSID\\{X}]\r\n[HKEY_LOCAL_MACHINE\\Y"),
                 std::runtime_error);
    EXPECT_FALSE(port::RegistryKeyExists(RegistryRoot::LocalMachine, "Y"));
}

TEST(RegistryWrite, DataCutOffAfterAContinuationMarkCannotSwallowWhatIsWritten) {
    ScopedHome home;
    // The file ends inside hexadecimal data: its last line ends in the continuation mark.
    for (const std::string lineEnd : {"", "\r\n"}) {
        // The last line ends in a continuation backslash, once with a line end after it and once
        // without.
        WriteFile(home.path() / "registry.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                                "[HKEY_CURRENT_USER\\Environment]\r\n"
                                                "\"Names\"=hex(7):61,00,00,00,62,00,00,00,00,00, \\" + lineEnd);
        // Expected: the dangling backslash is dropped and the line given a CRLF, so Added becomes
        // a line of its own in Environment rather than more hex data. The new LocalMachine section
        // follows with no blank line before it.
        port::WriteRegistryString(RegistryRoot::CurrentUser, "Environment", "Added", "1");
        port::WriteRegistryString(RegistryRoot::LocalMachine, kHostKey, "Addin Path", "C:\\Addins");
        EXPECT_EQ(RegistryText(home), "Windows Registry Editor Version 5.00\r\n\r\n"
                                      "[HKEY_CURRENT_USER\\Environment]\r\n"
                                      "\"Names\"=hex(7):61,00,00,00,62,00,00,00,00,00, \r\n"
                                      "\"Added\"=\"1\"\r\n"
                                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\r\n"
                                      "\"Addin Path\"=\"C:\\\\Addins\"\r\n\r\n")
            << "line end " << lineEnd.size();
        const auto names = port::ReadRegistryValue(RegistryRoot::CurrentUser, "Environment", "Names");
        ASSERT_TRUE(names.has_value());
        // Dropping the backslash keeps the data that came before it.
        EXPECT_EQ(names->text, "a\nb");
        const auto added = port::ReadRegistryValue(RegistryRoot::CurrentUser, "Environment", "Added");
        ASSERT_TRUE(added.has_value());
        EXPECT_EQ(added->text, "1");
        EXPECT_TRUE(port::RegistryKeyExists(RegistryRoot::LocalMachine, kHostKey));
    }
    // Two marks at the end, the line being malformed as well: both go.
    WriteFile(home.path() / "registry.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                            "[HKEY_CURRENT_USER\\Environment]\r\n"
                                            "\"Path\"=hex(2):25,00,49h\"=\"C:\\\\\r\n");
    // The line ends in two backslashes; both are removed, leaving C: and a CRLF.
    port::WriteRegistryString(RegistryRoot::LocalMachine, kHostKey, "Addin Path", "C:\\Addins");
    EXPECT_TRUE(port::RegistryKeyExists(RegistryRoot::LocalMachine, kHostKey));
    EXPECT_EQ(RegistryText(home), "Windows Registry Editor Version 5.00\r\n\r\n"
                                  "[HKEY_CURRENT_USER\\Environment]\r\n"
                                  "\"Path\"=hex(2):25,00,49h\"=\"C:\r\n"
                                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\r\n"
                                  "\"Addin Path\"=\"C:\\\\Addins\"\r\n\r\n");
}

// A directory where registry.reg should be cannot be read as a file; the write throws and leaves
// the directory in place.
TEST(RegistryWrite, ABrokenFileIsNeverReplaced) {
    ScopedHome home;
    fs::create_directories(home.path() / "registry.reg");  // something that cannot be read as a file
    EXPECT_THROW(port::WriteRegistryString(RegistryRoot::ClassesRoot, "A", "", "x"), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(home.path() / "registry.reg"));
    // Nothing written by the failed call can be read afterwards.
    EXPECT_FALSE(port::RegistryKeyExists(RegistryRoot::ClassesRoot, "A"));
}

// Anything other than registry.reg that is left in the home, apart from directories, fails the
// test; a write that stages its bytes in another file must remove that file again.
TEST(RegistryWrite, NoTemporaryFileIsLeftBehind) {
    ScopedHome home;
    Register();
    Unregister();
    for (const auto& entry : fs::directory_iterator(home.path()))
        EXPECT_TRUE(entry.is_directory() || entry.path().filename() == "registry.reg") << entry.path();
}

}  // namespace
}  // namespace tamsel::test
