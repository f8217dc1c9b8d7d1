/*
 * Resolves the window module's table of entries once per process and runs the window through it,
 * turning an Exception into exit code 1.
 */
#include "cli/WindowModule.h"

#include <cstdio>
#include <string>

#include "imaging/Exceptions.h"
#include "platform/PrivateModule.h"

namespace snaplark {

namespace {

constexpr const char* kModuleName = "libsnaplark_window.so";

const WindowModuleInterface& LoadModule() {
#if SNAPLARK_HAVE_WINDOW
  const auto lookup = reinterpret_cast<WindowModuleLookup>(
      LoadPrivateModuleEntry(kModuleName, "window module", kWindowModuleLookup));
  return *lookup();
#else
  // Thrown here, so a build without the window fails along the same path as a failed load.
  throw Exception("This Snaplark was built without the window");
#endif
}

}  // namespace

const WindowModuleInterface& WindowModule() {
  // A load that throws leaves this static uninitialised, so the next call tries again.
  static const WindowModuleInterface& module = LoadModule();
  return module;
}

int RunWindowFromModule(int argc, char** argv) {
  try {
    const WindowModuleInterface& module = WindowModule();
    return module.runWindow(argc, argv);
  } catch (const Exception& error) {
    std::fprintf(stderr, "snaplark: %s\n", error.what());
    return 1;
  }
}

}  // namespace snaplark
