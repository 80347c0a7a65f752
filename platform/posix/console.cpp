// The console tool runner. The command line is read as "cmd.exe /C" reads it and the program
// is started directly, never through a shell: no text from a settings file or a path is ever
// interpreted by one. Standard output and standard error share one pipe, as on Windows.
#include "platform/ports/console.h"

#include "platform/posix/console_command_line.h"
#include "platform/posix/console_program.h"
#include "platform/console/console_text.h"
#include "platform/posix/paths.h"
#include "platform/posix/unique_fd.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tamsel::port {
namespace {

// At most this many bytes are read and converted at a time.
constexpr std::size_t kChunkSize = 255;

// A descriptor above the three standard ones, so that placing the pipe onto standard output
// and standard error in the child always makes a fresh, inheritable copy.
posix::UniqueFd AboveStandard(posix::UniqueFd fd) {
    if (!fd || fd.get() > STDERR_FILENO)
        return fd;
    return posix::UniqueFd(::fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
}

class SpawnActions {
public:
    SpawnActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions() {
        if (ok_)
            ::posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    bool ok() const { return ok_; }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

class SpawnAttributes {
public:
    SpawnAttributes() { ok_ = ::posix_spawnattr_init(&attributes_) == 0; }
    ~SpawnAttributes() {
        if (ok_)
            ::posix_spawnattr_destroy(&attributes_);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    bool ok() const { return ok_; }
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
    bool ok_ = false;
};

// The child sees only what a tool started by the Windows interpreter sees: no input (a host
// window has no console), both output streams on the pipe, the working folder, and none of the
// host's other descriptors, signal mask or ignored signals.
bool PrepareChild(SpawnActions& actions, SpawnAttributes& attributes, int pipeWriteEnd,
                  const std::string& folder) {
    if (!actions.ok() || !attributes.ok())
        return false;
    if (::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0) != 0 ||
        ::posix_spawn_file_actions_adddup2(actions.get(), pipeWriteEnd, STDOUT_FILENO) != 0 ||
        ::posix_spawn_file_actions_adddup2(actions.get(), pipeWriteEnd, STDERR_FILENO) != 0 ||
        ::posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1) != 0)
        return false;
    if (!folder.empty() && ::posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str()) != 0)
        return false;
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ})
        sigaddset(&defaults, signal);
    return ::posix_spawnattr_setsigmask(attributes.get(), &none) == 0 &&
           ::posix_spawnattr_setsigdefault(attributes.get(), &defaults) == 0 &&
           ::posix_spawnattr_setflags(attributes.get(),
                                      static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF)) == 0;
}

// Windows tools write their text through the C runtime's text mode, which turns each LF into
// CR LF; the callers read lines by those CRs. The tools here write bare LFs, so the runner
// makes that translation and callers see the same output on both systems.
class LineEnds {
public:
    std::string Translate(const char* bytes, std::size_t count) {
        std::string out;
        out.reserve(count + count / 8);
        for (std::size_t i = 0; i < count; ++i) {
            if (bytes[i] == '\n' && !afterCr_)
                out += '\r';
            out += bytes[i];
            afterCr_ = bytes[i] == '\r';
        }
        return out;
    }

private:
    bool afterCr_ = false;
};

void WaitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::string RunConsoleCommand(const std::string& command, const std::string& workingDirectory) {
    std::vector<std::string> arguments = posix::SplitCommandLine(posix::StripInterpreterQuotes(command));
    if (arguments.empty())
        return {};
    const char* searchPath = std::getenv("PATH");
    const std::string program = posix::FindProgram(arguments[0], searchPath ? searchPath : "");
    if (program.empty())
        return {};
    // The program sees its own name as it is on disk; host drive paths among the arguments
    // name the same files as under Windows.
    arguments[0] = std::filesystem::path(program).filename().string();
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (posix::IsDrivePath(arguments[i]))
            arguments[i] = posix::MapPath(arguments[i]);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {};
    posix::UniqueFd readEnd(ends[0]);
    posix::UniqueFd writeEnd = AboveStandard(posix::UniqueFd(ends[1]));
    if (!writeEnd)
        return {};

    const std::string folder = workingDirectory.empty() ? std::string() : posix::MapPath(workingDirectory);
    SpawnActions actions;
    SpawnAttributes attributes;
    pid_t child = 0;
    const bool started = PrepareChild(actions, attributes, writeEnd.get(), folder) &&
                         ::posix_spawn(&child, program.c_str(), actions.get(), attributes.get(), argv.data(),
                                       environ) == 0;
    // Only the child holds the write end from now on, so the read end reports its end.
    writeEnd.reset();
    if (!started)
        return {};

    std::string result;
    LineEnds lineEnds;
    console::ConsoleDecoder decoder;
    char buffer[kChunkSize + 1];
    while (true) {
        const ssize_t count = ::read(readEnd.get(), buffer, kChunkSize);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        // Each chunk is taken up to its first zero byte.
        buffer[count] = '\0';
        result += decoder.Decode(lineEnds.Translate(buffer, std::strlen(buffer)));
    }
    result += decoder.Finish();
    WaitFor(child);
    return result;
}

}  // namespace tamsel::port
