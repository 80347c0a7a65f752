// The altitude command: the sample's height from the elevation raster, stored as a
// measurement of the sample.
#pragma once

#include <string>

namespace tamsel::gis {

// Checks the settings and the database, asks before replacing an existing altitude, asks the
// raster for the value at the sample's position and stores it. Old altitude rows are removed
// only together with the insert of the new value, in one transaction.
void AssignAltitude(const std::string& sampleKey);

}  // namespace tamsel::gis
