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

// Writing, for self-registration. Each throws std::runtime_error when it fails.
void CreateRegistryKey(RegistryRoot root, const std::string& keyPath);
void WriteRegistryString(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                         const std::string& data);
void DeleteRegistryKey(RegistryRoot root, const std::string& keyPath);  // a key without sub-keys

}  // namespace tamsel::port
