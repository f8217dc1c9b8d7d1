// On Windows the window is linked into snaplark.exe: the "module" is its
// lookup function, and pictures of other formats come through the Windows
// Imaging Component's reader.
#include "cli/WindowModule.h"
#include "cli/win32/WicImageReader.h"

// The native window's entries (win32/RunWindow.cpp).
extern "C" const snaplark::WindowModuleInterface* snaplark_window_module() noexcept;

namespace snaplark {

const WindowModuleInterface& WindowModule() {
  static const WindowModuleInterface module{snaplark_window_module()->runWindow, &ReadImageWithWic};
  return module;
}

int RunWindowFromModule(int argc, char** argv) { return WindowModule().runWindow(argc, argv); }

}  // namespace snaplark
