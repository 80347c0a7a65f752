/*
 * Starts the tamsel-host program from the build tree through the shell with popen, with each
 * argument single-quoted and standard error sent into the same pipe as standard output. Finish
 * reads the pipe to its end and then closes it to get the exit status. RunHost does both steps for
 * one process. RunHostsTogether starts every process before it finishes any, so the processes run
 * at the same time.
 */
#include "tests/host/host_process.h"

#include <array>

#include <sys/wait.h>

namespace tamsel::test {
namespace {

// The shell's single quotes around an argument: only a quote itself needs care.
std::string ShellQuoted(const std::string& argument) {
    std::string quoted = "'";
    for (const char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string CommandLine(const std::vector<std::string>& arguments) {
    std::string command = ShellQuoted(std::string(TAMSEL_BINARY_DIR) + "/bin/tamsel-host");
    for (const auto& argument : arguments)
        command += " " + ShellQuoted(argument);
    return command + " 2>&1";
}

}  // namespace

HostProcess::HostProcess(const std::vector<std::string>& arguments)
    : pipe_(::popen(CommandLine(arguments).c_str(), "r"), ::pclose) {}

HostRun HostProcess::Finish() {
    if (!pipe_)
        return {-1, "tamsel-host could not be started"};
    std::string output;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe_.get()))
        output.append(buffer.data(), n);
    // The pipe is released before pclose, so the unique_ptr's deleter does not close it a second
    // time; a process that did not exit normally gets -1.
    const int status = ::pclose(pipe_.release());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

HostRun RunHost(const std::vector<std::string>& arguments) { return HostProcess(arguments).Finish(); }

std::vector<HostRun> RunHostsTogether(const std::vector<std::string>& arguments, int count) {
    std::vector<HostProcess> processes;
    processes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        processes.emplace_back(arguments);
    std::vector<HostRun> runs;
    for (HostProcess& process : processes)
        runs.push_back(process.Finish());
    return runs;
}

}  // namespace tamsel::test
