// The host's two registry values, the control's registration and the add-in folder's module:
// what the add-in description and the report command read, and what the host creates the
// control from.
#include "control/plovana_v2_ids.h"
#include "environment/settings.h"
#include "platform/ports/files.h"
#include "platform/ports/registry.h"
#include "setupcheck/check_platform.h"
#include "setupcheck/check_steps.h"
#include "setupcheck/host_paths.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace tamsel::setupcheck {
namespace {

// Read under the current user's hive, both for the path and for the test whether the key exists.
const char* const kReportKey = "Software\\Dorset Software\\Recorder 6\\Settings";
const char* const kReportPathValue = "Report Path";
// Appended to the report path with nothing between, so D:\Reports gives
// D:\ReportsOutput\AufnahmeProtokolle; that is why a path without a trailing separator gets its
// own line.
const char* const kReportSubfolder = "Output\\AufnahmeProtokolle";
// The version text counted as unreadable: a module giving it is reported as having no version and
// is not recorded.
const char* const kUnknownVersion = "x.x.x.x";

// Formats a GUID in the braced, upper-case registry form of 38 characters, which with its
// terminator fits the 40-byte buffer.
std::string GuidText(const GUID& guid) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

// Compares byte by byte after upper-casing, so a Clsid value written in lower-case hex still
// matches GuidText's upper-case form.
bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// A registered path may stand in quotes.
std::string Unquoted(std::string path) {
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        path = path.substr(1, path.size() - 2);
    return path;
}

// A string value's text, or "" when the value is missing or of another type.
std::string StringValue(port::RegistryRoot root, const std::string& key, const std::string& name) {
    const auto value = port::ReadRegistryValue(root, key, name);
    if (!value || (value->type != port::RegistryType::String && value->type != port::RegistryType::ExpandString))
        return "";
    return value->text;
}

}  // namespace

void CheckRegistryValues(CheckContext& context) {
    try {
        // A runtime_error from the reader is taken as a value of the wrong type; the path is then
        // cleared, so CheckAddinFolderModule reports its module as unchecked.
        context.addinPath = env::GetAddinPath();
        context.report.Add(context.addinPath.empty() ? Msg::AddinPathMissing : Msg::AddinPathSet,
                           {context.addinPath});
    } catch (const std::runtime_error&) {
        context.addinPath.clear();
        context.report.Add(Msg::AddinPathWrongType);
    }

    try {
        // The report command reads it so: "c:\" when the key or the value is missing.
        context.reportPath = env::ReadRegistryString(port::RegistryRoot::CurrentUser, kReportKey, kReportPathValue);
        // Presence is tested apart from the text, since the reader's fallback cannot be told from
        // a real value; any type counts here, because a wrong type has already thrown.
        const bool present = port::RegistryKeyExists(port::RegistryRoot::CurrentUser, kReportKey) &&
                             port::ReadRegistryValue(port::RegistryRoot::CurrentUser, kReportKey, kReportPathValue);
        const std::string folder = context.reportPath + kReportSubfolder;
        if (!present)
            context.report.Add(Msg::ReportPathMissing, {folder});
        else if (!EndsWithSeparator(context.reportPath))
            context.report.Add(Msg::ReportPathNoSeparator, {context.reportPath, folder});
        else
            context.report.Add(Msg::ReportPathSet, {context.reportPath});
    } catch (const std::runtime_error&) {
        // This is what makes CheckReportFolder skip its check.
        context.reportPathReadable = false;
        context.report.Add(Msg::ReportPathWrongType);
    }
}

void CheckRegistration(CheckContext& context) {
    // Follows the host's route: the ProgID's Clsid value, the class's InprocServer32 path, the
    // file, then its version. The first step that fails gives the line, and only a module that
    // passes every step is recorded for CheckAddinFolderModule.
    const std::string expected = GuidText(CLSID_Quirlet_V2);
    const auto registered =
        port::ReadRegistryValue(port::RegistryRoot::ClassesRoot, std::string(kQuirletProgId) + "\\Clsid", "");
    if (!registered) {
        context.report.Add(Msg::ModuleNotRegistered);
        return;
    }
    if (!SameTextIgnoringCase(registered->text, expected)) {
        context.report.Add(Msg::ModuleOtherClass, {registered->text, expected});
        return;
    }
    // One pair of surrounding quotes is removed; a missing value, or one that is not a string,
    // gives empty text and so the no-server line.
    const std::string server =
        Unquoted(StringValue(port::RegistryRoot::ClassesRoot, "CLSID\\" + expected + "\\InprocServer32", ""));
    if (server.empty()) {
        context.report.Add(Msg::ModuleNoServer, {expected});
        return;
    }
    if (!port::FileExists(server)) {
        context.report.Add(Msg::ModuleFileMissing, {server});
        return;
    }
    const std::string version = env::GetFileVersionString(server);
    if (version == kUnknownVersion) {
        context.report.Add(Msg::ModuleNoVersion, {server});
        return;
    }
    context.registeredModule = server;
    context.registeredVersion = version;
    context.report.Add(Msg::ModuleRegistered, {server, version});
}

void CheckAddinFolderModule(CheckContext& context) {
    if (context.addinPath.empty()) {
        context.report.Add(Msg::AddinModuleUnchecked);
        return;
    }
    // The add-in description's own construction: the folder carries no trailing separator.
    const std::string file = context.addinPath + "\\Tamsel.ocx";
    // The folder is tested before the file, so a missing folder is named as such rather than as a
    // missing module.
    if (!port::DirectoryExists(context.addinPath)) {
        context.report.Add(Msg::AddinFolderMissing, {context.addinPath});
        return;
    }
    if (!port::FileExists(file)) {
        context.report.Add(Msg::AddinModuleMissing, {file});
        return;
    }
    const std::string version = env::GetFileVersionString(file);
    if (version == kUnknownVersion) {
        context.report.Add(Msg::AddinModuleNoVersion, {file});
        return;
    }
    context.report.Add(Msg::AddinModuleOk, {file, version});
    // Compares only when CheckRegistration has recorded a module. Differing files mean the control
    // is created from another module than the add-in folder holds, and both versions are shown.
    if (!context.registeredModule.empty() && !SameFile(context.registeredModule, file))
        context.report.Add(Msg::ModuleElsewhere, {context.registeredModule, context.registeredVersion, file, version});
}

}  // namespace tamsel::setupcheck
