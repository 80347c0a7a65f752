// The host's settings object and the database it names: created by its ProgID as the add-in
// creates it, and the connection opened and closed through the add-in's own opening.
#include "environment/host_connection.h"
#include "environment/recorder2000_tlb.h"
#include "environment/sql_text.h"
#include "gis/altitude_sql.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/text.h"
#include "report/host_functions.h"
#include "setupcheck/check_platform.h"
#include "setupcheck/check_steps.h"
#include "setupcheck/host_function_sql.h"
#include "setupcheck/tool_output.h"

#include <exception>
#include <string_view>

namespace tamsel::setupcheck {
namespace {

// Creates the settings object and asks it for the connection string; false (with its line)
// when any of that fails.
bool CheckSettingsObject(CheckContext& context) {
    const std::u16string progId = port::Utf8ToUtf16(kHostSettingsProgId);
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(progId.c_str()), &clsid);
    com::ComPtr<IDispatch> object;
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              object.put_void());
    if (FAILED(hr)) {
        context.report.Add(Msg::HostSettingsMissing, {StatusText(hr)});
        return false;
    }
    com::ComPtr<IHostApplicationSettings> settings;
    hr = object.As(IID_IHostApplicationSettings, settings);
    if (FAILED(hr)) {
        context.report.Add(Msg::HostSettingsNoInterface, {StatusText(hr)});
        return false;
    }
    com::UniqueBstr connectionString;
    hr = settings->GetConnectionString(connectionString.put());
    if (FAILED(hr) || connectionString.Utf8().empty()) {
        context.report.Add(Msg::HostSettingsNoConnectionString, {FAILED(hr) ? StatusText(hr) : "leer"});
        return false;
    }
    context.report.Add(Msg::HostSettingsOk, {MaskedConnectionString(connectionString.Utf8())});
    return true;
}

long long CountOf(db::Connection& connection, const sql::Statement& statement, const std::string& key) {
    return connection.QueryFirstRow(sql::Format(statement.For(connection.GetDialect()), {key})).at(0).AsInteger();
}

// The altitude command's own checks of its keys, read only. The command stops at the first
// unknown key; the check names every key that is set and unknown, so one round of fixing does.
void CheckMeasurementKeys(CheckContext& context, db::Connection& connection) {
    try {
        const bool unitUnknown =
            !context.unitKey.empty() && CountOf(connection, gis::altitude_sql::kCountUnit, context.unitKey) == 0;
        const bool qualifierUnknown = !context.qualifierKey.empty() &&
                                      CountOf(connection, gis::altitude_sql::kCountQualifier, context.qualifierKey) == 0;
        if (unitUnknown && qualifierUnknown)
            context.report.Add(Msg::MeasurementBothUnknown, {context.unitKey, context.qualifierKey});
        else if (qualifierUnknown)
            context.report.Add(Msg::MeasurementQualifierUnknown, {context.qualifierKey});
        else if (unitUnknown)
            context.report.Add(Msg::MeasurementUnitUnknown, {context.unitKey});
        else if (!context.unitKey.empty() && !context.qualifierKey.empty())
            context.report.Add(Msg::MeasurementKeysInDatabase, {context.unitKey, context.qualifierKey});
        // A key that is not set has its own line from the settings file.
    } catch (const std::exception& e) {
        context.report.Add(Msg::MeasurementKeysUnchecked, {e.what()});
    }
}

void CheckReportFunctions(CheckContext& context, db::Connection& connection) {
    try {
        std::string missing;
        for (const std::string_view name : report::kHostFunctions) {
            if (CountOf(connection, kCountHostFunction, std::string(name)) == 0)
                missing += (missing.empty() ? "dbo." : ", dbo.") + std::string(name);
        }
        if (missing.empty())
            context.report.Add(Msg::ReportFunctionsPresent, {std::to_string(report::kHostFunctions.size())});
        else
            context.report.Add(Msg::ReportFunctionsMissing, {missing});
    } catch (const std::exception& e) {
        context.report.Add(Msg::ReportFunctionsUnchecked, {e.what()});
    }
}

}  // namespace

void CheckHostObjects(CheckContext& context) {
    if (!CheckSettingsObject(context)) {
        context.report.Add(Msg::DatabaseUnchecked);
        return;
    }
    try {
        env::HostConnection host = env::OpenHostConnection();
        context.report.Add(Msg::DatabaseOk);
        if (!context.geotiffPath.empty() && (!context.unitKey.empty() || !context.qualifierKey.empty()))
            CheckMeasurementKeys(context, host.db());
        CheckReportFunctions(context, host.db());
        // Closed here, the connection first, then the host object.
    } catch (const std::exception& e) {
        context.report.Add(Msg::DatabaseFailed, {e.what()});
    }
}

}  // namespace tamsel::setupcheck
