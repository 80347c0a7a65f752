/*
 * Builds the host database's SQL from compact table specs. Each column spec becomes a typed SQLite
 * column with NOT NULL, REFERENCES, DEFAULT and CHECK clauses that keep the server's typing, and
 * each table gets a primary key. HostSchemaSql emits the tables in spec order followed by one
 * view. HostReferenceDataSql gives positional INSERTs of the lookup rows, so the column order in
 * the specs must match them. CreateDatabase runs the schema first and the reference data second,
 * inside one transaction.
 */
#include "host/hostdb/host_schema.h"

#include <sstream>
#include <string_view>
#include <vector>

namespace tamsel::hostdb {

namespace {

// The tables in the host's column order. A column is "NAME TYPE [*] [>TABLE] [=DEFAULT]":
// TYPE is c<n> (char), vc<n> (varchar), int, smallint, float, dt, text, bit or image; "*" is
// NOT NULL; ">T" references table T; "AUD" stands for the four audit columns.
struct TableSpec {
    // The table name as written into CREATE TABLE; SQLite ignores its case in later statements.
    const char* name;
    // Column specs in order; each entry is one column or "AUD", which expands in place to four
    // columns.
    std::vector<const char*> columns;
    // A comma-separated key list copied verbatim into PRIMARY KEY, as SAMPLE_RECORDER uses for its
    // two-column key.
    const char* primaryKey = nullptr;  // default: the first column
};

// Built once, on the first call. The column order of each table fixes the value order of the
// positional INSERTs in the reference data. For example, RECORD_TYPE takes ten values: key, short
// name, long name, description, the four audit columns, the system flag and the custodian.
const std::vector<TableSpec>& Tables() {
    // TAXON_LIST_ITEM's PREFERRED_NAME references its own table, so a list item points to another
    // item, or to itself, as the preferred name.
    static const std::vector<TableSpec> tables = {
        {"SETTING", {"NAME vc10 *", "DATA vc250", "DATA_DEFAULT vc250"}},
        {"LAST_KEY", {"TABLE_NAME vc30 *", "LAST_KEY_TEXT c8 *"}},
        {"INDIVIDUAL",
         {"NAME_KEY c16 *", "TITLE vc4", "FORENAME vc30", "INITIALS c8", "HONORIFICS vc20", "SURNAME vc30 *",
          "COMMENT text", "AUD", "SYSTEM_SUPPLIED_DATA bit * =0"}},
        {"SURVEY",
         {"SURVEY_KEY c16 *", "ITEM_NAME vc100 *", "DESCRIPTION text", "FROM_VAGUE_DATE_START int",
          "FROM_VAGUE_DATE_END int", "FROM_VAGUE_DATE_TYPE vc2 *", "TO_VAGUE_DATE_START int",
          "TO_VAGUE_DATE_END int", "TO_VAGUE_DATE_TYPE vc2", "RUN_BY c16 *", "SURVEY_STATUS_KEY c16",
          "SURVEY_MEDIA_KEY c16 *", "SURVEY_TYPE_KEY c16 *", "AUD", "CUSTODIAN c8"}},
        {"LOCATION",
         {"LOCATION_KEY c16 *", "DESCRIPTION text", "PARENT_KEY c16", "SPATIAL_REF vc40", "SPATIAL_REF_SYSTEM vc4",
          "LAT float", "LONG float", "SPATIAL_REF_QUALIFIER vc20", "FILE_CODE vc20", "LOCATION_TYPE_KEY c16 *",
          "AUD", "SYSTEM_SUPPLIED_DATA bit * =0", "CUSTODIAN c8"}},
        {"LOCATION_NAME",
         {"LOCATION_NAME_KEY c16 *", "ITEM_NAME vc100 *", "PREFERRED bit * =0", "LOCATION_KEY c16 *",
          "ENTERED_BY c16 *", "ENTRY_DATE dt *", "CHANGED_BY c16", "CHANGED_DATE dt", "CUSTODIAN c8"}},
        {"SURVEY_EVENT",
         {"SURVEY_EVENT_KEY c16 *", "SURVEY_EVENT_WEATHER vc200", "SPATIAL_REF vc40", "SPATIAL_REF_SYSTEM vc4",
          "LAT float", "LONG float", "SPATIAL_REF_QUALIFIER vc20", "VAGUE_DATE_START int", "VAGUE_DATE_END int",
          "VAGUE_DATE_TYPE vc2 *", "LOCATION_KEY c16", "SURVEY_KEY c16 * >SURVEY", "ENTERED_BY c16 *",
          "ENTRY_DATE dt *", "CHANGED_DATE dt", "CHANGED_BY c16", "COMMENT text", "LOCATION_NAME vc100",
          "CUSTODIAN c8"}},
        {"SAMPLE_TYPE",
         {"SAMPLE_TYPE_KEY c16 *", "SHORT_NAME vc20 *", "LONG_NAME vc100", "DESCRIPTION text", "IMAGE image",
          "RECORDING_CARD vc255", "AUD", "SYSTEM_SUPPLIED_DATA bit * =0", "CUSTODIAN c8"}},
        {"SAMPLE",
         {"SAMPLE_KEY c16 *", "SAMPLE_REFERENCE vc15", "VAGUE_DATE_START int", "VAGUE_DATE_END int",
          "VAGUE_DATE_TYPE vc2 *", "SPATIAL_REF vc40", "SPATIAL_REF_SYSTEM vc4", "LAT float", "LONG float",
          "DURATION vc20", "TIME dt", "OUTSTANDING_CARD smallint * =0", "SPATIAL_REF_QUALIFIER vc20",
          "SAMPLE_TYPE_KEY c16 * >SAMPLE_TYPE", "LOCATION_KEY c16 >LOCATION",
          "SURVEY_EVENT_KEY c16 * >SURVEY_EVENT", "COMMENT text", "RECORDERS vc255", "AUD",
          "LOCATION_NAME vc100", "CUSTODIAN c8", "PRIVATE_LOCATION vc100", "PRIVATE_CODE vc20"}},
        {"MEASUREMENT_TYPE",
         {"MEASUREMENT_TYPE_KEY c16 *", "SHORT_NAME vc20 *", "LONG_NAME vc100", "DESCRIPTION vc50", "AUD",
          "SYSTEM_SUPPLIED_DATA bit * =0", "CUSTODIAN c8"}},
        {"MEASUREMENT_UNIT",
         {"MEASUREMENT_UNIT_KEY c16 *", "SHORT_NAME vc40 *", "LONG_NAME vc100", "DESCRIPTION text",
          "DATA_TYPE vc1 *", "MEASUREMENT_TYPE_KEY c16 * >MEASUREMENT_TYPE", "AUD",
          "SYSTEM_SUPPLIED_DATA bit * =0", "CUSTODIAN c8"}},
        {"MEASUREMENT_QUALIFIER",
         {"MEASUREMENT_QUALIFIER_KEY c16 *", "SHORT_NAME vc40 *", "LONG_NAME vc100", "DESCRIPTION text",
          "MEASUREMENT_TYPE_KEY c16 * >MEASUREMENT_TYPE", "AUD", "SYSTEM_SUPPLIED_DATA bit * =0",
          "CUSTODIAN c8"}},
        {"SAMPLE_DATA",
         {"SAMPLE_DATA_KEY c16 *", "DATA vc20 *", "ACCURACY vc20",
          "MEASUREMENT_QUALIFIER_KEY c16 * >MEASUREMENT_QUALIFIER", "MEASUREMENT_UNIT_KEY c16 * >MEASUREMENT_UNIT",
          "SAMPLE_KEY c16 * >SAMPLE", "ENTERED_BY c16 *", "ENTRY_DATE dt *", "CHANGED_DATE dt", "CHANGED_BY c16",
          "CUSTODIAN c8"}},
        {"RECORD_TYPE",
         {"RECORD_TYPE_KEY c16 *", "SHORT_NAME vc40 *", "LONG_NAME vc100", "DESCRIPTION text", "AUD",
          "SYSTEM_SUPPLIED_DATA bit * =0", "CUSTODIAN c8"}},
        // The taxonomy the name formatting reads: a list item points to a taxon version, which
        // points to the taxon with its name and author; German names are taxa of language "de"
        // linked to the list item.
        {"TAXON",
         {"TAXON_KEY c16 *", "ITEM_NAME vc60 *", "AUTHORITY vc65", "LANGUAGE vc2 *", "AUD",
          "SYSTEM_SUPPLIED_DATA bit * =0", "CUSTODIAN c8"}},
        {"TAXON_VERSION",
         {"TAXON_VERSION_KEY c16 *", "TAXON_KEY c16 * >TAXON", "AUD", "SYSTEM_SUPPLIED_DATA bit * =0",
          "CUSTODIAN c8"}},
        {"TAXON_LIST_ITEM",
         {"TAXON_LIST_ITEM_KEY c16 *", "TAXON_VERSION_KEY c16 * >TAXON_VERSION", "TAXON_LIST_VERSION_KEY c16 *",
          "TAXON_LIST_VERSION_TO c16", "PREFERRED_NAME c16 * >TAXON_LIST_ITEM", "SORT_CODE int",
          "LST_ITM_CODE vc35", "PARENT c16", "TAXON_RANK_KEY c16 *", "CODE_SOURCE c16", "NOTE vc50", "AUD",
          "SYSTEM_SUPPLIED_DATA bit * =0", "CUSTODIAN c8"}},
        {"TAXON_COMMON_NAME",
         {"TAXON_LIST_ITEM_KEY c16 * >TAXON_LIST_ITEM", "TAXON_VERSION_KEY c16 * >TAXON_VERSION", "AUD",
          "CUSTODIAN c8"}},
        {"TAXON_OCCURRENCE",
         {"TAXON_OCCURRENCE_KEY c16 *", "COMMENT text", "ZERO_ABUNDANCE bit * =0", "CONFIDENTIAL bit * =0",
          "VERIFIED smallint * =0", "CHECKED bit * =0", "CHECKED_BY c16", "CHECKED_DATE dt", "SURVEYORS_REF vc30",
          "PROVENANCE c16", "SAMPLE_KEY c16 * >SAMPLE", "SUBSTRATE_KEY c16", "RECORD_TYPE_KEY c16 >RECORD_TYPE",
          "AUD", "CUSTODIAN c8"}},
        {"TAXON_OCCURRENCE_DATA",
         {"TAXON_OCCURRENCE_DATA_KEY c16 *", "TAXON_OCCURRENCE_KEY c16 * >TAXON_OCCURRENCE", "DATA vc20 *",
          "ACCURACY vc20", "MEASUREMENT_QUALIFIER_KEY c16 * >MEASUREMENT_QUALIFIER",
          "MEASUREMENT_UNIT_KEY c16 * >MEASUREMENT_UNIT", "AUD", "CUSTODIAN c8"}},
        {"TAXON_DETERMINATION",
         {"TAXON_DETERMINATION_KEY c16 *", "TAXON_LIST_ITEM_KEY c16 * >TAXON_LIST_ITEM",
          "TAXON_OCCURRENCE_KEY c16 * >TAXON_OCCURRENCE", "VAGUE_DATE_START int", "VAGUE_DATE_END int",
          "VAGUE_DATE_TYPE vc2", "COMMENT text", "PREFERRED bit * =0", "DETERMINER c16 *",
          "DETERMINATION_TYPE_KEY c16 *", "DETERMINER_ROLE_KEY c16 *", "AUD", "SOURCE_KEY c16", "CUSTODIAN c8"}},
        {"SURVEY_EVENT_RECORDER",
         {"SE_RECORDER_KEY c16 *", "NAME_KEY c16 * >INDIVIDUAL", "SURVEY_EVENT_KEY c16 * >SURVEY_EVENT",
          "RECORDER_ROLE_KEY c16 *", "AUD", "CUSTODIAN c8"}},
        {"SAMPLE_RECORDER",
         {"SAMPLE_KEY c16 * >SAMPLE", "SE_RECORDER_KEY c16 * >SURVEY_EVENT_RECORDER", "ENTERED_BY c16 *",
          "ENTRY_DATE dt *"},
         "SAMPLE_KEY, SE_RECORDER_KEY"},
        {"ADMIN_AREA",
         {"ADMIN_AREA_KEY c16 *", "ITEM_NAME vc60 *", "ADMIN_TYPE_KEY c16 *", "PARENT c16", "SHORT_CODE vc10",
          "AUD", "SYSTEM_SUPPLIED_DATA bit * =0", "CUSTODIAN c8"}},
        {"Sample_Admin_Areas",
         {"Sample_Admin_Areas_Key c16 *", "Admin_Area_Key c16 * >ADMIN_AREA", "Sample_Key c16 * >SAMPLE",
          "Entered_By c16 *", "Entry_Date dt * =getdate", "System_Supplied_Data bit * =0", "Custodian c8"}},
    };
    return tables;
}

// Splits on single spaces and drops empty pieces, so "NAME  vc10" gives two parts and a trailing
// space adds none.
std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find(' ', pos);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > pos)
            parts.emplace_back(text.substr(pos, stop - pos));
        // After the last piece, pos becomes size + 1, which ends the loop.
        pos = stop + 1;
    }
    return parts;
}

