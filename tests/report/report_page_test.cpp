// The recording sheet as the report batch composes it, run on a real host database.
#include "tests/report/report_fixture.h"

#include "host/hostdb/host_database.h"
#include "report/report_batch.h"
#include "report/report_file_name.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tamsel::report::test {
namespace {

// Qualifier keys for AddMeasurement. The expected coordinates rows show the kAltitude value right
// after the coordinates as "144 m" and the kUserAltitude value after "USR", with "k.A." where the
// sample has none.
constexpr const char* kAltitude = "NBNSYS0000000003";
constexpr const char* kUserAltitude = "BFNSYS0000000099";

// Each test gets its own home and host database. host is built from home, so it must stay declared
// after it: members are constructed in declaration order, and swapping them would hand
// ReportDatabase a home that is not yet constructed.
class ReportPage : public ::testing::Test {
protected:
    tamsel::test::ScopedHome home;
    ReportDatabase host{home};

    // The sample most tests start from: every header part present.
    std::string FullSample() {
        SampleFields given;
        given.locationName = "Wiese am Bach";
        given.preferredLocationName = "Großer Woog";
        given.comment = "Feuchte Wiese <gemäht> & beweidet";
        // AddSample returns the sample key that the later Add calls and RunBatch take.
        const std::string sample = host.AddSample(given);
        // Recorders and areas are added in the opposite order to the one FullHeader shows, so the
        // header's order does not come from insertion order.
        host.AddRecorder(sample, "Schäfer", "Jörg");
        host.AddRecorder(sample, "Müller", "Hans");
        host.AddAdminArea(sample, "Hessen");
        host.AddAdminArea(sample, "Darmstadt");
        host.AddMeasurement(sample, kAltitude, "144");
        return sample;
    }

    // The header lines of FullSample.
    static std::vector<std::string> FullHeader() {
        // The rows are the date with place names and areas, then the recorders joined by ";", then
        // the coordinates from the fixture's defaults with "USR k.A." because no user value was
        // added, then the comment. The comment's "<" and "&" pass into the HTML unchanged.
        return {"    <p>05.06.2013 - Großer Woog (Wiese am Bach) (Darmstadt, Hessen)</p>",
                "    <p>Hans Müller;Jörg Schäfer, Feldbeobachtung</p>",
                "    <p>WGS84: 49.87654N, 8.65432E (6117/232 QQQ); 144 m; USR k.A.</p>",
                "    <p class=\"bsr\">Feuchte Wiese <gemäht> & beweidet</p>"};
    }

    // A plain sample with a few header parts only, for tests about one line.
    std::string PlainSample(SampleFields given = {}) { return host.AddSample(given); }

