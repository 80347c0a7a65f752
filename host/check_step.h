// tamsel-host check: the setup check on the home, read as the add-in reads it from this host.
#pragma once

#include "host/session.h"

#include <ostream>

namespace tamsel::host {

// Prints one line per check and a summing-up line; 0 when nothing is at fault, else 1.
// Writes and changes nothing in the home.
int RunCheck(const HostOptions& options, std::ostream& out);

}  // namespace tamsel::host
