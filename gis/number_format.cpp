/*
 * Writes doubles as coordinate text and rewrites scientific text in fixed notation.
 * FormatCoordinate lets snprintf do the one rounding to 15 significant digits, then keeps only the
 * digits and exponent of that output and lays them out itself, so the C locale's decimal separator
 * never reaches the result. MakeLatLong formats both coordinates that way; PlainDecimal moves the
 * decimal point of a mantissa by its exponent as text, without going through double.
 */
#include "gis/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tamsel::gis {
namespace {

constexpr int kPrecision = 15;

}  // namespace

std::string FormatCoordinate(double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0.0)
        return "0";

    // The 15 significant digits, rounded once, and the exponent of the first of them.
    char buffer[64];
    // Precision 14 leaves one digit before the point and 14 after, 15 significant in all: 51.5
    // gives 5.15000000000000e+01.
    std::snprintf(buffer, sizeof buffer, "%.*e", kPrecision - 1, value);
    const std::string scientific = buffer;
    const std::size_t e = scientific.find('e');
    const bool negative = scientific[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        // only the digits: the decimal point may be a comma under some C locales
        if (scientific[i] >= '0' && scientific[i] <= '9')
            digits += scientific[i];
    }
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    // Trailing zeros go, so 515000000000000 becomes 515; at least one digit stays.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = negative ? "-" : "";
    if (exponent >= -5 && exponent < kPrecision) {
        if (exponent < 0) {
            // An exponent of -3 with digits 25 puts two zeros after the point: 0.0025.
            text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else {
            // The count of digits before the point: 51.5 has exponent 1, so two, giving 51.5; 1200
            // has exponent 3, so its digits 12 are filled with zeros to 1200.
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                text += digits + std::string(whole - digits.size(), '0');
            } else {
                text += digits.substr(0, whole) + "." + digits.substr(whole);
            }
        }
    } else {
        text += digits.substr(0, 1);
        if (digits.size() > 1)
            text += "." + digits.substr(1);
        // std::to_string writes no plus sign and no leading zeros, giving 1E-6 and 1.5E20.
        text += "E" + std::to_string(exponent);
    }
    return text;
}

TLatLong MakeLatLong(double latitude, double longitude) {
    return TLatLong{FormatCoordinate(latitude), FormatCoordinate(longitude)};
}

std::string PlainDecimal(const std::string& number) {
    const std::size_t e = number.find_first_of("Ee");
    if (e == std::string::npos || e == 0)
        return number;
    const bool negative = number[0] == '-';
    std::string digits;
    int pointAfter = 0;  // digits before the decimal point of the mantissa
    bool seenPoint = false;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        const char c = number[i];
        if (c == '.') {
            seenPoint = true;
        } else if (c >= '0' && c <= '9') {
            digits += c;
            if (!seenPoint)
                ++pointAfter;
        } else {
            return number;
        }
    }
    char* end = nullptr;
    const long exponent = std::strtol(number.c_str() + e + 1, &end, 10);
    // The exponent must be the whole rest of the text; the bound keeps the run of zeros filled in
    // below small.
    if (digits.empty() || end == number.c_str() + e + 1 || *end != '\0' || std::labs(exponent) > 400)
        return number;

    // For 1.5E-7: digits 15, one of them before the point, exponent -7, so the point falls six
    // places before the digits, giving 0.00000015.
    const long point = pointAfter + exponent;
    std::string text;
    if (point <= 0) {
        text = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        text = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        text = digits.substr(0, static_cast<std::size_t>(point)) + "." +
               digits.substr(static_cast<std::size_t>(point));
    }
    return negative ? "-" + text : text;
}

}  // namespace tamsel::gis
