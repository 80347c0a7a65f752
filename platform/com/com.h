// COM types for the portable core: the real Windows headers on Windows, our own
// compatibility layer everywhere else. Core code includes only this header.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <olectl.h>
#include <ocidl.h>
#else
#include "compat/com_types.h"
#include "compat/com_interfaces.h"
#include "compat/com_runtime.h"
#endif
