// The raster value at a point, asked of gdallocationinfo.
#pragma once

#include "gis/lat_long.h"
#include "gis/raster_band.h"

#include <functional>
#include <string>
#include <string_view>

namespace tamsel::gis {

// The quoted command for the point (longitude first) and the raster, outer quotes included.
std::string AltitudeCommand(const TLatLong& point, const std::string& rasterPath);

// An optional sign and decimal digits within the signed 32-bit range.
bool IsWholeNumber(std::string_view text);

// What the tool's answer at a point means to the altitude command.
enum class AltitudeOutcome {
    Whole,          // an altitude in whole metres: stored
    Decimal,        // a number that is no whole number of metres (after the band's scale)
    NoData,         // the band's NoData value: the point has no altitude
    BadScale,       // the band declares a scale of 0, or one that is no number
    SeveralValues,  // one number per band
    ErrorText,      // anything else, such as an error of GDAL or PROJ
    NoOutput,       // nothing at all: the point lies off the raster
};

struct AltitudeAnswer {
    AltitudeOutcome outcome = AltitudeOutcome::NoOutput;
    std::string command;  // as run, outer quotes included
    std::string output;   // as the tool printed it
    std::string value;    // the output trimmed
    std::string meant;    // Whole: the text stored; Decimal: the value in metres, scale applied
    BandInfo band;        // the first band, asked of gdalinfo only when the answer is one number
    bool Scaled() const;  // the band declares a scale other than 1 or an offset other than 0
};

// The answer read by the command's rules. describeBand gives gdalinfo's output for the raster;
// it is called only when the answer is one number. A band with a scale or an offset stores
// raw values: the altitude is raw × scale + offset, computed exactly.
AltitudeAnswer JudgeAltitude(std::string command, std::string output,
                             const std::function<std::string()>& describeBand);

// Runs gdallocationinfo at the point as the command does (and gdalinfo where the answer is a
// number) and judges the answer. Shows nothing.
AltitudeAnswer AskAltitude(const TLatLong& point, const std::string& rasterPath);

// The altitude at the point as a whole-number text, or "" when there is none. A tool answer
// that is not a whole number is shown to the user with the command; a value on a NoData cell is
// no altitude and says so; an empty answer (a point off the raster) says nothing.
std::string QueryAltitude(const TLatLong& point, const std::string& rasterPath);

}  // namespace tamsel::gis
