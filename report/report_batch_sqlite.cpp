// The report batch for the embedded SQLite host database. It gives the page the host's
// SQL Server batch gives, line for line, and fails where that one fails:
//  - SQLite has no variables: the key and the four counts live in a one-row work table;
//  - the host's char(16) key variable keeps the first 16 characters of the key;
//  - a line over 8000 characters breaks the work table's CHECK, as the varchar(8000) column;
//  - a measurement with two distinct texts, or a coordinate text over 8 characters, raises
//    an error through the data layer's error function, as the scalar subquery and the
//    varchar(8) conversion do on the server;
//  - a host function missing from the database fails the run ("no such function");
//  - the host's collation compares without regard to case and sorts a letter with a
//    diacritic beside its base letter (Ä beside A, ß as ss); the place names compare
//    without regard to ASCII case, the names of the list sort on a key made by HostSortKeyUpdates;
//  - both work tables are dropped first as well, so a run left unfinished on the same
//    connection does not spoil the next one.
#include "report/report_batch_text.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace tamsel::report::detail {

namespace {

// The letters of Windows-1252 with diacritics and ligatures, and what they sort as.
constexpr std::pair<std::string_view, std::string_view> kSortLetters[] = {
    {"À", "a"}, {"Á", "a"}, {"Â", "a"}, {"Ã", "a"}, {"Ä", "a"}, {"Å", "a"}, {"à", "a"}, {"á", "a"},
    {"â", "a"}, {"ã", "a"}, {"ä", "a"}, {"å", "a"}, {"Æ", "ae"}, {"æ", "ae"}, {"Ç", "c"}, {"ç", "c"},
    {"È", "e"}, {"É", "e"}, {"Ê", "e"}, {"Ë", "e"}, {"è", "e"}, {"é", "e"}, {"ê", "e"}, {"ë", "e"},
    {"Ì", "i"}, {"Í", "i"}, {"Î", "i"}, {"Ï", "i"}, {"ì", "i"}, {"í", "i"}, {"î", "i"}, {"ï", "i"},
    {"Ð", "d"}, {"ð", "d"}, {"Ñ", "n"}, {"ñ", "n"}, {"Ò", "o"}, {"Ó", "o"}, {"Ô", "o"}, {"Õ", "o"},
    {"Ö", "o"}, {"Ø", "o"}, {"ò", "o"}, {"ó", "o"}, {"ô", "o"}, {"õ", "o"}, {"ö", "o"}, {"ø", "o"},
    {"Œ", "oe"}, {"œ", "oe"}, {"Š", "s"}, {"š", "s"}, {"ß", "ss"}, {"Þ", "th"}, {"þ", "th"},
    {"Ù", "u"}, {"Ú", "u"}, {"Û", "u"}, {"Ü", "u"}, {"ù", "u"}, {"ú", "u"}, {"û", "u"}, {"ü", "u"},
    {"Ý", "y"}, {"ý", "y"}, {"ÿ", "y"}, {"Ÿ", "y"}, {"Ž", "z"}, {"ž", "z"},
};

}  // namespace

std::string HostSortKeyUpdates(std::string_view table, std::string_view keyColumn, std::string_view textColumn) {
    // SQLite's parser takes a few dozen nested calls at most: the letters go in rounds.
    constexpr std::size_t kLettersPerRound = 12;
    const std::string head = "UPDATE " + std::string(table) + " SET " + std::string(keyColumn) + " = ";
    std::string statements = head + "lower(" + std::string(textColumn) + ");\n";
    const std::size_t count = std::size(kSortLetters);
    for (std::size_t first = 0; first < count; first += kLettersPerRound) {
        std::string key(keyColumn);
        for (std::size_t i = first; i < std::min(count, first + kLettersPerRound); ++i)
            key = "replace(" + key + ", '" + std::string(kSortLetters[i].first) + "', '" +
                  std::string(kSortLetters[i].second) + "')";
        statements += head + key + ";\n";
    }
    return statements;
}

const std::string_view kReportBatchSQLite = R"SQL(DROP TABLE IF EXISTS temp.REPORT_VARIABLES;
CREATE TEMP TABLE REPORT_VARIABLES (Sample_key TEXT, c1 INTEGER, c2 INTEGER, c3 INTEGER, c4 INTEGER);
INSERT INTO REPORT_VARIABLES (Sample_key) VALUES (substr(:keyvalue, 1, 16));

