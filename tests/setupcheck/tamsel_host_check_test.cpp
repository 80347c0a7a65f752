// tamsel-host check from the outside: on a healthy demo home, on copies of it with one fault
// planted each, and whether it leaves the home exactly as it found it.
#include "host/gisdata/area_shapefile.h"
#include "host/gisdata/elevation_raster.h"
#include "setupcheck/check_report.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace tamsel::test {
namespace {
namespace fs = std::filesystem;
using setupcheck::Msg;

// The build's bin folder, taken from the compile-time TAMSEL_BINARY_DIR. It holds tamsel-host and
// the libraries that some tests copy elsewhere.
const fs::path kBin = fs::path(TAMSEL_BINARY_DIR) / "bin";

// Quotes text for /bin/sh. Each single quote inside becomes '\'' (close, escaped quote, reopen),
// so it's becomes 'it'\''s' and reaches the program as one word.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// status is -1 when the program could not start or did not exit normally. lines keeps any '\r' at
// each line's end, and output is the raw text shown when an expectation fails.
struct ProgramRun {
    int status;
    std::vector<std::string> lines;  // standard output and standard error
    std::string output;
};

// Runs a tamsel-host program with the arguments; environment settings go before it.
ProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& arguments, const std::string& environment = "") {
    // environment goes after env unquoted, so it can hold several NAME=value pairs or an option
    // such as "-u LD_LIBRARY_PATH".
    std::string command = environment.empty() ? "" : "env " + environment + " ";
    command += ShellQuoted(program.string());
    for (const std::string& argument : arguments)
        command += " " + ShellQuoted(argument);
    // Standard error joins the pipe, so messages on either stream end up in lines.
    command += " 2>&1";
    // pclose is the deleter, so the pipe is closed even on an early return.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return {-1, {}, "cannot start " + program.string()};
    std::string output;
    std::array<char, 4096> buffer{};
    // Reads blocks of 4096 bytes until fread returns 0 at the end of the output.
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        output.append(buffer.data(), n);
    // release() hands the pointer to this pclose call so its wait status is kept. The deleter then
    // holds nothing and does not close the pipe a second time.
    const int status = ::pclose(pipe.release());
    // WEXITSTATUS is used only after a normal exit. A program ended by a signal reports -1.
    ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, output};
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    return run;
}

// The program parameter lets a test run a copy of tamsel-host from a folder of its own.
ProgramRun Check(const fs::path& home, const std::string& environment = "", const fs::path& program = kBin / "tamsel-host") {
    return RunProgram(program, {"--home", home.string(), "check"}, environment);
}

// The line the check prints for a message with these arguments.
std::string Line(Msg id, std::initializer_list<std::string> arguments = {}) {
    // Builds the expected line the way the check does: the verdict from the message table, the
    // filled text, then the verdict column. Tests can therefore compare whole printed lines.
    return setupcheck::RenderLine({id, setupcheck::MessageOf(id).verdict, setupcheck::FillMessage(id, arguments)});
}

// Only an exact match counts. Extra text or a trailing '\r' makes a line differ.
bool HasLine(const ProgramRun& run, const std::string& line) {
    for (const std::string& printed : run.lines) {
        if (printed == line)
            return true;
    }
    return false;
}

// Every file and folder below root with its kind, permissions and contents.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        const auto status = entry.symlink_status();
        std::string description = std::to_string(static_cast<int>(status.type())) + " " +
                                  std::to_string(static_cast<int>(status.permissions()));
        if (fs::is_regular_file(status))
            description += " " + ReadFile(entry.path());
        tree[name] = description;
    }
    return tree;
}

// The healthy home is built once and shared by the suite. dir_ is a new folder for each test.
class TamselHostCheck : public ::testing::Test {
protected:
    // One demo home for the suite, registered: the demo ends with the module unregistered.
    static void SetUpTestSuite() {
        // A raw pointer, so the home outlives every test and is deleted only in TearDownTestSuite.
        healthy_ = new TempDir();
        const fs::path home = healthy_->path() / "home";
        const ProgramRun demo = RunProgram(kBin / "tamsel-host", {"--home", home.string(), "demo"});
        ASSERT_EQ(demo.status, 0) << demo.output;
        const ProgramRun registered = RunProgram(kBin / "tamsel-host", {"--home", home.string(), "register"});
        ASSERT_EQ(registered.status, 0) << registered.output;
    }
    static void TearDownTestSuite() {
        delete healthy_;
        healthy_ = nullptr;
    }

