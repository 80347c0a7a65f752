// Reads both GIS commands make on their connection before they insert a row.
#pragma once

#include "environment/sql_text.h"
#include "platform/ports/database.h"

#include <string>

namespace tamsel::gis {

// The sample's custodian, copied into every row the commands insert.
inline constexpr sql::Statement kSampleCustodian{"SELECT Custodian FROM Sample WHERE Sample_Key =? ",
                                                 "SELECT Custodian FROM Sample WHERE Sample_Key =? "};

// Takes the sample for a writing transaction, before anything is checked or written for it: on
// SQL Server its row keeps an update lock until the transaction ends, so that two commands
// writing for the same sample run one after the other; in SQLite the transaction already holds
// the database's write lock and this only reads the row.
inline constexpr sql::Statement kLockSample{
    "select sample_key from sample with (updlock, holdlock) where sample_key = ?",
    "select sample_key from sample where sample_key = ?"};

// The count a COUNT(*) statement gives with values bound: the first column of its first row.
long long QueryCount(db::Connection& connection, const sql::Statement& statement, const db::Parameters& values);

// Runs kLockSample inside the caller's transaction; a key of no sample fails.
void LockSample(db::Connection& connection, const std::string& sampleKey);

// The custodian of the sample; a NULL custodian cannot be read as text and fails.
std::string QuerySampleCustodian(db::Connection& connection, const std::string& sampleKey);

}  // namespace tamsel::gis
