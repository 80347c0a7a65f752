/*
 * Reads gdalinfo's description of a raster's first band, and compares and scales values that
 * gdallocationinfo printed. ReadBandInfo walks the output line by line, counting band headers and
 * taking the data type, NoData text, offset and scale only from band 1's lines. IsNoDataValue
 * parses both texts and prints them again at 15 significant digits before comparing, rounding
 * through float for Float32 bands, and handles NaN apart. The Decimal functions apply scale and
 * offset on integer digits and powers of ten, so that a result such as 870.5 comes out without
 * binary rounding.
 */
#include "gis/raster_band.h"

#include "gis/text_trim.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace tamsel::gis {
namespace {

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// Only ASCII letters change, whatever the locale.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// NaN as C runtimes print it: "nan", "-nan", "nan(ind)", and the older "1.#QNAN", "-1.#IND".
bool IsNaNText(std::string_view text) {
    std::string lower = Lower(text);
    // One sign goes, so that -nan and -1.#IND are tested like their unsigned forms.
    if (!lower.empty() && (lower.front() == '-' || lower.front() == '+'))
        lower.erase(0, 1);
    // nan(ind) is caught by the prefix; 1.#QNAN and 1.#IND only by searching, as they begin with a
    // digit.
    return StartsWith(lower, "nan") || lower.find("#qnan") != std::string::npos ||
           lower.find("#snan") != std::string::npos || lower.find("#ind") != std::string::npos;
}

// The value rounded to 15 significant digits, as gdallocationinfo prints it; a number beyond
// the range of double (a printed Float64 lowest rounds up beyond it) stays as written.
std::optional<std::string> ComparableText(std::string_view text, bool asFloat32) {
    std::string lower = Lower(text);
    // The older runtimes' infinity is replaced by the text from_chars reads as infinity.
    if (lower == "1.#inf" || lower == "-1.#inf")
        lower = lower.front() == '-' ? "-inf" : "inf";
    std::string_view number = lower;
    // std::from_chars takes a leading minus but not a plus.
    if (!number.empty() && number.front() == '+')
        number.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Text left over after the number, such as 12abc, makes it no number.
    if (end != number.data() + number.size() || number.empty())
        return std::nullopt;
    // Two equal texts beyond the range of double still compare equal, as both stay as written.
    if (error == std::errc::result_out_of_range)
        return std::string(number);
    if (error != std::errc())
        return std::nullopt;
    // Rounding through float makes gdalinfo's 9-digit Float32 NoData text and the tool's 15-digit
    // print of the same value one number.
    if (asFloat32)
        value = static_cast<double>(static_cast<float>(value));
    char buffer[64];
    // The same printing for both sides: 100 and 1e2 both give 100.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, written.ptr);
}

// The text behind marker on the line, up to the line end or stop.
std::string_view After(std::string_view line, std::string_view marker, std::string_view stop = {}) {
    const std::size_t at = line.find(marker);
    if (at == std::string_view::npos)
        return {};
    std::string_view rest = line.substr(at + marker.size());
    // When stop is absent, find gives npos and the whole rest is kept.
    if (!stop.empty())
        rest = rest.substr(0, rest.find(stop));
    return rest;
}

constexpr int kLongestExponent = 400;
constexpr long long kTen = 10;

bool TimesTenPower(long long& digits, int power) {
    for (int i = 0; i < power; ++i) {
        // On overflow the caller discards digits, so a partly scaled value never escapes.
        if (__builtin_mul_overflow(digits, kTen, &digits))
            return false;
    }
    return true;
}

Decimal Normalised(Decimal value) {
    // Zero gets the one form {0, 0}; the loop below would never end on it.
    if (value.digits == 0)
        return {0, 0};
    // Trailing zero digits move into the exponent, so each value has one form: 1200 becomes 12
    // times 10 to the 2.
    while (value.digits % 10 == 0) {
        value.digits /= 10;
        ++value.exponent;
    }
    return value;
}

}  // namespace

std::string BandInfoCommand(const std::string& rasterPath) { return "\"gdalinfo \"" + rasterPath + "\"\""; }

BandInfo ReadBandInfo(std::string_view output) {
    BandInfo band;
    bool inFirstBand = false;
    std::size_t start = 0;
    while (start < output.size()) {
        // A CR LF pair yields an empty line between the two, which matches none of the tests.
        std::size_t end = output.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = output.size();
        const std::string_view line = output.substr(start, end - start);
        start = end + 1;
        // A header needs a digit after "Band "; a second header ends band 1's section, so later
        // bands' lines are skipped.
        if (StartsWith(line, "Band ") && line.size() > 5 && line[5] >= '0' && line[5] <= '9') {
            ++band.bands;
            inFirstBand = band.bands == 1;
            if (inFirstBand)
                band.dataType = Trim(After(line, "Type=", ","));
        } else if (inFirstBand && StartsWith(Trim(line), "NoData Value=")) {
            band.noData = Trim(After(line, "NoData Value="));
        } else if (inFirstBand && StartsWith(Trim(line), "Offset: ")) {
            // "  Offset: 100,   Scale:0.1"
            band.offset = Trim(After(line, "Offset:", ","));
            // Without an Offset line the fields keep their defaults 0 and 1.
            band.scale = Trim(After(line, "Scale:"));
        }
    }
    return band;
}

