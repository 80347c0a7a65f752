// The host database's own scalar functions that the report batch and the header queries call,
// by the names they carry in the host's SQL Server database (schema dbo). They belong to the
// host; a database without one of them fails every report. The setup check asks for each.
#pragma once

#include <array>
#include <string_view>

namespace tamsel::report {

inline constexpr std::array<std::string_view, 7> kHostFunctions = {
    "FormatEventRecorders",
    "ufn_RtfToPlaintext",
    "ufn_GetSampleAdminAreas",
    "ufn_DeZReturnVagueDateDe",
    "ufn_DeZGetVagueDatePart",
    "ufn_DeZReturnFormattedSpeciesNameFlora",
    "ufn_DeZGetFlorStatusData",
};

}  // namespace tamsel::report
