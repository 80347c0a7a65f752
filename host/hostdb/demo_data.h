// The demo field work of the stand-in host's database.
#pragma once

#include <string>

namespace tamsel::hostdb {

// INSERT statements of the demo data (after the schema and the reference data).
std::string DemoDataSql();

}  // namespace tamsel::hostdb
