// tamsel-host run as a separate process, as a user or a script starts it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tamsel::test {

struct HostRun {
    int status;
    std::string output;  // standard output and standard error together
};

// A tamsel-host process started with the arguments; Finish waits for it.
class HostProcess {
public:
    explicit HostProcess(const std::vector<std::string>& arguments);
    HostRun Finish();

private:
    std::unique_ptr<FILE, int (*)(FILE*)> pipe_;
};

// Runs tamsel-host with the arguments and waits for it.
HostRun RunHost(const std::vector<std::string>& arguments);

// Starts count processes with the same arguments at once, then waits for all of them.
std::vector<HostRun> RunHostsTogether(const std::vector<std::string>& arguments, int count);

}  // namespace tamsel::test
