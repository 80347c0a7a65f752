#include "host/container_steps.h"

#include <stdexcept>

namespace tamsel::host {

bool IsContainerStep(const std::string&) { return false; }

int RunContainerStep(const HostOptions&, const std::vector<std::string>& words, std::ostream&) {
    throw std::invalid_argument("unknown step '" + words.at(0) + "'");
}

}  // namespace tamsel::host
