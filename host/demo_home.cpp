/*
 * Builds the missing parts of a demo home folder: the add-in's settings file, the GIS data, a
 * registry file, the host database and the host's own settings file. Each part is made only when
 * its path does not exist yet, so a second run leaves earlier files and any edits to them as they
 * are and prints nothing for them. Line endings are written as CR LF throughout.
 */
#include "host/demo_home.h"

#include "host/host_objects.h"
#include "host/gisdata/demo_gis_data.h"
#include "host/hostdb/host_database.h"

#include <fstream>
#include <stdexcept>

namespace tamsel::host {
namespace fs = std::filesystem;

namespace {

// Creates the parent folders as needed; an existing file is kept even if its text differs from the
// text given.
void WriteIfMissing(const fs::path& path, const std::string& text, std::ostream& out) {
    if (fs::exists(path))
        return;
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Catches both a file that could not be opened and a write that failed.
    if (!file)
        throw std::runtime_error("Cannot write " + path.string());
    out << "made " << path.string() << '\n';
}

// Turns each LF into CR LF, so "a\nb" becomes "a\r\nb"; a CR LF already in the text would become
// CR CR LF.
std::string Crlf(const std::string& text) {
    std::string result;
    for (const char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

// A .reg string value: backslashes and quotes escaped.
std::string RegString(const std::string& text) {
    // For example C:\Tamsel becomes C:\\Tamsel, which the .reg format reads back as C:\Tamsel.
    std::string result;
    for (const char c : text) {
        if (c == '\\' || c == '"')
            result += '\\';
        result += c;
    }
    return result;
}

}  // namespace

void MakeDemoHome(const fs::path& home, const fs::path& programFolder, std::ostream& out) {
    fs::create_directories(home / "drive_c");
    // Crlf is applied to the literal only, before the concatenation, because DemoGisSettings
    // already ends its lines in CR LF and would otherwise get CR CR LF.
    WriteIfMissing(home / "ADDINS" / "Tamsel.ini",
                   Crlf("[GridSystem]\nPreferred=QQQ\n\n") + gisdata::DemoGisSettings("C:\\GIS"), out);
    if (!fs::exists(home / "drive_c" / "GIS")) {
        gisdata::CreateDemoGisData(home / "drive_c" / "GIS");
        out << "made " << (home / "drive_c" / "GIS").string() << '\n';
    }
    WriteIfMissing(home / "registry.reg",
                   Crlf("Windows Registry Editor Version 5.00\n\n"
                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\n"
                        "\"Addin Path\"=\"" + RegString(programFolder.string()) + "\"\n\n"
                        "[HKEY_CURRENT_USER\\Software\\Dorset Software\\Recorder 6\\Settings]\n"
                        "\"Report Path\"=\"C:\\\\Daten\\\\\"\n"),
                   out);
    if (!fs::exists(HostDatabasePath(home))) {
        hostdb::CreateDemoDatabase(HostDatabasePath(home).string());
        out << "made " << HostDatabasePath(home).string() << '\n';
    }
    // The demo prints which page would open instead of starting a browser.
    WriteIfMissing(home / "tamsel-host.ini", Crlf("[Shell]\nOpener=print\n"), out);
}

}  // namespace tamsel::host