    // Line 2008, 2010 or 2011 of a sample's page: the n-th line after "<br />".
    std::string HeaderLine(const std::string& sample, std::size_t n) {
        // The page holds one text per row. The header rows follow the first "    <br />" row, so n
        // = 1 gives the date and place row and n = 3 the coordinates row.
        const auto page = host.RunBatch(sample);
        const auto br = std::find(page.begin(), page.end(), "    <br />");
        EXPECT_NE(br, page.end());
        // The bound check keeps br + n inside the page: n = 3 needs at least four rows from the
        // "<br />" row on. If the marker is missing or too few rows follow it, the result is "",
        // the same text a NULL row gives, and the EXPECT above records the missing marker.
        return br != page.end() && page.end() - br > static_cast<long>(n) ? *(br + static_cast<long>(n)) : "";
    }
};

TEST_F(ReportPage, FiveOccurrencesFillTwoColumnsInTheHostsNameOrder) {
    const std::string sample = FullSample();
    // The host's collation: case and diacritics do not decide the order.
    const std::string zea = host.AddTaxon("Zea mays", "L.", "Mais");
    const std::string carex = host.AddTaxon("Carex acuta", "L.");
    const std::string bellis = host.AddTaxon("Bellis perennis", "L.", "Gänseblümchen");
    const std::string abies = host.AddTaxon("abies alba", "Mill.", "Weiß-Tanne");
    const std::string aehre = host.AddTaxon("Ärmlichia minor", "Fant.");
    // A blank comment adds no parenthesis, and the record type "NBNSYS0000000001" adds no
    // record-type word, so this row ends after the status "I". The default record type shows
    // "Sichtnachweis" and "NBNSYS0000000003" shows "Beleg".
    host.AddOccurrence(sample, Occurrence(zea).Comment("   ").RecordType("NBNSYS0000000001"));
    host.AddOccurrence(sample, Occurrence(carex).Comment("Ufer < 2 m & nass"));
    // Status({}) leaves the status field empty, which gives ", , Beleg". Status({"N", "I"}) lists
    // both codes joined by ", ".
    host.AddOccurrence(sample, Occurrence(bellis).Status({}).RecordType("NBNSYS0000000003"));
    host.AddOccurrence(sample, Occurrence(abies).Comment("am Waldrand"));
    host.AddOccurrence(sample, Occurrence(aehre).Status({"N", "I"}).RecordType("NBNSYS0000000001"));
    // Left out by the listing filter; the first three are counted as not shown.
    host.AddOccurrence(sample, Occurrence(carex).Checked(0));
    host.AddOccurrence(sample, Occurrence(carex).Verified(1));
    host.AddOccurrence(sample, Occurrence(carex).Confidential(1));
    // The last two are left out as well but appear in none of the four counts. Statistics(5, 0, 0,
    // 3) counts the five listed rows and just the first three filtered ones.
    host.AddOccurrence(sample, Occurrence(carex).ZeroAbundance(1));
    host.AddOccurrence(sample, Occurrence(carex).NotPreferredDetermination());

    // The parts are the heading, the header rows, the statistics and the left and right column
    // rows.
    PageParts expected{"6117/232 (QQQ)", FullHeader(), Statistics(5, 0, 0, 3), {}, {}};
    expected.left = {OccurrenceLine("<i>abies alba</i> Mill., I, Sichtnachweis (am Waldrand)"),
                     OccurrenceLine("<i>Ärmlichia minor</i> Fant., N, I"),
                     OccurrenceLine("<i>Bellis perennis</i> L., , Beleg")};
    expected.right = {OccurrenceLine("<i>Carex acuta</i> L., I, Sichtnachweis (Ufer < 2 m & nass)"),
                      OccurrenceLine("<i>Zea mays</i> L., I")};
    // With flag 0 each name is followed by its author.
    EXPECT_EQ(host.RunBatch(sample, 0), ExpectedPage(expected));

    // With flag 1 the author gives way to the vernacular name in parentheses. A taxon without one
    // shows the bare name, as Ärmlichia and Carex do.
    expected.left = {OccurrenceLine("<i>abies alba</i> (Weiß-Tanne), I, Sichtnachweis (am Waldrand)"),
                     OccurrenceLine("<i>Ärmlichia minor</i>, N, I"),
                     OccurrenceLine("<i>Bellis perennis</i> (Gänseblümchen), , Beleg")};
    expected.right = {OccurrenceLine("<i>Carex acuta</i>, I, Sichtnachweis (Ufer < 2 m & nass)"),
                      OccurrenceLine("<i>Zea mays</i> (Mais), I")};
    EXPECT_EQ(host.RunBatch(sample, 1), ExpectedPage(expected));
}

TEST_F(ReportPage, ColumnsAndCountsFollowTheListedOccurrences) {
    const std::string bellis = host.AddTaxon("Bellis perennis", "L.");
    // The fourth argument makes this taxon a synonym of bellis. It is listed under its own name
    // and counted in the third statistics figure.
    const std::string daisy = host.AddTaxon("Bellis hortensis", "Mill.", std::nullopt, bellis);  // a synonym
    const std::string carex = host.AddTaxon("Carex acuta", "L.");
    // The argument carries the closing "</i>" and the author, so each case spells out where the
    // italics end.
    const auto line = [](const std::string& name) { return OccurrenceLine("<i>" + name + ", I, Sichtnachweis"); };

    struct Case {
        const char* name;
        std::vector<Occurrence> occurrences;
        std::string statistics;
        std::vector<std::string> left, right;
    };
    // The columns split with the larger half on the left: one row goes left alone, two split one
    // and one, three split two and one. The second figure counts the repeated carex, which is
    // still listed twice.
    const Case cases[] = {
        {"none listed, one left out", {Occurrence(bellis).Checked(0)}, Statistics(0, 0, 0, 1), {}, {}},
        {"one", {Occurrence(carex)}, Statistics(1, 0, 0, 0), {line("Carex acuta</i> L.")}, {}},
        {"a duplicate",
         {Occurrence(carex), Occurrence(bellis), Occurrence(carex)},
         Statistics(3, 1, 0, 0),
         {line("Bellis perennis</i> L."), line("Carex acuta</i> L.")},
         {line("Carex acuta</i> L.")}},
        {"a synonym",
         {Occurrence(bellis), Occurrence(daisy)},
         Statistics(2, 0, 1, 0),
         {line("Bellis hortensis</i> Mill.")},
         {line("Bellis perennis</i> L.")}},
        // Without a record type the occurrence is counted but not listed.
        {"no record type", {Occurrence(carex).RecordType("")}, Statistics(1, 0, 0, 0), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sample = PlainSample();
        for (const Occurrence& occurrence : c.occurrences)
            host.AddOccurrence(sample, occurrence);
        const auto page = host.RunBatch(sample);
        // The header rows are copied from the page itself, so only the heading, counts and columns
        // are compared. The heading comes from the fixture's default grid reference.
        const auto expected = ExpectedPage({"6117/232 (QQQ)",
                                            {page.at(14), page.at(15), page.at(16), page.at(17)},
                                            c.statistics,
                                            c.left,
                                            c.right});
        EXPECT_EQ(page, expected);
    }
}

TEST_F(ReportPage, AKeyOfNoSampleKeepsTheFixedRowsAndZeroCounts) {
    // Another sample with every header part exists, so the zero counts and the empty heading and
    // header show that none of its data reaches a page for an unknown key.
    FullSample();
    EXPECT_EQ(host.RunBatch("TESTDB00XXXXXXXX"), ExpectedPage({std::nullopt, {}, Statistics(0, 0, 0, 0), {}, {}}));
}

TEST_F(ReportPage, TheFullSampleHeader) {
    const std::string sample = FullSample();
    // With no occurrences every count is zero and both columns stay empty.
    EXPECT_EQ(host.RunBatch(sample), ExpectedPage({"6117/232 (QQQ)", FullHeader(), Statistics(0, 0, 0, 0), {}, {}}));
}

// The heading of the page and the grid part of the file name make the same choice.
TEST_F(ReportPage, HeadingAndFileNameFollowTheGridReference) {
    struct Case {
        Text system, spatialRef, reference;
        Text heading;  // nullopt: a NULL part empties the whole line
        std::string fileName;
    };
    // The systems QQQ and QYX build the heading from the spatial reference, as "6117/232 (QQQ)",
    // and keep "(system)" in the file name once the "/" is dropped. Other systems fall back to the
    // reference: its "(QQQ)" or "(QYX)" part, its "/" and its blanks are dropped from the file
    // name, so "W123/4 (QYX) x" gives "W1234x". References such as "9117/232", "X117/232" and
    // "611A" are not taken.
    const Case cases[] = {
        {"QQQ", "6117/232", "x", "6117/232 (QQQ)", "6117232(QQQ)_2013-06-05_"},
        {"QYX", "5914/411", std::nullopt, "5914/411 (QYX)", "5914411(QYX)_2013-06-05_"},
        {"QQQ", std::nullopt, "6117/232", std::nullopt, "2013-06-05_"},
        {"OSGB", "SU123456", "6117/232 (QQQ)", "6117/232 (QQQ)", "6117232_2013-06-05_"},
        {"OSGB", "SU123456", "W123/4 (QYX) x", "W123/4 (QYX) x", "W1234x_2013-06-05_"},
        {std::nullopt, std::nullopt, "w1234", "w1234", "w1234_2013-06-05_"},
        {"OSGB", "SU123456", "9117/232", "", "2013-06-05_"},
        {"OSGB", "SU123456", "X117/232", "", "2013-06-05_"},
        {"OSGB", "SU123456", "611A", "", "2013-06-05_"},
        {"OSGB", "SU123456", std::nullopt, "", "2013-06-05_"},
        // The host's collation compares and replaces without regard to case, and compares
        // without trailing blanks: the SQLite texts do as the T-SQL ones do there.
        {"qqq", "6117/232", "x", "6117/232 (qqq)", "6117232(qqq)_2013-06-05_"},
        {"Qyx", "5914/411", "x", "5914/411 (Qyx)", "5914411(Qyx)_2013-06-05_"},
        {"QQQ ", "6117/232", "x", "6117/232 (QQQ )", "6117232(QQQ)_2013-06-05_"},
        {"OSGB", "SU123456", "5425/432 (qqq)", "5425/432 (qqq)", "5425432_2013-06-05_"},
        {"OSGB", "SU123456", "W123(qYx)(Qqq)", "W123(qYx)(Qqq)", "W123_2013-06-05_"},
        {"OSGB", "SU123456", "5425/432 (QQ)", "5425/432 (QQ)", "5425432(QQ)_2013-06-05_"},
        {" QQQ", "6117/232", "6117/232", "6117/232", "6117232_2013-06-05_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        SampleFields given;
        given.spatialRefSystem = c.system;
        given.spatialRef = c.spatialRef;
        given.reference = c.reference;
        const std::string sample = PlainSample(given);
        // A NULL part leaves the whole heading row empty. A reference that is not taken still
        // gives the row "  <h1></h1>" with nothing between the tags.
        EXPECT_EQ(host.RunBatch(sample).at(11), c.heading ? "  <h1>" + *c.heading + "</h1>" : "");
        // "QQQ " with a trailing blank keeps the blank in the heading but not in the file name. "
        // QQQ" with a leading blank is not taken as the system at all and falls back to the
        // reference.
        EXPECT_EQ(GetReportFileName(sample), c.fileName);
    }
}

TEST_F(ReportPage, DateAndPlaceLine) {
    struct Case {
        Text own, preferred;
        std::vector<std::string> areas;
        std::string line;
    };
    // A blank own name counts as missing. An own name that equals the preferred one except for
    // trailing blanks is shown alone, blanks included. Two different names give "preferred (own)".
    // The areas follow in parentheses joined by ", ", with Darmstadt first although Hessen was
    // added first.
    const Case cases[] = {
        {std::nullopt, "Großer Woog", {}, "    <p>05.06.2013 - Großer Woog</p>"},
        {"   ", "Großer Woog", {"Darmstadt"}, "    <p>05.06.2013 - Großer Woog (Darmstadt)</p>"},
        {"Wiese", std::nullopt, {}, "    <p>05.06.2013 - Wiese</p>"},
        {"Großer Woog  ", "Großer Woog", {}, "    <p>05.06.2013 - Großer Woog  </p>"},
        {"Wiese", "Großer Woog", {"Hessen", "Darmstadt"},
         "    <p>05.06.2013 - Großer Woog (Wiese) (Darmstadt, Hessen)</p>"},
        {std::nullopt, std::nullopt, {}, ""},  // no place at all: the whole line is NULL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SampleFields given;
        given.locationName = c.own;
        given.preferredLocationName = c.preferred;
        const std::string sample = PlainSample(given);
        for (const auto& area : c.areas)
            host.AddAdminArea(sample, area);
        // The date and place row is the first row after the "<br />" row.
        EXPECT_EQ(HeaderLine(sample, 1), c.line);
    }
}

TEST_F(ReportPage, CoordinatesLineWithFiveDecimalsAndTheTwoMeasurements) {
    struct Measurement {
        // The default unit prints as " m". The unit "BFNSYS0000000011" prints as " Code" instead,
        // as the fourth case shows.
        std::string qualifier, data, unit = "NBNSYS0000000001";
    };
    struct Case {
        std::optional<double> lat, lon;
        std::vector<Measurement> measurements;
        std::string line;  // "" with failed: the run fails
        bool failed = false;
    };
    // Latitude and longitude are rounded to five decimals: 49.876545001 gives 49.87655, -9.999994
    // gives -9.99999, and -0.000001 gives 0.00000 without a sign. The same altitude given twice is
    // shown once. Two different altitudes, or two user altitudes that differ only in unit, make
    // the run throw.
    const Case cases[] = {
        {49.876545001, 8.5, {}, "    <p>WGS84: 49.87655N, 8.50000E (6117/232 QQQ); k.A.; USR k.A.</p>"},
        {-9.999994, 99.999994, {{kAltitude, "144"}, {kUserAltitude, "150"}},
         "    <p>WGS84: -9.99999N, 99.99999E (6117/232 QQQ); 144 m; USR 150 m</p>"},
        {-0.000001, 0.0, {{kAltitude, "144"}, {kAltitude, "144"}},
         "    <p>WGS84: 0.00000N, 0.00000E (6117/232 QQQ); 144 m; USR k.A.</p>"},
        {49.9, 8.5, {{kUserAltitude, "150", "BFNSYS0000000011"}},
         "    <p>WGS84: 49.90000N, 8.50000E (6117/232 QQQ); k.A.; USR 150 Code</p>"},
        {std::nullopt, 8.5, {}, ""},  // NULL latitude: the whole line is NULL
        {99.999996, 8.5, {}, "", true},
        {49.9, -10.0, {}, "", true},
        {49.9, 1000.0, {}, "", true},
        {49.9, 8.5, {{kAltitude, "144"}, {kAltitude, "145"}}, "", true},
        {49.9, 8.5, {{kUserAltitude, "150"}, {kUserAltitude, "150", "BFNSYS0000000011"}}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SampleFields given;
        given.lat = c.lat;
        given.lon = c.lon;
        const std::string sample = PlainSample(given);
        for (const auto& m : c.measurements)
            host.AddMeasurement(sample, m.qualifier, m.data, m.unit);
        // The run also throws for a latitude of 99.999996, which is 100.00000 at five decimals,
        // and for the longitudes -10.0 and 1000.0. HeaderLine is not called for these cases, since
        // its own RunBatch would throw outside EXPECT_THROW.
        if (c.failed)
            EXPECT_THROW(host.RunBatch(sample), db::DatabaseError);
        else
            EXPECT_EQ(HeaderLine(sample, 3), c.line);
    }
}

TEST_F(ReportPage, CommentsAreCutTo2000CharactersAndAMissingCommentLeavesAnEmptyLine) {
    // 1990 "x" plus the ten characters up to "<>" make exactly 2000 characters, so the cut drops
    // the "&" and every "y". The umlauts, "ß" and "€" take several bytes each in UTF-8, so the
    // limit counts characters, not bytes.
    const std::string longText = std::string(1990, 'x') + "äöüßÄÖÜ€<>&" + std::string(600, 'y');
    const std::string cut = std::string(1990, 'x') + "äöüßÄÖÜ€<>";
    // An RTF comment is reduced to its plain text, with \'e4 shown as "ä".
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Kommentar im Gel\\'e4nde\\par}";

    SampleFields given;
    given.comment = longText;
    const std::string sample = PlainSample(given);
    host.AddOccurrence(sample, Occurrence(host.AddTaxon("Carex acuta", "L.")).Comment(longText));
    host.AddOccurrence(sample, Occurrence(host.AddTaxon("Dactylis glomerata", "L.")).Comment(rtf));
    const auto page = host.RunBatch(sample);
    // With two occurrences each column holds one row. Index 17 is the sample's comment row, 23 the
    // left occurrence and 26 the right one.
    EXPECT_EQ(page.at(17), "    <p class=\"bsr\">" + cut + "</p>");
    EXPECT_EQ(page.at(23), OccurrenceLine("<i>Carex acuta</i> L., I, Sichtnachweis (" + cut + ")"));
    EXPECT_EQ(page.at(26), OccurrenceLine("<i>Dactylis glomerata</i> L., I, Sichtnachweis (Kommentar im Gelände)"));

    const std::string withoutComment = PlainSample();
    // A sample without a comment leaves its comment row empty, so the later rows keep their
    // indexes.
    EXPECT_EQ(host.RunBatch(withoutComment).at(17), "");
}

TEST_F(ReportPage, ALineOver8000CharactersFailsTheRun) {
    SampleFields given;
    given.preferredLocationName = "Woog";
    const std::string sample = PlainSample(given);
    // "    <p>05.06.2013 - Woog (" + 128 names of 60 characters and one of 33, ", " between + ")</p>"
    for (int i = 0; i < 128; ++i)
        host.AddAdminArea(sample, std::string(56, 'a') + std::to_string(1000 + i));
    // Each name above is 56 "a" plus a four-digit number, 60 characters. The fixed start is 26
    // characters and ")</p>" is 5, so 26 + 128 × 60 + 33 + 128 × 2 + 5 = 8000.
    host.AddAdminArea(sample, std::string(33, 'b'));
    EXPECT_EQ(HeaderLine(sample, 1).size(), 8000u);
    // One more name adds ", c", three characters, which takes the row to 8003 and makes the run
    // throw DatabaseError.
    host.AddAdminArea(sample, "c");
    EXPECT_THROW(host.RunBatch(sample), db::DatabaseError);
}

TEST_F(ReportPage, AMissingHostFunctionFailsTheRun) {
    const std::string sample = FullSample();
    // The database without the host's module: its functions do not exist.
    const auto bare = db::OpenConnection("Provider=SQLite;Data Source=" + host.path());
    // The batch is run straight on that connection, and the query throws DatabaseError instead of
    // giving a page.
    EXPECT_THROW(bare->QueryKeyColumn(ReportBatch(db::Dialect::SQLite, 0), sample), db::DatabaseError);
}

// Runs the batch on a connection of its own whose status function gives NULL for one
// occurrence, as the host's may.
std::vector<std::string> RunWithNullStatus(const std::string& path, const std::string& sample,
                                           const std::string& nullOccurrence) {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    // The handle is owned at once, so it is closed on every return from this function, early or
    // not.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    // Extension loading through the C API must be switched on first, or sqlite3_load_extension
    // refuses.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    EXPECT_EQ(sqlite3_load_extension(raw, hostdb::HostExtensionPath().c_str(), nullptr, nullptr), SQLITE_OK);
    // This stands in for the host's status function. The user data holds the one occurrence key
    // that gets NULL; every other key, and a NULL key, gets "I" as static text.
    const auto status = [](sqlite3_context* context, int, sqlite3_value** argv) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const auto* nullKey = static_cast<const std::string*>(sqlite3_user_data(context));
        if (key != nullptr && *nullKey == key)
            sqlite3_result_null(context);
        else
            sqlite3_result_text(context, "I", -1, SQLITE_STATIC);
    };
    // It always sets an error, so any batch statement that calls RAISE_ERROR fails its step.
    const auto raise = [](sqlite3_context* context, int, sqlite3_value**) {
        sqlite3_result_error(context, "raised", -1);
    };
    // Both functions are registered after the extension is loaded, so they take the place of any
    // the extension made with the same name and argument count.
    sqlite3_create_function_v2(raw, "RAISE_ERROR", 1, SQLITE_UTF8, nullptr, raise, nullptr, nullptr, nullptr);
    // The key string is passed as user data without a copy, so it must outlive the connection. The
    // unique_ptr closes the connection on return, while the caller's string is still alive. The
    // const_cast is there only because the API takes a void pointer.
    sqlite3_create_function_v2(raw, "ufn_DeZGetFlorStatusData", 1, SQLITE_UTF8,
                               const_cast<std::string*>(&nullOccurrence), status, nullptr, nullptr, nullptr);
    const std::string batch = ReportBatch(db::Dialect::SQLite, 0);
    std::vector<std::string> lines;
    bool read = false;
    // The batch holds several statements. Each prepare compiles one statement and moves tail past
    // it; a null statement means only blanks or comments were left.
    for (const char* tail = batch.c_str(); *tail != '\0';) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(raw, tail, -1, &statement, &tail), SQLITE_OK) << sqlite3_errmsg(raw);
        if (statement == nullptr)
            break;
        // Every statement gets the sample bound to :keyvalue. Where a statement has no such
        // parameter the index is 0, and the bind fails without effect.
        sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, ":keyvalue"), sample.c_str(), -1,
                          SQLITE_TRANSIENT);
        // The first statement with result columns supplies the page rows. Later statements are
        // stepped only for their effects.
        const bool rows = !read && sqlite3_column_count(statement) > 0;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            if (rows) {
                const auto* text = sqlite3_column_text(statement, 0);
                // A NULL row becomes "", as the page tests expect of a NULL line.
                lines.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            }
        }
        // Stepping ends on SQLITE_DONE unless a statement failed, for example by calling
        // RAISE_ERROR. The failure is recorded and the next statement still runs.
        EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(raw);
        read = read || rows;
        sqlite3_finalize(statement);
    }
    return lines;
}

