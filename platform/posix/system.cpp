/*
 * Keeps the process-wide state behind the functions of system.h. One Machine, made on first use,
 * holds the home folder, dialog handler, shell opener, pointer shape and open control windows, and
 * each of these is read or changed only under its mutex. The registry lock has its own state: a
 * recursive mutex kept locked from LockRegistry to the matching UnlockRegistry, and an flock on
 * the home folder taken by the outermost lock. Handlers are copied out under the mutex and called
 * after it is released.
 */
#include "platform/posix/system.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tamsel::posix {
namespace {

struct Machine {
    std::mutex lock;
    std::string home;
    DialogHandler dialogs;
    ShellOpener opener;
    port::CursorShape pointer = port::CursorShape::Arrow;
    // The windows are not owned: each entry is the pointer passed to OpenControlWindow, and
    // CloseControlWindow drops it.
    std::map<const void*, ControlWindow*> windows;
};

Machine& TheMachine() {
    static Machine machine;
    return machine;
}

// Who holds the registry's lock in this process, and how often it has taken it.
struct RegistryLockState {
    // Recursive so that the holding thread can nest LockRegistry calls. It stays locked between
    // LockRegistry and UnlockRegistry, so both must run on the same thread.
    std::recursive_mutex threads;
    int depth = 0;
    int folder = -1;  // the home folder, locked while depth > 0
};

RegistryLockState& TheRegistryLock() {
    static RegistryLockState state;
    return state;
}

// An empty TAMSEL_HOME counts as unset. When /proc/self/exe cannot be read, the relative folder
// "tamsel-home" is used.
std::string DefaultHome() {
    if (const char* fromEnvironment = std::getenv("TAMSEL_HOME"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "tamsel-home";
    return (executable.parent_path() / "tamsel-home").string();
}

// Waits for xdg-open to finish; the result is true only when it starts and exits with status 0.
bool XdgOpen(const std::string& path) {
    const char* argv[] = {"xdg-open", path.c_str(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(child, &status, 0) < 0)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void SetHome(const std::string& folder) {
    std::lock_guard guard(TheMachine().lock);
    TheMachine().home = folder;
}

std::string Home() {
    std::lock_guard guard(TheMachine().lock);
    // The default is worked out once and kept, so later calls return the same folder until SetHome
    // changes it.
    if (TheMachine().home.empty())
        TheMachine().home = DefaultHome();
    return TheMachine().home;
}

void LockRegistry() {
    RegistryLockState& state = TheRegistryLock();
    std::unique_lock thread(state.threads);
    if (state.depth == 0) {
        const std::string home = Home();
        const int folder = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Only the outermost call takes the file lock, and flock is retried while a signal
        // interrupts it.
        int locked = folder < 0 ? -1 : ::flock(folder, LOCK_EX);
        while (locked != 0 && folder >= 0 && errno == EINTR)
            locked = ::flock(folder, LOCK_EX);
        if (locked != 0) {
            // errno is saved before close can change it.
            const int error = errno;
            if (folder >= 0)
                ::close(folder);
            throw std::runtime_error("Die Registrierung in " + home + " kann nicht gesperrt werden: " +
                                     std::strerror(error));
        }
        state.folder = folder;
    }
    ++state.depth;
    // The mutex stays locked after the unique_lock goes, so other threads wait in LockRegistry
    // until the matching UnlockRegistry.
    thread.release();  // held until the matching UnlockRegistry
}

void UnlockRegistry() {
    RegistryLockState& state = TheRegistryLock();
    // Must follow a LockRegistry on the same thread; only the outermost call closes the folder.
    if (--state.depth == 0) {
        ::close(state.folder);  // ends the lock
        state.folder = -1;
    }
    state.threads.unlock();
}

void SetDialogHandler(DialogHandler handler) {
    std::lock_guard guard(TheMachine().lock);
    TheMachine().dialogs = std::move(handler);
}

std::string DescribeDialog(const port::Dialog& dialog) {
    std::string line;
    switch (dialog.kind) {
    case port::DialogKind::Message:
        line = "message: ";
        break;
    case port::DialogKind::Error:
        line = "error: ";
        break;
    case port::DialogKind::Question:
        line = "question (" + dialog.caption + "): ";
        break;
    }
    for (const char c : dialog.text) {
        if (c == '\r')
            line += "\\r";
        else if (c == '\n')
            line += "\\n";
        else
            line.push_back(c);
    }
    return line;
}

port::DialogAnswer RunDialog(const port::Dialog& dialog) {
    DialogHandler handler;
    {
        std::lock_guard guard(TheMachine().lock);
        // Copied so that the handler runs without the mutex; a handler calling SetDialogHandler or
        // another function here would otherwise block on the non-recursive mutex.
        handler = TheMachine().dialogs;
    }
    if (handler)
        return handler(dialog);
    std::cerr << DescribeDialog(dialog) << '\n';
    return dialog.defaultAnswer;
}

port::CursorShape SetPointerShape(port::CursorShape shape) {
    std::lock_guard guard(TheMachine().lock);
    // Returns the shape shown before, so a caller can restore it.
    return std::exchange(TheMachine().pointer, shape);
}

port::CursorShape PointerShape() {
    std::lock_guard guard(TheMachine().lock);
    return TheMachine().pointer;
}

void OpenControlWindow(const void* identity, ControlWindow* window) {
    std::lock_guard guard(TheMachine().lock);
    // A second open under the same identity replaces the window.
    TheMachine().windows[identity] = window;
}

void CloseControlWindow(const void* identity) {
    std::lock_guard guard(TheMachine().lock);
    TheMachine().windows.erase(identity);
}

ControlWindow* FindControlWindow(const void* identity) {
    std::lock_guard guard(TheMachine().lock);
    const auto found = TheMachine().windows.find(identity);
    return found == TheMachine().windows.end() ? nullptr : found->second;
}

void SetShellOpener(ShellOpener opener) {
    std::lock_guard guard(TheMachine().lock);
    TheMachine().opener = std::move(opener);
}

bool RunShellOpen(const std::string& posixPath) {
    ShellOpener opener;
    {
        std::lock_guard guard(TheMachine().lock);
        opener = TheMachine().opener;
    }
    return opener ? opener(posixPath) : XdgOpen(posixPath);
}

}  // namespace tamsel::posix
