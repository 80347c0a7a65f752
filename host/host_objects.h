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

    // The file the add-in last asked the shell to open, as a POSIX path ("" before any).
    const std::string& LastOpened() const { return lastOpened_; }

private:
    std::string lastOpened_;
    struct Registration;
    std::unique_ptr<Registration> registration_;
};

}  // namespace tamsel::host
