#include "platform/x11/X11Platform.h"
#include "platform/x11/module/X11ModuleInterface.h"

// The module's exported entry (see X11ModuleInterface.h).
extern "C" __attribute__((visibility("default"))) snaplark::Platform* snaplark_create_x11_platform() {
  return new snaplark::x11::X11Platform();
}
