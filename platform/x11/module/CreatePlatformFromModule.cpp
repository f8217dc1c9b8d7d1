#include <memory>

#include "platform/Platform.h"
#include "platform/PrivateModule.h"
#include "platform/x11/module/X11ModuleInterface.h"

namespace snaplark {

// The shipped program's desktop: the X server of $DISPLAY, through the module.
std::unique_ptr<Platform> CreatePlatform() {
  // Loaded once; it stays loaded for the life of the process, since the
  // platforms it makes do.
  static const auto factory = reinterpret_cast<X11PlatformFactory>(
      LoadPrivateModuleEntry(kX11ModuleName, "X11 backend", kX11PlatformFactory));
  return std::unique_ptr<Platform>(factory());
}

}  // namespace snaplark
