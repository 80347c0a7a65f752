/*
 * Makes GeoTIFF rasters from ESRI ASCII grid text. MakeElevationRaster renders kGridValues as grid
 * text in one of three kinds, and MakeRasterFromAsciiGrid writes that text to a temporary .asc
 * file, converts it with gdal_translate and removes the temporary file and GDAL's .aux.xml side
 * file. CellCentre gives the coordinates at which each value of the grid is stored.
 */
#include "host/gisdata/elevation_raster.h"

#include "host/gisdata/gdal_tools.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace tamsel::gisdata {
namespace fs = std::filesystem;

GridPoint CellCentre(int column, int row) {
    // Rows count from the north, so CellCentre(0, 0) is latitude 49.40 - 0.025 = 49.375 and
    // longitude 6.70 + 0.025 = 6.725.
    return {kGridNorth - (row + 0.5) * kGridCell, kGridWest + (column + 0.5) * kGridCell};
}

void MakeElevationRaster(const fs::path& file, RasterKind kind) {
    const bool fractions = kind == RasterKind::Fractions;
    std::string grid = "ncols " + std::to_string(kGridColumns) + "\nnrows " + std::to_string(kGridRows) +
                       "\nxllcorner 6.70\nyllcorner 49.25\ncellsize 0.05\n";
    // Without a NODATA line, the Fractions kind stores -9999 as the ordinary value -9998.5.
    if (!fractions)
        grid += "NODATA_value " + std::to_string(kGridNoData) + "\n";
    for (const auto& row : kGridValues) {
        for (std::size_t i = 0; i < row.size(); ++i)
            grid += (i ? " " : "") + std::to_string(row[i]) + (fractions ? ".5" : "");
        grid += "\n";
    }
    std::vector<std::string> extra;
    if (kind == RasterKind::TwoBands)
        extra = {"-b", "1", "-b", "1"};
    MakeRasterFromAsciiGrid(file, grid, fractions ? "Float32" : "Int32", extra);
}

void MakeRasterFromAsciiGrid(const fs::path& file, const std::string& asciiGrid, const std::string& dataType,
                             const std::vector<std::string>& extraArguments) {
    // concat appends rather than replaces, so dem.tif gives dem.tif.asc.
    const fs::path source = fs::path(file).concat(".asc");
    {
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out << asciiGrid;
        if (!out)
            throw std::runtime_error("cannot write " + source.string());
    }
    std::vector<std::string> arguments{"gdal_translate", "-q", "-of", "GTiff", "-a_srs", "EPSG:4326", "-ot", dataType};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    arguments.push_back(source.string());
    arguments.push_back(file.string());
    std::error_code error;
    try {
        RunGdalTool(arguments);
    } catch (...) {
        fs::remove(source, error);
        throw;
    }
    fs::remove(source, error);
    fs::remove(fs::path(file).concat(".aux.xml"), error);
}

}  // namespace tamsel::gisdata
