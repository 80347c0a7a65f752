#include "platform/dataaccess/value_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tamsel::dataaccess {

namespace {

template <typename Number>
std::string ShortestText(Number value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Digits of an unsigned integer with a decimal point placed scale digits from the right, the
// trailing zeros after the point and a bare point dropped.
std::string PlacePoint(std::string digits, unsigned scale, bool negative) {
    if (scale > 0) {
        if (digits.size() <= scale)
            digits.insert(0, scale - digits.size() + 1, '0');
        digits.insert(digits.size() - scale, 1, '.');
        while (digits.back() == '0')
            digits.pop_back();
        if (digits.back() == '.')
            digits.pop_back();
    }
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    return negative && !zero ? "-" + digits : digits;
}

// Days from 1 March of year 0 to the civil date, and back (proleptic Gregorian calendar).
void CivilFromDays(long long days, int& year, int& month, int& day) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

std::string DoubleText(double value) { return ShortestText(value); }

std::string SingleText(float value) { return ShortestText(value); }

std::string CurrencyText(std::int64_t scaled) {
    const bool negative = scaled < 0;
    // The magnitude of the smallest value does not fit a signed number.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    return PlacePoint(std::to_string(magnitude), 4, negative);
}

std::string DecimalText(bool negative, unsigned scale, std::uint32_t high, std::uint64_t low) {
    // The 96-bit magnitude in three 32-bit words, divided by ten until it is zero.
    std::uint32_t words[3] = {high, static_cast<std::uint32_t>(low >> 32), static_cast<std::uint32_t>(low)};
    std::string reversed;
    do {
        std::uint64_t remainder = 0;
        for (std::uint32_t& word : words) {
            const std::uint64_t current = (remainder << 32) | word;
            word = static_cast<std::uint32_t>(current / 10);
            remainder = current % 10;
        }
        reversed.push_back(static_cast<char>('0' + remainder));
    } while (words[0] != 0 || words[1] != 0 || words[2] != 0);
    return PlacePoint(std::string(reversed.rbegin(), reversed.rend()), scale, negative);
}

std::string TrimDecimalText(std::string_view text) {
    std::string_view rest = text;
    bool negative = false;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    const std::size_t point = rest.find('.');
    const std::string_view whole = rest.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
    const auto digitsOnly = [](std::string_view part) { return part.find_first_not_of("0123456789") == std::string_view::npos; };
    if ((whole.empty() && fraction.empty()) || !digitsOnly(whole) || !digitsOnly(fraction))
        return std::string(text);
    const std::string significant(whole.substr(std::min(whole.find_first_not_of('0'), whole.size())));
    const std::string placed = PlacePoint(significant + std::string(fraction), static_cast<unsigned>(fraction.size()), negative);
    return placed.empty() ? "0" : placed;
}

std::string OleDateText(double date) {
    // Whole days count from the epoch; the fraction is the time of day, also before the epoch.
    const double days = std::trunc(date);
    long long millis = std::llround(std::fabs(date - days) * 86400000.0);
    long long dayNumber = static_cast<long long>(days);
    if (millis >= 86400000) {  // rounded up to the next midnight
        millis -= 86400000;
        ++dayNumber;  // the time runs forward from the day also before the epoch
    }
    int year = 0;
    int month = 0;
    int day = 0;
    // 30 December 1899 is day -25569 from 1 January 1970, and CivilFromDays counts from 1970.
    CivilFromDays(dayNumber - 25569, year, month, day);
    return DateTimeText(year, month, day, static_cast<int>(millis / 3600000), static_cast<int>(millis / 60000 % 60),
                        static_cast<int>(millis / 1000 % 60), static_cast<int>(millis % 1000));
}

std::string DateTimeText(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    char text[40];
    int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    if (millisecond != 0)
        length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), ".%03d", millisecond);
    return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace tamsel::dataaccess
