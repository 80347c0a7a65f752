#include "host/gisdata/demo_gis_data.h"

#include "host/gisdata/area_shapefile.h"
#include "host/gisdata/elevation_raster.h"

#include <cmath>
#include <string>

namespace tamsel::gisdata {
namespace fs = std::filesystem;
namespace {

constexpr int kColumns = 14;  // 9.4 to 10.1 east
constexpr int kRows = 120;    // 48.2 to 54.2 north
constexpr double kWest = 9.4;
constexpr double kSouth = 48.2;
constexpr double kCell = 0.05;

// The cells of the demo samples, counted from the south-west, carry the heights the demo
// database knows for them (or a likely one): the tool confirms what was entered by hand.
struct SampleCell {
    int fromSouth;
    int fromWest;
    int height;
};
constexpr SampleCell kSampleCells[] = {
    {46, 11, 770},   // Fladungen, 50.5147 N 9.9536 E
    {45, 10, 905},   // Gersfeld, 50.4983 N 9.9383 E
    {45, 11, 810},   // Rotes Moor, 50.4553 N 9.9952 E
    {118, 12, 21},   // Neumünster, 54.1047 N 10.0125 E
    {1, 1, 720},     // Hayingen, 48.2806 N 9.4614 E
    {0, 1, 695},     // Zwiefalten, 48.24 N 9.46 E
};

// A made-up but plausible height at a cell centre: the Rhön about 800 m, the Swabian Jura
// about 700 m, the north German plain near sea level, rising gently to the east.
int DemoHeight(double latitude, double longitude) {
    const double east = (longitude - kWest) * 100.0;
    double base = 300.0;
    if (latitude >= 53.0)
        base = 20.0;
    else if (latitude >= 50.3 && latitude < 50.7)
        base = 750.0;
    else if (latitude < 48.5)
        base = 680.0;
    return static_cast<int>(std::lround(base + east));
}

std::string DemoGrid() {
    std::string grid = "ncols " + std::to_string(kColumns) + "\nnrows " + std::to_string(kRows) +
                       "\nxllcorner 9.4\nyllcorner 48.2\ncellsize 0.05\n";
    for (int row = 0; row < kRows; ++row) {
        const int fromSouth = kRows - 1 - row;
        const double latitude = kSouth + (fromSouth + 0.5) * kCell;
        for (int column = 0; column < kColumns; ++column) {
            const double longitude = kWest + (column + 0.5) * kCell;
            int height = DemoHeight(latitude, longitude);
            for (const SampleCell& cell : kSampleCells) {
                if (cell.fromSouth == fromSouth && cell.fromWest == column)
                    height = cell.height;
            }
            grid += (column ? " " : "") + std::to_string(height);
        }
        grid += "\n";
    }
    return grid;
}

}  // namespace

void CreateDemoGisData(const fs::path& folder) {
    fs::create_directories(folder);
    MakeRasterFromAsciiGrid(folder / kDemoRaster, DemoGrid(), "Int32");
    MakeAreaShapefile(folder / kDemoMunicipalities,
                      {
                          {"Fladungen", "TAMSEL0000000001", 9.94, 50.50, 10.02, 50.56},
                          {"Gersfeld (Rhön)", "TAMSEL0000000002", 9.88, 50.44, 10.02, 50.50},
                          {"Neumünster", "TAMSEL0000000003", 9.90, 54.05, 10.10, 54.15},
                          {"Hayingen", "TAMSEL0000000004", 9.40, 48.26, 9.50, 48.32},
                          {"Zwiefalten", "TAMSEL0000000005", 9.40, 48.20, 9.50, 48.26},
                      });
    MakeAreaShapefile(folder / kDemoDistricts,
                      {
                          {"Landkreis Rhön-Grabfeld", "TAMSEL0000000006", 9.94, 50.50, 10.10, 50.60},
                          {"Landkreis Fulda", "TAMSEL0000000007", 9.80, 50.40, 10.10, 50.50},
                          {"Landkreis Reutlingen", "TAMSEL0000000008", 9.30, 48.15, 9.60, 48.35},
                      });
}

std::string DemoGisSettings(const std::string& hostFolder) {
    const std::string base = hostFolder.ends_with('\\') ? hostFolder : hostFolder + "\\";
    return "[Elevation]\r\nGeotiffPath=" + base + kDemoRaster +
           "\r\n[Measurement]\r\nMeasurementUnitKey=NBNSYS0000000001\r\nMeasurementQualifierKey=NBNSYS0000000003\r\n"
           "[AdminArea]\r\nAdminAreaShapePath0=" + base + kDemoMunicipalities + "\r\nAdminAreaShapePath1=" + base +
           kDemoDistricts + "\r\n";
}

}  // namespace tamsel::gisdata
