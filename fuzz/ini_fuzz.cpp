// The private-profile reader: a section name, a key name, then the file's bytes.
#include "fuzz/fuzz_support.h"
#include "platform/ports/text.h"
#include "platform/posix/ini_text.h"

#include <algorithm>
#include <optional>

using tamsel::fuzz::FuzzInput;
using tamsel::fuzz::Shown;
using tamsel::posix::FindProfileValue;

namespace {

// The largest value length, in UTF-16 units, that the checks below accept from FindProfileValue.
constexpr std::size_t kMaxValueUnits = 2047;

// \v and \f count as blanks here too, both for trimming the expected value and for the check on a
// found value's ends.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

std::string AsciiCase(std::string text, bool upper) {
    for (char& c : text) {
        if (upper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!upper && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The search resumes after the inserted text, so a `to` that contains `from` is not replaced
// again: "a\nb" with "\n" → "\r\n" gives "a\r\nb".
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string ShownValue(const std::optional<std::string>& value) { return value ? Shown(*value) : "(none)"; }

// A name that a line of the file can hold: no line break, and for a key no "=" and no
// leading ";" or "[".
bool IsPlainName(std::string_view name, bool key) {
    // A name with blank ends or non-ASCII bytes is kept out of the written-setting check.
    if (name.empty() || IsBlank(name.front()) || IsBlank(name.back()) || !tamsel::fuzz::IsAscii(name))
        return false;
    // A key with "=" would split at that sign, and a section with "]" would close its header
    // early.
    if (name.find_first_of(key ? "\r\n=" : "\r\n]") != std::string_view::npos)
        return false;
    return !key || (name.front() != ';' && name.front() != '[');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::string section = input.Field();
    const std::string key = input.Field();
    const std::string file = input.Rest();
    const std::string context = "section " + Shown(section) + ", key " + Shown(key) + ", file " + Shown(file);

    // This answer is the reference: every later lookup on a changed file or changed case must give
    // the same answer, including no value.
    const std::optional<std::string> value = FindProfileValue(file, section, key);
    if (value) {
        // The length is counted in UTF-16 units because kMaxValueUnits is given in them.
        const std::size_t units = tamsel::port::Utf8ToUtf16(*value).size();
        FUZZ_CHECK(units <= kMaxValueUnits, context);
        FUZZ_CHECK(value->find_first_of("\r\n") == std::string::npos, context + " -> " + Shown(*value));
        FUZZ_CHECK(tamsel::fuzz::IsValidUtf8(*value), context + " -> " + Shown(*value));
        // Blanks around a value are dropped unless it was quoted, or cut at its longest.
        const bool quoted = file.find("\"" + *value + "\"") != std::string::npos ||
                            file.find("'" + *value + "'") != std::string::npos;
        // The blank check is made only for an ASCII file, a value that is not empty, a value not
        // found between quotes, and a value shorter than the limit, since a value cut at the limit
        // may end in a blank.
        if (tamsel::fuzz::IsAscii(file) && !value->empty() && !quoted && units < kMaxValueUnits)
            FUZZ_CHECK(!IsBlank(value->front()) && !IsBlank(value->back()), context + " -> " + Shown(*value));
    }

    // Names match without regard to case.
    for (const bool upper : {true, false}) {
        // Both the all-upper and the all-lower forms of the names are tried.
        const auto again = FindProfileValue(file, AsciiCase(section, upper), AsciiCase(key, upper));
        FUZZ_CHECK(again == value, context + ": " + ShownValue(value) + " but in other case " + ShownValue(again));
    }

    // Line ends are rewritten byte by byte, which fits only a byte-coded file, so a file that
    // opens with FF FE is left out of these checks.
    const bool utf16 = file.starts_with("\xFF\xFE");
    if (!utf16) {
        // Every kind of line end reads the same.
        const std::string lf = Replaced(Replaced(file, "\r\n", "\n"), "\r", "\n");
        for (const std::string& other : {lf, Replaced(lf, "\n", "\r\n"), Replaced(lf, "\n", "\r")}) {
            const auto again = FindProfileValue(other, section, key);
            FUZZ_CHECK(again == value, context + ": " + ShownValue(value) + " but with other line ends " + ShownValue(again));
        }
        // The first setting of a name counts: a later section of the same name changes nothing.
        if (value && tamsel::fuzz::IsAscii(section) && tamsel::fuzz::IsAscii(key)) {
            // The same key in a repeated section, set to "later", is appended after the whole
            // file.
            const std::string later = file + "\r\n[" + section + "]\r\n" + key + "=later\r\n";
            const auto again = FindProfileValue(later, section, key);
            FUZZ_CHECK(again == value, context + ": " + ShownValue(value) + " but after a later section " + ShownValue(again));
        }
    }

    // A setting written plainly is found with its value trimmed.
    if (IsPlainName(section, false) && IsPlainName(key, true) && section.front() != ';') {
        // The value comes from at most the first 200 bytes of the file, with CR, LF, quotes and
        // non-ASCII bytes removed, so it stays on one line and is never read as quoted.
        std::string plain = file.substr(0, std::min<std::size_t>(file.size(), 200));
        plain.erase(std::remove_if(plain.begin(), plain.end(),
                                   [](char c) { return c == '\r' || c == '\n' || c == '"' || c == '\'' ||
                                                       static_cast<unsigned char>(c) >= 0x80; }),
                    plain.end());
        const std::string written = "[" + section + "]\r\n" + key + "=" + plain + "\r\n";
        // The expected value is the plain text with IsBlank characters trimmed from both ends.
        std::string_view expected = plain;
        while (!expected.empty() && IsBlank(expected.front()))
            expected.remove_prefix(1);
        while (!expected.empty() && IsBlank(expected.back()))
            expected.remove_suffix(1);
        const auto found = FindProfileValue(written, section, key);
        FUZZ_CHECK(found == std::string(expected), "file " + Shown(written) + " -> " + ShownValue(found));
    }
    return 0;
}
