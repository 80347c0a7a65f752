// Coordinates as text for the tools' command lines.
#pragma once

#include "gis/lat_long.h"

#include <string>

namespace tamsel::gis {

// The general number format with 15 significant digits, "." as the decimal separator, no
// trailing zeros and a decimal point only where needed: fixed notation from 0.00001 up to 15
// digits before the point, else scientific with the shortest exponent (0.000001 gives 1E-6,
// 1.5e20 gives 1.5E20). 0 and -0 give 0; NaN and the infinities give NAN, INF and -INF.
std::string FormatCoordinate(double value);

// The sample's position as the tools are asked about it.
TLatLong MakeLatLong(double latitude, double longitude);

// A formatted number in scientific notation (1.5E-7) written out in fixed notation
// (0.00000015); any other text comes back unchanged.
std::string PlainDecimal(const std::string& number);

}  // namespace tamsel::gis
