// Message boxes go to the machine's window system; the pointer is the arrow while a box waits
// for the user.
#include "platform/ports/cursor.h"
#include "platform/ports/dialogs.h"
#include "platform/posix/system.h"

namespace tamsel::port {

DialogAnswer ShowDialog(const Dialog& dialog) {
    const CursorScope arrow(CursorShape::Arrow);
    return posix::RunDialog(dialog);
}

}  // namespace tamsel::port
