// The host database's own SQL functions and view, through SQL as the report batch calls them,
// and from the sqlite3 shell.
#include "host_fixture.h"

#include "host/hostdb/host_keys.h"
#include "host/hostdb/rtf_text.h"
#include "host/hostdb/vague_date.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace tamsel {
namespace {

using test::HostFixture;

// Converts a civil date to the day count the functions take, so the cases below can be written as
// dates.
long long Day(int y, int m, int d) { return hostdb::DayNumberFromDate({y, m, d}); }

// From 1899-12-30 to 1900-01-01 is 2 days, and the 100 years to 2000-01-01 add 36524 days (24 leap
// days, 1900 having none), giving 36526. The inverse conversion must map that count back to
// 2000-01-01.
TEST(VagueDates, DayNumbersCountFrom30December1899) {
    EXPECT_EQ(Day(1899, 12, 30), 0);
    EXPECT_EQ(Day(2000, 1, 1), 36526);
    const hostdb::CivilDate date = hostdb::DateFromDayNumber(36526);
    EXPECT_EQ(date.year, 2000);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 1);
}

// The bare schema is enough here, because the function works only on its three arguments.
TEST(VagueDates, GermanDisplayOfEveryType) {
    HostFixture host(false);
    const auto connection = host.Open();
    struct Case {
        std::string start, end, type;
        std::string shown;  // "NULL" for NULL
    };
    // Turns a day number into the decimal text that is spliced into the SQL.
    const auto n = [](long long day) { return std::to_string(day); };
    // Start and end are SQL literal text, so NULL can be passed as the bare keyword. P from
    // December to February spans two years and shows both (1987/88). Year 9999 marks a date
    // without a year, so M and S show no year. Lowercase 'd' is treated like 'D'. For the int64
    // extremes, the minimum start gives NULL, while Y- ignores even the maximum end.
    const Case cases[] = {
        {n(Day(2013, 6, 5)), n(Day(2013, 6, 5)), "D", "05.06.2013"},
        {n(Day(2015, 7, 14)), n(Day(2015, 7, 16)), "DD", "14.07.2015 - 16.07.2015"},
        {n(Day(2013, 3, 1)), n(Day(2013, 3, 31)), "O", "März 2013"},
        {n(Day(2013, 6, 1)), n(Day(2013, 8, 31)), "OO", "Juni 2013 - August 2013"},
        {n(Day(1987, 6, 1)), n(Day(1987, 8, 31)), "P", "Sommer 1987"},
        {n(Day(1987, 12, 1)), n(Day(1988, 2, 29)), "P", "Winter 1987/88"},
        {n(Day(2018, 1, 1)), n(Day(2018, 12, 31)), "Y", "2018"},
        {n(Day(1990, 1, 1)), n(Day(1995, 12, 31)), "YY", "1990 - 1995"},
        {n(Day(1987, 1, 1)), "NULL", "Y-", "ab 1987"},
        {"NULL", n(Day(1987, 12, 31)), "-Y", "bis 1987"},
        {n(Day(9999, 5, 1)), n(Day(9999, 5, 31)), "M", "Mai"},
        {n(Day(9999, 9, 1)), n(Day(9999, 11, 30)), "S", "Herbst"},
        {"NULL", "NULL", "U", "unbekannt"},
        {n(Day(1801, 1, 1)), n(Day(1900, 12, 31)), "C", "19. Jh."},
        {n(Day(1801, 1, 1)), n(Day(2000, 12, 31)), "CC", "19. Jh. - 20. Jh."},
        {n(Day(1801, 1, 1)), "NULL", "C-", "ab 19. Jh."},
        {"NULL", n(Day(1900, 12, 31)), "-C", "bis 19. Jh."},
        {n(Day(2013, 6, 5)), n(Day(2013, 6, 5)), "d", "05.06.2013"},
        // A bound the type needs is missing, or the type is unknown or NULL.
        {"NULL", n(Day(2013, 6, 5)), "D", "NULL"},
        {n(Day(2013, 6, 5)), n(Day(2013, 6, 5)), "X", "NULL"},
        {n(Day(2013, 6, 5)), n(Day(2013, 6, 5)), "NULL", "NULL"},
        // A day number beyond 1 January 0001 to 31 December 9999 is no date.
        {n(Day(1, 1, 1)), n(Day(9999, 12, 31)), "DD", "01.01.1 - 31.12.9999"},
        {n(Day(2013, 6, 5)), "8070450532247961033", "DD", "NULL"},
        {"-9223372036854775808", "NULL", "Y-", "NULL"},
        {n(Day(1987, 1, 1)), "9223372036854775807", "Y-", "ab 1987"},
        {n(Day(1, 1, 1) - 1), n(Day(2013, 6, 5)), "D", "NULL"},
    };
    for (const Case& c : cases) {
        // The type is quoted as a SQL string unless it is NULL, which must reach the function as
        // SQL NULL and not as the text 'NULL'.
        const std::string type = c.type == "NULL" ? "NULL" : "'" + c.type + "'";
        const db::Field shown = connection->QueryFirstRow(
            "SELECT ufn_DeZReturnVagueDateDe(" + c.start + ", " + c.end + ", " + type + ")")[0];
        // A NULL result is compared as the text NULL, matching how the cases spell it.
        EXPECT_EQ(shown.IsNull() ? "NULL" : shown.Text(), c.shown) << c.start << " " << c.end << " " << c.type;
    }
}

