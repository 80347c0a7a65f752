/*
 * Gives SQLite two SQL functions, GETDATE and RAISE_ERROR, and registers them on a connection.
 * Built into the program, or with TAMSEL_SQLITE_EXTENSION into a loadable module whose SQLite
 * calls go through the routine table the loading connection supplies.
 */
#ifdef TAMSEL_SQLITE_EXTENSION
// Built into the loadable dialect module: SQLite's functions are reached through the table
// that the loading connection hands over.
#include <sqlite3ext.h>
// Declares that routine table as external; the module's entry point fills it before registering
// these functions.
SQLITE_EXTENSION_INIT3
#endif

#include "platform/sqlite/dialect_functions.h"

#include "platform/sqlite/sqlite_handles.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace tamsel::sqlite {

namespace {

void GetDate(sqlite3_context* context, int, sqlite3_value**) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Milliseconds within the current second: 5042 ms since the epoch gives 42, printed as ".042".
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        sqlite3_result_error(context, "GETDATE: the local time is not available", -1);
        return;
    }
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d",
                                     local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                     local.tm_min, local.tm_sec, static_cast<int>(millis));
    // Transient makes SQLite copy the stack buffer before returning.
    sqlite3_result_text(context, text, length, Transient());
}

void RaiseError(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // A NULL argument yields no text, so the error falls back to the function's name.
    const unsigned char* message = argc > 0 ? sqlite3_value_text(argv[0]) : nullptr;
    sqlite3_result_error(context, message != nullptr ? reinterpret_cast<const char*>(message) : "RAISE_ERROR", -1);
}

}  // namespace

int RegisterDialectFunctions(sqlite3* db) {
    int rc = sqlite3_create_function_v2(db, "GETDATE", 0, SQLITE_UTF8, nullptr, GetDate, nullptr, nullptr, nullptr);
    // Stops at the first failure and returns that code.
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "RAISE_ERROR", 1, SQLITE_UTF8, nullptr, RaiseError, nullptr, nullptr,
                                        nullptr);
    return rc;
}

}  // namespace tamsel::sqlite
