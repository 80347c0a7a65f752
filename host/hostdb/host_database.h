// The host database of the stand-in host: a SQLite file with the host's tables, reference
// data and views, whose SQL functions come in the module libtamsel_hostdb.so beside the
// executables.
#pragma once

#include <string>

namespace tamsel::hostdb {

// The site ID of databases made here: the first 8 characters of every key they create.
inline constexpr const char* kSiteId = "TAMSEL00";
// The key of the user that the demo host works as (an INDIVIDUAL of the demo database).
inline constexpr const char* kDemoUserKey = "TAMSEL0000000001";

// Makes a new database file at path (POSIX) with the host's schema and reference data, in
// WAL journal mode: a commit is one sync of the log, as a server commits.
// Fails with db::DatabaseError when the file exists already or cannot be written.
void CreateHostDatabase(const std::string& path);

// Makes a new database file with the schema, the reference data and the demo field work.
void CreateDemoDatabase(const std::string& path);

// The path of the module with the host's SQL functions (beside the running executable).
std::string HostExtensionPath();

// The connection string that the host gives for the database at dbPath, naming the module.
std::string HostConnectionString(const std::string& dbPath);

}  // namespace tamsel::hostdb
