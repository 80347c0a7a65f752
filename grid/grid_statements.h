// The statements of the grid commands, in both dialects. Values go in through sql::Format.
#pragma once

#include "environment/sql_text.h"

namespace tamsel::grid {

// The sample's reference and comment as they stand, read inside the writing transaction: the
// sample key. On SQL Server the row keeps an update lock until the transaction ends, so a second
// grid run on the same sample waits and then reads what the first one wrote; in SQLite the
// transaction already holds the database's write lock.
inline constexpr sql::Statement kLockSampleReferenceAndComment{
    "select sample_reference, comment from sample with (updlock, holdlock) where sample_key = '%s'",
    "select sample_reference, comment from sample where sample_key = '%s'"};

// The sample's comment: the new comment, the sample key.
inline constexpr sql::Statement kUpdateSampleComment{
    "update sample set comment = '%s' where sample_key = '%s'",
    "update sample set comment = '%s' where sample_key = '%s'"};

// The sample's grid reference: the reference, the sample key.
inline constexpr sql::Statement kUpdateSampleReference{
    "update sample set sample_reference = '%s' where sample_key = '%s'",
    "update sample set sample_reference = '%s' where sample_key = '%s'"};

// The keys of a survey's samples through its survey events, the survey key bound to :keyvalue.
inline constexpr sql::Statement kSurveySampleKeys{
    "select sa.sample_key from survey sv\r\n"
    "join survey_event se on sv.survey_key = se.survey_key\r\n"
    "join sample sa on sa.survey_event_key = se.survey_event_key\r\n"
    "where sv.survey_key = :keyvalue",
    "select sa.sample_key from survey sv\r\n"
    "join survey_event se on sv.survey_key = se.survey_key\r\n"
    "join sample sa on sa.survey_event_key = se.survey_event_key\r\n"
    "where sv.survey_key = :keyvalue"};

}  // namespace tamsel::grid
