// The host program's folder and the settings file beside it, read as ReadAddinSetting reads it.
#include "platform/ports/files.h"
#include "setupcheck/check_steps.h"

namespace tamsel::setupcheck {
namespace {

std::string SourceText(HostFolderSource source) {
    switch (source) {
    case HostFolderSource::Option:
        return "--host-folder";
    case HostFolderSource::Home:
        return "das Home von tamsel-host";
    case HostFolderSource::Installer:
        return R"(Registrierungswert "HostFolder" unter HKEY_LOCAL_MACHINE\SOFTWARE\Orvalde\Tamsel)";
    case HostFolderSource::AddinPath:
        return R"(der Ordner über "Addin Path")";
    case HostFolderSource::Unknown:
        break;
    }
    return "";
}

Msg FoundMessage(HostFolderSource source) {
    switch (source) {
    case HostFolderSource::Option:
        return Msg::HostFolderFromOption;
    case HostFolderSource::Home:
        return Msg::HostFolderIsHome;
    case HostFolderSource::Installer:
        return Msg::HostFolderFromInstaller;
    case HostFolderSource::AddinPath:
    case HostFolderSource::Unknown:
        break;
    }
    return Msg::HostFolderFromAddinPath;
}

}  // namespace

void CheckHostFolder(CheckContext& context) {
    const HostFolder& host = context.options.hostFolder;
    if (host.source == HostFolderSource::Unknown || host.folder.empty()) {
        context.report.Add(Msg::HostFolderUnknown);
        return;
    }
    context.hostFolder = host.folder;
    // The settings file's own name: the folder, then "ADDINS\Tamsel.ini" directly.
    context.settingsFile = host.folder + "ADDINS\\Tamsel.ini";
    if (!port::DirectoryExists(host.folder))
        context.report.Add(Msg::HostFolderMissing, {host.folder, SourceText(host.source)});
    else
        context.report.Add(FoundMessage(host.source), {host.folder});
}

void CheckSettingsFile(CheckContext& context) {
    if (context.settingsFile.empty())
        return;
    context.report.Add(port::FileExists(context.settingsFile) ? Msg::SettingsFileFound : Msg::SettingsFileMissing,
                       {context.settingsFile});

    // The grid button compares with "QYX" exactly; everything else is QQQ.
    const std::string preferred = context.Setting("GridSystem", "Preferred", "");
    if (preferred.empty())
        context.report.Add(Msg::GridSystemDefault);
    else if (preferred == "QQQ" || preferred == "QYX")
        context.report.Add(Msg::GridSystemSet, {preferred});
    else
        context.report.Add(Msg::GridSystemInvalid, {preferred});
}

}  // namespace tamsel::setupcheck
