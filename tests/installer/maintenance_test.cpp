// The installation after the fact: a repair restores a deleted module; a module in use by a
// running host; an add-in folder the installation cannot write to, which must leave nothing
// half installed.
#include "tests/installer/installer_machine.h"

#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace tamsel::test {
namespace {

// The host program keeping the control loaded until it is let go.
class RunningHost {
public:
    RunningHost() {
        const std::wstring ready = L"TamselTestHostReady" + std::to_wstring(GetCurrentProcessId());
        const std::wstring go = L"TamselTestHostGo" + std::to_wstring(GetCurrentProcessId());
        ready_.reset(CreateEventW(nullptr, TRUE, FALSE, ready.c_str()));
        go_.reset(CreateEventW(nullptr, TRUE, FALSE, go.c_str()));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        std::wstring line = L"\"" + kHostProgram + L"\" hold " + ready + L" " + go;
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
            process_.reset(started.hProcess);
            win32::UniqueHandle thread(started.hThread);
        }
    }
    ~RunningHost() { Release(); }
    RunningHost(const RunningHost&) = delete;
    RunningHost& operator=(const RunningHost&) = delete;

    // Whether the control is loaded in the host.
    bool Holding() const {
        const HANDLE waited[] = {ready_.get(), process_.get()};
        return process_ && WaitForMultipleObjects(2, waited, FALSE, 60000) == WAIT_OBJECT_0;
    }
    void Release() {
        if (!process_)
            return;
        SetEvent(go_.get());
        if (WaitForSingleObject(process_.get(), 60000) != WAIT_OBJECT_0)
            TerminateProcess(process_.get(), 1);
        process_.reset();
    }

private:
    win32::UniqueHandle ready_;
    win32::UniqueHandle go_;
    win32::UniqueHandle process_;
};

class Maintenance : public InstallerTest {};

TEST_F(Maintenance, RepairRestoresADeletedModule) {
    LayOutHost();
    ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn", LogFile("install")).exitCode, 0u);
    const Snapshot installed = MachineSnapshot();
    ASSERT_TRUE(DeleteFileW((kAddinFolder + L"Tamsel.ocx").c_str()));

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Repair(InstalledTamselProducts().at(0), LogFile("repair")), 0u);
    std::cout << "silent repair: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()
              << " ms\n";
    EXPECT_TRUE(ReadFileBytes(kAddinFolder + L"Tamsel.ocx") == ReadFileBytes(PayloadFile(L"Tamsel.ocx")));
    // A repair writes the shortcuts anew (as /f's default modes ask), and a shortcut holds the
    // times it was made: its bytes change, its being there does not.
    std::string differences;
    std::istringstream lines(Differences(installed, MachineSnapshot()));
    for (std::string line; std::getline(lines, line);) {
        if (!(line.rfind("changed: ", 0) == 0 && line.find(".lnk (") != std::string::npos))
            differences += line + "\n";
    }
    EXPECT_EQ(differences, "");
}

TEST_F(Maintenance, UpgradeWhileTheHostHoldsTheModule) {
    LayOutHost();
    ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn", LogFile("install")).exitCode, 0u);
    RunningHost host;
    ASSERT_TRUE(host.Holding());

    const ProgramRun upgrade = Msiexec(L"/i \"" + NewerPackageFile() + L"\" /qn", LogFile("upgrade"));
    std::cout << "upgrade with the module in use: exit code " << upgrade.exitCode << "\n";
    // Done, or done once Windows restarts: a file in use is written beside it and replaces it
    // at the restart (3010 asks for one). The user guide (9, 10.1) says so to administrators.
    EXPECT_TRUE(upgrade.exitCode == 0u || upgrade.exitCode == ERROR_SUCCESS_REBOOT_REQUIRED) << upgrade.exitCode;
    host.Release();
    if (upgrade.exitCode == ERROR_SUCCESS_REBOOT_REQUIRED) {
        EXPECT_EQ(RunProgram(L"wineboot.exe --restart").exitCode, 0u);  // Wine's restart of Windows
    }

    // One Tamsel, the newer one, complete, and nothing waiting for another restart.
    const std::vector<std::wstring> products = InstalledTamselProducts();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kOwnKey, L"Version"), win32::Wide(NewerVersion()));
    // The module of the same file version stays; the library (no version) is the newer package's.
    EXPECT_TRUE(FileExists(kAddinFolder + L"Tamsel.ocx"));
    EXPECT_TRUE(ReadFileBytes(kHostFolder + L"GeoDLL32.DLL") == ReadFileBytes(NewerPayloadFile(L"GeoDLL32.DLL")));
    EXPECT_TRUE(FileExists(kAddinFolder + L"TamselCheck.exe"));
    for (const auto& [name, fingerprint] : FilesSnapshot())
        EXPECT_NE(name.substr(name.size() - 4), L".tmp") << win32::Narrow(name);
    EXPECT_FALSE(RegistryValueExists(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                                     L"PendingFileRenameOperations"));
    const ProgramRun described = RunProgram(L"\"" + kHostProgram + L"\" describe");
    EXPECT_EQ(described.exitCode, 0u) << described.output;
}

