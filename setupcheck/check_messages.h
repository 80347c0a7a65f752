// Every line the setup check can print, in one table: its verdict and its German text. The
// user guide quotes them from here; {1}, {2}, ... are filled in at run time.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tamsel::setupcheck {

// OK: as it should be. Fault: the add-in will fail or do less than configured; the check ends
// with status 1. Note: worth knowing, the add-in works.
enum class Verdict { Ok, Fault, Note };

enum class Msg {
    // Registry values of the host
    AddinPathSet,
    AddinPathMissing,
    AddinPathWrongType,
    ReportPathSet,
    ReportPathMissing,
    ReportPathNoSeparator,
    ReportPathWrongType,
    // The control's registration and the add-in folder's module
    ModuleRegistered,
    ModuleNotRegistered,
    ModuleOtherClass,
    ModuleNoServer,
    ModuleFileMissing,
    ModuleNoVersion,
    AddinModuleOk,
    AddinModuleMissing,
    AddinFolderMissing,
    AddinModuleNoVersion,
    AddinModuleUnchecked,
    ModuleElsewhere,
    // The host program's folder and the settings file
    HostFolderFromInstaller,
    HostFolderFromAddinPath,
    HostFolderFromOption,
    HostFolderIsHome,
    HostFolderMissing,
    HostFolderUnknown,
    SettingsFileFound,
    SettingsFileMissing,
    SettingsEncodingAnsi,
    SettingsEncodingUtf16,
    SettingsEncodingUtf16Unreadable,
    SettingsEncodingUtf8,
    SettingsEncodingUtf8MarkHidesSection,
    SettingsEncodingUtf8Mark,
    SettingsVirtualStoreCopy,
    GridSystemSet,
    GridSystemDefault,
    GridSystemInvalid,
    // The GDAL tools
    ToolFound,
    ToolMissing,
    ToolNoVersion,
    ToolSilent,
    ToolNoUsage,
    // The elevation raster and the altitude's measurement keys
    ElevationUnset,
    ElevationOk,
    ElevationMissing,
    ElevationUnreadable,
    ElevationBands,
    ElevationDecimal,
    ElevationOnlyNoData,
    ElevationNoAnswer,
    ElevationBadScale,
    ElevationNoProj,
    ElevationToolError,
    ElevationUnchecked,
    MeasurementSet,
    MeasurementUnneeded,
    MeasurementUnitMissing,
    MeasurementQualifierMissing,
    MeasurementBothMissing,
    // The administrative-area shapefiles
    AdminAreaUnset,
    AdminAreaFirstUnset,
    ShapefileOk,
    ShapefileMissing,
    ShapefileUnreadable,
    ShapefileNoField,
    ShapefileNotDegrees,
    ShapefileNoPolygon,
    ShapefileNoKey,
    ShapefileToolError,
    ShapefileUnchecked,
    // The geodetic library
    GeoDllOk,
    GeoDllMissing,
    GeoDllIncomplete,
    GeoDllWrongCode,
    GeoDllBesideCheck,
    GeoDllGridMissing,
    GeoDllGridDamaged,
    // The report folder
    ReportFolderWritable,
    ReportFolderCreatable,
    ReportFolderReadOnly,
    ReportFolderNotAFolder,
    ReportFolderNoRoot,
    ReportFolderUnchecked,
    // The host's settings object and its database
    HostSettingsOk,
    HostSettingsMissing,
    HostSettingsNoInterface,
    HostSettingsNoConnectionString,
    DatabaseOk,
    DatabaseFailed,
    DatabaseUnchecked,
    MeasurementKeysInDatabase,
    MeasurementUnitUnknown,
    MeasurementQualifierUnknown,
    MeasurementBothUnknown,
    MeasurementKeysUnchecked,
    ReportFunctionsPresent,
    ReportFunctionsMissing,
    ReportFunctionsUnchecked,
    // The last line
    SummaryAllWell,
    SummaryFaults,
    CheckAborted,
};

struct MessageText {
    Msg id;
    Verdict verdict;
    const char* text;  // UTF-8, placeholders {1} to {9}
};

// The whole table, in the order of the enumeration.
std::initializer_list<MessageText> AllMessages();

const MessageText& MessageOf(Msg id);

// "OK", "FEHLER" or "HINWEIS".
std::string_view VerdictWord(Verdict verdict);

// The message's text with {1}, {2}, ... replaced by the arguments in order; a placeholder
// without an argument stays as it is.
std::string FillMessage(Msg id, std::initializer_list<std::string> arguments);

}  // namespace tamsel::setupcheck