DROP TABLE IF EXISTS temp.INSERT_SQL;
DROP TABLE IF EXISTS temp.TOC_RESULTS;
CREATE TEMP TABLE INSERT_SQL (ROW INTEGER, SQL TEXT CHECK (length(SQL) <= 8000));

INSERT INTO INSERT_SQL (ROW, SQL) VALUES
  (1001, '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN"'),
  (1002, '       "http://www.w3.org/TR/html4/strict.dtd">'),
  (1003, '<html>'),
  (1004, '<head>'),
  (1005, '<title>Aufnahmeprotokol</title>'),
  (1006, '<link rel="stylesheet" type="text/css" href="protokol.css">'),
  (1104, '</head>'),
  (1105, ''),
  (2001, '<body>'),
  (2002, ''),
  (2003, '<div id="Seite">');

INSERT INTO INSERT_SQL (ROW, SQL)
SELECT 2004, '  <h1>'
  || CASE WHEN rtrim(SPATIAL_REF_SYSTEM, ' ') COLLATE NOCASE IN ('QQQ', 'QYX') THEN SPATIAL_REF || ' (' || SPATIAL_REF_SYSTEM || ')'
          WHEN SAMPLE_REFERENCE GLOB '[Ww0-8][0-9][0-9][0-9]*' THEN SAMPLE_REFERENCE
          ELSE '' END
  || '</h1>'
FROM SAMPLE
WHERE SAMPLE_KEY = (SELECT Sample_key FROM REPORT_VARIABLES);

INSERT INTO INSERT_SQL (ROW, SQL) VALUES
  (2006, '  <div id="Header">'),
  (2007, '    <br />');

INSERT INTO INSERT_SQL (ROW, SQL)
SELECT 2008, '    <p>'
  || rtrim(ufn_DeZReturnVagueDateDe(S.VAGUE_DATE_START, S.VAGUE_DATE_END, S.VAGUE_DATE_TYPE))
  || ' - '
  || CASE WHEN S.LOCATION_NAME IS NULL OR rtrim(S.LOCATION_NAME) = '' THEN LN.ITEM_NAME
          WHEN LN.ITEM_NAME IS NULL THEN S.LOCATION_NAME
          WHEN rtrim(LN.ITEM_NAME) = rtrim(S.LOCATION_NAME) COLLATE NOCASE THEN S.LOCATION_NAME
          ELSE LN.ITEM_NAME || ' (' || S.LOCATION_NAME || ')' END
  || CASE WHEN coalesce(A.AREAS, '') = '' THEN '' ELSE ' (' || A.AREAS || ')' END
  || '</p>'
FROM SAMPLE S
JOIN SURVEY_EVENT SE ON SE.SURVEY_EVENT_KEY = S.SURVEY_EVENT_KEY
JOIN SURVEY SV ON SV.SURVEY_KEY = SE.SURVEY_KEY
LEFT JOIN LOCATION_NAME LN ON LN.LOCATION_KEY = S.LOCATION_KEY AND LN.PREFERRED = 1
JOIN (SELECT ufn_GetSampleAdminAreas(Sample_key) AS AREAS FROM REPORT_VARIABLES) A
WHERE S.SAMPLE_KEY = (SELECT Sample_key FROM REPORT_VARIABLES);

INSERT INTO INSERT_SQL (ROW, SQL)
SELECT 2009, '    <p>' || FormatEventRecorders(S.SAMPLE_KEY) || ', ' || ST.SHORT_NAME || '</p>'
FROM SAMPLE S
JOIN SURVEY_EVENT SE ON SE.SURVEY_EVENT_KEY = S.SURVEY_EVENT_KEY
JOIN SURVEY SV ON SV.SURVEY_KEY = SE.SURVEY_KEY
JOIN SAMPLE_TYPE ST ON ST.SAMPLE_TYPE_KEY = S.SAMPLE_TYPE_KEY
WHERE S.SAMPLE_KEY = (SELECT Sample_key FROM REPORT_VARIABLES);

