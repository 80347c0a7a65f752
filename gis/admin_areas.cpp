#include "gis/admin_areas.h"

#include "environment/host_connection.h"
#include "environment/sample_lookups.h"
#include "environment/settings.h"
#include "gis/admin_area_sql.h"
#include "gis/get_shape_admin_area.h"
#include "gis/number_format.h"
#include "gis/sample_rows.h"
#include "gis/text_trim.h"
#include "gis/tool_probes.h"
#include "platform/ports/dialogs.h"
#include "platform/ports/files.h"

#include <vector>

namespace tamsel::gis {
namespace {

constexpr const char* kNoOgr = "GDAL Bibliothek nicht installiert oder Umgebungsvariable nicht gesetzt";
constexpr const char* kNoShapefile =
    "Keine Shape Datei gefunden\n\rGeben Sie den korrekten Pfad zu der(den) Shape-Datei(en) in der Tamse.ini an";
constexpr const char* kNoKeyFound = "Keine passenden Einträge in der Tabelle \"Admin Area\" gefunden";
constexpr const char* kUnknownKeys =
    "Folgende Schlüselwerte konnten in der \n\rTabelle \"Admin Areas\" nicht gefunden werden:\n\r";
constexpr int kShapefileSettings = 10;

// The configured shapefiles that exist, in key order; gaps in the numbering are allowed.
std::vector<std::string> ConfiguredShapefiles() {
    std::vector<std::string> files;
    for (int index = 0; index < kShapefileSettings; ++index) {
        const std::string path =
            env::ReadAddinSetting("AdminArea", "AdminAreaShapePath" + std::to_string(index), "");
        if (!Trim(path).empty() && port::FileExists(path))
            files.push_back(path);
    }
    return files;
}

}  // namespace

void AssignAdminAreas(const std::string& sampleKey) {
    if (!IsOgrInfoAvailable()) {
        port::ShowMessage(kNoOgr);
        return;
    }
    const std::vector<std::string> shapefiles = ConfiguredShapefiles();
    if (shapefiles.empty()) {
        port::ShowMessage(kNoShapefile);
        return;
    }
    const TLatLong point = MakeLatLong(env::GetSampleLat(sampleKey), env::GetSampleLong(sampleKey));
    std::vector<std::string> foundKeys;
    for (const std::string& shapefile : shapefiles) {
        std::string key = QueryAdminAreaKey(point, shapefile);
        if (!Trim(key).empty())
            foundKeys.push_back(std::move(key));
    }
    if (foundKeys.empty()) {
        port::ShowMessage(kNoKeyFound);
        return;
    }

    std::optional<env::HostConnection> host = env::OpenHostConnectionGuarded();
    if (!host)
        return;
    db::Connection& connection = host->db();
    const db::Dialect dialect = connection.GetDialect();
    using namespace admin_area_sql;

    // The host makes keys on a connection of its own: asked while this connection holds its
    // write lock, it would wait for that lock until it gave up. So the host is asked before
    // each transaction; a key that goes unused is harmless.
    const std::string userKey = env::GetCurrentUserKey(*host);
    std::string notFound;
    for (const std::string& key : foundKeys) {
        const std::string newKey = env::GetNewKey(*host, "sample_admin_areas");
        // The check for an existing link and the insert under one write lock: two users
        // pressing the button at once link the sample to each area once. Each key commits by
        // itself, so the rows inserted before a failing insert stay.
        db::Transaction transaction(connection);
        LockSample(connection, sampleKey);
        if (QueryCount(connection, kCountArea, {key}) == 0) {
            notFound += key + "\n\r";
            continue;
        }
        if (QueryCount(connection, kCountLinked, {key, sampleKey}) > 0)
            continue;
        const std::string custodian = QuerySampleCustodian(connection, sampleKey);
        const std::string insert(kInsert.For(dialect));
        const db::Parameters values{newKey, key, sampleKey, userKey, custodian};
        try {
            connection.Execute(insert, values);
        } catch (const db::DatabaseError&) {
            port::ShowMessage("Fehler in der Abfrage: " + sql::WithValues(dialect, insert, values));
            throw;
        }
        transaction.Commit();
    }
    if (!notFound.empty())
        port::ShowMessage(kUnknownKeys + notFound);
}

}  // namespace tamsel::gis
