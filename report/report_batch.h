// The report batch: one command that composes the whole recording sheet of a sample as
// numbered lines in a work table and returns them in order, held in both SQL dialects.
#pragma once

#include "platform/ports/database.h"

#include <string>

namespace tamsel::report {

// The batch for the species-name variant speciesNameFlag (0 or 1; anything else throws
// std::invalid_argument) in the given dialect. The text holds the parameter marker
// ":keyvalue" once; its lines are separated by CR LF. Its first row set is the page.
std::string ReportBatch(db::Dialect dialect, int speciesNameFlag);

}  // namespace tamsel::report
