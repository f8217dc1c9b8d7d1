#include "platform/Platform.h"
#include "platform/x11/X11Platform.h"

namespace snaplark {

// The shipped program's desktop: the X server of $DISPLAY.
std::unique_ptr<Platform> CreatePlatform() { return std::make_unique<x11::X11Platform>(); }

}  // namespace snaplark
