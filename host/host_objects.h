// What the host provides to the add-in besides its form: the settings object that names the
// host database, and the shell's "open" as the home configures it.
#pragma once

#include "host/session.h"

#include <memory>
#include <ostream>

namespace tamsel::host {

// The host database of a home.
std::filesystem::path HostDatabasePath(const std::filesystem::path& home);

struct HostObjects {
    HostObjects(const HostOptions& options, std::ostream& out);
    ~HostObjects();
    HostObjects(const HostObjects&) = delete;
    HostObjects& operator=(const HostObjects&) = delete;

private:
    struct Registration;
    std::unique_ptr<Registration> registration_;
};

}  // namespace tamsel::host
