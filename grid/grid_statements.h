// The statements of the grid commands, in both dialects. Each marker "?" takes a value, bound
// as a parameter.
#pragma once

#include "environment/sql_text.h"

namespace tamsel::grid {

// The sample's reference and comment as they stand, read inside the writing transaction: the
// sample key. On SQL Server the row keeps an update lock until the transaction ends, so a second
// grid run on the same sample waits and then reads what the first one wrote; in SQLite the
// transaction already holds the database's write lock.
inline constexpr sql::Statement kLockSampleReferenceAndComment{
    "select sample_reference, comment from sample with (updlock, holdlock) where sample_key = ?",
    "select sample_reference, comment from sample where sample_key = ?"};

// The sample's comment: the new comment, the sample key.
inline constexpr sql::Statement kUpdateSampleComment{
    "update sample set comment = ? where sample_key = ?",
    "update sample set comment = ? where sample_key = ?"};

// The sample's grid reference: the reference, the sample key.
inline constexpr sql::Statement kUpdateSampleReference{
    "update sample set sample_reference = ? where sample_key = ?",
    "update sample set sample_reference = ? where sample_key = ?"};

// What the user finds a sample by in the host: its location's preferred name, else the
// location name written on the sample, and its date unless that is unknown; the sample key.
inline constexpr sql::Statement kSampleLabel{
    "select coalesce((select top 1 ln.ITEM_NAME from LOCATION_NAME ln where ln.LOCATION_KEY = s.LOCATION_KEY "
    "and ln.PREFERRED = 1 order by ln.LOCATION_NAME_KEY), s.LOCATION_NAME), "
    "case when s.VAGUE_DATE_TYPE = 'U' then null "
    "else dbo.ufn_DeZReturnVagueDateDe(s.VAGUE_DATE_START, s.VAGUE_DATE_END, s.VAGUE_DATE_TYPE) end "
    "from SAMPLE s where s.SAMPLE_KEY = ?",
    "SELECT coalesce((SELECT ln.ITEM_NAME FROM LOCATION_NAME ln WHERE ln.LOCATION_KEY = s.LOCATION_KEY "
    "AND ln.PREFERRED = 1 ORDER BY ln.LOCATION_NAME_KEY LIMIT 1), s.LOCATION_NAME), "
    "CASE WHEN s.VAGUE_DATE_TYPE = 'U' THEN NULL "
    "ELSE ufn_DeZReturnVagueDateDe(s.VAGUE_DATE_START, s.VAGUE_DATE_END, s.VAGUE_DATE_TYPE) END "
    "FROM SAMPLE s WHERE s.SAMPLE_KEY = ?"};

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