INSERT INTO INSERT_SQL (ROW, SQL)
SELECT 2010, '    <p>WGS84: '
  || CASE WHEN S.lat IS NULL THEN NULL
            WHEN length(printf('%.5f', round(S.lat, 5))) > 8
            THEN RAISE_ERROR('Arithmetic overflow error converting numeric to data type varchar.')
            ELSE printf('%.5f', round(S.lat, 5)) END || 'N, '
  || CASE WHEN S.long IS NULL THEN NULL
            WHEN length(printf('%.5f', round(S.long, 5))) > 8
            THEN RAISE_ERROR('Arithmetic overflow error converting numeric to data type varchar.')
            ELSE printf('%.5f', round(S.long, 5)) END || 'E ('
  || S.SPATIAL_REF || ' ' || S.SPATIAL_REF_SYSTEM || '); '
  || coalesce((SELECT CASE WHEN count(*) > 1 THEN RAISE_ERROR('Subquery returned more than 1 value.') ELSE max(M.TEXT) END
               FROM (SELECT DISTINCT SD.DATA || ' ' || MU.SHORT_NAME AS TEXT
                     FROM SAMPLE_DATA SD
                     LEFT JOIN MEASUREMENT_UNIT MU ON MU.MEASUREMENT_UNIT_KEY = SD.MEASUREMENT_UNIT_KEY
                     WHERE SD.SAMPLE_KEY = S.SAMPLE_KEY AND SD.MEASUREMENT_QUALIFIER_KEY = 'NBNSYS0000000003') M), 'k.A.')
  || '; USR '
  || coalesce((SELECT CASE WHEN count(*) > 1 THEN RAISE_ERROR('Subquery returned more than 1 value.') ELSE max(M.TEXT) END
               FROM (SELECT DISTINCT SD.DATA || ' ' || MU.SHORT_NAME AS TEXT
                     FROM SAMPLE_DATA SD
                     LEFT JOIN MEASUREMENT_UNIT MU ON MU.MEASUREMENT_UNIT_KEY = SD.MEASUREMENT_UNIT_KEY
                     WHERE SD.SAMPLE_KEY = S.SAMPLE_KEY AND SD.MEASUREMENT_QUALIFIER_KEY = 'BFNSYS0000000099') M), 'k.A.')
  || '</p>'
FROM SAMPLE S
JOIN SURVEY_EVENT SE ON SE.SURVEY_EVENT_KEY = S.SURVEY_EVENT_KEY
JOIN SURVEY SV ON SV.SURVEY_KEY = SE.SURVEY_KEY
JOIN SAMPLE_TYPE ST ON ST.SAMPLE_TYPE_KEY = S.SAMPLE_TYPE_KEY
WHERE S.SAMPLE_KEY = (SELECT Sample_key FROM REPORT_VARIABLES);

INSERT INTO INSERT_SQL (ROW, SQL)
SELECT 2011, '    <p class="bsr">' || substr(ufn_RtfToPlaintext(COMMENT), 1, 2000) || '</p>'
FROM SAMPLE
WHERE SAMPLE_KEY = (SELECT Sample_key FROM REPORT_VARIABLES);

UPDATE REPORT_VARIABLES SET (c1, c2, c3) = (
  SELECT count(DISTINCT TLI.PREFERRED_NAME), count(DISTINCT TDET.TAXON_LIST_ITEM_KEY), count(*)
  FROM TAXON_OCCURRENCE TOC
  JOIN TAXON_DETERMINATION TDET ON TDET.TAXON_OCCURRENCE_KEY = TOC.TAXON_OCCURRENCE_KEY
  JOIN TAXON_LIST_ITEM TLI ON TLI.TAXON_LIST_ITEM_KEY = TDET.TAXON_LIST_ITEM_KEY
  WHERE TOC.SAMPLE_KEY = REPORT_VARIABLES.Sample_key AND TDET.PREFERRED = 1 AND NOT TOC.VERIFIED = 1
    AND TOC.CONFIDENTIAL = 0 AND TOC.ZERO_ABUNDANCE = 0 AND TOC.CHECKED = 1);

UPDATE REPORT_VARIABLES SET c4 = (
  SELECT count(*)
  FROM TAXON_OCCURRENCE TOC
  JOIN TAXON_DETERMINATION TDET ON TDET.TAXON_OCCURRENCE_KEY = TOC.TAXON_OCCURRENCE_KEY
  JOIN TAXON_LIST_ITEM TLI ON TLI.TAXON_LIST_ITEM_KEY = TDET.TAXON_LIST_ITEM_KEY
  WHERE TOC.SAMPLE_KEY = REPORT_VARIABLES.Sample_key AND TDET.PREFERRED = 1 AND TOC.ZERO_ABUNDANCE = 0);

