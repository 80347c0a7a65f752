/*
 * Prints selected rows of the demo host database so a command's effect can be compared before and
 * after. DemoRecords keeps only the connection string and a reference to the output stream, so the
 * stream must outlive it. Each query method formats one SQL statement around a key and hands it to
 * Print, which opens a new connection for that single statement and prints a title followed by one
 * indented line per row.
 */
#include "host/demo_records.h"

#include "environment/sql_text.h"
#include "host/host_objects.h"
#include "host/hostdb/host_database.h"
#include "platform/ports/database.h"

namespace tamsel::host {

// The connection string is worked out once here from the home folder; no connection is held
// between calls.
DemoRecords::DemoRecords(const std::filesystem::path& home, std::ostream& out)
    : connectionString_(hostdb::HostConnectionString(HostDatabasePath(home).string())), out_(out) {}

// Each row is one text column, printed with CR and LF shown as \r and \n. The key query is
// the data layer's way to read many rows; these statements bind an empty key they ignore.
void DemoRecords::Print(const std::string& sql, const std::string& title) const {
    // A connection per call means each printout sees what earlier commands have already committed.
    const auto connection = db::OpenConnection(connectionString_);
    out_ << title << ":\n";
    for (const std::string& row : connection->QueryKeyColumn(sql, "")) {
        std::string shown;
        for (const char c : row)
            shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
        out_ << "  " << shown << '\n';
    }
}

void DemoRecords::Sample(const std::string& sampleKey) const {
    // ifnull turns a missing value into the text NULL; without it, the || concatenation would make
    // the whole row NULL.
    Print(sql::Format("select 'SAMPLE_REFERENCE=' || ifnull(sample_reference, 'NULL') || '  COMMENT=' || "
                      "ifnull(comment, 'NULL') from sample where sample_key = '%s' and :keyvalue = ''",
                      {sampleKey}),
          "sample " + sampleKey);
}

void DemoRecords::SurveySamples(const std::string& surveyKey) const {
    // Samples reach their survey through survey_event; ordering by sample key keeps the before and
    // after listings in the same order.
    Print(sql::Format("select sa.sample_key || ' SAMPLE_REFERENCE=' || ifnull(sa.sample_reference, 'NULL') "
                      "from sample sa join survey_event se on sa.survey_event_key = se.survey_event_key "
                      "where se.survey_key = '%s' and :keyvalue = '' order by sa.sample_key",
                      {surveyKey}),
          "samples of survey " + surveyKey);
}

void DemoRecords::Altitudes(const std::string& sampleKey) const {
    // Ordering by sample_data_key lists a newly added measurement in a fixed place among the
    // existing ones.
    Print(sql::Format("select sample_data_key || ' DATA=' || data || ' ACCURACY=' || ifnull(accuracy, 'NULL') || "
                      "' QUALIFIER=' || measurement_qualifier_key || ' UNIT=' || measurement_unit_key "
                      "from sample_data where sample_key = '%s' and :keyvalue = '' order by sample_data_key",
                      {sampleKey}),
          "measurements of sample " + sampleKey);
}

void DemoRecords::AdminAreas(const std::string& sampleKey) const {
    // The join with admin_area adds each area's name to its key, and entered_by shows who made the
    // link.
    Print(sql::Format("select s.admin_area_key || ' ' || a.item_name || ' (entered by ' || s.entered_by || ')' "
                      "from sample_admin_areas s join admin_area a on a.admin_area_key = s.admin_area_key "
                      "where s.sample_key = '%s' and :keyvalue = '' order by s.admin_area_key",
                      {sampleKey}),
          "administrative areas of sample " + sampleKey);
}

}  // namespace tamsel::host