TEST_F(Maintenance, RemovalWhileTheHostHoldsTheModule) {
    LayOutHost();
    const Snapshot before = MachineSnapshot();
    ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn", LogFile("install")).exitCode, 0u);
    RunningHost host;
    ASSERT_TRUE(host.Holding());

    const ProgramRun removal = Msiexec(L"/x \"" + PackageFile() + L"\" /qn", LogFile("remove"));
    std::cout << "removal with the module in use: exit code " << removal.exitCode << "\n";
    EXPECT_TRUE(removal.exitCode == 0u || removal.exitCode == ERROR_SUCCESS_REBOOT_REQUIRED) << removal.exitCode;
    host.Release();
    EXPECT_TRUE(InstalledTamselProducts().empty());
    EXPECT_TRUE(RegistrationSnapshot().empty());
    // The files the host had loaded: Windows deletes them at the next restart (and says so
    // with 3010); Wine's installer cannot delete them, logs a warning and leaves them.
    Snapshot after = MachineSnapshot();
    after.erase(kAddinFolder + L"Tamsel.ini");
    for (const std::wstring& loaded : {kAddinFolder + L"Tamsel.ocx", kHostFolder + L"GeoDLL32.DLL"}) {
        if (after.erase(loaded))
            std::cout << "left while in use: " << win32::Narrow(loaded) << "\n";
    }
    EXPECT_EQ(Differences(before, after), "");
}

// Where the module cannot be written (here a folder in its place), the installation fails as a
// whole: what it had done before is rolled back.
TEST_F(Maintenance, FailedInstallationLeavesNothingBehind) {
    LayOutHost();
    ASSERT_TRUE(CreateDirectoryW((kAddinFolder + L"Tamsel.ocx").c_str(), nullptr));
    const Snapshot before = MachineSnapshot();

    const ProgramRun install = Msiexec(L"/i \"" + PackageFile() + L"\" /qn", LogFile("install"));
    EXPECT_EQ(install.exitCode, 1603u);
    EXPECT_EQ(Differences(before, MachineSnapshot()), "");
}

// A read-only attribute on the add-in folder: Windows does not hold it against the files in it.
// Whatever the file system makes of it, the installation is complete or has changed nothing.
TEST_F(Maintenance, ReadOnlyAddinFolder) {
    LayOutHost();
    const std::wstring folder = kAddinFolder.substr(0, kAddinFolder.size() - 1);
    ASSERT_TRUE(SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_READONLY));
    const Snapshot before = MachineSnapshot();

    const ProgramRun install = Msiexec(L"/i \"" + PackageFile() + L"\" /qn", LogFile("install"));
    std::cout << "installation into a read-only add-in folder: exit code " << install.exitCode << "\n";
    if (install.exitCode == 0u) {
        EXPECT_TRUE(ReadFileBytes(kAddinFolder + L"Tamsel.ocx") == ReadFileBytes(PayloadFile(L"Tamsel.ocx")));
        EXPECT_EQ(InstalledTamselProducts().size(), 1u);
        EXPECT_FALSE(RegistrationSnapshot().empty());
    } else {
        EXPECT_EQ(install.exitCode, 1603u);
        EXPECT_EQ(Differences(before, MachineSnapshot()), "");
    }
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace tamsel::test
