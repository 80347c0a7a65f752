// The connection-string parser. The input is read twice: as a connection string, and as a
// database path and an extension path to be written into one.
#include "fuzz/fuzz_support.h"
#include "platform/ports/database.h"
#include "platform/posix/paths.h"
#include "platform/sqlite/connection_string.h"

#include <cctype>

using tamsel::fuzz::FuzzInput;
using tamsel::fuzz::Shown;
using tamsel::sqlite::ConnectionSettings;
using tamsel::sqlite::ParseConnectionString;

namespace {

std::optional<ConnectionSettings> Parse(const std::string& text) {
    try {
        return ParseConnectionString(text);
    } catch (const tamsel::db::DatabaseError&) {
        return std::nullopt;  // refused; any other exception is a finding
    }
}

bool Same(const std::optional<ConnectionSettings>& a, const std::optional<ConnectionSettings>& b) {
    if (!a || !b)
        return !a && !b;
    return a->dataSource == b->dataSource && a->extension == b->extension;
}

std::string ShownSettings(const std::optional<ConnectionSettings>& settings) {
    if (!settings)
        return "(refused)";
    return "data source " + Shown(settings->dataSource) + ", extension " + Shown(settings->extension);
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A value as it must be written: in quotes when it holds a ";", begins with a quote or has
// blanks at its ends.
std::string Quoted(const std::string& value, char quote) {
    const bool needed = value.find(';') != std::string::npos ||
                        (!value.empty() && (IsSpace(value.front()) || IsSpace(value.back()) ||
                                            value.front() == '"' || value.front() == '\''));
    return needed ? quote + value + quote : value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto settings = Parse(text);
    if (settings) {
        FUZZ_CHECK(!settings->dataSource.empty(), Shown(text));
        // A path with a zero byte would name another file than the one written.
        FUZZ_CHECK(settings->dataSource.find('\0') == std::string::npos, Shown(text) + " -> " + ShownSettings(settings));
        FUZZ_CHECK(settings->extension.find('\0') == std::string::npos, Shown(text) + " -> " + ShownSettings(settings));
    }
    // Names are read without regard to case.
    std::string upper = text;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    const auto again = Parse(upper);
    if (settings)
        FUZZ_CHECK(again.has_value(), Shown(text) + " in upper case is refused");

    // Paths written into a connection string, quoted where needed, come out as they went in.
    FuzzInput input(data, size);
    const char quote = (input.Byte() & 1) != 0 ? '"' : '\'';
    const std::string database = input.Field();
    const std::string extension = input.Field();
    const bool quotable = database.find(quote) == std::string::npos && extension.find(quote) == std::string::npos;
    const bool plain = database.find('\0') == std::string::npos && extension.find('\0') == std::string::npos;
    if (quotable && plain && !database.empty()) {
        const std::string written = " provider = SQLite ;Data Source=" + Quoted(database, quote) +
                                    (extension.empty() ? "" : "; Extension =" + Quoted(extension, quote));
        const auto read = Parse(written);
        const ConnectionSettings expected{tamsel::posix::MapPath(database),
                                          extension.empty() ? "" : tamsel::posix::MapPath(extension)};
        FUZZ_CHECK(Same(read, expected), Shown(written) + " -> " + ShownSettings(read));
    }
    return 0;
}
