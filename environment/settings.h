// The add-in's settings file and the host's registry values and file versions.
#pragma once

#include "platform/ports/registry.h"

#include <string>

namespace tamsel::env {

// A value of the settings file "ADDINS\Tamsel.ini" in the host program's folder, or defaultValue.
std::string ReadAddinSetting(const std::string& section, const std::string& key,
                             const std::string& defaultValue);
// The host's add-in folder ("Addin Path"), or "".
std::string GetAddinPath();
// A string value of the registry, or "c:\" when the key or value is missing. A value of
// another type fails with "Ungültiger Datentyp für '<name>'".
std::string ReadRegistryString(port::RegistryRoot root, const std::string& keyPath,
                               const std::string& valueName);
// "a.b.c.d" from the file's version resource, or "x.x.x.x".
std::string GetFileVersionString(const std::string& path);

}  // namespace tamsel::env
