#pragma once
#include "platform/Platform.h"

namespace snaplark {

// The X11 backend and the xcb libraries under it live in libsnaplark_x11.so,
// loaded by the core only when a platform is first created, so that commands
// that never reach the desktop (convert, --version, --help) start without
// loading them.

// The module's file name in the program's private folder.
inline constexpr const char* kX11ModuleName = "libsnaplark_x11.so";

// The one entry the module exports: a new X11 platform, owned by the caller.
// Raises what the X11 platform's constructor raises.
using X11PlatformFactory = Platform* (*)();
inline constexpr const char* kX11PlatformFactory = "snaplark_create_x11_platform";

}  // namespace snaplark
