// The registry: keys below three roots, named values with a type.
#pragma once

#include <optional>
#include <string>

namespace tamsel::port {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine };
enum class RegistryType { String, ExpandString, DWord, Binary, MultiString, Other };

struct RegistryValue {
    RegistryType type = RegistryType::String;
    std::string text;  // the string for string types; a readable form otherwise
};

bool RegistryKeyExists(RegistryRoot root, const std::string& keyPath);
// nullopt when the key or the value is missing. An empty valueName is the key's default value.
std::optional<RegistryValue> ReadRegistryValue(RegistryRoot root, const std::string& keyPath,
                                               const std::string& valueName);

// One change made of several writes, a registration or an unregistration: while the object
// lives, the writes of other processes wait, so that two registrations at once keep every key
// of both. Each single write below is such a change by itself. The constructor waits for the
// registry and throws std::runtime_error when it cannot be changed at all (on POSIX: a
// registry file that is no file, or is read-only).
class RegistryChange {
public:
    RegistryChange();
    ~RegistryChange();
    RegistryChange(const RegistryChange&) = delete;
    RegistryChange& operator=(const RegistryChange&) = delete;
};

#ifdef _WIN32
// The Windows registry takes each write whole and keeps the writes of several processes.
inline RegistryChange::RegistryChange() = default;
inline RegistryChange::~RegistryChange() = default;
#endif

// Writing, for self-registration. Each throws std::runtime_error when it fails.
void CreateRegistryKey(RegistryRoot root, const std::string& keyPath);
void WriteRegistryString(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                         const std::string& data);
void DeleteRegistryKey(RegistryRoot root, const std::string& keyPath);  // a key without sub-keys

}  // namespace tamsel::port