// Month and day come back as two-digit text. An unknown part letter, a NULL day, 'Y' of a
// year-9999 date, INT64 max, and the day after 31 December 9999 all give NULL.
TEST(VagueDates, DateParts) {
    HostFixture host(false);
    const auto connection = host.Open();
    const std::string day = std::to_string(Day(2013, 6, 5));
    const db::Row row = connection->QueryFirstRow(
        "SELECT ufn_DeZGetVagueDatePart(" + day + ", 'Y'), ufn_DeZGetVagueDatePart(" + day + ", 'M'), "
        "ufn_DeZGetVagueDatePart(" + day + ", 'D'), ufn_DeZGetVagueDatePart(NULL, 'Y'), "
        "ufn_DeZGetVagueDatePart(" + day + ", 'Q'), ufn_DeZGetVagueDatePart(" + std::to_string(Day(9999, 5, 1)) +
        ", 'Y'), ufn_DeZGetVagueDatePart(9223372036854775807, 'Y'), ufn_DeZGetVagueDatePart(" +
        std::to_string(Day(9999, 12, 31) + 1) + ", 'M')");
    EXPECT_EQ(row[0].Text(), "2013");
    EXPECT_EQ(row[1].Text(), "06");
    EXPECT_EQ(row[2].Text(), "05");
    EXPECT_TRUE(row[3].IsNull());
    EXPECT_TRUE(row[4].IsNull());
    EXPECT_TRUE(row[5].IsNull()) << "a date without a year has no year";
    EXPECT_TRUE(row[6].IsNull()) << "beyond the calendar";
    EXPECT_TRUE(row[7].IsNull()) << "beyond the calendar";
}

TEST(RtfToPlaintext, PlainTextOfSimpleRtf) {
    struct Case {
        std::string rtf;
        std::string text;
    };
    const Case cases[] = {
        {R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fnil\fcharset0 Arial;}}\viewkind4\uc1\pard\f0\fs20 Zahlreiche Arnika-Bl\'fcten.\par })",
         "Zahlreiche Arnika-Blüten."},
        {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red255\green0\blue0;}\pard Erste Zeile\par Zweite \b fett\b0  Zeile\par\par })",
         "Erste Zeile\r\nZweite fett Zeile"},
        {R"({\rtf1\ansi\uc1 Stra\u223?e und {\*\generator Riched20;}Gr\'fc\'dfe \{x\} a\\b\tab c})",
         "Straße und Grüße {x} a\\b\tc"},
        {R"({\rtf1\ansi \'80 \'96 \emdash  \ldblquote x\rdblquote })", "€ – — “x”"},
        {"{\\rtf1\\ansi   \\par  \\par }", ""},
        // Beyond the BMP: a surrogate pair is one character; a lone surrogate, or a code
        // beyond Unicode, is the replacement character.
        {R"({\rtf1\uc1 K\u-10179?\u-9186?fer})", "K\U0001F41Efer"},
        {R"({\rtf1\uc1 a\u-10179?b\u-8704?c\u9999999?d\u-10179?})", "a\uFFFDb\uFFFDc\uFFFDd\uFFFD"},
        // A fallback character in UTF-8 is passed over whole.
        {"{\\rtf1\\uc1 Gr\\u252\xC3\xBC\\u223\xC3\x9F\x65}", "Grüße"},
        // So is a character in UTF-8 after a backslash, an unknown control symbol.
        {"{\\rtf1 a\\\xC3\xA7\x62}", "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hostdb::RtfToPlainText(c.rtf), c.text) << c.rtf;

    // Through SQL, NULL stays NULL. Text that does not begin with {\rtf1, matched case-sensitively
    // so that {\RTF1 is left alone, comes back unchanged, and so does the empty string.
    HostFixture host(false);
    const auto connection = host.Open();
    const db::Row row = connection->QueryFirstRow(
        "SELECT ufn_RtfToPlaintext('{\\rtf1 {\\fonttbl{\\f0 Arial;}} Wiese \\par }'), ufn_RtfToPlaintext(NULL), "
        "ufn_RtfToPlaintext('  Wiese, nicht RTF  '), ufn_RtfToPlaintext('{\\RTF1 x}'), ufn_RtfToPlaintext('')");
    EXPECT_EQ(row[0].Text(), "Wiese");
    EXPECT_TRUE(row[1].IsNull());
    EXPECT_EQ(row[2].Text(), "  Wiese, nicht RTF  ") << "not RTF: unchanged";
    EXPECT_EQ(row[3].Text(), "{\\RTF1 x}");
    EXPECT_EQ(row[4].Text(), "");
}

