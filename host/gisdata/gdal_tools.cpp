/*
 * Runs a command-line tool and returns what it printed. The program is looked up on PATH, reads
 * from /dev/null, and writes both standard output and standard error into a single pipe that the
 * caller reads to its end before waiting for the process. A non-zero exit status or a termination
 * by signal throws, with the command line and the collected output in the message. FileActions
 * holds the spawn file actions and releases them when it goes out of scope.
 */
#include "host/gisdata/gdal_tools.h"

#include "platform/posix/unique_fd.h"

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tamsel::gisdata {
namespace {

class FileActions {
public:
    FileActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

std::string Describe(const std::vector<std::string>& arguments) {
    std::string text;
    for (const auto& argument : arguments)
        text += (text.empty() ? "" : " ") + argument;
    return text;
}

}  // namespace

std::string RunGdalTool(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        throw std::invalid_argument("no program to run");
    int ends[2];
    // O_CLOEXEC keeps both pipe ends out of the child; only the dup2 copies on descriptors 1 and 2
    // survive the exec.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for " + arguments[0]);
    posix::UniqueFd readEnd(ends[0]);
    posix::UniqueFd writeEnd(ends[1]);

    FileActions actions;
    ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDERR_FILENO);
    // posix_spawnp takes non-const char pointers, so the arguments are copied into strings this
    // function owns.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (auto& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int started = ::posix_spawnp(&child, argv[0], actions.get(), nullptr, argv.data(), environ);
    // The parent must close its write end, or read would never see end of file and would block
    // after the child exits.
    writeEnd.reset();
    if (started != 0)
        throw std::runtime_error("cannot start " + arguments[0]);

    std::string output;
    char buffer[4096];
    // The whole output is read before waitpid, so a child that fills the pipe is never left
    // blocked while the parent waits for it.
    while (true) {
        const ssize_t count = ::read(readEnd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        // Zero means end of file; any other read error also ends the loop with the output
        // collected so far.
        if (count <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(count));
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal has no exit status and counts as failed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(Describe(arguments) + " failed: " + output);
    return output;
}

}  // namespace tamsel::gisdata
