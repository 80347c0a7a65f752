// Classes found through the registry, as Windows finds them: a ProgID's "Clsid" key gives the
// class, the class's "InprocServer32" key the module, whose DllGetClassObject gives the factory.
#pragma once

namespace tamsel::posix {

// Installs the registry resolver into the process's class table (once is enough).
void InstallRegistryClassResolver();

}  // namespace tamsel::posix
