// The host's vague dates: day numbers counted from 30 December 1899 with a type code, shown
// in German as the host's German edition shows them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamsel::hostdb {

struct CivilDate {
    int year;
    int month;  // 1..12
    int day;    // 1..31
};

// The calendar the host shows runs from 1 January 0001 to 31 December 9999. A day number
// beyond it is no date: a bound that needs one is as if it were not given.
constexpr long long kFirstDayNumber = -693593;
constexpr long long kLastDayNumber = 2958465;

// Day 0 is 30 December 1899; 1 January 2000 is 36526. Defined for the calendar's day numbers.
CivilDate DateFromDayNumber(long long dayNumber);
long long DayNumberFromDate(const CivilDate& date);

// The display text of a vague date ("05.06.2013", "Juni 2013", "Sommer 1987", "ab 1987", ...),
// or nullopt for an unknown type or a bound the type needs that is missing.
std::optional<std::string> FormatVagueDateDe(std::optional<long long> start, std::optional<long long> end,
                                             std::string_view type);

// One part of a date: 'Y' gives "2013", 'M' "06", 'D' "05". nullopt for another letter, and
// for a date of the year 9999, which the host uses for dates without a year.
std::optional<std::string> VagueDatePart(long long dayNumber, std::string_view part);

}  // namespace tamsel::hostdb
