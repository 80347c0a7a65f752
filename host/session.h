// One run of the host: its home, its message boxes and shell, the loaded add-in module, and
// the control placed on the Observations form.
#pragma once

#include "environment/recorder2000_tlb.h"
#include "host/addin_module.h"
#include "host/console_dialogs.h"
#include "host/host_form.h"
#include "platform/posix/system.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace tamsel::host {

struct HostOptions {
    std::filesystem::path home;
    std::filesystem::path programFolder;  // where tamsel-host, Tamsel.ocx and their libraries lie
    std::deque<port::DialogAnswer> answers;
};

struct HostObjects;

class HostSession {
public:
    HostSession(const HostOptions& options, std::ostream& out);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    void Select(const std::string& table, const std::string& key);
    void Click(const std::string& name);
    void State();
    void Describe();
    void Snapshot(const std::filesystem::path& png, int scale);

    void QueueAnswer(port::DialogAnswer answer) { dialogs_.QueueAnswer(answer); }
    // The page the add-in last opened through the shell, as a POSIX path.
    std::string LastOpened() const;
    std::ostream& out() { return out_; }

private:
    std::ostream& out_;
    ConsoleDialogs dialogs_;
    std::unique_ptr<HostObjects> host_;
    AddinModule module_;
    HostForm form_;
    com::ComPtr<IHostFormAddin> formAddin_;
    com::ComPtr<IHostAddin> addin_;
    com::ComPtr<IUnknown> control_;
    // The control's window, as the window system shows it to the person the host plays.
    posix::ControlWindow* window_ = nullptr;
};

// The default home: the folder "tamsel-home" beside the executable.
std::filesystem::path DefaultHome(const std::filesystem::path& programFolder);

}  // namespace tamsel::host
