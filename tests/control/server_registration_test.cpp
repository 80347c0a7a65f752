// Self-registration through the registry file: what is written, in which order, that
// unregistration restores the file byte for byte, and what a failing step leaves behind.
#include "control/plovana_v2_ids.h"
#include "control/server_registration.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/posix/registry_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace tamsel::test {
namespace {

namespace fs = std::filesystem;
using control::RegistryStep;

const std::string kClass = "CLSID\\{C4927AB9-49E3-4445-84E9-28F8C5539ECD}";
const std::string kLib = "TypeLib\\{3685CF18-FF27-4086-9D0A-49B86B3FB9F0}\\1.0";
const std::string kLibId = "{3685CF18-FF27-4086-9D0A-49B86B3FB9F0}";
const std::string kItf = "Interface\\{86D78B4C-E856-4C9E-9FF8-E052F61F7B0F}";
const std::string kEvt = "Interface\\{1C9CF3B7-F906-4C0A-B8E6-41524396DFC4}";
const std::string kOa = "{00020424-0000-0000-C000-000000000046}";
const std::string kDisp = "{00020420-0000-0000-C000-000000000046}";
const std::string kHostKeys =
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\r\n\"Addin Path\"=\"C:\\\\Addins\"\r\n\r\n"
    "[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"txtfile\"\r\n\r\n";

// The registration table, step by step: the type library as the platform records it, then
// the class, its server, the ProgID both ways, version and library, status, bitmap, verbs.
std::vector<RegistryStep> ExpectedSteps(const std::string& path, const std::string& folder) {
    return {
        {kLib, "", "Plovana_v2 Library"},
        {kLib + "\\409\\win32", "", path},
        {kLib + "\\FLAGS", "", "2"},
        {kLib + "\\HELPDIR", "", folder},
        {kItf, "", "IQuirlet_V2"},
        {kItf + "\\ProxyStubClsid", "", kOa},
        {kItf + "\\ProxyStubClsid32", "", kOa},
        {kItf + "\\TypeLib", "", kLibId},
        {kItf + "\\TypeLib", "Version", "1.0"},
        {kEvt, "", "IQuirlet_V2Events"},
        {kEvt + "\\ProxyStubClsid", "", kDisp},
        {kEvt + "\\ProxyStubClsid32", "", kDisp},
        {kEvt + "\\TypeLib", "", kLibId},
        {kEvt + "\\TypeLib", "Version", "1.0"},
        {kClass, "", "Quirlet_V2 Element"},
        {kClass + "\\InprocServer32", "", path},
        {kClass + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {"Plovana_v2.Quirlet_V2", "", "Quirlet_V2 Element"},
        {"Plovana_v2.Quirlet_V2\\Clsid", "", "{C4927AB9-49E3-4445-84E9-28F8C5539ECD}"},
        {kClass + "\\ProgID", "", "Plovana_v2.Quirlet_V2"},
        {kClass + "\\Version", "", "1.0"},
        {kClass + "\\TypeLib", "", kLibId},
        {kClass + "\\MiscStatus", "", "0"},
        {kClass + "\\MiscStatus\\1", "", "205201"},
        {kClass + "\\ToolboxBitmap32", "", path + ",1"},
        {kClass + "\\Control", "", "", true},
        {kClass + "\\Verb", "", "", true},
        {kClass + "\\Verb\\0", "", "Eigenschaften,0,2"},
    };
}

// The registry file's keys and values in file order, as "[key]" and "key|name=data" lines.
std::vector<std::string> FileEntries(const std::string& text) {
    std::vector<std::string> entries;
    std::string key;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 2;
        if (line.size() > 2 && line.front() == '[') {
            key = line.substr(1, line.size() - 2);
            entries.push_back("[" + key + "]");
        } else if (!line.empty() && (line[0] == '@' || line[0] == '"')) {
            entries.push_back(key + "|" + line);
        }
    }
    return entries;
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

class ServerRegistration : public ::testing::Test {
protected:
    ScopedHome home;
    fs::path RegFile() const { return home.path() / "registry.reg"; }
};

TEST_F(ServerRegistration, StepsFollowTheRegistrationTable) {
    const std::string path = "/opt/host/Tamsel.ocx";
    const auto steps = control::RegistrationSteps(path);
    const auto expected = ExpectedSteps(path, "/opt/host");
    ASSERT_EQ(steps.size(), expected.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].key, expected[i].key) << i;
        EXPECT_EQ(steps[i].name, expected[i].name) << i;
        EXPECT_EQ(steps[i].data, expected[i].data) << i;
        EXPECT_EQ(steps[i].isKey, expected[i].isKey) << i;
    }
}

