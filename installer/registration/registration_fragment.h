// The package's registration of the module, as a WiX include made from the module's own
// registration table: the class's keys and values as DllRegisterServer writes them, the keys
// DllUnregisterServer deletes (deleted when the package is removed), and the identity of the
// type library, which Windows Installer registers as DllRegisterServer has the system do.
#pragma once

#include <string>

namespace tamsel::installer {

// The text of installer/registration.wxi.
std::string RegistrationFragment();

}  // namespace tamsel::installer
