// Elevation models and area shapefiles as surveying offices and GIS departments deliver them,
// made small with GDAL's own tools, and what the altitude and area commands and the setup check
// must make of each: one table for the Linux suites and the Windows suite under Wine.
#pragma once

#include "gis/get_altitude.h"
#include "setupcheck/check_messages.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tamsel::corpus {

using gis::AltitudeOutcome;
using setupcheck::Msg;

// A point as the command asks about it, and what the command makes of the answer there.
struct AltitudePoint {
    std::string lat;
    std::string lon;
    AltitudeOutcome outcome;
    std::string stored;  // Whole: the altitude stored; Decimal: the value in metres
};

struct AreaPoint {
    std::string lat;
    std::string lon;
    std::string key;  // the aa_key the command takes; "" for none
    bool error = false;  // the tool reports an ERROR, which the command shows
};

// Steps that make a file: a GDAL program with its arguments, or one of the words "write"
// (file, text), "cut" (file, bytes kept) and "delete" (file). An argument beginning with "@"
// names a file in the corpus folder.
using Steps = std::vector<std::vector<std::string>>;

struct RasterCase {
    std::string file;
    Steps make;
    std::vector<AltitudePoint> points;
    Msg check;  // the setup check's [Elevation] line
};

struct ShapefileCase {
    std::string file;
    Steps make;
    std::vector<AreaPoint> points;
    Msg check;  // the setup check's [AdminArea] line
};

const std::vector<RasterCase>& Rasters();
const std::vector<ShapefileCase>& Shapefiles();

// Makes every file of both tables in folder, with GDAL's tools on PATH. Whatever the folder held
// before is removed.
void MakeCorpus(const std::filesystem::path& folder);

}  // namespace tamsel::corpus
