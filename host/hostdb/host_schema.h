// The host's schema as SQLite statements.
#pragma once

#include <string>

namespace tamsel::hostdb {

// CREATE TABLE and CREATE VIEW statements of every host table the add-in reads or writes.
// Text lengths are enforced as the host's server enforces them (a longer text fails), numbers
// and flags are checked for their kind, references are declared.
std::string HostSchemaSql();

// The reference data every host database carries (record types, measurement types, units and
// qualifiers, settings).
std::string HostReferenceDataSql();

}  // namespace tamsel::hostdb
