// The pointer's shape while the add-in holds the user's window. A command runs on the host's
// user-interface thread and blocks its window until it ends; the system's wait cursor says
// so, and a message box in between shows the ordinary arrow while it waits for the user.
#pragma once

#include <cstdint>
#include <optional>

namespace tamsel::port {

enum class CursorShape { Arrow, Wait };

// Shows shape from construction on; destruction shows the pointer that was there before, on
// every path (a command's return, its error, its exception). Scopes nest as calls do.
class CursorScope {
public:
    explicit CursorScope(CursorShape shape);
    ~CursorScope();
    CursorScope(const CursorScope&) = delete;
    CursorScope& operator=(const CursorScope&) = delete;

    // The shape of the innermost scope of this thread, none outside every scope: a window
    // asked for its pointer meanwhile shows this one.
    static std::optional<CursorShape> Innermost();

private:
    std::uintptr_t previous_;  // the platform's pointer before this scope
    CursorScope* outer_;
    CursorShape shape_;
};

}  // namespace tamsel::port
