// The demo home's GIS data: an elevation raster covering the demo samples and two area
// shapefiles whose aa_key values are administrative areas of the demo database.
#pragma once

#include <filesystem>
#include <string>

namespace tamsel::gisdata {

// File names inside the demo GIS folder.
inline constexpr const char* kDemoRaster = "dem.tif";
inline constexpr const char* kDemoMunicipalities = "gemeinden.shp";
inline constexpr const char* kDemoDistricts = "kreise.shp";

// Makes the raster and the shapefiles in folder (created if missing; existing files replaced).
// The raster covers 9.4 to 10.1 east and 48.2 to 54.2 north in cells of 0.05 degree: every demo
// sample with coordinates lies on it. The municipalities hold Fladungen, Gersfeld (Rhön),
// Neumünster, Hayingen and Zwiefalten (neighbours share edges), the districts Rhön-Grabfeld,
// Fulda and Reutlingen, each around the demo samples that lie in it.
void CreateDemoGisData(const std::filesystem::path& folder);

// The settings file sections that point the add-in at that data, for the folder as the host
// sees it (such as C:\GIS): [Elevation], [Measurement] (metres above sea level of the host's
// reference data) and [AdminArea], lines ending in CR LF.
std::string DemoGisSettings(const std::string& hostFolder);

}  // namespace tamsel::gisdata
