// The user guide quotes what the package says and names the package's codes: every launch
// condition's message (the refusals), the lines the package's own actions write into the log, and
// the UpgradeCode. A reworded message and a stale quote in the guide would part without this.
#include "installer/actions/log_lines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tamsel::installer {
namespace {

std::string SourceFile(const std::string& path) {
    std::ifstream file(std::string(TAMSEL_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The value of each attribute `name="…"` in the package's source, its XML escapes undone.
std::vector<std::string> Attributes(const std::string& source, const std::string& name) {
    std::vector<std::string> values;
    const std::string start = " " + name + "=\"";
    for (std::size_t at = source.find(start); at != std::string::npos; at = source.find(start, at + 1)) {
        const std::size_t begin = at + start.size();
        std::string value = source.substr(begin, source.find('"', begin) - begin);
        ReplaceAll(value, "&lt;", "<");
        ReplaceAll(value, "&gt;", ">");
        ReplaceAll(value, "&quot;", "\"");
        ReplaceAll(value, "&amp;", "&");
        values.push_back(value);
    }
    return values;
}

// A message as the guide quotes it: what the installation puts in, in angle brackets.
std::string AsQuoted(std::string message) {
    ReplaceAll(message, "[TAMSELREFUSEDFOLDER]", "<Ordner>");
    ReplaceAll(message, "[TAMSELNEWERVERSION]", "<installierte Version>");
    ReplaceAll(message, "[ProductVersion]", "<Version des Pakets>");
    return message;
}

class UserGuidePackage : public ::testing::Test {
protected:
    const std::string guide = SourceFile("docs/Benutzerhandbuch.md");
    const std::string package = SourceFile("installer/Tamsel.wxs");
};

TEST_F(UserGuidePackage, QuotesEveryRefusal) {
    ASSERT_FALSE(guide.empty());
    const std::vector<std::string> messages = Attributes(package, "Message");
    ASSERT_EQ(messages.size(), 5u) << "a launch condition came or went: quote it in the guide";
    for (const std::string& message : messages) {
        const std::string quoted = AsQuoted(message);
        EXPECT_EQ(quoted.find('['), std::string::npos) << "a property the guide has no name for: " << quoted;
        EXPECT_NE(guide.find("| `" + quoted + "` |"), std::string::npos) << quoted;
    }
}

TEST_F(UserGuidePackage, QuotesTheLinesOfTheLog) {
    const std::string refused = std::string("`") + kLogPrefix + kRefusedPrefix;
    EXPECT_NE(guide.find(refused), std::string::npos) << refused;
    std::string again = kAlreadyInstalled;
    ReplaceAll(again, "{1}", "<Version>");
    EXPECT_NE(guide.find(std::string("`") + kLogPrefix + again + "`"), std::string::npos) << again;
}

TEST_F(UserGuidePackage, NamesTheUpgradeCodeOfThePackage) {
    const std::vector<std::string> codes = Attributes(package, "UpgradeCode");
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_NE(guide.find("UpgradeCode `" + codes[0] + "`"), std::string::npos) << codes[0];
    // The Upgrade table finds earlier versions by the same code.
    EXPECT_NE(package.find("<Upgrade Id=\"" + codes[0] + "\">"), std::string::npos);
}

// The values of the package's own key, for detection rules and removal by product code.
TEST_F(UserGuidePackage, NamesTheValuesOfThePackagesKey) {
    std::istringstream lines(package);
    int values = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("<RegistryValue Root=\"HKLM\" Key=\"SOFTWARE\\Orvalde\\Tamsel\"") == std::string::npos)
            continue;
        const std::string name = Attributes(line, "Name").at(0);
        if (name == "-")  // the key goes with the product
            continue;
        ++values;
        EXPECT_NE(guide.find("„" + name + "“"), std::string::npos) << name;
    }
    EXPECT_EQ(values, 4);
    EXPECT_NE(guide.find("`HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvalde\\Tamsel`"), std::string::npos);
}

}  // namespace
}  // namespace tamsel::installer