    // A copy of the healthy home to plant a fault in.
    fs::path CopyOfHealthyHome() const {
        // The target is always dir_/home, so a test calls this again only after removing the
        // previous copy, as its loops do.
        const fs::path home = dir_.path() / "home";
        fs::copy(healthy_->path() / "home", home, fs::copy_options::recursive);
        return home;
    }
    static fs::path HealthyHome() { return healthy_->path() / "home"; }

    TempDir dir_;
    static TempDir* healthy_;
};

TempDir* TamselHostCheck::healthy_ = nullptr;

TEST_F(TamselHostCheck, HealthyDemoHomeIsAllWell) {
    // Every printed line must carry the OK verdict, so even a note fails this test.
    const ProgramRun run = Check(HealthyHome());
    EXPECT_EQ(run.status, 0) << run.output;
    for (const std::string& line : run.lines)
        EXPECT_EQ(line.rfind("OK      ", 0), 0U) << line;
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "OK      Ergebnis: alles in Ordnung.");
    // Each part of the set-up has its line.
    const fs::path home = HealthyHome();
    // The check prints the home with "/" and the Windows part of a path with backslashes, so both
    // appear in one string.
    EXPECT_TRUE(HasLine(run, Line(Msg::HostFolderIsHome, {home.string() + "/"}))) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::SettingsFileFound, {home.string() + "/ADDINS\\Tamsel.ini"}))) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::SettingsEncodingAnsi, {home.string() + "/ADDINS\\Tamsel.ini"}))) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::ModuleRegistered, {(kBin / "Tamsel.ocx").string(), "2.0.1.7"}))) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::GeoDllOk, {(kBin / "libGeoDLL32.so").string(), "6117/214"}))) << run.output;
    // The area and altitude commands' own queries, at a point inside the first area and the raster.
    EXPECT_TRUE(HasLine(run, Line(Msg::ShapefileOk, {"AdminAreaShapePath1", "C:\\GIS\\kreise.shp", "kreise", "3",
                                                     "50.55", "10.02", "TAMSEL0000000006"})))
        << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::ElevationOk,
                                  {"C:\\GIS\\dem.tif", "GTiff", "14", "120", "51.2", "9.75", "338", "338"})))
        << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::ReportFolderWritable, {"C:\\Daten\\Output\\AufnahmeProtokolle"}))) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::DatabaseOk))) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::ReportFunctionsPresent, {"7"}))) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::MeasurementKeysInDatabase, {"NBNSYS0000000001", "NBNSYS0000000003"})))
        << run.output;
}

// PROJ without the BETA2007 grid (its data folder holding proj.db alone) still transforms,
// metres off: a note, no fault.
TEST_F(TamselHostCheck, GridFileMissingForProjIsNoted) {
    const fs::path data = dir_.path() / "proj-data";
    fs::create_directories(data);
    fs::create_symlink("/usr/share/proj/proj.db", data / "proj.db");
    // Both variables point at the folder, so whichever one PROJ reads finds proj.db and nothing
    // else. The exit status stays 0 because the missing grid is only a note.
    const ProgramRun run = Check(HealthyHome(), "PROJ_DATA=" + data.string() + " PROJ_LIB=" + data.string());
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string library = (kBin / "libGeoDLL32.so").string();
    EXPECT_TRUE(HasLine(run, Line(Msg::GeoDllOk, {library, "6117/214"}))) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::GeoDllGridMissing, {library}))) << run.output;
}

