/*
 * Finds, loads and queries the window's shared library, then runs the window through the interface
 * it returns. Loading happens inside WindowModule's static initialisation, so a successful load is
 * done once and its result is shared by later callers.
 */
#include "cli/WindowModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "imaging/Exceptions.h"
#include "platform/ProgramFiles.h"

namespace snaplark {

namespace {

constexpr const char* kModuleName = "libsnaplark_window.so";

const WindowModuleInterface& LoadModule() {
#if SNAPLARK_HAVE_WINDOW
  const std::string path = PrivateProgramFile(kModuleName);
  if (path.empty() || ::access(path.c_str(), R_OK) != 0)
    throw Exception("Cannot load the window module " + std::string(kModuleName) + ": not found in " +
                    (path.empty() ? std::string("the program's folder") : path));
  // RTLD_NOW resolves the symbols here, so an unresolved one is reported as a load error instead
  // of stopping the program in a later call.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    throw Exception("Cannot load the window module " + path + ": " + (reason ? reason : "unknown error"));
  }
  const auto lookup = reinterpret_cast<WindowModuleLookup>(::dlsym(handle, kWindowModuleLookup));
  if (lookup == nullptr) throw Exception("The window module " + path + " lacks " + kWindowModuleLookup);
  return *lookup();
#else
  throw Exception("This Snaplark was built without the window");
#endif
}

}  // namespace

const WindowModuleInterface& WindowModule() {
  // If LoadModule throws, the static stays uninitialised and the next call tries again.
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