// Writes one column definition without a trailing comma; the caller puts the separators between
// columns. A spec needs at least a name and a type, or at() throws std::out_of_range and no script
// is returned.
void ColumnSql(std::ostringstream& sql, const std::string& columnText) {
    const std::vector<std::string> parts = Split(columnText);
    const std::string& name = parts.at(0);
    const std::string& type = parts.at(1);
    std::string declared;
    std::string check;
    // "vc40" matches the first test and "c16" the second; type[1] then tells them apart, since
    // only "vc" has 'c' in second place.
    if (type.rfind("vc", 0) == 0 || type.rfind("c", 0) == 0) {
        const std::string length = type.substr(type[1] == 'c' ? 2 : 1);
        // For example, "vc40" gives VARCHAR(40) and "c16" gives CHAR(16); SQLite enforces neither
        // length, hence the check, which counts characters without padding.
        declared = (type[1] == 'c' ? "VARCHAR(" : "CHAR(") + length + ")";
        // The server refuses a text longer than its column ("String or binary data would be truncated").
        check = "length(" + name + ") <= " + length;
    } else if (type == "int" || type == "smallint") {
        declared = type == "int" ? "INTEGER" : "SMALLINT";
        // SMALLINT contains "INT", so both types get integer affinity, which turns numeric text
        // such as '12' into an integer first; the check then rejects values that stay text, real
        // or blob, such as '12.5'. No narrower range is checked for SMALLINT.
        check = "typeof(" + name + ") IN ('integer', 'null')";
    } else if (type == "float") {
        declared = "FLOAT";
        // A number of either storage class passes; text that affinity cannot turn into a number
        // fails.
        check = "typeof(" + name + ") IN ('real', 'integer', 'null')";
    } else if (type == "bit") {
        declared = "BIT";
        // A NULL bit passes, because IN with NULL yields NULL and a CHECK fails only on false; NOT
        // NULL comes from "*" instead.
        check = name + " IN (0, 1)";
    } else if (type == "dt") {
        // No check here: dates are whatever text is inserted, as in the reference data.
        declared = "DATETIME";
    } else if (type == "text") {
        declared = "TEXT";
    } else {
        // Everything else becomes BLOB without a check; in the specs that is only "image".
        declared = "BLOB";
    }
    sql << "  " << name << " " << declared;
    // Options after the type may come in any order; an unknown option is ignored.
    for (std::size_t i = 2; i < parts.size(); ++i) {
        const std::string& option = parts[i];
        // "=getdate" must be tested before the plain "=" form; its default is local time as
        // YYYY-MM-DD HH:MM:SS.SSS, the same shape as the reference data's dates.
        if (option == "*")
            sql << " NOT NULL";
        else if (option[0] == '>')
            sql << " REFERENCES " << option.substr(1);
        else if (option == "=getdate")
            sql << " DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'))";
        else if (option[0] == '=')
            sql << " DEFAULT " << option.substr(1);
    }
    // The CHECK goes last, after NOT NULL, REFERENCES and DEFAULT; SQLite accepts column
    // constraints in any order.
    if (!check.empty())
        sql << " CHECK (" << check << ")";
}

}  // namespace

