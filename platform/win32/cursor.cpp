// The system's cursors: IDC_WAIT while a command runs, IDC_ARROW around a message box.
#include "platform/ports/cursor.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace tamsel::port {
namespace {

thread_local CursorScope* innermost = nullptr;

HCURSOR SystemCursor(CursorShape shape) {
    // IDC_WAIT and IDC_ARROW, as wide resource names.
    return ::LoadCursorW(nullptr, MAKEINTRESOURCEW(shape == CursorShape::Wait ? 32514 : 32512));
}

}  // namespace

CursorScope::CursorScope(CursorShape shape)
    : previous_(reinterpret_cast<std::uintptr_t>(::SetCursor(SystemCursor(shape)))), outer_(innermost), shape_(shape) {
    innermost = this;
}

CursorScope::~CursorScope() {
    innermost = outer_;
    ::SetCursor(reinterpret_cast<HCURSOR>(previous_));
}

std::optional<CursorShape> CursorScope::Innermost() {
    if (innermost == nullptr)
        return std::nullopt;
    return innermost->shape_;
}

}  // namespace tamsel::port
