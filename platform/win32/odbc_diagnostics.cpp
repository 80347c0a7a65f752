// ODBC's diagnostic records in the driver's own words.
#include "platform/win32/odbc_handles.h"

#include "platform/dataaccess/provider_errors.h"
#include "platform/ports/database.h"
#include "platform/ports/text.h"

#include <algorithm>
#include <vector>

namespace tamsel::odbc {

namespace {

// Reads exactly length units, so the driver's text need not end in a zero.
std::string Utf8(const SQLWCHAR* text, std::size_t length) {
    return port::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

}  // namespace

std::string DiagnosticText(SQLSMALLINT handleType, SQLHANDLE handle, const std::string& what) {
    std::vector<dataaccess::ProviderError> errors;
    // Records are numbered from 1. The loop ends at the first call that does not succeed, which
    // happens after the last record. For a null handle it never runs and errors stays empty.
    for (SQLSMALLINT record = 1; handle != SQL_NULL_HANDLE; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        std::vector<SQLWCHAR> message(1024);
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message.data(),
                                      static_cast<SQLSMALLINT>(message.size()), &length);
        // The returned length counts the whole message without its zero, so a length that fills
        // the buffer means the text was cut; 1500 units, for example, are read again into 1501.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
            message.resize(static_cast<std::size_t>(length) + 1);  // a longer message: ask again
            rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message.data(),
                                static_cast<SQLSMALLINT>(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc))
            break;
        // Clamps to what the buffer holds before its zero, in case the message is still cut or the
        // length is negative.
        const std::size_t shown = std::min(static_cast<std::size_t>(length < 0 ? 0 : length), message.size() - 1);
        errors.push_back({Utf8(message.data(), shown), Utf8(state, 5), static_cast<long>(native)});
    }
    return dataaccess::ComposeErrorText(errors, what);
}

// SQL_SUCCESS_WITH_INFO counts as success, so warnings pass without throwing.
void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* what) {
    if (!SQL_SUCCEEDED(rc))
        throw db::DatabaseError(DiagnosticText(handleType, handle, what));
}

}  // namespace tamsel::odbc
