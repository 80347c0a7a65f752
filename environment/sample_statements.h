// The statements of the sample lookups, in both dialects. The marker "?" takes the sample key,
// bound as a parameter (a Unicode string, as the procedure's argument always was).
#pragma once

#include "environment/sql_text.h"

namespace tamsel::env {

inline constexpr sql::Statement kSampleLatStatement{
    "Select lat from sample where sample_key = ?",
    "Select lat from sample where sample_key = ?"};

inline constexpr sql::Statement kSampleLongStatement{
    "Select long from sample where sample_key = ?",
    "Select long from sample where sample_key = ?"};

// The host's procedure; its SQLite form is a view of the same name and column order.
inline constexpr sql::Statement kSampleDetailsStatement{
    "execute usp_SampleDetails_Get ?",
    "select * from usp_SampleDetails_Get where Sample_Key = ?"};

}  // namespace tamsel::env
