// Lookups on one sample, each on a short connection of its own.
#pragma once

#include <string>

namespace tamsel::env {

// The value the lookups give for a NULL coordinate.
inline constexpr double kMissingCoordinate = -1000.0;

double GetSampleLat(const std::string& sampleKey);
double GetSampleLong(const std::string& sampleKey);
// One of "Location", "Spatial_Ref", "Spatial_Ref_System", "Sample_Reference", "Comment" of the
// host's sample details; "" for NULL or any other name. A key of no sample fails.
std::string GetSampleDetails(const std::string& sampleKey, const std::string& fieldName);

}  // namespace tamsel::env
