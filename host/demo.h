// The demo: everything the add-in can do, run on the demo home, printed as it happens.
#pragma once

#include "host/session.h"

namespace tamsel::host {

void RunDemo(const HostOptions& options, std::ostream& out);

}  // namespace tamsel::host
