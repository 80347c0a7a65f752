/*
 * Builds a real host database for the report tests. The constructor creates the SQLite file in the
 * test home, registers the host settings with its connection string, opens a connection, and
 * inserts one survey and one survey event that every sample and recorder later hangs on. The Add
 * methods then insert rows as plain SQL text through Exec, drawing each key from NewKey's counter
 * and stamping every row with the same user and entry date. RunBatch runs the SQLite report batch
 * for one sample key, and ExpectedPage, OccurrenceLine and Statistics build the lines a test
 * compares that result with.
 */
#include "tests/report/report_fixture.h"

#include "host/hostdb/host_database.h"
#include "host/hostdb/host_settings.h"
#include "host/hostdb/vague_date.h"
#include "report/report_batch.h"

#include <cstdio>

namespace tamsel::report::test {
namespace {

// The one user key written as RUN_BY, ENTERED_BY and DETERMINER.
constexpr const char* kUser = "NBNSYS0000000004";

// A value as SQL: NULL, or the text between single quotes with its quotes doubled.
std::string Q(const Text& value) {
    // nullopt becomes NULL, and an empty string becomes ''. O'Brien becomes 'O''Brien', which SQL
    // reads back as the original text.
    if (!value)
        return "NULL";
    std::string quoted = "'";
    for (const char c : *value) {
        quoted.push_back(c);
        if (c == '\'')
            quoted.push_back('\'');
    }
    return quoted + "'";
}

// %.17g prints enough significant digits for a double to round-trip, so 49.87654321 reaches the
// database unchanged. 40 bytes hold any output of this format.
std::string Number(const std::optional<double>& value) {
    if (!value)
        return "NULL";
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", *value);
    return text;
}

// The audit columns' values of a new row.
const std::string kAudit = std::string("'") + kUser + "', '2020-01-01 00:00:00.000'";

}  // namespace

// Members are initialised in declaration order. path_ comes first, so connectionString_ can be
// built from it.
ReportDatabase::ReportDatabase(const tamsel::test::ScopedHome& home)
    : path_((home.path() / "host.db").string()), connectionString_(hostdb::HostConnectionString(path_)) {
    hostdb::CreateHostDatabase(path_);
    // The registration lives as long as the fixture. connection_ is declared after it, so the
    // connection is destroyed first.
    registration_ = std::make_unique<hostdb::HostSettingsRegistration>(
        hostdb::HostSettingsOptions{connectionString_, kUser});
    connection_ = db::OpenConnection(connectionString_);
    Exec("PRAGMA synchronous = OFF");  // the fixture's many small writes need not wait for the disk
    // counter_ starts at 0, so the survey gets TESTDB0000000001 and the event TESTDB0000000002.
    survey_ = NewKey();
    event_ = NewKey();
    Exec("INSERT INTO SURVEY (SURVEY_KEY, ITEM_NAME, FROM_VAGUE_DATE_TYPE, RUN_BY, SURVEY_MEDIA_KEY, "
         "SURVEY_TYPE_KEY, ENTERED_BY, ENTRY_DATE) VALUES ('" + survey_ + "', 'Kartierung 2013', 'U', '" + kUser +
         "', 'NBNSYS0000000001', 'NBNSYS0000000001', " + kAudit + ")");
    Exec("INSERT INTO SURVEY_EVENT (SURVEY_EVENT_KEY, VAGUE_DATE_TYPE, SURVEY_KEY, ENTERED_BY, ENTRY_DATE) "
         "VALUES ('" + event_ + "', 'U', '" + survey_ + "', " + kAudit + ")");
}

ReportDatabase::~ReportDatabase() = default;

// A key is "TESTDB00" plus the counter padded with zeros to eight digits, 16 characters in all.
// Counter 7 gives TESTDB0000000007.
std::string ReportDatabase::NewKey() {
    std::string counter = std::to_string(++counter_);
    return "TESTDB00" + std::string(8 - counter.size(), '0') + counter;
}

std::string ReportDatabase::AddSample(const SampleFields& given) {
    const std::string key = NewKey();
    std::string location = "NULL";
    // Without a preferred name, the sample's LOCATION_KEY stays NULL. With one, a location is
    // added with two names, and only the second is marked preferred.
    if (given.preferredLocationName) {
        const std::string locationKey = NewKey();
        location = "'" + locationKey + "'";
        Exec("INSERT INTO LOCATION (LOCATION_KEY, LOCATION_TYPE_KEY, ENTERED_BY, ENTRY_DATE) VALUES (" + location +
             ", 'NBNSYS0000000001', " + kAudit + ")");
        // A name that is not preferred never shows.
        Exec("INSERT INTO LOCATION_NAME (LOCATION_NAME_KEY, ITEM_NAME, PREFERRED, LOCATION_KEY, ENTERED_BY, "
             "ENTRY_DATE) VALUES ('" + NewKey() + "', 'Alter Name', 0, " + location + ", " + kAudit + ")");
        Exec("INSERT INTO LOCATION_NAME (LOCATION_NAME_KEY, ITEM_NAME, PREFERRED, LOCATION_KEY, ENTERED_BY, "
             "ENTRY_DATE) VALUES ('" + NewKey() + "', " + Q(given.preferredLocationName) + ", 1, " + location +
             ", " + kAudit + ")");
    }
    std::string day = "NULL";
    std::string type = "'U'";
    // Year 0 leaves both date columns NULL with type 'U'. Otherwise start and end take the same
    // day number with type 'D'.
    if (given.year != 0) {
        day = std::to_string(hostdb::DayNumberFromDate({given.year, given.month, given.day}));
        type = "'D'";
    }
    // sampleTypeKey is put between quotes without going through Q, so it must be a plain key that
    // contains no quote.
    Exec("INSERT INTO SAMPLE (SAMPLE_KEY, SAMPLE_REFERENCE, VAGUE_DATE_START, VAGUE_DATE_END, VAGUE_DATE_TYPE, "
         "SPATIAL_REF, SPATIAL_REF_SYSTEM, LAT, LONG, SAMPLE_TYPE_KEY, LOCATION_KEY, SURVEY_EVENT_KEY, COMMENT, "
         "ENTERED_BY, ENTRY_DATE, LOCATION_NAME) VALUES ('" + key + "', " + Q(given.reference) + ", " + day + ", " +
         day + ", " + type + ", " + Q(given.spatialRef) + ", " + Q(given.spatialRefSystem) + ", " + Number(given.lat) +
         ", " + Number(given.lon) + ", '" + given.sampleTypeKey + "', " + location + ", '" + event_ + "', " +
         Q(given.comment) + ", " + kAudit + ", " + Q(given.locationName) + ")");
    return key;
}

// Each call adds its own individual and survey event recorder on the fixture's one event, then
// links that recorder to the sample.
void ReportDatabase::AddRecorder(const std::string& sample, const std::string& surname, Text forename) {
    const std::string person = NewKey();
    const std::string recorder = NewKey();
    Exec("INSERT INTO INDIVIDUAL (NAME_KEY, FORENAME, SURNAME, ENTERED_BY, ENTRY_DATE) VALUES ('" + person + "', " +
         Q(forename) + ", " + Q(surname) + ", " + kAudit + ")");
    Exec("INSERT INTO SURVEY_EVENT_RECORDER (SE_RECORDER_KEY, NAME_KEY, SURVEY_EVENT_KEY, RECORDER_ROLE_KEY, "
         "ENTERED_BY, ENTRY_DATE) VALUES ('" + recorder + "', '" + person + "', '" + event_ +
         "', 'NBNSYS0000000001', " + kAudit + ")");
    Exec("INSERT INTO SAMPLE_RECORDER (SAMPLE_KEY, SE_RECORDER_KEY, ENTERED_BY, ENTRY_DATE) VALUES ('" + sample +
         "', '" + recorder + "', " + kAudit + ")");
}

std::string ReportDatabase::AddTaxon(const std::string& name, const std::string& author, Text german,
                                     const std::string& preferredItem) {
    // Adds a taxon and its version and returns the version key. The Latin name goes in as "la"
    // with its author, and the German name as "de" with a NULL authority.
    const auto addTaxon = [this](const std::string& itemName, const Text& authority, const char* language) {
        const std::string taxon = NewKey();
        const std::string version = NewKey();
        Exec("INSERT INTO TAXON (TAXON_KEY, ITEM_NAME, AUTHORITY, LANGUAGE, ENTERED_BY, ENTRY_DATE) VALUES ('" +
             taxon + "', " + Q(itemName) + ", " + Q(authority) + ", '" + language + "', " + kAudit + ")");
        Exec("INSERT INTO TAXON_VERSION (TAXON_VERSION_KEY, TAXON_KEY, ENTERED_BY, ENTRY_DATE) VALUES ('" + version +
             "', '" + taxon + "', " + kAudit + ")");
        return version;
    };
    const std::string item = NewKey();
    const std::string version = addTaxon(name, author, "la");
    Exec("INSERT INTO TAXON_LIST_ITEM (TAXON_LIST_ITEM_KEY, TAXON_VERSION_KEY, TAXON_LIST_VERSION_KEY, "
         "PREFERRED_NAME, TAXON_RANK_KEY, ENTERED_BY, ENTRY_DATE) VALUES ('" + item + "', '" + version +
         "', 'NBNSYS0000000001', '" + (preferredItem.empty() ? item : preferredItem) + "', 'NBNSYS0000000001', " +
         kAudit + ")");
    if (german) {
        const std::string germanVersion = addTaxon(*german, std::nullopt, "de");
        // The German version becomes a common name of the same list item.
        Exec("INSERT INTO TAXON_COMMON_NAME (TAXON_LIST_ITEM_KEY, TAXON_VERSION_KEY, ENTERED_BY, ENTRY_DATE) "
             "VALUES ('" + item + "', '" + germanVersion + "', " + kAudit + ")");
    }
    return item;
}

std::string ReportDatabase::AddOccurrence(const std::string& sample, const Occurrence& given) {
    const std::string key = NewKey();
    // The flags are written as integers, and an empty recordType is written as NULL.
    Exec("INSERT INTO TAXON_OCCURRENCE (TAXON_OCCURRENCE_KEY, COMMENT, ZERO_ABUNDANCE, CONFIDENTIAL, VERIFIED, "
         "CHECKED, SAMPLE_KEY, RECORD_TYPE_KEY, ENTERED_BY, ENTRY_DATE) VALUES ('" + key + "', " + Q(given.comment) +
         ", " + std::to_string(given.zeroAbundance) + ", " + std::to_string(given.confidential) + ", " +
         std::to_string(given.verified) + ", " + std::to_string(given.checked) + ", '" + sample + "', " +
         (given.recordType.empty() ? std::string("NULL") : Q(given.recordType)) + ", " + kAudit + ")");
    // Adds one determination per occurrence, preferred unless NotPreferredDetermination was
    // called.
    Exec("INSERT INTO TAXON_DETERMINATION (TAXON_DETERMINATION_KEY, TAXON_LIST_ITEM_KEY, TAXON_OCCURRENCE_KEY, "
         "PREFERRED, DETERMINER, DETERMINATION_TYPE_KEY, DETERMINER_ROLE_KEY, ENTERED_BY, ENTRY_DATE) VALUES ('" +
         NewKey() + "', '" + given.listItem + "', '" + key + "', " + (given.preferredDetermination ? "1" : "0") + ", '" +
         kUser + "', 'NBNSYS0000000001', 'NBNSYS0000000001', " + kAudit + ")");
    // Adds one row per status code, the default {"I"} giving one row. An empty vector adds none.
    for (const auto& status : given.status) {
        Exec("INSERT INTO TAXON_OCCURRENCE_DATA (TAXON_OCCURRENCE_DATA_KEY, TAXON_OCCURRENCE_KEY, DATA, "
             "MEASUREMENT_QUALIFIER_KEY, MEASUREMENT_UNIT_KEY, ENTERED_BY, ENTRY_DATE) VALUES ('" + NewKey() +
             "', '" + key + "', " + Q(status) + ", 'BFNSYS0000000012', 'BFNSYS0000000011', " + kAudit + ")");
    }
    return key;
}

void ReportDatabase::AddMeasurement(const std::string& sample, const std::string& qualifier, const std::string& data,
                                    const std::string& unit) {
    Exec("INSERT INTO SAMPLE_DATA (SAMPLE_DATA_KEY, DATA, MEASUREMENT_QUALIFIER_KEY, MEASUREMENT_UNIT_KEY, SAMPLE_KEY, "
         "ENTERED_BY, ENTRY_DATE) VALUES ('" + NewKey() + "', " + Q(data) + ", '" + qualifier + "', '" + unit +
         "', '" + sample + "', " + kAudit + ")");
}

void ReportDatabase::AddAdminArea(const std::string& sample, const std::string& name) {
    const std::string area = NewKey();
    Exec("INSERT INTO ADMIN_AREA (ADMIN_AREA_KEY, ITEM_NAME, ADMIN_TYPE_KEY, ENTERED_BY, ENTRY_DATE) VALUES ('" +
         area + "', " + Q(name) + ", 'NBNSYS0000000001', " + kAudit + ")");
    // This table takes no entry date, only Entered_By.
    Exec("INSERT INTO Sample_Admin_Areas (Sample_Admin_Areas_Key, Admin_Area_Key, Sample_Key, Entered_By) VALUES ('" +
         NewKey() + "', '" + area + "', '" + sample + "', '" + kUser + "')");
}

// Runs the SQLite text of the batch for the given flag, with sampleKey passed as the value of its
// key marker.
std::vector<std::string> ReportDatabase::RunBatch(const std::string& sampleKey, int speciesNameFlag) {
    return connection_->QueryKeyColumn(ReportBatch(db::Dialect::SQLite, speciesNameFlag), sampleKey);
}

// The fixed head and tail surround the variable parts. A missing heading drops only the h1 line,
// and two "  </div>" lines always follow the statistics row.
std::vector<std::string> ExpectedPage(const PageParts& parts) {
    std::vector<std::string> page = {
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"",
        "       \"http://www.w3.org/TR/html4/strict.dtd\">",
        "<html>",
        "<head>",
        "<title>Aufnahmeprotokol</title>",
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"protokol.css\">",
        "</head>",
        "",
        "<body>",
        "",
        "<div id=\"Seite\">",
    };
    if (parts.heading)
        page.push_back("  <h1>" + *parts.heading + "</h1>");
    page.push_back("  <div id=\"Header\">");
    page.push_back("    <br />");
    page.insert(page.end(), parts.header.begin(), parts.header.end());
    page.push_back("    <p class=\"stat\">" + parts.statistics + "</p>");
    page.insert(page.end(), {"  </div>", "  </div>", "   <div id=\"Samples1\">", "    <div id=\"ColumnLeft\">"});
    page.insert(page.end(), parts.left.begin(), parts.left.end());
    page.insert(page.end(), {"    </div>", "    <div id=\"ColumnRight\">"});
    page.insert(page.end(), parts.right.begin(), parts.right.end());
    page.insert(page.end(), {"    </div>", "  </div>", "", "</div>", "</body>", "</html>"});
    return page;
}

std::string OccurrenceLine(const std::string& text) { return "      <p>" + text + "</p>"; }

// Statistics(3, 1, 0, 2) gives "Beobachtungen (dargestellt): 3; doppelte Taxa: 1; nicht
// präferierte Taxa 0; nicht ausgegeben: 2". There is no colon after "nicht präferierte Taxa",
// matching the text the batch test looks for.
std::string Statistics(int shown, int duplicates, int notPreferred, int leftOut) {
    return "Beobachtungen (dargestellt): " + std::to_string(shown) + "; doppelte Taxa: " + std::to_string(duplicates) +
           "; nicht präferierte Taxa " + std::to_string(notPreferred) + "; nicht ausgegeben: " +
           std::to_string(leftOut);
}

}  // namespace tamsel::report::test
