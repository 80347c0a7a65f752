// The host database's own SQL functions, as a loadable SQLite module: the report batch and the
// header queries call them by the names they carry in the host's SQL Server database (without
// the schema "dbo."). Load it with the connection string's Extension= or with ".load" in the
// sqlite3 shell.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "host/hostdb/rtf_text.h"
#include "host/hostdb/vague_date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using tamsel::hostdb::FormatVagueDateDe;
using tamsel::hostdb::IsRtf;
using tamsel::hostdb::RtfToPlainText;
using tamsel::hostdb::VagueDatePart;

// The measurement type under which the host keeps the floristic status of an occurrence.
constexpr const char* kStatusMeasurementType = "BFNSYS0000000010";

sqlite3_destructor_type Transient() {
    return reinterpret_cast<sqlite3_destructor_type>(static_cast<std::intptr_t>(-1));
}

struct Finalizer {
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

struct QueryFailed {
    std::string message;
};

// A query of the host's own tables inside a function, with text parameters.
class Query {
public:
    Query(sqlite3_context* context, const char* sql, std::initializer_list<std::optional<std::string>> values)
        : db_(sqlite3_context_db_handle(context)) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr) != SQLITE_OK)
            throw QueryFailed{sqlite3_errmsg(db_)};
        statement_.reset(raw);
        int index = 1;
        for (const auto& value : values) {
            const int rc = value ? sqlite3_bind_text(raw, index, value->data(), static_cast<int>(value->size()), Transient())
                                 : sqlite3_bind_null(raw, index);
            if (rc != SQLITE_OK)
                throw QueryFailed{sqlite3_errmsg(db_)};
            ++index;
        }
    }
    // Moves to the next row; false at the end.
    bool Next() {
        const int rc = sqlite3_step(statement_.get());
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw QueryFailed{sqlite3_errmsg(db_)};
    }
    std::optional<std::string> Text(int column) const {
        if (sqlite3_column_type(statement_.get(), column) == SQLITE_NULL)
            return std::nullopt;
        const auto* text = sqlite3_column_text(statement_.get(), column);
        return std::string(reinterpret_cast<const char*>(text),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column)));
    }

private:
    sqlite3* db_;
    Statement statement_;
};

