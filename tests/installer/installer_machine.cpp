/*
 * Gives the installer tests their machine: a host laid out under C:\Programme with its registry
 * key, program runs that capture output and press OK on message boxes, silent Windows Installer
 * calls made through the MSI API, and snapshots of files and registry keys. A snapshot maps a
 * path, key or value to a short text (a fingerprint, "folder", "key", the value itself), so
 * Differences can compare a machine before and after an installation. InstallerTest's SetUp and
 * TearDown both remove every product of the upgrade code and the host layout, so each test starts
 * from the same empty machine. Package and payload paths come from build macros given as Unix
 * paths and are turned into Z: paths.
 */
#include "tests/installer/installer_machine.h"

#include "platform/win32/wide_text.h"

#include <msi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <stdexcept>

namespace tamsel::test {
namespace {

// The product's identity across its versions, as the package declares it.
constexpr wchar_t kUpgradeCode[] = L"{605A0DC5-DDB5-4D60-AC3B-1CFF5A525C9D}";

// Folder of the running executable, with its trailing separator kept by the +1: "C:\t\x.exe" gives
// "C:\t\". With no separator at all, npos + 1 wraps to 0 and the result is empty.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// Creates each ancestor in turn; starting the search at index 3 skips the drive root, so for
// "C:\a\b" it creates "C:\a" and then, after the loop, "C:\a\b". Failures such as an existing
// folder are ignored. The path is expected without a trailing backslash.
void CreateFolders(const std::wstring& folder) {
    for (std::size_t at = folder.find(L'\\', 3); at != std::wstring::npos; at = folder.find(L'\\', at + 1))
        CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
}

// Deletes depth first: a directory is removed only after its children. Attributes are reset first
// so read-only entries can be deleted; a path that does not exist is left alone.
void RemoveTree(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        DeleteFileW(path.c_str());
        return;
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..")
                RemoveTree(path + L"\\" + name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

// On failure the buffer stays empty and the empty path is returned.
std::wstring ShellFolder(int folder) {
    wchar_t path[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

// Length plus a 64-bit FNV-1a hash of the bytes, e.g. "12 bytes, 1a2b…", so a snapshot diff shows
// a size change plainly and any content change as a new hash.
std::string Fingerprint(const std::string& bytes) {
    std::uint64_t hash = 1469598103934665603ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    std::ostringstream text;
    text << bytes.size() << " bytes, " << std::hex << hash;
    return text.str();
}

// Recurses through the folder, recording each subfolder as "folder" and each file by its
// fingerprint, keyed by full path; a folder that cannot be listed adds nothing.
void AddFiles(const std::wstring& path, Snapshot& out) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring child = path + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out[child] = "folder";
            AddFiles(child, out);
        } else {
            out[child] = Fingerprint(ReadFileBytes(child));
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Any root other than HKCR and HKLM is labelled HKCU.
std::wstring RootName(HKEY root) {
    if (root == HKEY_CLASSES_ROOT)
        return L"HKCR";
    if (root == HKEY_LOCAL_MACHINE)
        return L"HKLM";
    return L"HKCU";
}

// Records the key as "key", each value under "path|name" (the default value under "path|") as its
// type number, a colon, and either the string text for REG_SZ and REG_EXPAND_SZ or a fingerprint
// of the data, e.g. "1:C:\...". Then it descends into every subkey it can open; the others are
// skipped.
void AddKey(HKEY key, const std::wstring& path, Snapshot& out) {
    out[path] = "key";
    wchar_t name[512];
    BYTE data[8192];
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = 512;
        DWORD size = sizeof data;
        DWORD type = 0;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        std::string value = std::to_string(type) + ":";
        if (type == REG_SZ || type == REG_EXPAND_SZ)
            value += win32::Narrow(std::wstring(reinterpret_cast<const wchar_t*>(data), size / sizeof(wchar_t)));
        else
            value += Fingerprint(std::string(reinterpret_cast<const char*>(data), size));
        out[path + L"|" + name] = value;
    }
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = 512;
        if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        win32::UniqueKey child;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, child.put()) == ERROR_SUCCESS)
            AddKey(child.get(), path + L"\\" + name, out);
    }
}

// A key that cannot be opened adds nothing, so an absent key leaves no trace in the snapshot.
void AddRegistry(HKEY root, const std::wstring& path, Snapshot& out) {
    win32::UniqueKey key;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS)
        AddKey(key.get(), RootName(root) + L"\\" + path, out);
}

// The texts of a dialog's static controls, one after the other.
BOOL CALLBACK CollectText(HWND child, LPARAM context) {
    wchar_t className[32] = {};
    GetClassNameW(child, className, 32);
    // Icon statics are left out so that only the message text of the box is gathered.
    if (std::wstring(className) == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
        wchar_t text[4096] = {};
        if (GetWindowTextW(child, text, 4096) > 0)
            reinterpret_cast<std::wstring*>(context)->append(text);
    }
    return TRUE;
}

// Process to match, and the dialog windows found that belong to it.
struct BoxSearch {
    DWORD process;
    std::vector<HWND> found;
};

// Collects visible top-level windows of the dialog class #32770, which message boxes use, and only
// those of the given process.
BOOL CALLBACK FindBoxes(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<BoxSearch*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (process == search.process && std::wstring(className) == L"#32770" && IsWindowVisible(window))
        search.found.push_back(window);
    return TRUE;
}

}  // namespace