// Format 0 gives the italic name with its authority. Format 1 gives it with the German name in
// parentheses, or alone when there is none. An unknown key gives NULL.
TEST(HostFunctions, NamesStatusAreasAndRecorders) {
    HostFixture host;
    const auto connection = host.Open();
    const auto value = [&](const std::string& sql) {
        const db::Field field = connection->QueryFirstRow(sql)[0];
        return field.IsNull() ? std::string("NULL") : field.Text();
    };
    // Two formats of a taxon name.
    EXPECT_EQ(value("SELECT ufn_DeZReturnFormattedSpeciesNameFlora('BFNTAX0000000108', 0)"),
              "<i>Gentianella germanica</i> (Willd.) Börner");
    EXPECT_EQ(value("SELECT ufn_DeZReturnFormattedSpeciesNameFlora('BFNTAX0000000108', 1)"),
              "<i>Gentianella germanica</i> (Deutscher Fransenenzian)");
    EXPECT_EQ(value("SELECT ufn_DeZReturnFormattedSpeciesNameFlora('BFNTAX0000000115', 1)"),
              "<i>Sanguisorba officinalis</i> (Großer Wiesenknopf)");
    EXPECT_EQ(value("SELECT ufn_DeZReturnFormattedSpeciesNameFlora('BFNTAX0000000117', 1)"),
              "<i>Anemone pulsatilla</i>") << "no German name";
    EXPECT_EQ(value("SELECT ufn_DeZReturnFormattedSpeciesNameFlora('NOSUCHITEM000000', 0)"), "NULL");

    EXPECT_EQ(value("SELECT ufn_DeZGetFlorStatusData('TAMSEL0000000010')"), "Neophyt");
    connection->Execute("DELETE FROM TAXON_OCCURRENCE_DATA WHERE TAXON_OCCURRENCE_KEY = 'TAMSEL0000000010'");
    // With the occurrence's data row gone, the status is an empty string. An occurrence key that
    // does not exist at all gives NULL.
    EXPECT_EQ(value("SELECT ufn_DeZGetFlorStatusData('TAMSEL0000000010')"), "");
    EXPECT_EQ(value("SELECT ufn_DeZGetFlorStatusData('NOSUCHOCCURRENCE')"), "NULL");

    EXPECT_EQ(value("SELECT ufn_GetSampleAdminAreas('TAMSEL0000000001')"), "Fladungen, Landkreis Rhön-Grabfeld");
    EXPECT_EQ(value("SELECT ufn_GetSampleAdminAreas('TAMSEL0000000002')"), "");
    // The separator between area names comes from the DBListSep setting, and a change shows in the
    // next call.
    connection->Execute("UPDATE SETTING SET DATA = ' / ' WHERE NAME = 'DBListSep'");
    EXPECT_EQ(value("SELECT ufn_GetSampleAdminAreas('TAMSEL0000000001')"), "Fladungen / Landkreis Rhön-Grabfeld");

    // Recorder names are joined with ';' and no space. A sample with no recorders gives the empty
    // string, not NULL.
    EXPECT_EQ(value("SELECT FormatEventRecorders('TAMSEL0000000001')"), "Hans Müller;Petra Schäfer");
    EXPECT_EQ(value("SELECT FormatEventRecorders('TAMSEL0000000004')"), "A.-L. Groß;Jürgen Weiß");
    EXPECT_EQ(value("SELECT FormatEventRecorders('NOSUCHSAMPLE0000')"), "");
}

