// The grid button on a sample: its grid reference, computed from its position or taken over
// from its spatial reference, written with the old reference kept in the comment.
#pragma once

#include "grid/geodll32.h"

#include <optional>
#include <string>

namespace tamsel::grid {

// What the assignment of one sample came to.
struct SampleGridOutcome {
    enum class Kind {
        Done,            // written, or nothing to write (no position)
        LibraryMissing,  // the placeholder has shown its message; nothing written
        OutsideGrid,     // the position lies outside the sheet grid; nothing written
    };
    Kind kind = Kind::Done;
    std::string gridSystem;  // "QQQ" or "QYX" for OutsideGrid
};

// The command for one sample, with the process's geodetic library.
void AssignSampleGrid(const std::string& sampleKey);

// The same with the given library. false when the library is missing: its placeholder has
// shown its message and nothing was written. A position outside the sheet grid leaves the
// sample as it is and says so in a message (OutsideGridMessage).
bool AssignSampleGrid(const std::string& sampleKey, const GeoDllFunctions& geoDll);

// The assignment without any message of its own, for the survey: the host's reference column
// cannot take the out-of-range text, so such a sample is left as it is and reported here.
SampleGridOutcome AssignSampleGridQuietly(const std::string& sampleKey, const GeoDllFunctions& geoDll);

// The message for one sample outside the sheet grid of gridSystem.
std::string OutsideGridMessage(const std::string& gridSystem);

// "<code> (QQQ)" or "<code> (QYX)" by the preferred grid system, read from the settings at
// every call, for a sample's stored WGS 84 position; nullopt when the library is missing.
std::optional<std::string> ComputeGridReference(double lat, double lon,
                                                const GeoDllFunctions& geoDll = GeoDll());

// Stores gridReference as the sample's reference; an old reference that is neither empty nor
// a grid reference goes into the comment first, both in one transaction. A sample without
// latitude or longitude is left alone.
void WriteSampleGridReference(const std::string& gridReference, const std::string& sampleKey);

}  // namespace tamsel::grid