std::wstring FromUnix(const std::string& path) {
    std::wstring windows = L"Z:" + win32::Wide(path);
    std::replace(windows.begin(), windows.end(), L'/', L'\\');
    return windows;
}

// Each path is a build-time macro passed through FromUnix.
std::wstring PackageFile() { return FromUnix(TAMSEL_TEST_PACKAGE); }
std::wstring NewerPackageFile() { return FromUnix(TAMSEL_TEST_NEWER_PACKAGE); }
std::wstring RebuiltPackageFile() { return FromUnix(TAMSEL_TEST_REBUILT_PACKAGE); }
std::wstring PayloadFile(const std::wstring& name) { return FromUnix(TAMSEL_TEST_PAYLOAD_DIR) + L"\\" + name; }
std::string ProjectVersion() { return TAMSEL_PROJECT_VERSION; }
std::string NewerVersion() { return TAMSEL_TEST_NEWER_VERSION; }

// Runs a command line with stdout and stderr joined into one pipe, polling every 50 ms until it
// exits or the timeout passes. On timeout the process is killed with exit code 255 and the test is
// marked failed. The message boxes the program shows are recorded and answered along the way.
ProgramRun RunProgram(const std::wstring& commandLine, std::chrono::seconds timeout) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    win32::UniqueHandle readEnd;
    win32::UniqueHandle writeEnd;
    if (!CreatePipe(readEnd.put(), writeEnd.put(), &inherit, 0))
        throw std::runtime_error("no pipe");
    // The read end must not be inherited; the child gets only the write end.
    SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = writeEnd.get();
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION started{};
    std::wstring line = commandLine;
    const auto start = std::chrono::steady_clock::now();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started))
        throw std::runtime_error("cannot start " + win32::Narrow(commandLine));
    // Closes the parent's copy of the write end right after start, so only the child holds it.
    writeEnd.reset();
    win32::UniqueHandle process(started.hProcess);
    win32::UniqueHandle thread(started.hThread);

    ProgramRun run;
    std::set<HWND> answered;
    // PeekNamedPipe first, so reading never blocks, at most 4096 bytes per read. Draining every
    // round keeps the child from stalling on a full pipe.
    const auto drain = [&] {
        DWORD available = 0;
        while (PeekNamedPipe(readEnd.get(), nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            char buffer[4096];
            DWORD read = 0;
            if (!ReadFile(readEnd.get(), buffer, std::min<DWORD>(available, sizeof buffer), &read, nullptr) || read == 0)
                break;
            run.output.append(buffer, read);
        }
    };
    for (;;) {
        const DWORD waited = WaitForSingleObject(process.get(), 50);
        // Drained after the wait as well, so output written just before the exit is still captured
        // before the loop ends.
        drain();
        if (waited == WAIT_OBJECT_0)
            break;
        // A message box of the program: read it as the user would, then press OK.
        BoxSearch search{started.dwProcessId, {}};
        EnumWindows(FindBoxes, reinterpret_cast<LPARAM>(&search));
        for (HWND box : search.found) {
            // A box's text is recorded once, but OK is posted on every round until the box is
            // gone.
            if (answered.insert(box).second) {
                std::wstring text;
                EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&text));
                run.messageBoxes.push_back(text);
            }
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        if (std::chrono::steady_clock::now() - start > timeout) {
            TerminateProcess(process.get(), 255);
            ADD_FAILURE() << "killed after " << timeout.count() << " s: " << win32::Narrow(commandLine);
            break;
        }
    }
    // After a kill this reads the 255 given to TerminateProcess.
    GetExitCodeProcess(process.get(), &run.exitCode);
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return run;
}

// An empty logFile runs msiexec without a log; otherwise the old log is deleted first, so it holds
// this run alone, and /l*v writes it verbosely.
ProgramRun Msiexec(const std::wstring& arguments, const std::wstring& logFile) {
    std::wstring line = L"msiexec.exe " + arguments;
    if (!logFile.empty()) {
        DeleteFileW(logFile.c_str());
        line += L" /l*v \"" + logFile + L"\"";
    }
    return RunProgram(line);
}

