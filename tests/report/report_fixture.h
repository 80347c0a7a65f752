// A real host database for the report tests: a SQLite file in a test home, the host's SQL
// functions loaded, the host settings object registered with its connection string, and small
// builders for the field work a recording sheet shows.
#pragma once

#include "platform/ports/database.h"
#include "tests/support/test_support.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamsel::hostdb {
class HostSettingsRegistration;
}

namespace tamsel::report::test {

using Text = std::optional<std::string>;

struct SampleFields {
    Text reference;
    Text spatialRef = "6117/232";
    Text spatialRefSystem = "QQQ";
    std::optional<double> lat = 49.87654321;
    std::optional<double> lon = 8.65432;
    int year = 2013, month = 6, day = 5;  // a day date; year 0 leaves the date unknown
    Text locationName;                    // the sample's own place text
    Text preferredLocationName;           // the preferred name of its location, if any
    Text comment;
    std::string sampleTypeKey = "NBNSYS0000000001";  // Feldbeobachtung
};

// One taxon occurrence of a sample, listed unless a flag says otherwise.
struct Occurrence {
    explicit Occurrence(std::string item) : listItem(std::move(item)) {}
    Occurrence& Comment(Text text) { comment = std::move(text); return *this; }
    Occurrence& Status(std::vector<std::string> codes) { status = std::move(codes); return *this; }
    Occurrence& RecordType(std::string key) { recordType = std::move(key); return *this; }
    Occurrence& Verified(int value) { verified = value; return *this; }
    Occurrence& Confidential(int value) { confidential = value; return *this; }
    Occurrence& ZeroAbundance(int value) { zeroAbundance = value; return *this; }
    Occurrence& Checked(int value) { checked = value; return *this; }
    Occurrence& NotPreferredDetermination() { preferredDetermination = false; return *this; }

    std::string listItem;  // from AddTaxon
    Text comment;
    std::vector<std::string> status = {"I"};
    std::string recordType = "NBNSYS0000000002";  // Sichtnachweis; "" for none
    int verified = 0, confidential = 0, zeroAbundance = 0, checked = 1;
    bool preferredDetermination = true;
};

class ReportDatabase {
public:
    explicit ReportDatabase(const tamsel::test::ScopedHome& home);
    ~ReportDatabase();

    const std::string& path() const { return path_; }
    const std::string& connectionString() const { return connectionString_; }
    db::Connection& db() { return *connection_; }
    void Exec(const std::string& sql) { connection_->Execute(sql); }

    std::string AddSample(const SampleFields& given);
    // A person recording the sample; forename may be NULL.
    void AddRecorder(const std::string& sample, const std::string& surname, Text forename);
    // A taxon list item whose name formatting gives "<i>name</i> author" (flag 0) or
    // "<i>name</i> (german)" (flag 1). preferredItem: the list item it is a synonym of.
    std::string AddTaxon(const std::string& name, const std::string& author, Text german = std::nullopt,
                         const std::string& preferredItem = "");
    std::string AddOccurrence(const std::string& sample, const Occurrence& given);
    void AddMeasurement(const std::string& sample, const std::string& qualifier, const std::string& data,
                        const std::string& unit = "NBNSYS0000000001");
    void AddAdminArea(const std::string& sample, const std::string& name);

    // The report batch run on a connection of the data layer, as the report command runs it.
    std::vector<std::string> RunBatch(const std::string& sampleKey, int speciesNameFlag = 0);

    std::string NewKey();

private:
    std::string path_;
    std::string connectionString_;
    std::unique_ptr<hostdb::HostSettingsRegistration> registration_;
    std::unique_ptr<db::Connection> connection_;
    int counter_ = 0;
    std::string survey_, event_;
};

// The page as the batch gives it, from its variable parts.
struct PageParts {
    Text heading;                      // inside <h1>; nullopt: no sample row, no heading
    std::vector<std::string> header;   // rows 2008 to 2011, as whole lines
    std::string statistics;            // inside <p class="stat">
    std::vector<std::string> left;     // occurrence lines, as whole lines
    std::vector<std::string> right;
};
std::vector<std::string> ExpectedPage(const PageParts& parts);

// "      <p>" + text + "</p>", the line of one listed occurrence.
std::string OccurrenceLine(const std::string& text);
// "Beobachtungen (dargestellt): ..." with the four numbers.
std::string Statistics(int shown, int duplicates, int notPreferred, int leftOut);

}  // namespace tamsel::report::test
