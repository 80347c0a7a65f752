// The provider's own words for a failure: ADO's Errors collection and ODBC's diagnostic
// records become the text of one db::DatabaseError.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamsel::dataaccess {

struct ProviderError {
    std::string description;  // the provider's message, UTF-8
    std::string sqlState;     // five characters, or "" where the provider gave none
    long nativeError = 0;
};

// The descriptions, one per line, in the provider's order, each without its trailing line
// break; empty and repeated ones left out. Warnings and information (SQL state class "01")
// are left out too when a real error stands beside them. fallback when nothing is left.
std::string ComposeErrorText(const std::vector<ProviderError>& errors, std::string_view fallback);

}  // namespace tamsel::dataaccess
