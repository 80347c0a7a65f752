// The pointer of the machine stand-in, kept by its window system (tamsel_system), where the
// host and its tests read it.
#include "platform/ports/cursor.h"
#include "platform/posix/system.h"

namespace tamsel::port {
namespace {
thread_local CursorScope* innermost = nullptr;
}  // namespace

CursorScope::CursorScope(CursorShape shape)
    : previous_(static_cast<std::uintptr_t>(posix::SetPointerShape(shape))), outer_(innermost), shape_(shape) {
    innermost = this;
}

CursorScope::~CursorScope() {
    innermost = outer_;
    posix::SetPointerShape(static_cast<CursorShape>(previous_));
}

std::optional<CursorShape> CursorScope::Innermost() {
    if (innermost == nullptr)
        return std::nullopt;
    return innermost->shape_;
}

}  // namespace tamsel::port
