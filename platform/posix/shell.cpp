/*
 * Opens a file the shell's way: its path goes through MapPath to RunShellOpen.
 */
#include "platform/posix/paths.h"
#include "platform/ports/shell.h"
#include "platform/posix/system.h"

namespace tamsel::port {

bool ShellOpenFile(const std::string& path) { return posix::RunShellOpen(posix::MapPath(path)); }

}  // namespace tamsel::port
