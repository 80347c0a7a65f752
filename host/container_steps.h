// tamsel-host as a plain ActiveX container: registers the module, creates the control by its
// ProgID through the registration, listens to its events and reads and writes its properties.
#pragma once

#include "host/session.h"

#include <ostream>
#include <string>
#include <vector>

namespace tamsel::host {

// Each returns the process exit code. words holds the step and its arguments, for example
// {"property", "Caption"} or {"property", "Visible", "1"}.
int RunContainerStep(const HostOptions& options, const std::vector<std::string>& words, std::ostream& out);

// True for the steps RunContainerStep takes: register, unregister, property.
bool IsContainerStep(const std::string& word);

}  // namespace tamsel::host
