// The provider's error records as one message.
#include "platform/dataaccess/provider_errors.h"

#include <gtest/gtest.h>

namespace tamsel::dataaccess {
namespace {

// ComposeErrorText joins the messages with "\n" after stripping their trailing line ends. Records
// whose state starts with "01" are information and are dropped beside any other record, but kept
// when they are the only ones. Empty and repeated messages are skipped. When nothing remains, the
// fallback is returned. An empty state, as ADO gives, counts as an error.
TEST(ProviderErrors, ComposedFromTheProvidersOwnWords) {
    struct Case {
        const char* name;
        std::vector<ProviderError> errors;
        const char* expected;
    };
    const Case cases[] = {
        {"none", {}, "fallback"},
        {"one", {{"[SQLite]connect failed", "HY000", 14}}, "[SQLite]connect failed"},
        {"line ends dropped",
         {{"Login failed for user 'sa'.\r\n", "28000", 18456}, {"Cannot open database \"x\".\n", "42000", 4060}},
         "Login failed for user 'sa'.\nCannot open database \"x\"."},
        {"information beside an error left out",
         {{"[Microsoft][ODBC SQL Server Driver][SQL Server]Changed database context to 'NBNData'.", "01000", 5701},
          {"Invalid object name 'SAMPLEX'.", "42S02", 208}},
         "Invalid object name 'SAMPLEX'."},
        {"information alone kept", {{"General warning", "01000", 0}}, "General warning"},
        {"repeats and blanks left out",
         {{"Timeout expired", "HYT00", 0}, {"", "HY000", 0}, {"Timeout expired", "HYT00", 0}},
         "Timeout expired"},
        {"ADO without a state", {{"Provider cannot be found. It may not be properly installed.", "", 0}},
         "Provider cannot be found. It may not be properly installed."},
        {"only empty ones", {{"\r\n", "HY000", 0}}, "fallback"},
    };
    // The streamed name tells which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(ComposeErrorText(c.errors, "fallback"), c.expected) << c.name;
}

}  // namespace
}  // namespace tamsel::dataaccess