namespace {

// Silent, logging to logFile while it lives.
class DirectInstallation {
public:
    // MsiSetInternalUI and MsiEnableLogW change settings for the whole process, so the previous UI
    // level is kept and restored, and logging is switched off, when the object goes. Copying is
    // deleted so that restore happens once.
    explicit DirectInstallation(const std::wstring& logFile) {
        previous_ = MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
        DeleteFileW(logFile.c_str());
        MsiEnableLogW(INSTALLLOGMODE_VERBOSE | INSTALLLOGMODE_INFO | INSTALLLOGMODE_PROPERTYDUMP | INSTALLLOGMODE_ERROR |
                          INSTALLLOGMODE_WARNING | INSTALLLOGMODE_ACTIONSTART | INSTALLLOGMODE_ACTIONDATA,
                      logFile.c_str(), 0);
    }
    ~DirectInstallation() {
        MsiEnableLogW(0, nullptr, 0);
        MsiSetInternalUI(previous_, nullptr);
    }
    DirectInstallation(const DirectInstallation&) = delete;
    DirectInstallation& operator=(const DirectInstallation&) = delete;

private:
    INSTALLUILEVEL previous_;
};

}  // namespace

// properties takes the msiexec form, e.g. L"ADDINFOLDER=\"C:\\x\\\"". The result is the Windows
// Installer error code, 0 on success.
UINT InstallDirectly(const std::wstring& package, const std::wstring& properties, const std::wstring& logFile) {
    const DirectInstallation silent(logFile);
    return MsiInstallProductW(package.c_str(), properties.c_str());
}

// Reinstalls files that are missing or of equal or older version, files whose checksum fails,
// machine registry data and shortcuts, for the product code given.
UINT Repair(const std::wstring& product, const std::wstring& logFile) {
    const DirectInstallation silent(logFile);
    return MsiReinstallProductW(product.c_str(), REINSTALLMODE_FILEMISSING | REINSTALLMODE_FILEEQUALVERSION |
                                                     REINSTALLMODE_FILEVERIFY | REINSTALLMODE_MACHINEDATA |
                                                     REINSTALLMODE_SHORTCUT);
}

std::string ReadLog(const std::wstring& logFile) { return ReadFileBytes(logFile); }

void LayOutHost(const std::optional<std::wstring>& addinPath) {
    // kAddinFolder ends in a backslash, which CreateFolders must not get.
    CreateFolders(kAddinFolder.substr(0, kAddinFolder.size() - 1));
    if (!CopyFileW((ProgramFolder() + L"tamsel_test_host.exe").c_str(), kHostProgram.c_str(), FALSE))
        throw std::runtime_error("the host program cannot be put in place");
    // std::nullopt leaves no "Addin Path" value, so the package cannot find the host by itself.
    if (addinPath)
        SetRegistryString(HKEY_LOCAL_MACHINE, kHostKey, L"Addin Path", *addinPath);
}

void RemoveHost() {
    // Removes the whole tree and the host's key, whatever a test left there.
    RemoveTree(L"C:\\Programme");
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Dorset Software");
}

std::vector<std::wstring> InstalledTamselProducts() {
    std::vector<std::wstring> products;
    // 38 characters of a braced GUID plus the terminator.
    wchar_t product[39];
    // Enumerates by index until the call fails, e.g. with ERROR_NO_MORE_ITEMS.
    for (DWORD i = 0; MsiEnumRelatedProductsW(kUpgradeCode, 0, i, product) == ERROR_SUCCESS; ++i)
        products.push_back(product);
    return products;
}

void RemoveTamselProducts() {
    // Exit codes are ignored and no log is written.
    for (const std::wstring& product : InstalledTamselProducts())
        Msiexec(L"/x " + product + L" /qn");
}

// The common and per-user Start menu program folders are included so shortcuts show up too.
Snapshot FilesSnapshot() {
    Snapshot out;
    AddFiles(L"C:\\Programme", out);
    AddFiles(ShellFolder(CSIDL_COMMON_PROGRAMS), out);
    AddFiles(ShellFolder(CSIDL_PROGRAMS), out);
    return out;
}

// The registry keys of the control's class, type library, two interfaces and ProgID, the keys the
// package and regsvr32 both write.
Snapshot RegistrationSnapshot() {
    Snapshot out;
    for (const wchar_t* key : {L"CLSID\\{C4927AB9-49E3-4445-84E9-28F8C5539ECD}",
                               L"TypeLib\\{3685CF18-FF27-4086-9D0A-49B86B3FB9F0}",
                               L"Interface\\{86D78B4C-E856-4C9E-9FF8-E052F61F7B0F}",
                               L"Interface\\{1C9CF3B7-F906-4C0A-B8E6-41524396DFC4}", L"Plovana_v2.Quirlet_V2"})
        AddRegistry(HKEY_CLASSES_ROOT, key, out);
    return out;
}

