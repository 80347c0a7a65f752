// Column values as text: locale-free, round-trip doubles, exact decimals, dates.
#include "platform/dataaccess/value_text.h"

#include "platform/ports/database.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace tamsel::dataaccess {
namespace {

TEST(ValueText, DoublesReadBackExactly) {
    struct Case {
        double value;
        const char* text;
    };
    // Each text is the shortest one that reads back as the same double. Zero keeps its sign, and
    // large or tiny values use exponent form.
    const Case cases[] = {{0.1, "0.1"}, {-1000.0, "-1000"}, {50.1234567, "50.1234567"},
                          {1.0 / 3.0, "0.3333333333333333"}, {1e300, "1e+300"}, {5e-324, "5e-324"},
                          {0.0, "0"}, {-0.0, "-0"}};
    for (const Case& c : cases)
        EXPECT_EQ(DoubleText(c.value), c.text);

    // The fixed seed gives the same 2000 bit patterns on every run. Copying random bits into a
    // double reaches every exponent and subnormals. Infinities and NaN are skipped, as NaN never
    // compares equal.
    std::mt19937_64 random(12);
    for (int i = 0; i < 2000; ++i) {
        std::uint64_t bits = random();
        double value = 0;
        static_assert(sizeof bits == sizeof value);
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            continue;
        // Through the port's own reading, as a command reads a coordinate.
        EXPECT_EQ(db::Field(DoubleText(value)).AsDouble(), value) << DoubleText(value);
    }
}

TEST(ValueText, SinglesGiveTheirOwnShortestText) {
    // The text is the shortest for the float itself, not for its double widening, which would
    // print 0.1f as 0.100000001490116...
    EXPECT_EQ(SingleText(0.1f), "0.1");
    EXPECT_EQ(SingleText(16777216.0f), "16777216");
    EXPECT_EQ(SingleText(-2.5f), "-2.5");
}

TEST(ValueText, NoLocaleChangesTheSeparator) {
    // A German user's locale writes "0,5" with printf; the texts stay as they are.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The name is copied because the next setlocale call may overwrite the string it returned.
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "de_DE") == nullptr)
        GTEST_SKIP() << "no German locale on this machine";
    EXPECT_EQ(DoubleText(0.5), "0.5");
    // CurrencyText takes an integer in units of 1/10000, so 12345 gives "1.2345". DecimalText
    // takes a negative flag, a scale, and the high 32 and low 64 bits of the value, so 123456789
    // at scale 2 gives "1234567.89".
    EXPECT_EQ(CurrencyText(12345), "1.2345");
    EXPECT_EQ(DecimalText(false, 2, 0, 123456789), "1234567.89");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(ValueText, CurrencyAndDecimalsAreExact) {
    // Trailing zeros and a bare point are dropped: 125000 is 12.5000, written "12.5", and 30000 is
    // "3".
    EXPECT_EQ(CurrencyText(125000), "12.5");
    EXPECT_EQ(CurrencyText(-1), "-0.0001");
    EXPECT_EQ(CurrencyText(30000), "3");
    EXPECT_EQ(CurrencyText(0), "0");
    // The most negative int64 is written exactly, with no overflow from negating it.
    EXPECT_EQ(CurrencyText(std::numeric_limits<std::int64_t>::min()), "-922337203685477.5808");

    EXPECT_EQ(DecimalText(false, 4, 0, 15000), "1.5");
    EXPECT_EQ(DecimalText(true, 3, 0, 5), "-0.005");
    // A negative zero is written "0", without a sign.
    EXPECT_EQ(DecimalText(true, 2, 0, 0), "0");
    EXPECT_EQ(DecimalText(false, 0, 0, 1234), "1234");
    // The largest decimal: 2^96 - 1.
    EXPECT_EQ(DecimalText(false, 0, 0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFull), "79228162514264337593543950335");
    EXPECT_EQ(DecimalText(false, 28, 0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFull), "7.9228162514264337593543950335");

    struct Case {
        const char* text;
        const char* trimmed;
    };
    // Trimming drops a "+" sign, leading zeros and trailing fraction zeros, and puts "0" before a
    // bare point. "-0.00" becomes "0". Text that is not a plain decimal, such as an exponent,
    // letters, empty text or a lone point, comes back unchanged.
    const Case cases[] = {{"1.5000", "1.5"}, {"-.5", "-0.5"}, {"+3.", "3"}, {"007.10", "7.1"}, {"0.000", "0"},
                          {"-0.00", "0"}, {"12", "12"}, {"1e5", "1e5"}, {"abc", "abc"}, {"", ""}, {".", "."}};
    for (const Case& c : cases)
        EXPECT_EQ(TrimDecimalText(c.text), c.trimmed) << c.text;
}

TEST(ValueText, OleDatesAsIsoText) {
    struct Case {
        double date;
        const char* text;
    };
    // Whole days count from 1899-12-30, and the fraction is the time of day. For -1.25, the day is
    // 1899-12-29 and 0.25 of a day runs forward to 06:00. 1900 has no 29 February here, so 60 is
    // 28 February and 61 is 1 March. Milliseconds are shown only when they are not zero.
    const Case cases[] = {
        {0.0, "1899-12-30 00:00:00"},
        {36526.0, "2000-01-01 00:00:00"},
        {36526.5, "2000-01-01 12:00:00"},
        {36526.0 + (13 * 3600 + 14 * 60 + 15.25) / 86400.0, "2000-01-01 13:14:15.250"},
        {-1.25, "1899-12-29 06:00:00"},  // before the epoch the time still runs forward
        {59.0, "1900-02-27 00:00:00"},
        {60.0, "1900-02-28 00:00:00"},
        {61.0, "1900-03-01 00:00:00"},
        {2958465.0, "9999-12-31 00:00:00"},
        {36526.99999999999, "2000-01-02 00:00:00"},  // rounds up into the next day
    };
    for (const Case& c : cases)
        EXPECT_EQ(OleDateText(c.date), c.text) << c.date;
    // The last argument is milliseconds, written with three digits.
    EXPECT_EQ(DateTimeText(2024, 2, 29, 23, 59, 59, 7), "2024-02-29 23:59:59.007");
}

}  // namespace
}  // namespace tamsel::dataaccess
