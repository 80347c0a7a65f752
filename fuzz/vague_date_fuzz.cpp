// Vague-date decoding: which bounds are given, the two day numbers, then the type code.
#include "fuzz/fuzz_support.h"
#include "host/hostdb/vague_date.h"

#include <cstdio>

using tamsel::fuzz::FuzzInput;
using tamsel::fuzz::Shown;
using tamsel::hostdb::CivilDate;
using tamsel::hostdb::DateFromDayNumber;
using tamsel::hostdb::DayNumberFromDate;
using tamsel::hostdb::FormatVagueDateDe;
using tamsel::hostdb::VagueDatePart;

namespace {

// Gregorian rule: 1900 is no leap year (divisible by 100 but not by 400), while 2000 and 2024 are.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Takes month 1 to 12, since it indexes kDays with month - 1; February gets 29 only in leap years.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::string ShownValue(const std::optional<std::string>& text) { return text ? Shown(*text) : "(none)"; }

// Pads to two digits to match the day and month parts the host gives, so 7 becomes "07".
std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// A day number of the calendar the host shows: the day, its successor and the civil date agree.
void CheckDay(long long day) {
    const std::string context = "day " + std::to_string(day);
    const CivilDate date = DateFromDayNumber(day);
    FUZZ_CHECK(date.year >= 1 && date.year <= 9999, context);
    FUZZ_CHECK(date.month >= 1 && date.month <= 12, context);
    FUZZ_CHECK(date.day >= 1 && date.day <= DaysInMonth(date.year, date.month), context);
    FUZZ_CHECK(DayNumberFromDate(date) == day, context);
    // The last day of the calendar has no successor within it, so the successor check stops there.
    if (day < tamsel::hostdb::kLastDayNumber) {
        const CivilDate next = DateFromDayNumber(day + 1);
        // The next day is either the same month's next day, the first of the next month, or 1
        // January after 31 December. For example, 28 February 2023 is followed by 1 March 2023.
        const bool follows = (next.year == date.year && next.month == date.month && next.day == date.day + 1) ||
                             (next.day == 1 && ((next.year == date.year && next.month == date.month + 1) ||
                                                (next.year == date.year + 1 && next.month == 1 && date.month == 12)));
        FUZZ_CHECK(follows, context);
    }
    // In year 9999 no year part is expected. Every other year gives its number, with month and day
    // padded to two digits.
    const auto year = VagueDatePart(day, "y");
    if (date.year == 9999)
        FUZZ_CHECK(!year, context);
    else
        FUZZ_CHECK(year == std::to_string(date.year) && VagueDatePart(day, " M ") == TwoDigits(date.month) &&
                       VagueDatePart(day, "D") == TwoDigits(date.day),
                   context);
    // The same day as both bounds with type "d" reads DD.MM.YYYY, so 5 March 2021 gives
    // "05.03.2021".
    const auto shown = FormatVagueDateDe(day, day, "d");
    FUZZ_CHECK(shown == TwoDigits(date.day) + "." + TwoDigits(date.month) + "." + std::to_string(date.year),
               context + " shown as " + ShownValue(shown));
}

bool InRange(long long day) {
    return day >= tamsel::hostdb::kFirstDayNumber && day <= tamsel::hostdb::kLastDayNumber;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    // Bit 0 of this byte gives the start and bit 1 the end, so 3 gives both bounds and 2 only the
    // end.
    const std::uint8_t given = input.Byte();
    // The cast to signed turns values from 2^63 up into negative day numbers, which InRange
    // rejects.
    const auto start = static_cast<long long>(input.U64());
    const auto end = static_cast<long long>(input.U64());
    const std::string type = input.Rest();
    const std::optional<long long> from = (given & 1) != 0 ? std::optional(start) : std::nullopt;
    const std::optional<long long> to = (given & 2) != 0 ? std::optional(end) : std::nullopt;
    const std::string context = "start " + (from ? std::to_string(*from) : "(none)") + ", end " +
                                (to ? std::to_string(*to) : "(none)") + ", type " + Shown(type);

    const auto text = FormatVagueDateDe(from, to, type);
    if (text)
        FUZZ_CHECK(tamsel::fuzz::IsValidUtf8(*text) && !text->empty(), context + " -> " + ShownValue(text));
    // A day number beyond the calendar is no date, as if the bound were not given.
    const auto known = [](const std::optional<long long>& day) { return day && InRange(*day) ? day : std::nullopt; };
    // Out-of-range bounds become nullopt here, so the check requires them to format exactly as
    // absent bounds do.
    const auto withoutBeyond = FormatVagueDateDe(known(from), known(to), type);
    FUZZ_CHECK(text == withoutBeyond, context + " -> " + ShownValue(text) + ", without the bounds beyond the calendar " +
                                          ShownValue(withoutBeyond));
    // Both raw numbers are checked whether or not they were given as bounds. Those outside the
    // calendar must yield no Y, M or D part.
    for (const long long day : {start, end}) {
        if (InRange(day))
            CheckDay(day);
        else
            FUZZ_CHECK(!VagueDatePart(day, "Y") && !VagueDatePart(day, "M") && !VagueDatePart(day, "D"),
                       "day " + std::to_string(day));
    }
    return 0;
}
