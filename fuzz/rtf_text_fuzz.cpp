// The plain text of RTF comments. The input is read twice: as an RTF document, and as a
// plain text to be written as one.
#include "fuzz/fuzz_support.h"
#include "host/hostdb/rtf_text.h"

#include <cstdio>

using tamsel::fuzz::Shown;
using tamsel::hostdb::RtfToPlainText;

namespace {

bool IsTrimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    return text.empty() || (!blank(text.front()) && !blank(text.back()));
}

std::string UnicodeControl(char32_t unit) {
    char word[16];
    std::snprintf(word, sizeof word, "\\u%d?", unit > 0x7FFF ? static_cast<int>(unit) - 0x10000 : static_cast<int>(unit));
    return word;
}

// A text as a word processor writes it: \par for line breaks, \tab, escaped braces and
// backslashes, \uN with a "?" for everything beyond ASCII (surrogate pairs beyond the BMP).
// The text it stands for is returned in plain: line breaks as CR LF, other control
// characters left out.
std::string WriteRtf(std::string_view input, std::string& plain) {
    std::string body;
    for (std::size_t at = 0; at < input.size();) {
        char32_t code = 0;
        const std::size_t length = tamsel::fuzz::Utf8SequenceAt(input, at, code);
        if (length == 0) {
            ++at;  // not UTF-8: left out of the text
            continue;
        }
        const std::string_view character = input.substr(at, length);
        at += length;
        if (code == '\n') {
            body += "\\par\r\n";
            plain += "\r\n";
        } else if (code == '\t') {
            body += "\\tab ";
            plain += '\t';
        } else if (code < 0x20 || code == 0x7F) {
            continue;
        } else if (code == '\\' || code == '{' || code == '}') {
            body += '\\';
            body += character;
            plain += character;
        } else if (code < 0x80) {
            body += character;
            plain += character;
        } else if (code < 0x10000) {
            body += UnicodeControl(code);
            plain += character;
        } else {
            body += UnicodeControl(0xD800 + ((code - 0x10000) >> 10));
            body += UnicodeControl(0xDC00 + ((code - 0x10000) & 0x3FF));
            plain += character;
        }
    }
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red0\\green0\\blue0;}\r\n"
           "\\viewkind4\\uc1\\pard\\f0\\fs20 " + body + "\\par\r\n}\r\n";
}

std::string Trimmed(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string rtf(reinterpret_cast<const char*>(data), size);
    const std::string text = RtfToPlainText(rtf);
    FUZZ_CHECK(IsTrimmed(text), Shown(rtf) + " -> " + Shown(text));
    // UTF-8 in, UTF-8 out: escapes never give broken characters.
    if (tamsel::fuzz::IsValidUtf8(rtf))
        FUZZ_CHECK(tamsel::fuzz::IsValidUtf8(text), Shown(rtf) + " -> " + Shown(text));

    // A text written as RTF is read back as it was.
    std::string plain;
    const std::string written = WriteRtf(rtf, plain);
    const std::string read = RtfToPlainText(written);
    FUZZ_CHECK(read == Trimmed(plain), Shown(written) + " -> " + Shown(read) + ", expected " + Shown(Trimmed(plain)));
    return 0;
}
