/*
 * Converts day numbers counted from 30 December 1899 into calendar dates and back, and renders
 * vague dates as German text. FormatVagueDateDe normalizes the type code, turns each bound into a
 * date through DateInCalendar, which treats missing or out-of-range bounds as absent, and then
 * picks a format by the code. Codes ending or starting with "-" need only one bound; every other
 * code needs both, even when it shows only the first. VagueDatePart returns one zero-padded part
 * of a single date.
 */
#include "host/hostdb/vague_date.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace tamsel::hostdb {

namespace {

// Days from 1 January 1970 to 30 December 1899.
constexpr long long kDayZero = -25569;

// Indexed by month minus one, so Month relies on the 1..12 range that DateFromDayNumber yields.
constexpr std::array<const char*, 12> kMonths = {"Januar", "Februar", "März",     "April",   "Mai",      "Juni",
                                                 "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// VagueDatePart gives no part at all for a date in this year.
constexpr int kYearUnknown = 9999;

// Zero-pads to at least two digits: 5 gives "05" and 13 gives "13".
std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// The year is not padded, so a date in 987 gives "05.06.987".
std::string Day(const CivilDate& date) {
    return TwoDigits(date.day) + "." + TwoDigits(date.month) + "." + std::to_string(date.year);
}

std::string Month(const CivilDate& date) { return kMonths[static_cast<std::size_t>(date.month - 1)]; }

// Seasons follow whole months, and September to November fall to the default.
std::string Season(const CivilDate& date) {
    switch (date.month) {
    case 12: case 1: case 2: return "Winter";
    case 3: case 4: case 5: return "Frühling";
    case 6: case 7: case 8: return "Sommer";
    default: return "Herbst";
    }
}

// A winter begun in December runs into the next year: "Winter 1987/88".
std::string SeasonOfYear(const CivilDate& date) {
    // December 1999 gives "Winter 1999/00" because 2000 % 100 is 0, padded to "00". January 1988
    // is plain "Winter 1988" through Season.
    if (date.month == 12)
        return "Winter " + std::to_string(date.year) + "/" + TwoDigits((date.year + 1) % 100);
    return Season(date) + " " + std::to_string(date.year);
}

// Years 1901 to 2000 are the 20th century: 1900 gives "19. Jh." and 1901 gives "20. Jh.".
std::string Century(const CivilDate& date) { return std::to_string((date.year - 1) / 100 + 1) + ". Jh."; }

// Drops only plain spaces and uppercases the rest, so " y- " matches "Y-".
std::string Normalized(std::string_view type) {
    std::string code;
    for (const char c : type) {
        if (c != ' ')
            code.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return code;
}

// The date of a bound; none for a bound not given or beyond the calendar, whose arithmetic
// would overflow.
std::optional<CivilDate> DateInCalendar(std::optional<long long> dayNumber) {
    // Checked before conversion, because DateFromDayNumber is defined only inside the calendar.
    if (!dayNumber || *dayNumber < kFirstDayNumber || *dayNumber > kLastDayNumber)
        return std::nullopt;
    return DateFromDayNumber(*dayNumber);
}

}  // namespace

// Adds kDayZero and 719468 to count days from 1 March of year 0, and splits that count into
// 400-year eras of 146097 days. Worked example, day 0: z = 693899, era = 4, doe = 109511, yoe =
// 299, doy = 304, mp = 9, d = 30, m = 12 and y = 1899, which is 30 December 1899.
CivilDate DateFromDayNumber(long long dayNumber) {
    // Howard Hinnant's civil_from_days.
    long long z = dayNumber + kDayZero + 719468;
    // Subtracting 146096 makes the division round down for negative z.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so mp 10 and 11 are January and February, which belong to the
    // following civil year (the +1 below).
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

// Inverse of DateFromDayNumber. Worked example, 1 January 2000: y = 1999, era = 4, yoe = 399, mp =
// 10, doy = 306, doe = 146037, which gives 36526.
long long DayNumberFromDate(const CivilDate& date) {
    // January and February count in the previous year, so a leap day falls at the end of the
    // counted year.
    const long long y = date.year - (date.month <= 2 ? 1 : 0);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long mp = date.month > 2 ? date.month - 3 : date.month + 9;
    const long long doy = (153 * mp + 2) / 5 + date.day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 - kDayZero;
}

std::optional<std::string> FormatVagueDateDe(std::optional<long long> start, std::optional<long long> end,
                                             std::string_view type) {
    const std::string code = Normalized(type);
    // "U" needs no bounds at all.
    if (code == "U")
        return std::string("unbekannt");
    const std::optional<CivilDate> from = DateInCalendar(start);
    const std::optional<CivilDate> to = DateInCalendar(end);

    // Types that need only one bound.
    if (code == "Y-" || code == "C-") {
        if (!from)
            return std::nullopt;
        // For example "ab 1987" or "ab 20. Jh.".
        return "ab " + (code == "Y-" ? std::to_string(from->year) : Century(*from));
    }
    if (code == "-Y" || code == "-C") {
        if (!to)
            return std::nullopt;
        return "bis " + (code == "-Y" ? std::to_string(to->year) : Century(*to));
    }
    // From here on, every code needs both bounds, even the codes that show only the first.
    if (!from || !to)
        return std::nullopt;
    if (code == "D")
        return Day(*from);
    if (code == "DD")
        return Day(*from) + " - " + Day(*to);
    if (code == "O")
        return Month(*from) + " " + std::to_string(from->year);
    if (code == "OO")
        return Month(*from) + " " + std::to_string(from->year) + " - " + Month(*to) + " " + std::to_string(to->year);
    if (code == "P")
        return SeasonOfYear(*from);
    if (code == "Y")
        return std::to_string(from->year);
    if (code == "YY")
        return std::to_string(from->year) + " - " + std::to_string(to->year);
    if (code == "M")
        return Month(*from);
    if (code == "S")
        return Season(*from);
    if (code == "C")
        return Century(*from);
    if (code == "CC")
        return Century(*from) + " - " + Century(*to);
    // An unrecognized code gives nullopt even when both bounds are valid.
    return std::nullopt;
}

std::optional<std::string> VagueDatePart(long long dayNumber, std::string_view part) {
    if (dayNumber < kFirstDayNumber || dayNumber > kLastDayNumber)
        return std::nullopt;
    const CivilDate date = DateFromDayNumber(dayNumber);
    // Checked before the part letter, so every letter gives nullopt for a year-9999 date.
    if (date.year == kYearUnknown)
        return std::nullopt;
    const std::string code = Normalized(part);
    if (code == "Y")
        return std::to_string(date.year);
    if (code == "M")
        return TwoDigits(date.month);
    if (code == "D")
        return TwoDigits(date.day);
    return std::nullopt;
}

}  // namespace tamsel::hostdb
