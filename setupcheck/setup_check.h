// The setup check: reads what the add-in reads (registry values, registration, settings file,
// GIS files, tools, geodetic library, report folder, host settings object and database) and
// says in one line per check what is wrong and what to do. It writes and changes nothing.
#pragma once

#include "setupcheck/check_report.h"

#include <string>

namespace tamsel::setupcheck {

// Where the host program's folder came from.
enum class HostFolderSource {
    Option,     // given on the command line
    Home,       // the host stand-in's home, which is its program folder
    Installer,  // HKLM\SOFTWARE\Orvalde\Tamsel, value "HostFolder", as the installer writes it
    AddinPath,  // the folder above "Addin Path", as a host installation lays it out
    Unknown,
};

struct HostFolder {
    std::string folder;  // with its trailing separator; "" when unknown
    HostFolderSource source = HostFolderSource::Unknown;
};

// The host folder: the given one when not empty (with the given source), else the installer's
// registry value, else the folder above "Addin Path".
HostFolder ResolveHostFolder(const std::string& given, HostFolderSource givenSource);

struct CheckOptions {
    HostFolder hostFolder;
    // Where the host's loader looks first for the geodetic library, named when it is missing:
    // the folder of the host's executable; "" for hostFolder (where they are one, on Windows).
    std::string libraryFolder;
};

// Runs every check in order. COM must be initialised on the calling thread. Never throws for
// what it finds; each finding is a line.
CheckReport RunSetupCheck(const CheckOptions& options);

}  // namespace tamsel::setupcheck
