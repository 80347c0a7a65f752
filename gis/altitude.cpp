#include "gis/altitude.h"

#include "environment/host_connection.h"
#include "environment/sample_lookups.h"
#include "environment/settings.h"
#include "gis/altitude_sql.h"
#include "gis/get_altitude.h"
#include "gis/number_format.h"
#include "gis/sample_rows.h"
#include "gis/tool_probes.h"
#include "platform/ports/dialogs.h"
#include "platform/ports/files.h"

namespace tamsel::gis {
namespace {

constexpr const char* kNoRasterPath =
    "Pfad zur Geotiff nicht angegeben.\n\rBitte legen Sie in der Datei \"Tamsel.ini\" den Dateipfad fest.";
constexpr const char* kNoRasterFile =
    "Die angegebene Geotiff-Datei existiert nicht.\n\rBitte verweisen Sie in der Datei \"Tamsel.ini\" zu "
    "einer existierenden Datei.";
constexpr const char* kNoGdal = "GDAL Bibliothek nicht installiert oder Umgebungsvariable nicht gesetzt";
constexpr const char* kNoUnitKey =
    "Measurement Unit Key nicht angegeben.\n\rBitte legen Sie in der Datei \"Tamsel.ini\" den Schlüsselwert fest.";
constexpr const char* kNoQualifierKey =
    "Measurement Qualifier Key nicht angegeben.\n\rBitte legen Sie in der Datei \"Tamsel.ini\" den "
    "Schlüsselwert fest.";
constexpr const char* kUnknownQualifier =
    "Measurement Qualifier Key fehlt der Datenbank.\n\rBitte legen Sie in der Datei \"Tamsel.ini\" einen "
    "korrekten Schlüsselwert fest.";
constexpr const char* kUnknownUnit =
    "Measurement Unit Key fehlt der Datenbank.\n\rBitte legen Sie in der Datei \"Tamsel.ini\" einen korrekten "
    "Schlüsselwert fest.";
constexpr const char* kReplaceQuestion =
    "Es gibt bereits mindestens einen Eintrag zur Höhenlage für die \n\rausgewählte Aufnahme. Möchten Sie diese "
    "überschreiben?";
constexpr const char* kAccuracy = "+/- 5%";

}  // namespace

void AssignAltitude(const std::string& sampleKey) {
    const std::string rasterPath = env::ReadAddinSetting("Elevation", "GeotiffPath", "");
    if (rasterPath.empty()) {
        port::ShowMessage(kNoRasterPath);
        return;
    }
    if (!port::FileExists(rasterPath)) {
        port::ShowMessage(kNoRasterFile);
        return;
    }
    if (!IsGdalInfoAvailable()) {
        port::ShowMessage(kNoGdal);
        return;
    }
    const std::string unitKey = env::ReadAddinSetting("Measurement", "MeasurementUnitKey", "");
    const std::string qualifierKey = env::ReadAddinSetting("Measurement", "MeasurementQualifierKey", "");
    if (unitKey.empty()) {
        port::ShowMessage(kNoUnitKey);
        return;
    }
    if (qualifierKey.empty()) {
        port::ShowMessage(kNoQualifierKey);
        return;
    }

    std::optional<env::HostConnection> host = env::OpenHostConnectionGuarded();
    if (!host)
        return;
    db::Connection& connection = host->db();
    const db::Dialect dialect = connection.GetDialect();
    using namespace altitude_sql;

    if (QueryCount(connection, kCountQualifier, {qualifierKey}) == 0) {
        port::ShowMessage(kUnknownQualifier);
        return;
    }
    if (QueryCount(connection, kCountUnit, {unitKey}) == 0) {
        port::ShowMessage(kUnknownUnit);
        return;
    }
    bool replace = false;
    if (QueryCount(connection, kCountExisting, {qualifierKey, unitKey, sampleKey}) > 0) {
        if (port::AskQuestion(kReplaceQuestion, "Frage", port::DialogButtons::YesNo, port::DialogAnswer::No) !=
            port::DialogAnswer::Yes)
            return;
        replace = true;
    }
    const TLatLong point = MakeLatLong(env::GetSampleLat(sampleKey), env::GetSampleLong(sampleKey));
    const std::string altitude = QueryAltitude(point, rasterPath);
    if (altitude.empty())
        return;  // the old altitude stays; the query has said why, where there was anything to say

    // The host makes keys on a connection of its own: asked while this connection holds its
    // write lock, it would wait for that lock until it gave up. So the host is asked first; a
    // key that goes unused is harmless.
    const std::string newKey = env::GetNewKey(*host, "sample_data");
    const std::string userKey = env::GetCurrentUserKey(*host);

    // Checked, deleted and inserted under one write lock: the old rows go only together with
    // the new one, and two users pressing the button at once leave one row, not two.
    db::Transaction transaction(connection);
    LockSample(connection, sampleKey);
    const long long existing =
        QueryCount(connection, kCountExisting, {qualifierKey, unitKey, sampleKey});
    if (existing > 0 && !replace)
        return;  // another user has stored the altitude since the check above; the user was not asked
    if (existing > 0)
        connection.Execute(std::string(kDeleteExisting.For(dialect)), {qualifierKey, unitKey, sampleKey});
    const std::string custodian = QuerySampleCustodian(connection, sampleKey);
    const std::string insert(kInsert.For(dialect));
    const db::Parameters values{newKey, altitude, kAccuracy, qualifierKey, unitKey, sampleKey, userKey, custodian};
    try {
        connection.Execute(insert, values);
    } catch (const db::DatabaseError&) {
        port::ShowMessage("Fehler in der Abfrage: " + sql::WithValues(dialect, insert, values));
        throw;
    }
    transaction.Commit();
}

}  // namespace tamsel::gis
