// On Windows the window is not built yet: the "module" offers the Windows
// Imaging Component's reader for other picture formats, and no window.
#include <cstdio>

#include "cli/WindowModule.h"
#include "cli/win32/WicImageReader.h"

namespace snaplark {

namespace {

int NoWindow(int, char**) {
  std::fprintf(stderr, "snaplark: This Snaplark was built without the window\n");
  return 1;
}

}  // namespace

const WindowModuleInterface& WindowModule() {
  static const WindowModuleInterface module{&NoWindow, &ReadImageWithWic};
  return module;
}

int RunWindowFromModule(int argc, char** argv) { return WindowModule().runWindow(argc, argv); }

}  // namespace snaplark
