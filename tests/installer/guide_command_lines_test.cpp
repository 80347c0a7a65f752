// Every command line the user guide gives an administrator, run as the guide writes it: each
// stands in a code block marked "<!-- msiexec: KIND -->", and the test runs the block as a batch
// file in a folder that holds the package under the file name the guide uses. The kind says
// what the machine looks like before (a host; Tamsel installed or not) and what must hold after.
// A command line outside such a block fails the test: none can part from the package unseen.
#include "tests/installer/installer_machine.h"

#include "platform/win32/wide_text.h"

#include <msi.h>
#include <msiquery.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <regex>
#include <sstream>

namespace tamsel::test {
namespace {

// The folder where the batch file and the package copies lie; the trailing backslash lets file
// names be appended directly.
const std::wstring kPackageFolder = L"C:\\Pakete\\";

struct Block {
    std::string kind;
    std::vector<std::string> lines;
};

std::string GuideText() { return ReadFileBytes(FromUnix(std::string(TAMSEL_SOURCE_DIR) + "/docs/Benutzerhandbuch.md")); }

// The marked blocks, and every line that starts a command outside them.
std::vector<Block> MarkedBlocks(const std::string& guide, std::vector<std::string>& unmarked) {
    // Works as a line scanner: a marker line sets pendingKind, and each fence line toggles fenced;
    // an opening fence starts a block only when a marker came first. pendingKind is cleared at
    // every fence, so a marker applies only to the next fence. Outside marked blocks, including
    // unmarked fences, any line matching command goes to unmarked.
    std::vector<Block> blocks;
    std::istringstream lines(guide);
    std::string pendingKind;
    bool inBlock = false;
    bool fenced = false;
    // regex_match needs the whole line to match, so a marker with a trailing space or carriage
    // return is not seen.
    static const std::regex marker(R"(^<!-- msiexec: (.+) -->$)");
    // Optional leading space and an optional "start /wait ", then msiexec as a whole word.
    static const std::regex command(R"(^\s*(start /wait )?msiexec\b.*)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        if (std::regex_match(line, found, marker)) {
            pendingKind = found[1];
            continue;
        }
        if (line.rfind("```", 0) == 0) {
            fenced = !fenced;
            inBlock = fenced && !pendingKind.empty();
            if (inBlock)
                blocks.push_back({pendingKind, {}});
            pendingKind.clear();
            continue;
        }
        if (inBlock)
            blocks.back().lines.push_back(line);
        else if (std::regex_match(line, command))
            unmarked.push_back(line);
    }
    return blocks;
}

// NAME="value" or NAME=value on a command line; empty when it is not there.
std::string Property(const std::string& line, const std::string& name) {
    std::smatch found;
    // \b keeps a longer name ending in the same letters from matching. A quoted value (group 2)
    // loses its quotes and may hold spaces, while an unquoted one (group 3) runs to the next
    // space, so ADDINFOLDER="C:\A B" gives C:\A B. Only the first match counts.
    if (std::regex_search(line, found, std::regex("\\b" + name + "=(\"([^\"]*)\"|(\\S+))")))
        return found[2].matched ? found[2].str() : found[3].str();
    return {};
}

// The log file named after /l*v.
std::string LogPath(const std::string& line) {
    std::smatch found;
    // The path is the whitespace-free token after "/l*v ", or an empty string when the line writes
    // no log.
    return std::regex_search(line, found, std::regex(R"(/l\*v (\S+))")) ? found[1].str() : std::string();
}

// Appends a backslash when there is none, as CreateFolderTree needs; the path must not be empty,
// and callers only pass non-empty values.
std::wstring Folder(const std::string& path) {
    std::wstring folder = win32::Wide(path);
    return folder.back() == L'\\' ? folder : folder + L'\\';
}

void CreateFolderTree(const std::wstring& folder) {
    for (std::size_t at = folder.find(L'\\', 3); at != std::wstring::npos; at = folder.find(L'\\', at + 1))
        CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
}

class Guide : public InstallerTest {
protected:
    void TearDown() override {
        InstallerTest::TearDown();
        // The folders the blocks can create are removed after each test, so the next test starts
        // without them.
        for (const wchar_t* folder : {L"C:\\Pakete", L"C:\\Recorder 6", L"C:\\Temp\\Tamsel"})
            RunProgram(L"cmd.exe /c rmdir /s /q \"" + std::wstring(folder) + L"\"");
    }

