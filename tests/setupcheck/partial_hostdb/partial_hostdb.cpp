// A host database module that has only two of the host's functions, under the file name of the
// real one: a host stand-in beside it opens its database with these two and no others, as a
// host database would where part of the functions were never created.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <initializer_list>

namespace {

void ReturnNull(sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_null(context); }

}  // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_tamselhostdb_init(sqlite3* db, char**,
                                                                                   const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    for (const char* name : {"FormatEventRecorders", "ufn_RtfToPlaintext"}) {
        const int rc = sqlite3_create_function_v2(db, name, 1, SQLITE_UTF8, nullptr, ReturnNull, nullptr, nullptr,
                                                  nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}