INSERT INTO INSERT_SQL (ROW, SQL)
SELECT 2012, '    <p class="stat">Beobachtungen (dargestellt): ' || c3
  || '; doppelte Taxa: ' || (c3 - c2)
  || '; nicht präferierte Taxa ' || (c2 - c1)
  || '; nicht ausgegeben: ' || (c4 - c3) || '</p>'
FROM REPORT_VARIABLES;
INSERT INTO INSERT_SQL (ROW, SQL) VALUES
  (2013, '  </div>'),
  (2014, '  </div>');

-- The server's right join to the record types keeps exactly the occurrences whose record
-- type exists, as this inner join does.
CREATE TEMP TABLE TOC_RESULTS AS
SELECT ufn_DeZReturnFormattedSpeciesNameFlora(TLI.TAXON_LIST_ITEM_KEY, {FLAG}) AS TAXON_NAME,
       ufn_DeZGetFlorStatusData(TOC.TAXON_OCCURRENCE_KEY) AS STATUS,
       coalesce(substr(ufn_RtfToPlaintext(TOC.COMMENT), 1, 2000), '') AS OCCURRENCE_COMMENT,
       CASE WHEN TOC.RECORD_TYPE_KEY = 'NBNSYS0000000001' THEN '' ELSE RT.SHORT_NAME END AS NACHWEISMETHODE,
       NULL AS SORT_KEY
FROM TAXON_OCCURRENCE TOC
JOIN RECORD_TYPE RT ON RT.RECORD_TYPE_KEY = TOC.RECORD_TYPE_KEY
JOIN TAXON_DETERMINATION TDET ON TDET.TAXON_OCCURRENCE_KEY = TOC.TAXON_OCCURRENCE_KEY
JOIN TAXON_LIST_ITEM TLI ON TLI.TAXON_LIST_ITEM_KEY = TDET.TAXON_LIST_ITEM_KEY
WHERE TOC.SAMPLE_KEY = (SELECT Sample_key FROM REPORT_VARIABLES) AND TDET.PREFERRED = 1 AND NOT TOC.VERIFIED = 1
  AND TOC.CONFIDENTIAL = 0 AND TOC.ZERO_ABUNDANCE = 0 AND TOC.CHECKED = 1;
{NAME_SORT_KEY_UPDATES}
INSERT INTO INSERT_SQL (ROW, SQL) VALUES
  (2500, '   <div id="Samples1">'),
  (2501, '    <div id="ColumnLeft">');

-- The names are numbered in the order of the host's collation (SORT_KEY first, then the
-- diacritics); the server
-- compares '' with trailing blanks ignored.
INSERT INTO INSERT_SQL (ROW, SQL)
SELECT CASE WHEN T.nummer <= (SELECT (count(*) + 1) / 2 FROM TOC_RESULTS) THEN 3000 ELSE 5000 END + T.nummer,
       '      <p>' || T.TAXON_NAME || ', ' || T.STATUS
       || CASE WHEN rtrim(T.NACHWEISMETHODE) = '' THEN '' ELSE ', ' || T.NACHWEISMETHODE END
       || CASE WHEN rtrim(T.OCCURRENCE_COMMENT) = '' THEN '' ELSE ' (' || T.OCCURRENCE_COMMENT || ')' END
       || '</p>'
FROM (SELECT row_number() OVER (ORDER BY SORT_KEY, lower(TAXON_NAME)) AS nummer,
             TAXON_NAME, STATUS, OCCURRENCE_COMMENT, NACHWEISMETHODE
      FROM TOC_RESULTS) T;

INSERT INTO INSERT_SQL (ROW, SQL) VALUES
  (4001, '    </div>'),
  (4002, '    <div id="ColumnRight">'),
  (6001, '    </div>'),
  (6002, '  </div>'),
  (6003, ''),
  (6004, '</div>'),
  (9001, '</body>'),
  (9002, '</html>');

SELECT SQL FROM INSERT_SQL ORDER BY ROW;
DROP TABLE IF EXISTS temp.INSERT_SQL;
DROP TABLE IF EXISTS temp.TOC_RESULTS;
DROP TABLE IF EXISTS temp.REPORT_VARIABLES;)SQL";

}  // namespace tamsel::report::detail
