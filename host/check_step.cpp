#include "host/check_step.h"

#include "host/host_objects.h"
#include "platform/ports/files.h"
#include "platform/sqlite/connection_pool.h"
#include "setupcheck/setup_check.h"

#include <sstream>

namespace tamsel::host {

int RunCheck(const HostOptions& options, std::ostream& out) {
    // The host's objects as a session has them: the home and the settings object the add-in
    // creates by its ProgID. Nothing is opened through the shell.
    std::ostringstream unused;
    const HostObjects host(options, unused);

    setupcheck::CheckOptions check;
    // The home is this host's program folder: the add-in looks for ADDINS\Tamsel.ini there.
    check.hostFolder = setupcheck::ResolveHostFolder(port::HostProgramFolder(), setupcheck::HostFolderSource::Home);
    // Its loader finds the geodetic library beside its executable, as Windows finds it beside
    // the host's.
    check.libraryFolder = options.programFolder.string() + "/";
    const setupcheck::CheckReport report = setupcheck::RunSetupCheck(check);
    // The connection the check opened goes now, and the database's log files with it.
    sqlite::ClearConnectionPool();

    out << setupcheck::RenderReport(report);
    return report.AllWell() ? 0 : 1;
}

}  // namespace tamsel::host