bool IsNoDataValue(std::string_view value, const BandInfo& band) {
    if (!band.noData)
        return false;
    const std::string_view noData = *band.noData;
    // NaN has many printed forms and no reprint compares equal, so it matches by kind: NaN only
    // against NaN.
    if (IsNaNText(noData) || IsNaNText(value))
        return IsNaNText(noData) && IsNaNText(value);
    // Types other than Float32 are compared at double precision.
    const bool asFloat32 = band.dataType == "Float32";
    const std::optional<std::string> noDataText = ComparableText(noData, asFloat32);
    const std::optional<std::string> valueText = ComparableText(value, asFloat32);
    return noDataText && valueText && *noDataText == *valueText;
}

std::optional<Decimal> ParseDecimal(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    Decimal value;
    int significant = 0;
    bool anyDigit = false;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Only the first point counts; a second stops the loop and then fails the end check.
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        anyDigit = true;
        // Each digit after the point, zeros included, lowers the exponent: 0.05 gives 5 times 10
        // to the -2.
        if (afterPoint)
            --value.exponent;
        // Leading zeros are neither stored nor counted; 18 significant digits always fit in long
        // long.
        if (value.digits == 0 && c == '0')
            continue;
        if (++significant > 18)
            return std::nullopt;
        value.digits = value.digits * 10 + (c - '0');
    }
    if (!anyDigit)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        int exponent = 0;
        std::string_view rest = text.substr(i + 1);
        if (!rest.empty() && rest.front() == '+')
            rest.remove_prefix(1);
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), exponent);
        if (error != std::errc() || end != rest.data() + rest.size() || std::abs(exponent) > kLongestExponent)
            return std::nullopt;
        value.exponent += exponent;
        // The exponent consumed the rest, so the end check passes.
        i = text.size();
    }
    if (i != text.size())
        return std::nullopt;
    if (negative)
        value.digits = -value.digits;
    return Normalised(value);
}

std::optional<Decimal> Scaled(const Decimal& value, const Decimal& scale, const Decimal& offset) {
    Decimal product;
    // Digits multiply and exponents add: 7705 times scale 0.1 (1 times 10 to the -1) is 7705 times
    // 10 to the -1.
    if (__builtin_mul_overflow(value.digits, scale.digits, &product.digits))
        return std::nullopt;
    product.exponent = value.exponent + scale.exponent;
    product = Normalised(product);
    if (product.digits == 0)
        return Normalised(offset);
    if (offset.digits == 0)
        return product;
    Decimal a = product;
    Decimal b = offset;
    // The term with the larger exponent is scaled up to the other's: offset 100 (1 times 10 to the
    // 2) becomes 1000 times 10 to the -1, and the sum 8705 times 10 to the -1 is 870.5.
    if (a.exponent < b.exponent)
        std::swap(a, b);
    if (a.exponent - b.exponent > kLongestExponent || !TimesTenPower(a.digits, a.exponent - b.exponent))
        return std::nullopt;
    Decimal sum{0, b.exponent};
    if (__builtin_add_overflow(a.digits, b.digits, &sum.digits))
        return std::nullopt;
    return Normalised(sum);
}

// A normalised negative exponent means fractional digits: 870.5 has -1.
bool IsWhole(const Decimal& value) { return value.digits == 0 || Normalised(value).exponent >= 0; }

std::string DecimalText(const Decimal& given) {
    const Decimal value = Normalised(given);
    const bool negative = value.digits < 0;
    // The magnitude as text; the most negative long long has no positive counterpart.
    std::string digits = std::to_string(value.digits);
    if (negative)
        digits.erase(0, 1);
    if (value.exponent >= 0) {
        // 12 times 10 to the 2 gives 1200.
        digits.append(static_cast<std::size_t>(value.exponent), '0');
    } else {
        const auto fraction = static_cast<std::size_t>(-value.exponent);
        if (digits.size() <= fraction)
            digits.insert(0, fraction - digits.size() + 1, '0');
        digits.insert(digits.size() - fraction, ".");
    }
    return (negative ? "-" : "") + digits;
}

}  // namespace tamsel::gis