std::optional<std::string> TextArgument(sqlite3_value* value) {
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    const auto* text = sqlite3_value_text(value);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

// A whole number argument; NULL and texts that are no number give nullopt.
std::optional<long long> IntegerArgument(sqlite3_value* value) {
    const int type = sqlite3_value_numeric_type(value);
    if (type == SQLITE_INTEGER)
        return sqlite3_value_int64(value);
    if (type == SQLITE_FLOAT)
        return static_cast<long long>(sqlite3_value_double(value));
    return std::nullopt;
}

void ResultText(sqlite3_context* context, const std::optional<std::string>& text) {
    if (text)
        sqlite3_result_text(context, text->data(), static_cast<int>(text->size()), Transient());
    else
        sqlite3_result_null(context);
}

// Runs body and turns a failed inner query into the statement's error.
template <typename Body>
void Run(sqlite3_context* context, Body body) {
    try {
        body();
    } catch (const QueryFailed& failed) {
        sqlite3_result_error(context, failed.message.c_str(), -1);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (...) {
        sqlite3_result_error(context, "host function failed", -1);
    }
}

// ufn_DeZReturnFormattedSpeciesNameFlora(taxon list item key, flag): flag 0 gives the
// scientific name in italics with its author ("<i>Arnica montana</i> L."); flag 1 gives the
// scientific name followed by the German name where the list has one
// ("<i>Arnica montana</i> (Arnika)"). NULL for a key of no list item.
void FormattedSpeciesName(sqlite3_context* context, int, sqlite3_value** argv) {
    Run(context, [&] {
        const auto key = TextArgument(argv[0]);
        const auto flag = IntegerArgument(argv[1]);
        if (!key || !flag) {
            sqlite3_result_null(context);
            return;
        }
        Query name(context,
                   "SELECT T.ITEM_NAME, T.AUTHORITY FROM TAXON_LIST_ITEM TLI "
                   "JOIN TAXON_VERSION TV ON TV.TAXON_VERSION_KEY = TLI.TAXON_VERSION_KEY "
                   "JOIN TAXON T ON T.TAXON_KEY = TV.TAXON_KEY WHERE TLI.TAXON_LIST_ITEM_KEY = ?",
                   {key});
        if (!name.Next()) {
            sqlite3_result_null(context);
            return;
        }
        std::string text = "<i>" + name.Text(0).value_or("") + "</i>";
        if (*flag == 0) {
            const std::string author = name.Text(1).value_or("");
            if (!author.empty())
                text += " " + author;
        } else {
            Query common(context,
                         "SELECT T.ITEM_NAME FROM TAXON_COMMON_NAME TCN "
                         "JOIN TAXON_VERSION TV ON TV.TAXON_VERSION_KEY = TCN.TAXON_VERSION_KEY "
                         "JOIN TAXON T ON T.TAXON_KEY = TV.TAXON_KEY WHERE TCN.TAXON_LIST_ITEM_KEY = ?",
                         {key});
            if (common.Next()) {
                const std::string german = common.Text(0).value_or("");
                if (!german.empty())
                    text += " (" + german + ")";
            }
        }
        ResultText(context, text);
    });
}

// ufn_DeZGetFlorStatusData(taxon occurrence key): the occurrence's status codes ("I", "N", ...)
// joined by ", "; "" when it has none; NULL for a key of no occurrence.
void FlorStatus(sqlite3_context* context, int, sqlite3_value** argv) {
    Run(context, [&] {
        const auto key = TextArgument(argv[0]);
        if (!key) {
            sqlite3_result_null(context);
            return;
        }
        Query exists(context, "SELECT 1 FROM TAXON_OCCURRENCE WHERE TAXON_OCCURRENCE_KEY = ?", {key});
        if (!exists.Next()) {
            sqlite3_result_null(context);
            return;
        }
        Query status(context,
                     "SELECT TOD.DATA FROM TAXON_OCCURRENCE_DATA TOD "
                     "JOIN MEASUREMENT_QUALIFIER MQ ON MQ.MEASUREMENT_QUALIFIER_KEY = TOD.MEASUREMENT_QUALIFIER_KEY "
                     "WHERE TOD.TAXON_OCCURRENCE_KEY = ? AND MQ.MEASUREMENT_TYPE_KEY = ? "
                     "ORDER BY TOD.TAXON_OCCURRENCE_DATA_KEY",
                     {key, std::string(kStatusMeasurementType)});
        std::string text;
        while (status.Next()) {
            if (!text.empty())
                text += ", ";
            text += status.Text(0).value_or("");
        }
        ResultText(context, text);
    });
}

// ufn_RtfToPlaintext(comment): the trimmed plain text of an RTF comment; NULL and other texts
// come back unchanged.
void RtfToPlaintext(sqlite3_context* context, int, sqlite3_value** argv) {
    Run(context, [&] {
        const auto text = TextArgument(argv[0]);
        if (!text || !IsRtf(*text)) {
            sqlite3_result_value(context, argv[0]);
            return;
        }
        ResultText(context, RtfToPlainText(*text));
    });
}

// ufn_DeZReturnVagueDateDe(start, end, type): the German display of a vague date.
void VagueDateDe(sqlite3_context* context, int, sqlite3_value** argv) {
    Run(context, [&] {
        const auto type = TextArgument(argv[2]);
        if (!type) {
            sqlite3_result_null(context);
            return;
        }
        ResultText(context, FormatVagueDateDe(IntegerArgument(argv[0]), IntegerArgument(argv[1]), *type));
    });
}

// ufn_DeZGetVagueDatePart(day number, 'Y' | 'M' | 'D').
void VagueDatePartFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    Run(context, [&] {
        const auto day = IntegerArgument(argv[0]);
        const auto part = TextArgument(argv[1]);
        if (!day || !part) {
            sqlite3_result_null(context);
            return;
        }
        ResultText(context, VagueDatePart(*day, *part));
    });
}

// ufn_GetSampleAdminAreas(sample key): the names of the sample's administrative areas in
// name order, joined by the host's list separator (setting DBListSep); "" when there are none.
void SampleAdminAreas(sqlite3_context* context, int, sqlite3_value** argv) {
    Run(context, [&] {
        const auto key = TextArgument(argv[0]);
        if (!key) {
            sqlite3_result_null(context);
            return;
        }
        std::string separator = ", ";
        Query setting(context, "SELECT COALESCE(DATA, DATA_DEFAULT) FROM SETTING WHERE NAME = 'DBListSep'", {});
        if (setting.Next() && setting.Text(0))
            separator = *setting.Text(0);
        Query areas(context,
                    "SELECT AA.ITEM_NAME FROM Sample_Admin_Areas SAA "
                    "JOIN ADMIN_AREA AA ON AA.ADMIN_AREA_KEY = SAA.Admin_Area_Key "
                    "WHERE SAA.Sample_Key = ? ORDER BY AA.ITEM_NAME, AA.ADMIN_AREA_KEY",
                    {key});
        std::string text;
        bool first = true;
        while (areas.Next()) {
            if (!first)
                text += separator;
            text += areas.Text(0).value_or("");
            first = false;
        }
        ResultText(context, text);
    });
}

// FormatEventRecorders(sample key): the sample's recorders as "Forename Surname" (initials
// where the forename is missing), in name order, joined by ";"; "" when there are none.
void EventRecorders(sqlite3_context* context, int, sqlite3_value** argv) {
    Run(context, [&] {
        const auto key = TextArgument(argv[0]);
        if (!key) {
            sqlite3_result_null(context);
            return;
        }
        Query recorders(context,
                        "SELECT I.FORENAME, I.INITIALS, I.SURNAME FROM SAMPLE_RECORDER SR "
                        "JOIN SURVEY_EVENT_RECORDER SER ON SER.SE_RECORDER_KEY = SR.SE_RECORDER_KEY "
                        "JOIN INDIVIDUAL I ON I.NAME_KEY = SER.NAME_KEY "
                        "WHERE SR.SAMPLE_KEY = ? ORDER BY I.SURNAME, I.FORENAME, I.NAME_KEY",
                        {key});
        std::string text;
        bool first = true;
        while (recorders.Next()) {
            std::string given = recorders.Text(0).value_or("");
            if (given.empty())
                given = recorders.Text(1).value_or("");
            while (!given.empty() && given.back() == ' ')
                given.pop_back();
            std::string name = given.empty() ? "" : given + " ";
            name += recorders.Text(2).value_or("");
            if (!first)
                text += ";";
            text += name;
            first = false;
        }
        ResultText(context, text);
    });
}

struct FunctionEntry {
    const char* name;
    int arguments;
    void (*function)(sqlite3_context*, int, sqlite3_value**);
};

constexpr FunctionEntry kFunctions[] = {
    {"ufn_DeZReturnFormattedSpeciesNameFlora", 2, FormattedSpeciesName},
    {"ufn_DeZGetFlorStatusData", 1, FlorStatus},
    {"ufn_RtfToPlaintext", 1, RtfToPlaintext},
    {"ufn_DeZReturnVagueDateDe", 3, VagueDateDe},
    {"ufn_DeZGetVagueDatePart", 2, VagueDatePartFunction},
    {"ufn_GetSampleAdminAreas", 1, SampleAdminAreas},
    {"FormatEventRecorders", 1, EventRecorders},
};

}  // namespace

// The entry point SQLite derives from the module's file name libtamsel_hostdb.so.
extern "C" __attribute__((visibility("default"))) int sqlite3_tamselhostdb_init(sqlite3* db, char** error,
                                                                                   const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    for (const FunctionEntry& entry : kFunctions) {
        // None is marked deterministic: most of them read the host's tables.
        const int rc = sqlite3_create_function_v2(db, entry.name, entry.arguments, SQLITE_UTF8, nullptr,
                                                  entry.function, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            if (error != nullptr)
                *error = sqlite3_mprintf("cannot register %s", entry.name);
            return rc;
        }
    }
    return SQLITE_OK;
}
