// The machine the package is installed on, as Wine's msiexec sees it: a host installation laid
// out as Recorder 6 lays it out (its program folder, its add-in folder, its registry value),
// the packages under test, programs run to their end, and snapshots of the files and registry
// keys an installation touches, to hold "before" against "after".
#pragma once

#include "platform/win32/unique_handle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tamsel::test {

// The host's layout: the program folder, its add-in folder and its "Addin Path" value.
inline const std::wstring kHostFolder = L"C:\\Programme\\Recorder 6\\";
inline const std::wstring kAddinFolder = kHostFolder + L"Addins\\";
inline const std::wstring kHostProgram = kHostFolder + L"RecorderApp.exe";
inline const std::wstring kSettingsFile = kHostFolder + L"ADDINS\\Tamsel.ini";
inline const std::wstring kHostKey = L"SOFTWARE\\Dorset Software\\Recorder 6";
inline const std::wstring kOwnKey = L"SOFTWARE\\Orvalde\\Tamsel";

// A path of the Linux machine as Wine's drive Z: shows it.
std::wstring FromUnix(const std::string& path);

// The packages: the build's own and the test builds of other versions.
std::wstring PackageFile();         // Tamsel-<project version>.msi, as the build makes it
std::wstring NewerPackageFile();    // the next version, carrying the setup check program
std::wstring RebuiltPackageFile();  // the project version built once more (another product code)
std::wstring PayloadFile(const std::wstring& name);  // a file as the package ships it
std::string ProjectVersion();
std::string NewerVersion();

// A program run to its end (killed after the timeout, which fails the test).
struct ProgramRun {
    DWORD exitCode = 0;
    std::string output;                     // standard output and error
    std::vector<std::wstring> messageBoxes;  // the texts of the message boxes it showed, answered with OK
    std::chrono::milliseconds took{};
};
ProgramRun RunProgram(const std::wstring& commandLine, std::chrono::seconds timeout = std::chrono::seconds(180));
// msiexec with the given arguments; verbose log to logFile when given.
ProgramRun Msiexec(const std::wstring& arguments, const std::wstring& logFile = L"");
// Windows Installer called directly, silent, as msiexec calls it, where Wine's msiexec falls
// short: it repairs nothing ("/f" with a product code is not implemented, with a package it
// reports an unknown product), and it splits its command line by the argument rules, which
// lose the doubled quotation marks Windows' msiexec hands on inside a property's value.
UINT InstallDirectly(const std::wstring& package, const std::wstring& properties, const std::wstring& logFile);
// msiexec /f: missing files, files of an equal or older version, files that fail their check,
// machine registry entries and shortcuts ("pecms").
UINT Repair(const std::wstring& product, const std::wstring& logFile);
// The installation's log, as Windows Installer writes it (ANSI).
std::string ReadLog(const std::wstring& logFile);

// The host's installation: folders, the host program (a program of ours in its place) and the
// registry value; Remove takes all of it away again, with whatever an installation left.
void LayOutHost(const std::optional<std::wstring>& addinPath = kAddinFolder.substr(0, kAddinFolder.size() - 1));
void RemoveHost();
// Every Tamsel product installed, by its upgrade code; removed with msiexec /x.
std::vector<std::wstring> InstalledTamselProducts();
void RemoveTamselProducts();

// Files below the host folder and in the Start menus (the machine's and the user's), and the registry keys of the module,
// its type library and interfaces, its ProgID, our own key and the uninstall entries.
using Snapshot = std::map<std::wstring, std::string>;
Snapshot FilesSnapshot();
Snapshot RegistrationSnapshot();  // HKCR: the class, type library, interfaces, ProgID
Snapshot MachineSnapshot();       // all of the above and our own key, uninstall entries, installer cache
// The entries that differ, one per line, for a test's message.
std::string Differences(const Snapshot& before, const Snapshot& after);

// Files and registry values.
std::string ReadFileBytes(const std::wstring& path);
void WriteFileBytes(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);
std::optional<std::wstring> RegistryString(HKEY root, const std::wstring& key, const wchar_t* name);
void SetRegistryString(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value);
void DeleteRegistryTree(HKEY root, const std::wstring& key);

// The settings template as the package installs it: Windows-1252, CR LF.
std::string SettingsTemplateBytes();
// What the host's settings reader makes of a key of the installed settings file.
std::wstring SettingsValue(const wchar_t* section, const wchar_t* key);

// Each test starts and ends on a machine without Tamsel and without the host, and keeps the
// logs of its installations in build-windows/tests/installer/logs.
class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The log file of one step of the running test.
    static std::wstring LogFile(const std::string& step);
    // The text as the log holds it (Windows-1252), to look for it there.
    static std::string InLog(const std::wstring& text);
};

}  // namespace tamsel::test