TEST_F(TamselHostCheck, EachPlantedFaultIsNamedByItsLine) {
    // plant changes a fresh copy of the home, expected builds the awaited line from that copy's
    // path, and environment goes to env.
    struct Case {
        const char* fault;
        std::function<void(const fs::path& home)> plant;
        std::function<std::string(const fs::path& home)> expected;
        std::string environment = "";
    };
    // getline leaves each line's '\r' in place, so CRLF endings survive the rewrite with "\n".
    const auto removeLine = [](const fs::path& file, const std::string& start) {
        std::istringstream lines(ReadFile(file));
        std::string kept;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(start, 0) != 0)
                kept += line + "\n";
        }
        WriteFile(file, kept);
    };
    // Only the first occurrence is replaced. A failed ASSERT returns from this lambda alone, and
    // the case still runs on.
    const auto replaceText = [](const fs::path& file, const std::string& from, const std::string& to) {
        std::string text = ReadFile(file);
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        WriteFile(file, text);
    };
    const std::vector<Case> cases = {
        {"settings file missing", [](const fs::path& home) { fs::remove(home / "ADDINS" / "Tamsel.ini"); },
         [](const fs::path& home) { return Line(Msg::SettingsFileMissing, {home.string() + "/ADDINS\\Tamsel.ini"}); }},
        {"raster missing", [](const fs::path& home) { fs::remove(home / "drive_c" / "GIS" / "dem.tif"); },
         [](const fs::path&) { return Line(Msg::ElevationMissing, {"C:\\GIS\\dem.tif"}); }},
        {"raster of two bands",
         [](const fs::path& home) {
             // Overwrites dem.tif in place, so the settings need no change.
             gisdata::MakeElevationRaster(home / "drive_c" / "GIS" / "dem.tif", gisdata::RasterKind::TwoBands);
         },
         [](const fs::path&) { return Line(Msg::ElevationBands, {"C:\\GIS\\dem.tif", "2"}); }},
        {"shapefile without aa_key",
         [](const fs::path& home) {
             // The final false leaves the shapefile without its aa_key field.
             gisdata::MakeAreaShapefile(home / "drive_c" / "GIS" / "kreise.shp",
                                        {{"Landkreis Fulda", "TAMSEL0000000007", 9.80, 50.40, 10.10, 50.50}}, false);
         },
         [](const fs::path&) {
             return Line(Msg::ShapefileNoField, {"AdminAreaShapePath1", "C:\\GIS\\kreise.shp", "das Feld aa_key"});
         }},
        {"tools not on the PATH", [](const fs::path&) {},
         [](const fs::path&) { return Line(Msg::ToolMissing, {"gdalinfo"}); }, "PATH=/nonexistent"},
        {"Report Path read-only",
         [](const fs::path& home) {
             // Owner read and execute only, so files cannot be created in the folder.
             fs::permissions(home / "drive_c" / "Daten" / "Output" / "AufnahmeProtokolle",
                             fs::perms::owner_read | fs::perms::owner_exec);
         },
         [](const fs::path&) {
             return Line(Msg::ReportFolderReadOnly,
                         {"C:\\Daten\\Output\\AufnahmeProtokolle", "C:\\Daten\\Output\\AufnahmeProtokolle"});
         }},
        {"report folder not made yet, its parent read-only",
         [](const fs::path& home) {
             // The report folder is gone and its ancestor C:\Daten is read-only, so the second
             // argument names the folder that blocks creating it.
             fs::remove_all(home / "drive_c" / "Daten" / "Output");
             fs::permissions(home / "drive_c" / "Daten", fs::perms::owner_read | fs::perms::owner_exec);
         },
         [](const fs::path&) {
             return Line(Msg::ReportFolderReadOnly, {"C:\\Daten\\Output\\AufnahmeProtokolle", "C:\\Daten\\"});
         }},
        {"\"Addin Path\" missing", [&](const fs::path& home) { removeLine(home / "registry.reg", "\"Addin Path\"="); },
         [](const fs::path&) { return Line(Msg::AddinPathMissing); }},
        {"\"Addin Path\" of the wrong type",
         [&](const fs::path& home) {
             // The value is removed and then added again under its key as a dword.
             removeLine(home / "registry.reg", "\"Addin Path\"=");
             replaceText(home / "registry.reg", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\r\n",
                         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\r\n\"Addin Path\"=dword:00000001\r\n");
         },
         [](const fs::path&) {
             return std::string("FEHLER  Ungültiger Datentyp für 'Addin Path' (HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset "
                                "Software\\Recorder 6): die Add-in-Beschreibung scheitert daran. Den Wert löschen und "
                                "als Zeichenfolge (REG_SZ) neu anlegen.");
         }},
        {"module not registered",
         [](const fs::path& home) {
             const ProgramRun run = RunProgram(kBin / "tamsel-host", {"--home", home.string(), "unregister"});
             ASSERT_EQ(run.status, 0) << run.output;
         },
         [](const fs::path&) { return Line(Msg::ModuleNotRegistered); }},
        {"database file missing", [](const fs::path& home) { fs::remove(home / "recorder.sqlite"); },
         [](const fs::path& home) {
             return Line(Msg::DatabaseFailed, {"Cannot open database \"" + (home / "recorder.sqlite").string() +
                                                   "\": unable to open database file"});
         }},
        {"grid system misspelt",
         [&](const fs::path& home) { replaceText(home / "ADDINS" / "Tamsel.ini", "Preferred=QQQ", "Preferred=qyx"); },
         [](const fs::path&) { return Line(Msg::GridSystemInvalid, {"qyx"}); }},
        {"areas configured without AdminAreaShapePath0",
         [&](const fs::path& home) { replaceText(home / "ADDINS" / "Tamsel.ini", "AdminAreaShapePath0=", "AdminAreaShapePath3="); },
         [](const fs::path&) { return Line(Msg::AdminAreaFirstUnset, {"AdminAreaShapePath1"}); }},
        {"a missing shapefile given only as the last key, AdminAreaShapePath9",
         [&](const fs::path& home) {
             // Placed before AdminAreaShapePath1, so the missing file is named under key 9.
             replaceText(home / "ADDINS" / "Tamsel.ini", "AdminAreaShapePath1=",
                         "AdminAreaShapePath9=C:\\GIS\\fehlt.shp\r\nAdminAreaShapePath1=");
         },
         [](const fs::path&) { return Line(Msg::ShapefileMissing, {"AdminAreaShapePath9", "C:\\GIS\\fehlt.shp"}); }},
        {"measurement key unknown to the database",
         [&](const fs::path& home) {
             replaceText(home / "ADDINS" / "Tamsel.ini", "MeasurementUnitKey=NBNSYS0000000001",
                         "MeasurementUnitKey=NBNSYS0000009999");
         },
         [](const fs::path&) { return Line(Msg::MeasurementUnitUnknown, {"NBNSYS0000009999"}); }},
        {"both measurement keys unknown to the database, named in one round",
         [&](const fs::path& home) {
             // Both keys change in one file, and the check names both in a single line.
             replaceText(home / "ADDINS" / "Tamsel.ini", "MeasurementUnitKey=NBNSYS0000000001",
                         "MeasurementUnitKey=NBNSYS0000009999");
             replaceText(home / "ADDINS" / "Tamsel.ini", "MeasurementQualifierKey=NBNSYS0000000003",
                         "MeasurementQualifierKey=NBNSYS0000008888");
         },
         [](const fs::path&) { return Line(Msg::MeasurementBothUnknown, {"NBNSYS0000009999", "NBNSYS0000008888"}); }},
        {"unit key missing from the file, qualifier key unknown to the database",
         [&](const fs::path& home) {
             // With the unit key gone, only the qualifier is named as unknown.
             removeLine(home / "ADDINS" / "Tamsel.ini", "MeasurementUnitKey=");
             replaceText(home / "ADDINS" / "Tamsel.ini", "MeasurementQualifierKey=NBNSYS0000000003",
                         "MeasurementQualifierKey=NBNSYS0000008888");
         },
         [](const fs::path&) { return Line(Msg::MeasurementQualifierUnknown, {"NBNSYS0000008888"}); }},
        {"settings saved as UTF-8 with an umlaut in a path",
         [&](const fs::path& home) {
             replaceText(home / "ADDINS" / "Tamsel.ini", "GeotiffPath=C:\\GIS\\dem.tif",
                         "GeotiffPath=C:\\GIS\\H\xC3\xB6he.tif");
         },
         [](const fs::path& home) {
             // The setting appears twice: as written, and as Windows reads it through the ANSI
             // code page.
             return Line(Msg::SettingsEncodingUtf8, {home.string() + "/ADDINS\\Tamsel.ini",
                                                     "GeotiffPath=C:\\GIS\\H\xC3\xB6he.tif",
                                                     "GeotiffPath=C:\\GIS\\H\xC3\x83\xC2\xB6he.tif"});
         }},
        {"settings saved as UTF-8 with its mark before the first section",
         [](const fs::path& home) {
             // The mark goes before the first line, which hides the GridSystem section.
             WriteFile(home / "ADDINS" / "Tamsel.ini", "\xEF\xBB\xBF" + ReadFile(home / "ADDINS" / "Tamsel.ini"));
         },
         [](const fs::path& home) {
             return Line(Msg::SettingsEncodingUtf8MarkHidesSection,
                         {home.string() + "/ADDINS\\Tamsel.ini", "\xC3\xAF\xC2\xBB\xC2\xBF[GridSystem]", "GridSystem"});
         }},
        {"settings saved as UTF-16 big-endian",
         [](const fs::path& home) {
             // The file becomes the FE FF mark followed by a zero byte before each original byte.
             std::string utf16 = "\xFE\xFF";
             for (const char c : ReadFile(home / "ADDINS" / "Tamsel.ini"))
                 utf16 += std::string(1, '\0') + c;
             WriteFile(home / "ADDINS" / "Tamsel.ini", utf16);
         },
         [](const fs::path& home) {
             return Line(Msg::SettingsEncodingUtf16Unreadable, {home.string() + "/ADDINS\\Tamsel.ini"});
         }},
    };
    // Each case gets its own copy and must exit with status 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const fs::path home = CopyOfHealthyHome();
        c.plant(home);
        const ProgramRun run = Check(home, c.environment);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_TRUE(HasLine(run, c.expected(home))) << "expected: " << c.expected(home) << "\n" << run.output;
        // Read-only folders are made writable again, so that the copy can go.
        fs::permissions(home, fs::perms::owner_all, fs::perm_options::add);
        for (const auto& entry : fs::recursive_directory_iterator(home)) {
            if (entry.is_directory())
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        }
        fs::remove_all(home);
    }
}

