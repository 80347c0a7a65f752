#include "platform/posix/system.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace tamsel::posix {
namespace {

struct Machine {
    std::mutex lock;
    std::string home;
    DialogHandler dialogs;
    ShellOpener opener;
};

Machine& TheMachine() {
    static Machine machine;
    return machine;
}

std::string DefaultHome() {
    if (const char* fromEnvironment = std::getenv("TAMSEL_HOME"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "tamsel-home";
    return (executable.parent_path() / "tamsel-home").string();
}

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
    if (TheMachine().home.empty())
        TheMachine().home = DefaultHome();
    return TheMachine().home;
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
        handler = TheMachine().dialogs;
    }
    if (handler)
        return handler(dialog);
    std::cerr << DescribeDialog(dialog) << '\n';
    return dialog.defaultAnswer;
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
