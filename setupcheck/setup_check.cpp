/*
 * Works out the host program's folder from three sources in turn, and runs the setup checks in a
 * fixed sequence against one shared context and report. ResolveHostFolder takes a non-empty given
 * folder first, then the installer's machine-wide registry value, then the folder above the add-in
 * path, and tags each result with its source. CheckContext::Setting reads through the
 * private-profile port.
 */
#include "setupcheck/setup_check.h"

#include "environment/settings.h"
#include "platform/ports/ini.h"
#include "platform/ports/registry.h"
#include "setupcheck/check_steps.h"
#include "setupcheck/host_paths.h"

#include <stdexcept>

namespace tamsel::setupcheck {
namespace {

// What the installer writes for the check and for its own repairs.
const char* const kInstallerKey = "SOFTWARE\\Orvalde\\Tamsel";
const char* const kHostFolderValue = "HostFolder";

std::string InstallerHostFolder() {
    const auto value = port::ReadRegistryValue(port::RegistryRoot::LocalMachine, kInstallerKey, kHostFolderValue);
    // A missing value or one of any other type counts as no folder, so ResolveHostFolder moves on
    // to the add-in path.
    if (!value || (value->type != port::RegistryType::String && value->type != port::RegistryType::ExpandString))
        return "";
    return value->text;
}

std::string AddinPathOrNothing() {
    try {
        // A runtime_error from the add-in path becomes "", so resolution ends in Unknown instead
        // of aborting the check.
        return env::GetAddinPath();
    } catch (const std::runtime_error&) {
        return "";  // a value of another type: its own line says so
    }
}

}  // namespace

HostFolder ResolveHostFolder(const std::string& given, HostFolderSource givenSource) {
    if (!given.empty())
        return {WithSeparator(given), givenSource};
    if (const std::string installed = InstallerHostFolder(); !installed.empty())
        return {WithSeparator(installed), HostFolderSource::Installer};
    // Used only when ParentFolder gives something non-empty; unlike the first two sources, no
    // separator is added here.
    if (const std::string above = ParentFolder(AddinPathOrNothing()); !above.empty())
        return {above, HostFolderSource::AddinPath};
    return {"", HostFolderSource::Unknown};
}

std::string CheckContext::Setting(const std::string& section, const std::string& key,
                                  const std::string& defaultValue) const {
    // Without a settings file every setting reads as its default, and the profile reader is never
    // called with an empty path.
    if (settingsFile.empty())
        return defaultValue;
    return port::ReadPrivateProfileString(section, key, defaultValue, settingsFile);
}

CheckReport RunSetupCheck(const CheckOptions& options) {
    CheckReport report;
    // Each step runs once, in this order, on the same context built over the report that is
    // returned.
    CheckContext context(options, report);
    CheckRegistryValues(context);
    CheckRegistration(context);
    CheckAddinFolderModule(context);
    CheckHostFolder(context);
    CheckSettingsFile(context);
    CheckTools(context);
    CheckElevation(context);
    CheckAdminAreas(context);
    CheckGeoDll(context);
    CheckReportFolder(context);
    CheckHostObjects(context);
    return report;
}

}  // namespace tamsel::setupcheck
