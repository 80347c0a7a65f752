// The steps of the setup check and what they hand on to each other.
#pragma once

#include "setupcheck/check_report.h"
#include "setupcheck/setup_check.h"

#include <string>

namespace tamsel::setupcheck {

struct CheckContext {
    CheckContext(const CheckOptions& checkOptions, CheckReport& checkReport)
        : options(checkOptions), report(checkReport) {}

    const CheckOptions& options;
    CheckReport& report;

    std::string addinPath;          // "Addin Path"; "" when missing or no string
    bool reportPathReadable = true;  // false when "Report Path" is no string
    std::string reportPath;         // as the add-in reads it: "c:\" when missing
    std::string registeredModule;   // the registered InprocServer32 file, where it exists
    std::string registeredVersion;
    std::string hostFolder;         // with its trailing separator; "" when unknown
    std::string settingsFile;       // hostFolder + "ADDINS\Tamsel.ini"; "" when unknown
    bool gdalinfoUsable = false;    // starts and passes the add-in's probe
    bool ogrinfoUsable = false;
    std::string geotiffPath;        // [Elevation] GeotiffPath
    std::string unitKey;            // [Measurement], as the altitude command reads them
    std::string qualifierKey;

    // A value of the settings file as ReadAddinSetting reads it, from the host folder found.
    std::string Setting(const std::string& section, const std::string& key, const std::string& defaultValue) const;
};

void CheckRegistryValues(CheckContext& context);
void CheckRegistration(CheckContext& context);
void CheckAddinFolderModule(CheckContext& context);
void CheckHostFolder(CheckContext& context);
void CheckSettingsFile(CheckContext& context);
void CheckTools(CheckContext& context);
void CheckElevation(CheckContext& context);
void CheckAdminAreas(CheckContext& context);
void CheckGeoDll(CheckContext& context);
void CheckReportFolder(CheckContext& context);
void CheckHostObjects(CheckContext& context);

}  // namespace tamsel::setupcheck
