#include <dlfcn.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "imaging/Exceptions.h"
#include "platform/Platform.h"
#include "platform/ProgramFiles.h"
#include "platform/x11/module/X11ModuleInterface.h"

namespace snaplark {

namespace {

// Loads the module from the running program's private folder, once; it stays
// loaded for the life of the process, since the platforms it makes do.
X11PlatformFactory LoadFactory() {
  const std::string path = PrivateProgramFile(kX11ModuleName);
  if (path.empty() || ::access(path.c_str(), R_OK) != 0)
    throw Exception("Cannot load the X11 backend " + std::string(kX11ModuleName) + ": not found in " +
                    (path.empty() ? std::string("the program's folder") : path));
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    throw Exception("Cannot load the X11 backend " + path + ": " + (reason ? reason : "unknown error"));
  }
  const auto factory = reinterpret_cast<X11PlatformFactory>(::dlsym(handle, kX11PlatformFactory));
  if (factory == nullptr) throw Exception("The X11 backend " + path + " lacks " + kX11PlatformFactory);
  return factory;
}

}  // namespace

// The shipped program's desktop: the X server of $DISPLAY, through the module.
std::unique_ptr<Platform> CreatePlatform() {
  static const X11PlatformFactory factory = LoadFactory();
  return std::unique_ptr<Platform>(factory());
}

}  // namespace snaplark
