/*
 * Holds the tools every harness shares: FuzzInput takes the fuzzer's bytes apart from the front,
 * Shown escapes a text for a report, Utf8SequenceAt decodes one strict UTF-8 sequence that
 * IsValidUtf8 walks over, and Fail reports and aborts. FuzzInput narrows one string_view, and each
 * read removes what it returns, so the order of a harness's calls fixes how an input is split.
 * Byte is the only method that reads bytes one at a time; U64 and Field both go through it, so
 * reading past the end gives zeros for them as well.
 */
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tamsel::fuzz {

std::uint8_t FuzzInput::Byte() {
    if (rest_.empty())
        return 0;
    const auto byte = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
}

std::uint64_t FuzzInput::U64() {
    std::uint64_t value = 0;
    // The value is big-endian: bytes 01 02 … 08 give 0x0102030405060708. Past the end, zeros fill
    // the low bytes.
    for (int k = 0; k < 8; ++k)
        value = (value << 8) | Byte();
    return value;
}

std::string FuzzInput::Field() {
    const std::uint8_t wanted = Byte();  // before the size is taken: it takes a byte off
    // The field is cut at the end of the input: a length byte of 200 with 5 bytes left gives those
    // 5 bytes and leaves the input empty.
    const std::size_t length = std::min<std::size_t>(wanted, rest_.size());
    std::string field(rest_.substr(0, length));
    rest_.remove_prefix(length);
    return field;
}

std::string FuzzInput::Rest() {
    std::string rest(rest_);
    rest_ = {};
    return rest;
}

std::string Shown(std::string_view text) {
    std::string shown = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A backslash and a quote are escaped as well, so the quotes around a shown text stay
        // unambiguous; a tab, for example, shows as \x09.
        if (byte >= 0x20 && byte < 0x7F && c != '\\' && c != '"') {
            shown.push_back(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown + "\"";
}

std::size_t Utf8SequenceAt(std::string_view text, std::size_t at, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // Leads C0 and C1 are refused here, since they can only begin overlong two-byte forms; leads
    // 80–BF and F5–FF fall to the final branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    // This refuses overlong three- and four-byte forms (E0 80 80 would decode to 0), the
    // surrogates, and values past U+10FFFF (F4 90 80 80 decodes to 0x110000).
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        const std::size_t length = Utf8SequenceAt(text, at, code);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void Fail(const char* file, int line, const char* property, const std::string& detail) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n  %s\n", file, line, property, detail.c_str());
    std::fflush(stderr);
    std::abort();  // the fuzzer's process, never the module's: a deadly signal is a finding
}

}  // namespace tamsel::fuzz