    // The block as a batch file beside the package, which lies there under every package name the
    // block uses; its output and exit code.
    ProgramRun Run(const Block& block, const std::wstring& package, const std::string& productCode = {}) {
        // For each line, every package name matching the pattern gets a copy of the given package,
        // so the guide's file names work as written. The first {ProductCode} is replaced (13 is
        // its length), and the lines are written as a CRLF batch file with echo off. cd /d also
        // changes the drive.
        CreateFolderTree(kPackageFolder);
        std::string batch = "@echo off\r\n";
        static const std::regex packageName(R"(Tamsel-[0-9.]+\.msi)");
        for (std::string line : block.lines) {
            for (std::sregex_iterator name(line.begin(), line.end(), packageName), end; name != end; ++name)
                CopyFileW(package.c_str(), (kPackageFolder + win32::Wide(name->str())).c_str(), FALSE);
            if (const std::size_t at = line.find("{ProductCode}"); at != std::string::npos)
                line.replace(at, 13, productCode);
            batch += line + "\r\n";
        }
        WriteFileBytes(kPackageFolder + L"befehle.cmd", batch);
        const ProgramRun run = RunProgram(L"cmd.exe /c \"cd /d " + kPackageFolder + L" && befehle.cmd\"");
        std::cout << block.kind << ": exit code " << run.exitCode << "\n";
        return run;
    }

    // Installs the test package quietly, for the kinds that need Tamsel present before their block
    // runs.
    static void Install() {
        ASSERT_EQ(Msiexec(L"/i \"" + PackageFile() + L"\" /qn", LogFile("install")).exitCode, 0u);
    }
};

// The last line the batch file printed.
std::string LastLine(const std::string& output) {
    std::string last;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty())
            last = line;
    }
    return last;
}

