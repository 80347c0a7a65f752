// The host's settings object ("Recorder2000.AutoApplicationSettings") as the stand-in host
// serves it: the connection string of its database, new keys, the current user.
#pragma once

#include "environment/recorder2000_tlb.h"

#include <functional>
#include <memory>
#include <string>

namespace tamsel::hostdb {

// The stand-in's class and its user interface; both identities are the stand-in's own.
// {5F2C8A41-7D3E-4B19-A6C2-1E8F0B3D9A71}
inline constexpr CLSID CLSID_HostApplicationSettings = {
    0x5F2C8A41, 0x7D3E, 0x4B19, {0xA6, 0xC2, 0x1E, 0x8F, 0x0B, 0x3D, 0x9A, 0x71}};
// {5F2C8A42-7D3E-4B19-A6C2-1E8F0B3D9A71}
inline constexpr IID IID_IHostUser = {0x5F2C8A42, 0x7D3E, 0x4B19, {0xA6, 0xC2, 0x1E, 0x8F, 0x0B, 0x3D, 0x9A, 0x71}};

struct HostSettingsOptions {
    std::string connectionString;  // what GetConnectionString gives
    std::string userKey;           // what GetUserKey of the current user gives
    // Runs each time the add-in announces an opened connection, with the number of that
    // announcement (from 1): where a test lets another user act at a chosen moment.
    std::function<void(int)> onConnectionOpened = nullptr;
    // Runs each time the add-in asks for a new key, before it is made.
    std::function<void()> onNewKey = nullptr;
    // Runs each time the add-in asks for the current user.
    std::function<void()> onCurrentUser = nullptr;
};

// What the host saw, shared by every settings object of one registration.
struct HostSettingsLog {
    int connectionStringCalls = 0;
    int connectionOpenedCalls = 0;
    int newKeyCalls = 0;
};

struct HostSettingsState;

// Registers the class under its ProgID for the life of this object, then revokes both.
class HostSettingsRegistration {
public:
    explicit HostSettingsRegistration(HostSettingsOptions options);
    ~HostSettingsRegistration();
    HostSettingsRegistration(const HostSettingsRegistration&) = delete;
    HostSettingsRegistration& operator=(const HostSettingsRegistration&) = delete;

    const HostSettingsLog& log() const;

private:
    std::shared_ptr<HostSettingsState> state_;
    DWORD cookie_ = 0;
};

// A new settings object with one reference, for hosts that hand it out themselves.
IHostApplicationSettings* NewHostSettings(HostSettingsOptions options);

// How many settings and user objects are alive (tests prove that none is left behind).
int LiveHostObjects();

}  // namespace tamsel::hostdb
