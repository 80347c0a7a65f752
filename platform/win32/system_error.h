// The system's own text for a Win32 error code, for the messages of failures we report.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace tamsel::win32 {

// "the text (code N)"; just "error N" where the system has no text for it.
std::string SystemErrorText(DWORD error);

}  // namespace tamsel::win32