// Without tools the GIS files cannot be opened: they are not called faulty for that.
TEST_F(TamselHostCheck, WithoutToolsTheGisFilesAreLeftUnchecked) {
    // PATH holds no folder that exists, so none of the three GDAL tools is found.
    const ProgramRun run = Check(HealthyHome(), "PATH=/nonexistent");
    EXPECT_EQ(run.status, 1);
    for (const char* tool : {"gdalinfo", "gdallocationinfo", "ogrinfo"})
        EXPECT_TRUE(HasLine(run, Line(Msg::ToolMissing, {tool}))) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::ElevationUnchecked, {"C:\\GIS\\dem.tif"}))) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::ShapefileUnchecked, {"AdminAreaShapePath0", "C:\\GIS\\gemeinden.shp"})))
        << run.output;
    EXPECT_TRUE(HasLine(run, "FEHLER  Ergebnis: Fehler 3, Hinweise 3; die Zeilen mit FEHLER sagen, was zu tun ist."))
        << run.output;
}

// A program folder without the geodetic library: the host finds none.
TEST_F(TamselHostCheck, MissingGeodeticLibraryIsNamed) {
    // The folder holds copies of the host and two of its libraries but not libGeoDLL32.so.
    const fs::path bin = dir_.path() / "bin";
    fs::create_directories(bin);
    for (const char* file : {"tamsel-host", "libtamsel_system.so", "libtamsel_hostdb.so"})
        fs::copy_file(kBin / file, bin / file);
    // The loader's search path may not name the build's own folder either.
    const ProgramRun run = Check(HealthyHome(), "-u LD_LIBRARY_PATH", bin / "tamsel-host");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(HasLine(run, Line(Msg::GeoDllMissing, {"libGeoDLL32.so", bin.string() + "/"}))) << run.output;
}

