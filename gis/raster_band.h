// The elevation raster's first band as gdalinfo describes it: what the altitude command needs
// to know about a value gdallocationinfo printed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamsel::gis {

struct BandInfo {
    int bands = 0;                      // lines "Band N Block=..."
    std::string dataType;               // of band 1: "Int16", "Float32", ...
    std::optional<std::string> noData;  // band 1's "NoData Value=" text, as printed
    std::string offset = "0";           // band 1's "Offset: X,   Scale:Y", as printed
    std::string scale = "1";
};

// The quoted gdalinfo command for the raster, outer quotes included.
std::string BandInfoCommand(const std::string& rasterPath);

BandInfo ReadBandInfo(std::string_view gdalinfoOutput);

// Whether value (a number as gdallocationinfo prints it) is the band's NoData value. The tool
// prints 15 significant digits, gdalinfo a Float32 NoData value in 9 ("-3.4028235e+38"): both
// are compared as values of the band's type. NaN is NoData only where NaN is the NoData value;
// a NoData text that is no number matches nothing.
bool IsNoDataValue(std::string_view value, const BandInfo& band);

// A decimal number held exactly: digits times a power of ten.
struct Decimal {
    long long digits = 0;
    int exponent = 0;
};

// Plain or scientific decimal text ("-12", "770.385009765625", "-3.4e+38", "1E-6"); nothing for
// any other text or one with more digits than 18.
std::optional<Decimal> ParseDecimal(std::string_view text);

// value × scale + offset, exact; nothing when the digits would not fit.
std::optional<Decimal> Scaled(const Decimal& value, const Decimal& scale, const Decimal& offset);

bool IsWhole(const Decimal& value);

// Plain decimal text without trailing zeros ("770", "770.5", "-0.25").
std::string DecimalText(const Decimal& value);

}  // namespace tamsel::gis
