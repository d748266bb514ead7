// The Windows API header, included the same way by every file that calls the
// system directly: without its rarely used parts and without the min and max
// macros that would break std::min and std::max.
#pragma once

#ifndef _WIN32
#error "pdf/win32.h is for the Windows build only"
#endif

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
