/*
 * Gives the SQL that CreateDemoDatabase runs after the schema and reference data.
 */
#include "host/hostdb/demo_data.h"

namespace tamsel::hostdb {

std::string DemoDataSql() { return std::string(); }

}  // namespace tamsel::hostdb