// A host database module with two of the host's functions: the check names the other five,
// all in one line.
TEST_F(TamselHostCheck, MissingReportFunctionsAreNamedInOneLine) {
    const fs::path bin = dir_.path() / "bin";
    fs::create_directories(bin);
    for (const char* file : {"tamsel-host", "libtamsel_system.so", "libGeoDLL32.so"})
        fs::copy_file(kBin / file, bin / file);
    // The partial module goes under the real module's file name, so the host loads it in place of
    // the real one.
    fs::copy_file(TAMSEL_PARTIAL_HOSTDB, bin / "libtamsel_hostdb.so");
    const ProgramRun run = Check(HealthyHome(), "", bin / "tamsel-host");
    EXPECT_EQ(run.status, 1) << run.output;
    // Five missing functions, comma-separated in a single line.
    EXPECT_TRUE(HasLine(run, Line(Msg::ReportFunctionsMissing,
                                  {"dbo.ufn_GetSampleAdminAreas, dbo.ufn_DeZReturnVagueDateDe, "
                                   "dbo.ufn_DeZGetVagueDatePart, dbo.ufn_DeZReturnFormattedSpeciesNameFlora, "
                                   "dbo.ufn_DeZGetFlorStatusData"})))
        << run.output;
}

TEST_F(TamselHostCheck, LeavesTheHomeByteForByteAsItWas) {
    // The check runs once on a complete home and once on a home without recorder.sqlite. Without
    // the database it exits with 1 but must still change nothing.
    for (const bool withDatabase : {true, false}) {
        SCOPED_TRACE(withDatabase ? "healthy home" : "home without its database");
        const fs::path home = CopyOfHealthyHome();
        if (!withDatabase)
            fs::remove(home / "recorder.sqlite");
        // No report folder yet: the check must not make it.
        fs::remove_all(home / "drive_c" / "Daten");
        // Tree captures every file's contents and permission bits, so any write, new file or
        // changed mode shows up in the comparison.
        const auto before = Tree(home);
        const ProgramRun run = Check(home);
        EXPECT_EQ(run.status, withDatabase ? 0 : 1) << run.output;
        EXPECT_EQ(Tree(home), before);
        fs::remove_all(home);
    }
}

}  // namespace
}  // namespace tamsel::test