// Builds one script of CREATE statements separated by semicolons, which sqlite3_exec runs in one
// call.
std::string HostSchemaSql() {
    std::ostringstream sql;
    for (const TableSpec& table : Tables()) {
        sql << "CREATE TABLE " << table.name << " (\n";
        std::string primaryKey;
        // The first column written, after AUD expansion, names the default primary key; first also
        // suppresses the comma before it.
        bool first = true;
        for (const char* column : table.columns) {
            std::vector<std::string> columnTexts;
            // AUD adds two NOT NULL columns, so every table that has it needs ENTERED_BY and
            // ENTRY_DATE on insert.
            if (std::string_view(column) == "AUD")
                columnTexts = {"ENTERED_BY c16 *", "ENTRY_DATE dt *", "CHANGED_BY c16", "CHANGED_DATE dt"};
            else
                columnTexts = {column};
            for (const std::string& columnText : columnTexts) {
                if (!first)
                    sql << ",\n";
                ColumnSql(sql, columnText);
                if (first)
                    primaryKey = Split(columnText).at(0);
                first = false;
            }
        }
        // Every table gets a PRIMARY KEY clause; the one on LAST_KEY's TABLE_NAME is what
        // MakeNewKey's ON CONFLICT upsert relies on.
        sql << ",\n  PRIMARY KEY (" << (table.primaryKey != nullptr ? table.primaryKey : primaryKey.c_str())
            << ")\n);\n";
    }
    // The host's procedure usp_SampleDetails_Get(@SampleKey) as a view of the same name and
    // column order; ask for one sample with "where Sample_Key = '...'".
    sql << "CREATE VIEW usp_SampleDetails_Get AS\n"
           "SELECT S.SAMPLE_KEY AS Sample_Key, S.LOCATION_KEY AS Location_Key,\n"
           "  (SELECT LN.ITEM_NAME FROM LOCATION_NAME LN WHERE LN.LOCATION_KEY = S.LOCATION_KEY\n"
           "     AND LN.PREFERRED = 1 ORDER BY LN.LOCATION_NAME_KEY LIMIT 1) AS Location,\n"
           "  S.LOCATION_NAME AS Location_Name, S.VAGUE_DATE_START AS Vague_Date_Start,\n"
           "  S.VAGUE_DATE_END AS Vague_Date_End, S.VAGUE_DATE_TYPE AS Vague_Date_Type,\n"
           "  S.SPATIAL_REF AS Spatial_Ref, S.SPATIAL_REF_SYSTEM AS Spatial_Ref_System,\n"
           "  S.SPATIAL_REF_QUALIFIER AS Spatial_Ref_Qualifier, S.LAT AS Lat, S.LONG AS Long,\n"
           "  ST.SHORT_NAME AS Sample_Type, S.SAMPLE_TYPE_KEY AS Sample_Type_Key,\n"
           "  S.SAMPLE_REFERENCE AS Sample_Reference, S.COMMENT AS Comment, S.CUSTODIAN AS Custodian\n"
           "FROM SAMPLE S JOIN SAMPLE_TYPE ST ON ST.SAMPLE_TYPE_KEY = S.SAMPLE_TYPE_KEY;\n";
    // The script ends with the view. For each sample, its Location column holds at most one name:
    // the preferred location name with the lowest key, or NULL when there is none.
    return sql.str();
}