TEST_F(Guide, EveryCommandLineRunsAsWritten) {
    std::vector<std::string> unmarked;
    const std::vector<Block> blocks = MarkedBlocks(GuideText(), unmarked);
    // Every msiexec line in the guide has to be in a marked block, so the list of unmarked lines
    // must be empty.
    EXPECT_EQ(unmarked, std::vector<std::string>{}) << "command lines in no marked block";
    std::set<std::string> kinds;
    for (const Block& block : blocks) {
        SCOPED_TRACE(block.kind + ": " + block.lines.at(0));
        kinds.insert(block.kind);
        // Before each block, RemoveTamselProducts and RemoveHost are called so one block's result
        // cannot carry into the next.
        RemoveTamselProducts();
        RemoveHost();
        const std::string& line = block.lines.at(0);
        // The log the line names is deleted first, so the check at the end sees only what this run
        // wrote.
        const std::string log = LogPath(line);
        if (!log.empty())
            DeleteFileW(win32::Wide(log).c_str());

        if (block.kind == "installieren") {
            LayOutHost();
            // Folders named in the line are created beforehand; a property that is missing gives
            // "", which skips the folder and falls back to kAddinFolder and kHostFolder below.
            const std::string addins = Property(line, "ADDINFOLDER");
            const std::string host = Property(line, "HOSTFOLDER");
            for (const std::string& folder : {host, addins}) {
                if (!folder.empty())
                    CreateFolderTree(Folder(folder));
            }
            const ProgramRun run = Run(block, PackageFile());
            EXPECT_EQ(run.exitCode, 0u) << run.output;
            // A block of more than one line must end by echoing the error level, and that echo
            // must print 0.
            if (block.lines.size() > 1) {
                EXPECT_EQ(block.lines.back(), "echo %ERRORLEVEL%");
                EXPECT_EQ(LastLine(run.output), "0") << run.output;
            }
            EXPECT_EQ(InstalledTamselProducts().size(), 1u);
            EXPECT_TRUE(FileExists((addins.empty() ? kAddinFolder : Folder(addins)) + L"Tamsel.ocx"));
            const std::wstring hostFolder = host.empty() ? kHostFolder : Folder(host);
            EXPECT_TRUE(FileExists(hostFolder + L"GeoDLL32.DLL"));
            const std::wstring settings = hostFolder + L"ADDINS\\Tamsel.ini";
            // Reads one value from the installed Tamsel.ini, with "" as the default, so a property
            // missing from the line matches a key missing from the file.
            const auto value = [&settings](const wchar_t* section, const wchar_t* key) {
                wchar_t text[2048] = {};
                GetPrivateProfileStringW(section, key, L"", text, 2048, settings.c_str());
                return win32::Narrow(text);
            };
            EXPECT_EQ(value(L"GridSystem", L"Preferred"), Property(line, "GRIDSYSTEM"));
            EXPECT_EQ(value(L"Elevation", L"GeotiffPath"), Property(line, "GEOTIFFPATH"));
            EXPECT_EQ(value(L"AdminArea", L"AdminAreaShapePath0"), Property(line, "ADMINAREASHAPEPATH0"));
        } else if (block.kind == "aktualisieren") {
            LayOutHost();
            Install();
            // The older package is installed first and then the block runs with the newer one; one
            // product must remain, and it must carry the newer version.
            const ProgramRun run = Run(block, NewerPackageFile());
            EXPECT_EQ(run.exitCode, 0u) << run.output;
            EXPECT_EQ(InstalledTamselProducts().size(), 1u);
            EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kOwnKey, L"Version"), win32::Wide(NewerVersion()));
        } else if (block.kind == "reparieren") {
            LayOutHost();
            Install();
            // The add-in file is deleted, and the repair must bring it back byte for byte equal to
            // the one in the package.
            ASSERT_TRUE(DeleteFileW((kAddinFolder + L"Tamsel.ocx").c_str()));
            const ProgramRun run = Run(block, PackageFile());
            EXPECT_EQ(run.exitCode, 0u) << run.output;
            EXPECT_TRUE(ReadFileBytes(kAddinFolder + L"Tamsel.ocx") == ReadFileBytes(PayloadFile(L"Tamsel.ocx")));
        } else if (block.kind == "entfernen" || block.kind == "entfernen mit ProductCode") {
            LayOutHost();
            Install();
            const std::string product = win32::Narrow(InstalledTamselProducts().at(0));
            // The installed product's code fills {ProductCode} in the block.
            const ProgramRun run = Run(block, PackageFile(), product);
            EXPECT_EQ(run.exitCode, 0u) << run.output;
            EXPECT_TRUE(InstalledTamselProducts().empty());
            EXPECT_FALSE(FileExists(kAddinFolder + L"Tamsel.ocx"));
            if (block.kind != "entfernen") {  // the first line shows the code the second needs
                EXPECT_NE(run.output.find(product), std::string::npos) << run.output;
            }
        } else if (block.kind == "entpacken") {
            // Wine's msiexec does not carry out administrative installations ("/a"): run as
            // written it fails. What Windows Installer unpacks follows from the package's own
            // tables, held in the test AdministrativeInstallationUnpacksWhatTheGuideSays.
            const ProgramRun run = Run(block, PackageFile());
            std::cout << "administrative installation under Wine: exit code " << run.exitCode << "\n";
            EXPECT_TRUE(InstalledTamselProducts().empty());
            continue;
        } else {
            ADD_FAILURE() << "a kind of command line the test does not know";
            continue;
        }
        // When the line names a log file, the log must exist and contain Tamsel's own entries.
        if (!log.empty()) {
            const std::string written = ReadLog(win32::Wide(log));
            EXPECT_NE(written.find("Tamsel: "), std::string::npos) << "no log at " << log;
        }
    }
    // All six kinds must occur, so a block dropped from the guide makes the test fail.
    EXPECT_EQ(kinds, (std::set<std::string>{"installieren", "aktualisieren", "reparieren", "entfernen",
                                            "entfernen mit ProductCode", "entpacken"}));
}

