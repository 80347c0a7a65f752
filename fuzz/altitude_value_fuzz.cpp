// The altitude value test: whether gdallocationinfo's answer is a whole number, and the
// NoData value in gdalinfo's output. The input is the tool's output; it is read again as a
// number and the text that gdalinfo prints around its NoData line.
#include "fuzz/fuzz_support.h"
#include "gis/get_altitude.h"
#include "gis/text_trim.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using tamsel::fuzz::FuzzInput;
using tamsel::fuzz::Shown;
using tamsel::gis::FirstBandNoData;
using tamsel::gis::IsWholeNumber;

namespace {

// An optional sign and decimal digits whose value lies in the signed 32-bit range, decided
// on the digits alone.
bool ExpectedWholeNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    while (text.size() > 1 && text.front() == '0')
        text.remove_prefix(1);
    const std::string_view limit = negative ? "2147483648" : "2147483647";
    return text.size() < limit.size() || (text.size() == limit.size() && text <= limit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string output(reinterpret_cast<const char*>(data), size);
    const std::string value = tamsel::gis::Trim(output);
    FUZZ_CHECK(IsWholeNumber(value) == ExpectedWholeNumber(value), Shown(value));
    FUZZ_CHECK(IsWholeNumber(output) == ExpectedWholeNumber(output), Shown(output));

    // Any NoData value found is a number written in the output.
    const auto found = FirstBandNoData(output);
    if (found)
        FUZZ_CHECK(output.find("NoData Value=") != std::string::npos, Shown(output));

    // A value printed in full precision is read back exactly, whatever stands around it.
    FuzzInput input(data, size);
    const std::uint64_t bits = input.U64();
    double number = 0;
    std::memcpy(&number, &bits, sizeof number);
    const std::string before = input.Field();
    const std::string after = input.Rest();
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.17g", number);
    const std::string info = before + "\r\nBand 1 Block=256x1 Type=Int16, ColorInterp=Gray\r\n  NoData Value=" +
                             printed + "\r\n" + after;
    if (before.find("NoData Value=") == std::string::npos) {
        const auto read = FirstBandNoData(info);
        const bool same = read && (std::isnan(number) ? std::isnan(*read) : *read == number);
        FUZZ_CHECK(same, Shown(info) + " -> " + (read ? std::to_string(*read) : std::string("(none)")));
    }
    return 0;
}
