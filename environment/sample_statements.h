// The statements of the sample lookups, in both dialects. "%s" stands for the sample key,
// which is placed between single quotes with its quotes doubled (sql::Format).
#pragma once

#include "environment/sql_text.h"

namespace tamsel::env {

inline constexpr sql::Statement kSampleLatStatement{
    "Select lat from sample where sample_key = '%s'",
    "Select lat from sample where sample_key = '%s'"};

inline constexpr sql::Statement kSampleLongStatement{
    "Select long from sample where sample_key = '%s'",
    "Select long from sample where sample_key = '%s'"};

// The host's procedure; its SQLite form is a view of the same name and column order.
inline constexpr sql::Statement kSampleDetailsStatement{
    "execute usp_SampleDetails_Get N'%s'",
    "select * from usp_SampleDetails_Get where Sample_Key = '%s'"};

}  // namespace tamsel::env
