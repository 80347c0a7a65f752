// Elevation rasters with known values, made with gdal_translate from an ASCII grid.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace tamsel::gisdata {

// The grid: 4 columns by 3 rows of 0.05 degree cells in longitude/latitude (WGS 84), from
// 6.70 to 6.90 east and from 49.25 to 49.40 north. Rows count from the north.
inline constexpr double kGridWest = 6.70;
inline constexpr double kGridNorth = 49.40;
inline constexpr double kGridCell = 0.05;
inline constexpr int kGridColumns = 4;
inline constexpr int kGridRows = 3;
inline constexpr int kGridNoData = -9999;
inline constexpr std::array<std::array<int, kGridColumns>, kGridRows> kGridValues{{
    {412, 415, -3, 500},
    {300, kGridNoData, 250, 0},
    {100, 200, 300, 1234567},
}};

struct GridPoint {
    double latitude;
    double longitude;
};
// The centre of a cell.
GridPoint CellCentre(int column, int row);

enum class RasterKind {
    WholeNumbers,  // Int32 values of kGridValues, with kGridNoData as the NoData value
    Fractions,     // Float32: each value of kGridValues plus 0.5, no NoData value
    TwoBands,      // the whole numbers twice, as two bands
};

// Writes a GeoTIFF of the grid to file (its folder must exist).
void MakeElevationRaster(const std::filesystem::path& file, RasterKind kind);

// Writes a GeoTIFF in longitude/latitude (WGS 84) from the text of an ESRI ASCII grid, with the
// given GDAL data type ("Int32", "Float32", ...) and, with extraArguments, more gdal_translate
// options.
void MakeRasterFromAsciiGrid(const std::filesystem::path& file, const std::string& asciiGrid,
                             const std::string& dataType, const std::vector<std::string>& extraArguments = {});

}  // namespace tamsel::gisdata
