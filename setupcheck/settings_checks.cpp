// The host program's folder and the settings file beside it, read as ReadAddinSetting reads it.
#include "platform/ports/files.h"
#include "setupcheck/check_platform.h"
#include "setupcheck/check_steps.h"
#include "setupcheck/settings_encoding.h"

namespace tamsel::setupcheck {
namespace {

// The German wording of where the host folder came from, used only in the missing-folder line;
// Unknown gets empty text but never reaches here, since CheckHostFolder returns first.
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

// AddinPath and Unknown both end at the last return; Unknown is ruled out by CheckHostFolder
// before this is called.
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

// What Windows makes of the file's bytes, whatever this platform's own reader does with them.
void CheckSettingsEncoding(CheckContext& context) {
    const std::optional<std::string> bytes = ReadFileBytes(context.settingsFile);
    // An unreadable file adds nothing here; CheckSettingsFile has already reported whether it
    // exists.
    if (!bytes)
        return;
    const SettingsEncoding found = ExamineSettingsEncoding(*bytes);
    const std::string& file = context.settingsFile;
    // Each kind other than UTF-8 gives one line and ends the check; only UTF-8 goes on to the mark
    // and line tests.
    switch (found.kind) {
    case SettingsEncoding::Kind::Ansi:
        context.report.Add(Msg::SettingsEncodingAnsi, {file});
        return;
    case SettingsEncoding::Kind::Utf16:
        context.report.Add(Msg::SettingsEncodingUtf16, {file});
        return;
    case SettingsEncoding::Kind::Utf16Unreadable:
        context.report.Add(Msg::SettingsEncodingUtf16Unreadable, {file});
        return;
    case SettingsEncoding::Kind::Utf8:
        break;
    }
    // A mark read as ANSI is glued to the first line, so a section header there, such as
    // [Elevation], is not recognised and its keys go unread.
    if (found.byteOrderMark && !found.hiddenSection.empty())
        context.report.Add(Msg::SettingsEncodingUtf8MarkHidesSection, {file, found.firstLineAsRead, found.hiddenSection});
    // A UTF-8 kind without a changed line arises only from the mark, so the last branch reports a
    // mark that hides nothing.
    if (!found.changedLine.empty())
        context.report.Add(Msg::SettingsEncodingUtf8, {file, found.changedLine, found.changedLineAsRead});
    else if (found.hiddenSection.empty())
        context.report.Add(Msg::SettingsEncodingUtf8Mark, {file});
}

}  // namespace

void CheckHostFolder(CheckContext& context) {
    const HostFolder& host = context.options.hostFolder;
    if (host.source == HostFolderSource::Unknown || host.folder.empty()) {
        context.report.Add(Msg::HostFolderUnknown);
        return;
    }
    // Both are set even when the folder is missing, so CheckSettingsFile still names the expected
    // file.
    context.hostFolder = host.folder;
    // The settings file's own name: the folder, then "ADDINS\Tamsel.ini" directly.
    context.settingsFile = host.folder + "ADDINS\\Tamsel.ini";
    if (!port::DirectoryExists(host.folder))
        context.report.Add(Msg::HostFolderMissing, {host.folder, SourceText(host.source)});
    else
        context.report.Add(FoundMessage(host.source), {host.folder});
}

void CheckSettingsFile(CheckContext& context) {
    // Empty when the host folder was unknown; CheckHostFolder has already given that line.
    if (context.settingsFile.empty())
        return;
    if (port::FileExists(context.settingsFile)) {
        context.report.Add(Msg::SettingsFileFound, {context.settingsFile});
        CheckSettingsEncoding(context);
    } else {
        context.report.Add(Msg::SettingsFileMissing, {context.settingsFile});
    }
    // Also where the file is missing: a user who made it without the rights made only the copy.
    if (const std::string copy = VirtualStoreCopy(context.settingsFile); !copy.empty())
        context.report.Add(Msg::SettingsVirtualStoreCopy, {context.settingsFile, copy});

    // The grid button compares with "QYX" exactly; everything else is QQQ.
    const std::string preferred = context.Setting("GridSystem", "Preferred", "");
    // An unset key and an empty value both come back empty, and both mean the default.
    if (preferred.empty())
        context.report.Add(Msg::GridSystemDefault);
    else if (preferred == "QQQ" || preferred == "QYX")
        context.report.Add(Msg::GridSystemSet, {preferred});
    else
        context.report.Add(Msg::GridSystemInvalid, {preferred});
}

}  // namespace tamsel::setupcheck