TEST_F(ReportPage, ANullPartEmptiesItsOwnLineOnly) {
    const std::string sample = PlainSample();
    const std::string item = host.AddTaxon("Carex acuta", "L.");
    host.AddOccurrence(sample, Occurrence(item));
    const std::string nullStatus = host.AddOccurrence(sample, Occurrence(item).Comment("ohne Status"));
    host.AddOccurrence(sample, Occurrence(item));

    // There are three occurrences of one taxon, and the second one has a NULL status.
    const auto page = RunWithNullStatus(host.path(), sample, nullStatus);
    // The NULL status empties only that occurrence's row. The page keeps its 34 rows and the other
    // two occurrence rows are whole.
    ASSERT_EQ(page.size(), 34u);
    // Equal names come in any order: compare the five rows of the two columns as a set.
    std::vector<std::string> columns(page.begin() + 23, page.begin() + 28);
    std::vector<std::string> expected = {"", "    </div>", "    <div id=\"ColumnRight\">",
                                         OccurrenceLine("<i>Carex acuta</i> L., I, Sichtnachweis"),
                                         OccurrenceLine("<i>Carex acuta</i> L., I, Sichtnachweis")};
    std::sort(columns.begin(), columns.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(columns, expected);
    // After the set compare, this pins the column break: the empty row still counts as one of the
    // two left rows, so "</div>" stays at index 25.
    EXPECT_EQ(page.at(25), "    </div>");
}

}  // namespace
}  // namespace tamsel::report::test
