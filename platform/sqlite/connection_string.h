// The SQLite form of the host's connection string.
//
//   Provider=SQLite;Data Source=PATH[;Extension=PATH]
//
// Names are compared without regard to case and blanks around names and values are dropped;
// a value may stand in double or single quotes (needed when it holds a ";"); inside them the
// quote written twice stands for itself. PATH may be a host
// path ("C:\Daten\host.db", mapped into the home's drive folders) or a POSIX path. Data Source
// names the database file, which must exist: a connection never creates a database. Extension
// names a loadable SQLite module that the database needs (the host's SQL functions). Any other
// name, or another provider, is refused.
#pragma once

#include <string>

namespace tamsel::sqlite {

struct ConnectionSettings {
    std::string dataSource;  // POSIX path of the database file
    std::string extension;   // POSIX path of the module to load, or ""
};

// Throws db::DatabaseError for a string that is not of the form above.
ConnectionSettings ParseConnectionString(const std::string& connectionString);

}  // namespace tamsel::sqlite