// The view's 17 columns are checked by position, not by name, so reordering its SELECT list would
// break this test.
TEST(HostFunctions, SampleDetailsKeepTheProceduresColumnOrder) {
    HostFixture host;
    const auto connection = host.Open();
    const db::Row row =
        connection->QueryFirstRow("select * from usp_SampleDetails_Get where Sample_Key = 'TAMSEL0000000003'");
    ASSERT_EQ(row.size(), 17u);
    const char* expected[] = {"TAMSEL0000000003", "TAMSEL0000000003", "Rotes Moor", "Rotes Moor"};
    EXPECT_EQ(row[0].Text(), expected[0]);
    EXPECT_EQ(row[1].Text(), expected[1]);
    EXPECT_EQ(row[2].Text(), expected[2]);
    EXPECT_EQ(row[3].Text(), expected[3]);
    // Dates are day numbers: 1 to 30 June 2013, read with the type O from the next column.
    EXPECT_EQ(row[4].AsInteger(), Day(2013, 6, 1));
    EXPECT_EQ(row[5].AsInteger(), Day(2013, 6, 30));
    EXPECT_EQ(row[6].Text(), "O");
    EXPECT_EQ(row[7].Text(), "50.4553N, 9.9952E");
    EXPECT_EQ(row[8].Text(), "LTLN");
    EXPECT_TRUE(row[9].IsNull());
    EXPECT_EQ(row[10].AsDouble(), 50.4553);
    EXPECT_EQ(row[11].AsDouble(), 9.9952);
    EXPECT_EQ(row[12].Text(), "Kartierung");
    EXPECT_EQ(row[13].Text(), "NBNSYS0000000002");
    EXPECT_EQ(row[14].Text(), "5525/244 (QQQ)");
    EXPECT_TRUE(row[15].IsNull());
    EXPECT_EQ(row[16].Text(), "TAMSEL00");
    // A location without a preferred name gives NULL.
    connection->Execute("UPDATE LOCATION_NAME SET PREFERRED = 0 WHERE LOCATION_KEY = 'TAMSEL0000000003'");
    EXPECT_TRUE(connection->QueryFirstRow("select * from usp_SampleDetails_Get where Sample_Key = 'TAMSEL0000000003'")[2]
                    .IsNull());
}

// The digits are 0-9 then A-Z, with carries as in decimal: 0000000Z becomes 00000010. Lowercase is
// accepted and the result is uppercase. A counter must be exactly 8 characters of that alphabet,
// and ZZZZZZZZ has no successor, so these throw.
TEST(HostKeys, CounterInBase36) {
    const std::pair<const char*, const char*> cases[] = {
        {"00000000", "00000001"}, {"00000009", "0000000A"}, {"0000000Z", "00000010"},
        {"0000ZZZZ", "00010000"}, {"0000000a", "0000000B"}, {"ZZZZZZZY", "ZZZZZZZZ"},
    };
    for (const auto& [counter, next] : cases)
        EXPECT_EQ(hostdb::NextKeyCounter(counter), next) << counter;
    for (const char* bad : {"ZZZZZZZZ", "0000000", "000000001", "0000-000"})
        EXPECT_THROW(hostdb::NextKeyCounter(bad), db::DatabaseError) << bad;
}