TEST_F(ServerRegistration, WritesExactlyTheTableInItsOrderAndUnregistrationRestoresTheFile) {
    home.WriteRegistry(kHostKeys);
    const std::string before = ReadFile(RegFile());
    const std::string path = "/opt/host/Tamsel.ocx";

    ASSERT_EQ(control::RegisterServer(path), S_OK);
    const std::string registered = ReadFile(RegFile());
    ASSERT_EQ(registered.substr(0, before.size()), before);  // the file's own lines stay as they were

    // What was added: each step's key (once, where it first appears) and its value, in order.
    std::vector<std::string> expected;
    std::string lastKey;
    for (const auto& step : ExpectedSteps(path, "/opt/host")) {
        const std::string key = "HKEY_CLASSES_ROOT\\" + step.key;
        if (key != lastKey)
            expected.push_back("[" + key + "]");
        lastKey = key;
        if (!step.isKey)
            expected.push_back(key + "|" + (step.name.empty() ? "@" : Quoted(step.name)) + "=" + Quoted(step.data));
    }
    EXPECT_EQ(FileEntries(registered.substr(before.size())), expected);

    ASSERT_EQ(control::UnregisterServer(), S_OK);
    EXPECT_EQ(ReadFile(RegFile()), before);
    // Unregistering what is not registered does no harm.
    EXPECT_EQ(control::UnregisterServer(), S_OK);
    EXPECT_EQ(ReadFile(RegFile()), before);
}

TEST_F(ServerRegistration, RegisteringTwiceKeepsOneEntryPerValue) {
    home.WriteRegistry(kHostKeys);
    ASSERT_EQ(control::RegisterServer("/opt/host/Tamsel.ocx"), S_OK);
    const std::string once = ReadFile(RegFile());
    ASSERT_EQ(control::RegisterServer("/opt/host/Tamsel.ocx"), S_OK);
    EXPECT_EQ(ReadFile(RegFile()), once);
}

// A POSIX file system keeps no short names: a path with a blank is written as it is.
TEST_F(ServerRegistration, PathWithBlankIsItsOwnShortForm) {
    home.WriteRegistry("");
    const std::string path = "/opt/Recorder 6/Add ins/Tamsel.ocx";
    ASSERT_EQ(control::RegisterServer(path), S_OK);
    const auto server = port::ReadRegistryValue(port::RegistryRoot::ClassesRoot, kClass + "\\InprocServer32", "");
    ASSERT_TRUE(server);
    EXPECT_EQ(server->text, path);
}

// A step that fails ends registration with E_FAIL and leaves the steps before it in place;
// the same for unregistration. The fault sits at the first step, at the borders between the
// library, the interfaces, the class and the ProgID, and at the last step.
TEST_F(ServerRegistration, FailingStepGivesEFailAndKeepsWhatWasDone) {
    const auto steps = control::RegistrationSteps("/opt/host/Tamsel.ocx");
    for (std::size_t failAt : {0u, 4u, 9u, 14u, 17u, 27u}) {
        home.WriteRegistry(kHostKeys);
        std::size_t calls = 0;
        auto writer = control::PortRegistryWriter();
        const auto write = writer.write;
        writer.write = [&](const RegistryStep& step) {
            if (calls++ == failAt)
                throw std::runtime_error("disk full");
            write(step);
        };
        ASSERT_EQ(control::RegisterServer("/opt/host/Tamsel.ocx", writer), E_FAIL) << failAt;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const bool written =
                steps[i].isKey ? port::RegistryKeyExists(port::RegistryRoot::ClassesRoot, steps[i].key)
                               : port::ReadRegistryValue(port::RegistryRoot::ClassesRoot, steps[i].key, steps[i].name)
                                     .has_value();
            EXPECT_EQ(written, i < failAt) << "fault at " << failAt << ", step " << i;
        }
    }

    const auto keys = control::UnregistrationKeys();
    for (std::size_t failAt : {0u, 8u, 12u, 19u, 24u}) {
        ASSERT_LT(failAt, keys.size());
        home.WriteRegistry(kHostKeys);
        ASSERT_EQ(control::RegisterServer("/opt/host/Tamsel.ocx"), S_OK);
        std::size_t calls = 0;
        auto writer = control::PortRegistryWriter();
        const auto remove = writer.remove;
        writer.remove = [&](const std::string& key) {
            if (calls++ == failAt)
                throw std::runtime_error("disk full");
            remove(key);
        };
        ASSERT_EQ(control::UnregisterServer(writer), E_FAIL) << failAt;
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(port::RegistryKeyExists(port::RegistryRoot::ClassesRoot, keys[i]), i >= failAt) << failAt << " " << i;
    }
}

