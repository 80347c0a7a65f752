/*
 * Reads the add-in's settings: a value from an ini file in the host program's folder, string
 * values from the registry, and file version resources. Registry values go through StringOf, which
 * accepts only plain and expandable strings and throws std::runtime_error on any other type. A
 * missing key or value gives a default rather than an error. GetFileVersionString never throws.
 */
#include "environment/settings.h"
#include "platform/ports/files.h"
#include "platform/ports/ini.h"
#include "platform/ports/version.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace tamsel::env {
namespace {

const char* const kHostKey = "SOFTWARE\\Dorset Software\\Recorder 6";
const char* const kAddinPathValue = "Addin Path";
const char* const kDefaultReportPath = "c:\\";
const char* const kUnknownVersion = "x.x.x.x";

// The string of a value that exists; plain and expandable strings only.
std::string StringOf(const port::RegistryValue& value, const std::string& valueName) {
    // A number or binary value throws here rather than being turned into text.
    if (value.type != port::RegistryType::String && value.type != port::RegistryType::ExpandString)
        throw std::runtime_error("Ungültiger Datentyp für '" + valueName + "'");
    return value.text;
}

}  // namespace

std::string ReadAddinSetting(const std::string& section, const std::string& key,
                             const std::string& defaultValue) {
    // Beside the host program, wherever the add-in's own file lies.
    const std::string file = port::HostProgramFolder() + "ADDINS\\Tamsel.ini";
    return port::ReadPrivateProfileString(section, key, defaultValue, file);
}

std::string GetAddinPath() {
    const auto value = port::ReadRegistryValue(port::RegistryRoot::LocalMachine, kHostKey, kAddinPathValue);
    // A missing value gives "", while a present value of the wrong type throws.
    return value ? StringOf(*value, kAddinPathValue) : std::string();
}

std::string ReadRegistryString(port::RegistryRoot root, const std::string& keyPath,
                               const std::string& valueName) {
    // The default applies only when the key or value is missing; an existing empty value gives "".
    std::string result = kDefaultReportPath;
    if (!port::RegistryKeyExists(root, keyPath))
        return result;
    if (const auto value = port::ReadRegistryValue(root, keyPath, valueName))
        result = StringOf(*value, valueName);
    return result;
}

std::string GetFileVersionString(const std::string& path) {
    if (path.empty())
        return kUnknownVersion;
    try {
        const auto version = port::ReadFileVersion(path);
        if (!version)
            return kUnknownVersion;
        // Four parts of up to five digits, such as 65535.65535.65535.65535, take 23 characters
        // plus the terminator, and snprintf cuts off anything longer.
        char text[24];
        std::snprintf(text, sizeof text, "%d.%d.%d.%d", (*version)[0], (*version)[1], (*version)[2],
                      (*version)[3]);
        return text;
    } catch (const std::exception&) {
        return kUnknownVersion;
    }
}

}  // namespace tamsel::env
