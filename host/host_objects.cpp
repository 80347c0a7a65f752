#include "host/host_objects.h"

#include "host/hostdb/host_database.h"
#include "host/hostdb/host_settings.h"
#include "platform/ports/ini.h"
#include "platform/posix/system.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace tamsel::host {
namespace fs = std::filesystem;

fs::path HostDatabasePath(const fs::path& home) { return home / "recorder.sqlite"; }

namespace {

// The opener that the home's "tamsel-host.ini" names in [Shell] Opener: "print" only says
// which file would open; any other value is a program started with the file (default xdg-open).
posix::ShellOpener MakeOpener(const fs::path& home, std::ostream& out, std::string& lastOpened) {
    const std::string opener =
        port::ReadPrivateProfileString("Shell", "Opener", "xdg-open", (home / "tamsel-host.ini").string());
    if (opener == "print") {
        return [&out, &lastOpened](const std::string& path) {
            lastOpened = path;
            out << "open: " << path << '\n';
            return true;
        };
    }
    return [opener, &lastOpened](const std::string& path) {
        lastOpened = path;
        const char* argv[] = {opener.c_str(), path.c_str(), nullptr};
        pid_t child = 0;
        if (posix_spawnp(&child, opener.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
            return false;
        int status = 0;
        return waitpid(child, &status, 0) >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
}

}  // namespace

// The host's settings object, registered under its ProgID for the add-in to create: it names
// the home's host database and the current user ([User] Key of tamsel-host.ini).
struct HostObjects::Registration {
    explicit Registration(const fs::path& home)
        : settings({hostdb::HostConnectionString(HostDatabasePath(home).string()),
                    port::ReadPrivateProfileString("User", "Key", hostdb::kDemoUserKey,
                                                   (home / "tamsel-host.ini").string())}) {}
    hostdb::HostSettingsRegistration settings;
};

HostObjects::HostObjects(const HostOptions& options, std::ostream& out) {
    posix::SetHome(options.home.string());
    registration_ = std::make_unique<Registration>(options.home);
    posix::SetShellOpener(MakeOpener(options.home, out, lastOpened_));
}

HostObjects::~HostObjects() { posix::SetShellOpener(nullptr); }

}  // namespace tamsel::host