// The description the last failing call posted as COM error information, or "".
std::string PostedError() {
    com::ComPtr<IErrorInfo> info;
    com::UniqueBstr description;
    if (GetErrorInfo(0, info.put()) != S_OK || !info || FAILED(info->GetDescription(description.put())))
        return {};
    return description.Utf8();
}

// A registry that cannot be changed fails both ways with a message that says why; nothing is
// claimed done.
TEST_F(ServerRegistration, ARegistryThatCannotBeChangedFailsBothWaysAndSaysWhy) {
    fs::create_directories(RegFile());  // a folder where the file should be
    EXPECT_EQ(control::RegisterServer("/opt/host/Tamsel.ocx"), E_FAIL);
    EXPECT_EQ(PostedError(), "Die Registrierungsdatei " + RegFile().string() + " ist keine Datei");
    EXPECT_EQ(control::UnregisterServer(), E_FAIL);
    EXPECT_EQ(PostedError(), "Die Registrierungsdatei " + RegFile().string() + " ist keine Datei");
    fs::remove(RegFile());

    home.WriteRegistry(kHostKeys);
    ASSERT_EQ(control::RegisterServer("/opt/host/Tamsel.ocx"), S_OK);
    const std::string registered = ReadFile(RegFile());
    fs::permissions(RegFile(), fs::perms::owner_read);
    EXPECT_EQ(control::UnregisterServer(), E_FAIL);
    EXPECT_EQ(PostedError(), "Die Registrierungsdatei " + RegFile().string() + " ist schreibgeschützt");
    EXPECT_EQ(control::RegisterServer("/opt/host/Tamsel.ocx"), E_FAIL);
    EXPECT_EQ(ReadFile(RegFile()), registered);
}

// A step that fails names its key and the reason; an unregistration stops at that key and
// leaves it and the keys after it, as the system's own unregistration would.
TEST_F(ServerRegistration, AFailingStepIsNamedInTheErrorInformation) {
    home.WriteRegistry(kHostKeys);
    auto writer = control::PortRegistryWriter();
    const auto write = writer.write;
    writer.write = [&](const RegistryStep& step) {
        if (step.key == kClass + "\\InprocServer32")
            throw std::runtime_error("disk full");
        write(step);
    };
    EXPECT_EQ(control::RegisterServer("/opt/host/Tamsel.ocx", writer), E_FAIL);
    EXPECT_EQ(PostedError(), "Der Registrierungsschlüssel HKEY_CLASSES_ROOT\\" + kClass +
                                 "\\InprocServer32 kann nicht geschrieben werden: disk full");

    ASSERT_EQ(control::RegisterServer("/opt/host/Tamsel.ocx"), S_OK);
    writer = control::PortRegistryWriter();
    const auto remove = writer.remove;
    writer.remove = [&](const std::string& key) {
        if (key == kClass + "\\MiscStatus")
            throw std::runtime_error("access denied");
        remove(key);
    };
    EXPECT_EQ(control::UnregisterServer(writer), E_FAIL);
    EXPECT_EQ(PostedError(), "Der Registrierungsschlüssel HKEY_CLASSES_ROOT\\" + kClass +
                                 "\\MiscStatus kann nicht gelöscht werden: access denied");
    EXPECT_FALSE(port::RegistryKeyExists(port::RegistryRoot::ClassesRoot, kClass + "\\MiscStatus\\1"));
    EXPECT_TRUE(port::RegistryKeyExists(port::RegistryRoot::ClassesRoot, kClass + "\\MiscStatus"));
    EXPECT_TRUE(port::RegistryKeyExists(port::RegistryRoot::ClassesRoot, kClass + "\\ProgID"));
    // the rest goes once the key can be deleted
    EXPECT_EQ(control::UnregisterServer(), S_OK);
    EXPECT_EQ(ReadFile(RegFile()), "Windows Registry Editor Version 5.00\r\n\r\n" + kHostKeys);
}

}  // namespace
}  // namespace tamsel::test
