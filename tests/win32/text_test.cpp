// Encodings through the system's conversions. Wine takes the ANSI code page from the
// locale it runs in; the tables below hold for Windows-1252 (an English or German Windows).
#include "platform/ports/text.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace tamsel::test {
namespace {

struct AnsiCase {
    const char* what;
    std::string utf8;
    std::string ansi;
};

const AnsiCase kAnsiCases[] = {
    {"ASCII", "Gemeinde 12, \"Nord\"\r\n", "Gemeinde 12, \"Nord\"\r\n"},
    {"umlauts", "ÄÖÜ äöü", "\xC4\xD6\xDC \xE4\xF6\xFC"},
    {"sharp s", "Straße", "Stra\xDF" "e"},
    {"euro sign", "12 €", "12 \x80"},
    {"the code page's upper half", "„Quote“ – … ‰ Š œ Ÿ", "\x84Quote\x93 \x96 \x85 \x89 \x8A \x9C \x9F"},
    {"empty", "", ""},
};

class Win32AnsiText : public ::testing::Test {
protected:
    void SetUp() override {
        if (::GetACP() != 1252)
            GTEST_SKIP() << "the ANSI code page is " << ::GetACP() << ", not Windows-1252";
    }
};

TEST_F(Win32AnsiText, RoundTripsThroughWindows1252) {
    for (const AnsiCase& c : kAnsiCases) {
        EXPECT_EQ(port::Utf8ToAnsi(c.utf8), c.ansi) << c.what;
        EXPECT_EQ(port::AnsiToUtf8(c.ansi), c.utf8) << c.what;
    }
}

TEST_F(Win32AnsiText, CharactersTheCodePageLacksBecomeQuestionMarks) {
    EXPECT_EQ(port::Utf8ToAnsi("Łódź"), "?\xF3" "d?");  // no look-alike "L" or "z"
    EXPECT_EQ(port::Utf8ToAnsi("a😀b"), "a?b");         // one mark for a character beyond UTF-16's plane
    EXPECT_EQ(port::Utf8ToAnsi("a\xFF" "b"), "a?b");    // a byte that is no UTF-8
    EXPECT_EQ(port::Utf8ToAnsi("x\xE2\x82"), "x?");     // a sequence cut short
}

TEST_F(Win32AnsiText, BytesTheCodePageLeavesOpenPassThrough) {
    EXPECT_EQ(port::AnsiToUtf8("a\x81" "b\x9D"), "a\xC2\x81" "b\xC2\x9D");
}

TEST(Win32Utf16Text, RoundTripsAndReplacesBrokenInput) {
    for (const std::string text : {"", "Quirlet_V2 Element", "Dispatch-Interface für Quirlet_V2-Element",
                                   "Außerhalb des Bereichs (QQQ)", "€ and 😀"})
        EXPECT_EQ(port::Utf16ToUtf8(port::Utf8ToUtf16(text)), text);
    EXPECT_EQ(port::Utf8ToUtf16("ß€"), u"ß€");
    EXPECT_EQ(port::Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(port::Utf16ToUtf8(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a\uFFFDb");
}

TEST(Win32Utf16Text, LongTextsConvertWhole) {
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "Grüße ";
    EXPECT_EQ(port::Utf16ToUtf8(port::Utf8ToUtf16(text)), text);
}

}  // namespace
}  // namespace tamsel::test
