// The administrative-area command: links a sample to the areas of the configured shapefiles
// that contain its position.
#pragma once

#include <string>

namespace tamsel::gis {

// Asks every configured shapefile for the area at the sample's position and stores one link
// per area key that the host knows and the sample does not have yet.
void AssignAdminAreas(const std::string& sampleKey);

}  // namespace tamsel::gis