// The administrative installation: its sequence copies the files, and the folders the guide names
// under TARGETDIR are those the package's Directory table gives each file.
TEST_F(Guide, AdministrativeInstallationUnpacksWhatTheGuideSays) {
    PMSIHANDLE database;
    // Opens the package database read-only; the MSI API passes the mode as a pointer-typed
    // constant, hence the cast.
    ASSERT_EQ(MsiOpenDatabaseW(PackageFile().c_str(), reinterpret_cast<LPCWSTR>(MSIDBOPEN_READONLY), &database), 0u);
    // Returns the first two string columns of each row; the length is reset before each read
    // because the call overwrites it.
    const auto rows = [&database](const wchar_t* query) {
        std::vector<std::pair<std::wstring, std::wstring>> found;
        PMSIHANDLE view;
        EXPECT_EQ(MsiDatabaseOpenViewW(database, query, &view), 0u);
        EXPECT_EQ(MsiViewExecute(view, 0), 0u);
        for (PMSIHANDLE row; MsiViewFetch(view, &row) == ERROR_SUCCESS;) {
            wchar_t first[256] = L"", second[256] = L"";
            DWORD length = 256;
            MsiRecordGetStringW(row, 1, first, &length);
            length = 256;
            MsiRecordGetStringW(row, 2, second, &length);
            found.emplace_back(first, second);
        }
        return found;
    };
    std::set<std::wstring> actions;
    // Only the action names are used; the condition column is ignored.
    for (const auto& [action, sequence] : rows(L"SELECT `Action`, `Condition` FROM `AdminExecuteSequence`"))
        actions.insert(action);
    EXPECT_TRUE(actions.count(L"InstallFiles") && actions.count(L"InstallAdminPackage"));

    // Maps each Directory key to its parent and its DefaultDir.
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> directories;  // parent, name
    PMSIHANDLE view;
    ASSERT_EQ(MsiDatabaseOpenViewW(database, L"SELECT `Directory`, `Directory_Parent`, `DefaultDir` FROM `Directory`", &view), 0u);
    ASSERT_EQ(MsiViewExecute(view, 0), 0u);
    for (PMSIHANDLE row; MsiViewFetch(view, &row) == ERROR_SUCCESS;) {
        wchar_t text[3][256] = {};
        for (UINT field = 1; field <= 3; ++field) {
            DWORD length = 256;
            MsiRecordGetStringW(row, field, text[field - 1], &length);
        }
        directories[text[0]] = {text[1], text[2]};
    }
    // Walks up the parents and puts each DefaultDir in front followed by a backslash, until
    // TARGETDIR or an unknown key. For example, x under y under TARGETDIR gives y\x\.
    const auto path = [&directories](std::wstring directory) {
        std::wstring folder;
        while (directory != L"TARGETDIR" && directories.count(directory)) {
            folder = directories[directory].second + L"\\" + folder;
            directory = directories[directory].first;
        }
        return folder;
    };

    std::vector<std::string> unmarked;
    const std::vector<Block> blocks = MarkedBlocks(GuideText(), unmarked);
    // The first unpacking block of the guide gives the TARGETDIR used below.
    const auto unpack = std::find_if(blocks.begin(), blocks.end(), [](const Block& b) { return b.kind == "entpacken"; });
    ASSERT_NE(unpack, blocks.end());
    const std::string target = Property(unpack->lines.at(0), "TARGETDIR");
    ASSERT_FALSE(target.empty());
    const std::string guide = GuideText();
    for (const auto& [file, directory] :
         rows(L"SELECT `File`.`FileName`, `Component`.`Directory_` FROM `File`, `Component` WHERE `File`.`Component_` = `Component`.`Component`")) {
        // A FileName may be "short|long"; without a bar find gives npos, and npos + 1 is 0, so the
        // whole name is used.
        const std::wstring name = file.substr(file.find(L'|') + 1);
        std::wstring folder = path(directory);
        // Drops the trailing backslash left by the walk, so the folder can be appended to the
        // target.
        folder.pop_back();
        const std::string where = target + "\\" + win32::Narrow(folder);
        SCOPED_TRACE(win32::Narrow(name) + " in " + where);
        EXPECT_NE(guide.find("`" + win32::Narrow(name) + "`"), std::string::npos);
        // Both the file name and its folder under TARGETDIR must appear in backticks somewhere in
        // the guide.
        EXPECT_NE(guide.find("`" + where + "`"), std::string::npos);
    }
}

}  // namespace
}  // namespace tamsel::test
