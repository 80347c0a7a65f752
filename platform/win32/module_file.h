// The file name of a loaded module, however long it is.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace tamsel::win32 {

// The full path of module (nullptr: the process's executable), UTF-8; empty when the system
// cannot tell.
std::string ModuleFileName(HMODULE module);

}  // namespace tamsel::win32
