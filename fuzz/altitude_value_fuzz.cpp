// The altitude value test: whether gdallocationinfo's answer is a whole number, the command's
// judgement of any answer, and the NoData value in gdalinfo's output. The input is the tool's
// output; it is read again as a number and the text that gdalinfo prints around its NoData line.
#include "fuzz/fuzz_support.h"
#include "gis/get_altitude.h"
#include "gis/text_trim.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using tamsel::fuzz::FuzzInput;
using tamsel::fuzz::Shown;
using tamsel::gis::AltitudeOutcome;
using tamsel::gis::IsNoDataValue;
using tamsel::gis::ReadBandInfo;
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

    // Any NoData value found is written in the output; an answer stored is a whole number.
    const auto found = ReadBandInfo(output).noData;
    if (found)
        FUZZ_CHECK(output.find("NoData Value=") != std::string::npos, Shown(output));
    const auto answer = tamsel::gis::JudgeAltitude("command", output, [&] { return output; });
    if (answer.outcome == AltitudeOutcome::Whole)
        FUZZ_CHECK(IsWholeNumber(answer.meant), Shown(output) + " -> " + answer.meant);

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
    // The band's NoData value, printed in full, is NoData to the command; its neighbours are not.
    if (before.find("Band ") == std::string::npos && after.find("Band ") == std::string::npos &&
        after.find("NoData Value=") == std::string::npos) {
        const auto band = ReadBandInfo(info);
        FUZZ_CHECK(band.noData == std::string(printed), Shown(info));
        FUZZ_CHECK(IsNoDataValue(printed, band), Shown(info));
        if (std::isnormal(number)) {
            char neighbour[64];
            std::snprintf(neighbour, sizeof neighbour, "%.17g", number * (1 + 1e-12));
            FUZZ_CHECK(!IsNoDataValue(neighbour, band), Shown(info) + " " + neighbour);
        }
    }
    return 0;
}