Snapshot MachineSnapshot() {
    Snapshot out = FilesSnapshot();
    const Snapshot registration = RegistrationSnapshot();
    // Registration entries begin with "HKCR\", so they do not collide with file paths.
    out.insert(registration.begin(), registration.end());
    AddRegistry(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orvalde", out);
    AddRegistry(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", out);
    // Cached packages in the Installer folder and installed product entries show whether a removal
    // finished.
    AddFiles(L"C:\\windows\\Installer", out);
    for (const std::wstring& product : InstalledTamselProducts())
        out[L"product " + product] = "installed";
    return out;
}

// Empty means the snapshots agree. Before {A:"1"} and after {A:"2", B:"x"} give "changed: A (1 ->
// 2)\nnew: B (x)\n".
std::string Differences(const Snapshot& before, const Snapshot& after) {
    std::string text;
    for (const auto& [name, value] : before) {
        const auto other = after.find(name);
        if (other == after.end())
            text += "gone: " + win32::Narrow(name) + "\n";
        else if (other->second != value)
            text += "changed: " + win32::Narrow(name) + " (" + value + " -> " + other->second + ")\n";
    }
    for (const auto& [name, value] : after) {
        if (before.find(name) == before.end())
            text += "new: " + win32::Narrow(name) + " (" + value + ")\n";
    }
    return text;
}

std::string ReadFileBytes(const std::wstring& path) {
    // Opened with full sharing, so a file that another process holds open can still be read. A
    // missing or unopenable file gives empty bytes, just like an empty file.
    win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return {};
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS replaces any file that is there; a failed open or short write throws.
    win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw std::runtime_error("cannot write " + win32::Narrow(path));
}

bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A folder counts as not existing.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<std::wstring> RegistryString(HKEY root, const std::wstring& key, const wchar_t* name) {
    win32::UniqueKey opened;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, opened.put()) != ERROR_SUCCESS)
        return std::nullopt;
    wchar_t data[2048] = {};
    // One wchar_t is kept spare in the zeroed buffer, so data stored without a terminator still
    // ends in zero.
    DWORD size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    // A value of any type other than REG_SZ, REG_EXPAND_SZ included, gives nullopt.
    if (RegQueryValueExW(opened.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    return std::wstring(data);
}

void SetRegistryString(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    win32::UniqueKey opened;
    // Creates the key if it is missing; the size includes the terminating null.
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, opened.put(), nullptr) != ERROR_SUCCESS ||
        RegSetValueExW(opened.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
        throw std::runtime_error("cannot write the registry");
}

// The result is ignored, so a missing key is no error.
void DeleteRegistryTree(HKEY root, const std::wstring& key) { RegDeleteTreeW(root, key.c_str()); }

// The template is kept as UTF-8 with LF line ends; this gives the bytes expected of the installed
// file, in code page 1252 with CRLF, e.g. "a\nb" becomes "a\r\nb".
std::string SettingsTemplateBytes() {
    const std::string utf8 = ReadFileBytes(FromUnix(std::string(TAMSEL_SOURCE_DIR) + "/installer/Tamsel.ini"));
    const std::wstring text = win32::Wide(utf8);
    const int size = WideCharToMultiByte(1252, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(1252, 0, text.data(), static_cast<int>(text.size()), ansi.data(), size, nullptr, nullptr);
    std::string crlf;
    for (const char c : ansi) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

std::wstring SettingsValue(const wchar_t* section, const wchar_t* key) {
    wchar_t value[2048] = {};
    // A missing section or key gives an empty string.
    GetPrivateProfileStringW(section, key, L"", value, 2048, kSettingsFile.c_str());
    return value;
}

// The same cleanup runs before and after a test, so a failed test does not carry state into the
// next.
void InstallerTest::SetUp() {
    RemoveTamselProducts();
    RemoveHost();
}

void InstallerTest::TearDown() {
    RemoveTamselProducts();
    RemoveHost();
}

// Names the log Suite.Test.step.log, with '/' of parameterized names turned into '-', e.g.
// "Installation-Registration.IsWhatRegsvr32WritesForTheSameFile-PathWithBlank.install.log".
std::wstring InstallerTest::LogFile(const std::string& step) {
    const std::wstring folder = FromUnix(std::string(TAMSEL_BINARY_DIR) + "/tests/installer/logs");
    CreateFolders(folder);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + "." + step + ".log";
    std::replace(name.begin(), name.end(), '/', '-');
    return folder + L"\\" + win32::Wide(name);
}

// Text as code page 1252 bytes, for matching against a log read as raw bytes.
std::string InstallerTest::InLog(const std::wstring& text) {
    const int size = WideCharToMultiByte(1252, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(1252, 0, text.data(), static_cast<int>(text.size()), ansi.data(), size, nullptr, nullptr);
    return ansi;
}

}  // namespace tamsel::test
