// Self-registration of the server: the type library as the platform records it, then the
// class, its ProgID and the control's keys, in the order of the registration table.
#pragma once

#include "platform/com/com.h"
#include "platform/ports/registry.h"

#include <functional>
#include <string>
#include <vector>

namespace tamsel::control {

inline constexpr const char* kMiscStatus = "205201";
inline constexpr const char* kThreadingModel = "Apartment";
inline constexpr const char* kVerb = "Eigenschaften,0,2";

// One step below HKEY_CLASSES_ROOT: a value (the default value where name is empty), or an
// empty key when isKey is set.
struct RegistryStep {
    std::string key;
    std::string name;
    std::string data;
    bool isKey = false;
};

// What registration writes, in order, for the module at modulePath.
std::vector<RegistryStep> RegistrationSteps(const std::string& modulePath);
// The keys unregistration deletes, in order (children before their parents).
std::vector<std::string> UnregistrationKeys();
// The two halves of both: first the type library and its interfaces, as the platform's
// type-library registration records them (Windows writes these itself), then the class.
std::vector<RegistryStep> TypeLibrarySteps(const std::string& modulePath);
std::vector<RegistryStep> ClassSteps(const std::string& modulePath);
std::vector<std::string> TypeLibraryKeys();
std::vector<std::string> ClassKeys();

// How the steps reach the registry; the default goes through the registry port. Each
// throws when its step fails.
struct RegistryWriter {
    std::function<void(const RegistryStep&)> write;
    std::function<bool(const std::string& key)> exists;
    std::function<void(const std::string& key)> remove;
};
RegistryWriter PortRegistryWriter();

// Both run as one registry change (port::RegistryChange). On failure the key and the reason are
// posted as COM error information.
// S_OK, or E_FAIL at the first step that fails, leaving the steps before it done.
HRESULT RegisterServer(const std::string& modulePath, const RegistryWriter& writer = PortRegistryWriter());
// Deletes the keys that exist; S_OK, or E_FAIL at the first deletion that fails.
HRESULT UnregisterServer(const RegistryWriter& writer = PortRegistryWriter());

}  // namespace tamsel::control
