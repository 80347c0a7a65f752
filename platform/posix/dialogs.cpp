// Message boxes go to the machine's window system.
#include "platform/ports/dialogs.h"
#include "platform/posix/system.h"

namespace tamsel::port {

DialogAnswer ShowDialog(const Dialog& dialog) { return posix::RunDialog(dialog); }

}  // namespace tamsel::port