// A key is the 8-character SiteID followed by the 8-character counter. Table names are matched
// without regard to case, so sample_data and SAMPLE_DATA share one counter, while each other table
// counts on its own.
TEST(HostKeys, NewKeysFollowTheSiteIdAndSkipTakenKeys) {
    HostFixture host(false);
    const auto connection = host.Open();
    EXPECT_EQ(hostdb::MakeNewKey(*connection, "sample_data"), "TAMSEL0000000001");
    EXPECT_EQ(hostdb::MakeNewKey(*connection, "SAMPLE_DATA"), "TAMSEL0000000002");
    EXPECT_EQ(hostdb::MakeNewKey(*connection, "sample_admin_areas"), "TAMSEL0000000001");
    connection->Execute("UPDATE LAST_KEY SET LAST_KEY_TEXT = '0000000Y' WHERE TABLE_NAME = 'SAMPLE_DATA'");
    // From counter 0000000Y, the next is Z, and the call after that carries to 10.
    EXPECT_EQ(hostdb::MakeNewKey(*connection, "sample_data"), "TAMSEL000000000Z");
    EXPECT_EQ(hostdb::MakeNewKey(*connection, "sample_data"), "TAMSEL0000000010");
    // A key that a row holds already is passed over.
    EXPECT_EQ(hostdb::MakeNewKey(*connection, "record_type"), "TAMSEL0000000001");
    connection->Execute("UPDATE SETTING SET DATA = 'NBNSYS00' WHERE NAME = 'SiteID'");
    // record_type's counter stood at 1 after the first call. Under the new SiteID, keys 2 to 4 are
    // passed over as taken, so 5 is returned.
    EXPECT_EQ(hostdb::MakeNewKey(*connection, "record_type"), "NBNSYS0000000005");
    EXPECT_THROW(hostdb::MakeNewKey(*connection, "no_such_table"), db::DatabaseError);
    EXPECT_THROW(hostdb::MakeNewKey(*connection, "x'; DROP TABLE sample; --"), db::DatabaseError);
    // A count of 0 shows the sample table still exists. The query would throw if the injected DROP
    // had run.
    EXPECT_EQ(host.Value("SELECT count(*) FROM sample"), "0");
}

// The functions are the database's own: the sqlite3 shell loads them from the module.
// GCC names an AddressSanitizer build with a macro, clang with a feature.
#if defined(__SANITIZE_ADDRESS__)
#define TAMSEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMSEL_ADDRESS_SANITIZER 1
#endif
#endif

// A script is written that loads the extension and calls every function on demo rows. It is fed to
// sqlite3 in batch mode, and the whole output is compared, so a load error would show up in the
// text.
TEST(HostFunctions, WorkFromTheSqliteShell) {
#ifdef TAMSEL_ADDRESS_SANITIZER
    // An instrumented extension cannot load into the uninstrumented shell; the plain build runs this.
    GTEST_SKIP() << "the sqlite3 shell cannot load an AddressSanitizer build of the extension";
#endif
    HostFixture host;
    const std::string script = host.dir().str() + "/script.sql";
    test::WriteFile(script,
                    ".load " + hostdb::HostExtensionPath() +
                        "\n"
                        "SELECT ufn_DeZReturnVagueDateDe(VAGUE_DATE_START, VAGUE_DATE_END, VAGUE_DATE_TYPE) || '|' ||\n"
                        "  ufn_GetSampleAdminAreas(SAMPLE_KEY) || '|' || FormatEventRecorders(SAMPLE_KEY) || '|' ||\n"
                        "  ufn_DeZGetVagueDatePart(VAGUE_DATE_END, 'M')\n"
                        "  FROM sample WHERE sample_key = 'TAMSEL0000000001';\n"
                        "SELECT ufn_RtfToPlaintext(COMMENT) FROM sample WHERE sample_key = 'TAMSEL0000000002';\n");
    // The shell reads the script from stdin, and 2>&1 brings its error messages into the compared
    // output.
    const std::string command = "sqlite3 -batch '" + host.path() + "' < '" + script + "' 2>&1";
    // pclose is the deleter, so the pipe is closed and the shell waited for even when ASSERT_TRUE
    // or a failure returns early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string output;
    char buffer[256];
    // A line longer than the buffer arrives in pieces, and joining them leaves the output
    // unchanged.
    while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr)
        output += buffer;
    // The comment's \par comes through as CRLF inside the value, followed by the shell's own LF.
    EXPECT_EQ(output,
              "05.06.2013|Fladungen, Landkreis Rhön-Grabfeld|Hans Müller;Petra Schäfer|06\n"
              "Bergwiese am Westhang, beweidet.\r\nZahlreiche Arnika-Blüten.\n");
}

}  // namespace
}  // namespace tamsel
