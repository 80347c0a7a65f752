// The user guide quotes every line the setup check can print, as the check's table holds it:
// a reworded line in the table and a stale quote in the guide would part without this.
#include "setupcheck/check_messages.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tamsel::setupcheck {
namespace {

TEST(UserGuide, QuotesEveryLineOfTheSetupCheck) {
    const std::string guide = test::ReadFile(std::filesystem::path(TAMSEL_SOURCE_DIR) / "docs" / "Benutzerhandbuch.md");
    ASSERT_FALSE(guide.empty());
    for (const MessageText& message : AllMessages()) {
        const std::string quoted = "| " + std::string(VerdictWord(message.verdict)) + " | `" + message.text + "` |";
        EXPECT_NE(guide.find(quoted), std::string::npos) << quoted;
    }
}

}  // namespace
}  // namespace tamsel::setupcheck
