#include "host/hostdb/rtf_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace tamsel::hostdb {

namespace {

// Windows-1252 0x80..0x9F; 0 where the code page has no character.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The caller keeps c at or below 0x10FFFF and outside the surrogates. Example: U+00E9 gives 0xC0 |
// (0xE9 >> 6) = 0xC3, then 0x80 | (0xE9 & 0x3F) = 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Bytes below 0x80 and from 0xA0 up keep their value as the code point, so \'e9 becomes U+00E9;
// only 0x80..0x9F go through the table, and unassigned entries become '?'.
char32_t FromCp1252(unsigned byte) {
    if (byte >= 0x80 && byte < 0xA0)
        return kCp1252High[byte - 0x80] != 0 ? kCp1252High[byte - 0x80] : U'?';
    return static_cast<char32_t>(byte);
}

// Destinations whose text is no part of the document's text.
bool IsSkippedDestination(const std::string& word) {
    // A linear search; a match sets skip for the rest of the enclosing group, or to the end of the
    // text when the word stands outside any group.
    static const char* const kSkipped[] = {
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "footer", "headerl",
        "headerr", "headerf", "footerl", "footerr", "footerf", "listtable", "listoverridetable",
        "rsidtbl", "generator", "themedata", "colorschememapping", "latentstyles", "datastore",
        "xmlnstbl", "mmathPr", "fldinst", "filetbl", "revtbl", "pgdsctbl", "bkmkstart", "bkmkend"};
    for (const char* skipped : kSkipped) {
        if (word == skipped)
            return true;
    }
    return false;
}

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

struct GroupState {
    bool skip = false;
    int unicodeSkip = 1;  // \ucN: characters that stand in for each \uN
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Only space, tab, CR and LF count as blanks; a no-break space from \~ is kept.
std::string Trim(const std::string& text) {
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

// substr of a shorter text yields the whole text, so a text under five bytes is never RTF; the
// comparison is case-sensitive.
bool IsRtf(std::string_view text) { return text.substr(0, 5) == "{\\rtf"; }

std::string RtfToPlainText(std::string_view rtf) {
    std::string out;
    std::vector<GroupState> stack;
    GroupState state;
    int pendingSkip = 0;  // fallback characters still to pass over after a \uN
    // A character beyond the BMP comes as two \uN, a high and a low surrogate: the high one
    // waits here for its partner. A surrogate without one, like any code beyond Unicode, is
    // the replacement character; UTF-8 has no form for either.
    char32_t highSurrogate = 0;

    // A high surrogate still waiting when something else arrives has no partner and becomes
    // U+FFFD.
    const auto flushSurrogate = [&] {
        if (highSurrogate != 0)
            AppendUtf8(out, kReplacement);
        highSurrogate = 0;
    };
    const auto append = [&](char32_t c) {
        if (highSurrogate != 0 && IsLowSurrogate(c)) {
            AppendUtf8(out, 0x10000 + ((highSurrogate - 0xD800) << 10) + (c - 0xDC00));
            highSurrogate = 0;
            return;
        }
        flushSurrogate();
        if (IsHighSurrogate(c))
            highSurrogate = c;
        else
            AppendUtf8(out, IsLowSurrogate(c) || c > 0x10FFFF ? kReplacement : c);
    };
    const auto emit = [&](char32_t c) {
        // The fallback count is used up even inside skipped groups, so every fallback character is
        // counted whether or not it would be shown.
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        if (!state.skip)
            append(c);
    };
    // Does not use pendingSkip, so tabs and line breaks are never eaten as fallback characters.
    const auto emitText = [&](const char* text) {
        if (state.skip)
            return;
        for (; *text != '\0'; ++text)
            append(static_cast<unsigned char>(*text));
    };

    std::size_t i = 0;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '{') {
            stack.push_back(state);
            // A fallback count never reaches past a brace, in either direction.
            pendingSkip = 0;
            ++i;
            continue;
        }
        if (c == '}') {
            // An unmatched '}' is ignored and the current state stays.
            if (!stack.empty()) {
                state = stack.back();
                stack.pop_back();
            }
            pendingSkip = 0;
            ++i;
            continue;
        }
        // Line breaks in the RTF source are not text; only \par and similar words make them.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            // Raw bytes above ASCII are kept as they are (the database holds UTF-8).
            if (pendingSkip > 0) {
                --pendingSkip;
                // a fallback character written in UTF-8 is passed over whole
                if (static_cast<unsigned char>(c) >= 0xC0) {
                    // A UTF-8 lead byte and its continuation bytes count as one fallback
                    // character.
                    while (i + 1 < rtf.size() && (static_cast<unsigned char>(rtf[i + 1]) & 0xC0) == 0x80)
                        ++i;
                }
            } else if (!state.skip) {
                flushSurrogate();  // a byte is no partner for a waiting surrogate
                out.push_back(c);
            }
            ++i;
            continue;
        }
        // A control symbol or control word.
        ++i;
        // A backslash at the very end of the input is dropped.
        if (i >= rtf.size())
            break;
        const char next = rtf[i];
        if (next == '\\' || next == '{' || next == '}') {
            emit(static_cast<unsigned char>(next));
            ++i;
        } else if (next == '\'') {
            const int high = i + 1 < rtf.size() ? HexDigit(rtf[i + 1]) : -1;
            const int low = i + 2 < rtf.size() ? HexDigit(rtf[i + 2]) : -1;
            if (high >= 0 && low >= 0) {
                emit(FromCp1252(static_cast<unsigned>(high * 16 + low)));
                i += 3;
            } else {
                // A malformed \' only drops the quote; the bytes after it are then read as
                // ordinary text.
                ++i;
            }
        } else if (next == '*') {
            // Marks the whole rest of the group as skipped, whatever destination follows, whether
            // known or not.
            state.skip = true;
            ++i;
        } else if (next == '~') {
            emit(U'\u00A0');
            ++i;
        } else if (next == '_') {
            emit(U'-');
            ++i;
        } else if (next == '-') {
            ++i;  // optional hyphen
        } else if (next == '\r' || next == '\n') {
            // A backslash before a line break in the source is a paragraph break.
            emitText("\r\n");
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(next))) {
            std::string word;
            while (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i])))
                word.push_back(rtf[i++]);
            bool hasParameter = false;
            long parameter = 0;
            bool negative = false;
            // A '-' is taken as a sign only when a digit follows; otherwise it stays in the input
            // and is read next as text.
            if (i < rtf.size() && rtf[i] == '-' && i + 1 < rtf.size() &&
                std::isdigit(static_cast<unsigned char>(rtf[i + 1]))) {
                negative = true;
                ++i;
            }
            while (i < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[i]))) {
                hasParameter = true;
                // Digits stop adding once the value reaches 1000000, so the largest parameter is
                // 9999999 and a long digit run cannot overflow.
                if (parameter < 1000000)
                    parameter = parameter * 10 + (rtf[i] - '0');
                ++i;
            }
            if (negative)
                parameter = -parameter;
            if (i < rtf.size() && rtf[i] == ' ')
                ++i;  // the blank that ends a control word belongs to it

            if (IsSkippedDestination(word)) {
                state.skip = true;
            } else if (word == "par" || word == "line" || word == "sect" || word == "page" || word == "row") {
                pendingSkip = 0;
                emitText("\r\n");
            } else if (word == "tab" || word == "cell") {
                emitText("\t");
            } else if (word == "uc" && hasParameter) {
                state.unicodeSkip = static_cast<int>(parameter < 0 ? 0 : parameter);
            } else if (word == "u" && hasParameter) {
                const long code = parameter < 0 ? std::max(0L, parameter + 65536) : parameter;
                // Cleared first so the character itself is not eaten by an earlier fallback count,
                // then set so the next unicodeSkip characters are.
                pendingSkip = 0;
                emit(static_cast<char32_t>(code));
                pendingSkip = state.unicodeSkip;
            } else if (word == "emdash") {
                emit(U'\u2014');
            } else if (word == "endash") {
                emit(U'\u2013');
            } else if (word == "bullet") {
                emit(U'\u2022');
            } else if (word == "lquote") {
                emit(U'\u2018');
            } else if (word == "rquote") {
                emit(U'\u2019');
            } else if (word == "ldblquote") {
                emit(U'\u201C');
            } else if (word == "rdblquote") {
                emit(U'\u201D');
            }
            // Every other control word formats and has no text.
        } else {
            // an unknown control symbol, a character written in UTF-8 passed over whole
            ++i;
            if (static_cast<unsigned char>(next) >= 0xC0) {
                while (i < rtf.size() && (static_cast<unsigned char>(rtf[i]) & 0xC0) == 0x80)
                    ++i;
            }
        }
    }
    // A high surrogate still waiting at the end becomes U+FFFD, and the result is trimmed only
    // after that.
    flushSurrogate();
    return Trim(out);
}

}  // namespace tamsel::hostdb