// Rows are inserted in an order that keeps foreign keys satisfied once CreateDatabase turns them
// on: the measurement types come before the units and qualifiers that reference them. The SiteID
// value equals kSiteId and is what MakeNewKey puts in front of each new key. INDIVIDUAL's twelve
// values follow its spec with the audit columns expanded, and DBListSep holds both a value and a
// default.
std::string HostReferenceDataSql() {
    return R"SQL(
INSERT INTO SETTING VALUES ('SiteID', 'TAMSEL00', NULL);
INSERT INTO SETTING VALUES ('DBListSep', ', ', ', ');

INSERT INTO RECORD_TYPE VALUES ('NBNSYS0000000001', 'None', 'Keine Angabe', NULL, 'NBNSYS0000000004', '2000-01-01 00:00:00.000', NULL, NULL, 1, 'NBNSYS00');
INSERT INTO RECORD_TYPE VALUES ('NBNSYS0000000002', 'Sichtnachweis', 'Sichtbeobachtung im Gelände', NULL, 'NBNSYS0000000004', '2000-01-01 00:00:00.000', NULL, NULL, 1, 'NBNSYS00');
INSERT INTO RECORD_TYPE VALUES ('NBNSYS0000000003', 'Beleg', 'Herbarbeleg', NULL, 'NBNSYS0000000004', '2000-01-01 00:00:00.000', NULL, NULL, 1, 'NBNSYS00');
INSERT INTO RECORD_TYPE VALUES ('NBNSYS0000000004', 'Literatur', 'Literaturangabe', NULL, 'NBNSYS0000000004', '2000-01-01 00:00:00.000', NULL, NULL, 1, 'NBNSYS00');

INSERT INTO MEASUREMENT_TYPE VALUES ('NBNSYS0000000001', 'Höhe', 'Höhe über NN', NULL, 'NBNSYS0000000004', '2000-01-01 00:00:00.000', NULL, NULL, 1, 'NBNSYS00');
INSERT INTO MEASUREMENT_TYPE VALUES ('BFNSYS0000000010', 'Florenstatus', 'Floristischer Status', NULL, 'NBNSYS0000000004', '2000-01-01 00:00:00.000', NULL, NULL, 1, 'BFNSYS00');

INSERT INTO MEASUREMENT_UNIT VALUES ('NBNSYS0000000001', 'm', 'Meter', NULL, 'N', 'NBNSYS0000000001', 'NBNSYS0000000004', '2000-01-01 00:00:00.000', NULL, NULL, 1, 'NBNSYS00');
INSERT INTO MEASUREMENT_UNIT VALUES ('BFNSYS0000000011', 'Code', 'Statuscode', NULL, 'T', 'BFNSYS0000000010', 'NBNSYS0000000004', '2000-01-01 00:00:00.000', NULL, NULL, 1, 'BFNSYS00');

-- The two qualifiers of the report's coordinates line, and the status of an occurrence.
INSERT INTO MEASUREMENT_QUALIFIER VALUES ('NBNSYS0000000003', 'über NN', 'Höhe über Normalnull', NULL, 'NBNSYS0000000001', 'NBNSYS0000000004', '2000-01-01 00:00:00.000', NULL, NULL, 1, 'NBNSYS00');
INSERT INTO MEASUREMENT_QUALIFIER VALUES ('BFNSYS0000000099', 'Nutzerangabe', 'Höhe nach Angabe des Erfassers', NULL, 'NBNSYS0000000001', 'NBNSYS0000000004', '2000-01-01 00:00:00.000', NULL, NULL, 1, 'BFNSYS00');
INSERT INTO MEASUREMENT_QUALIFIER VALUES ('BFNSYS0000000012', 'Status', 'Florenstatus des Vorkommens', NULL, 'BFNSYS0000000010', 'NBNSYS0000000004', '2000-01-01 00:00:00.000', NULL, NULL, 1, 'BFNSYS00');

INSERT INTO SAMPLE_TYPE VALUES ('NBNSYS0000000001', 'Feldbeobachtung', 'Beobachtung im Gelände', NULL, NULL, NULL, 'NBNSYS0000000004', '2000-01-01 00:00:00.000', NULL, NULL, 1, 'NBNSYS00');
INSERT INTO SAMPLE_TYPE VALUES ('NBNSYS0000000002', 'Kartierung', 'Rasterkartierung', NULL, NULL, NULL, 'NBNSYS0000000004', '2000-01-01 00:00:00.000', NULL, NULL, 1, 'NBNSYS00');
INSERT INTO SAMPLE_TYPE VALUES ('NBNSYS0000000003', 'Vegetationsaufnahme', 'Vegetationsaufnahme nach Braun-Blanquet', NULL, NULL, NULL, 'NBNSYS0000000004', '2000-01-01 00:00:00.000', NULL, NULL, 1, 'NBNSYS00');

INSERT INTO INDIVIDUAL VALUES ('NBNSYS0000000004', NULL, NULL, NULL, NULL, 'Systembenutzer', NULL, 'NBNSYS0000000004', '2000-01-01 00:00:00.000', NULL, NULL, 1);
)SQL";
}

}  // namespace tamsel::hostdb
