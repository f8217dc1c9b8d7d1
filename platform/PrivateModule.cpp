/*
 * Turns a private module's file name into one symbol's address, raising Exception when locating,
 * loading or lookup fails.
 */
#include "platform/PrivateModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include "imaging/Exceptions.h"
#include "platform/ProgramFiles.h"

namespace snaplark {

void* LoadPrivateModuleEntry(const std::string& fileName, const std::string& what, const char* entry) {
  const std::string path = PrivateProgramFile(fileName);
  if (path.empty() || ::access(path.c_str(), R_OK) != 0)
    throw Exception("Cannot load the " + what + " " + fileName + ": not found in " +
                    (path.empty() ? std::string("the program's folder") : path));
  // RTLD_NOW makes unresolved functions fail here, not at a later call; RTLD_LOCAL hides the
  // module's symbols from libraries loaded afterwards.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Read once, since dlerror clears its message.
    const char* reason = ::dlerror();
    throw Exception("Cannot load the " + what + " " + path + ": " + (reason ? reason : "unknown error"));
  }
  void* address = ::dlsym(handle, entry);
  if (address == nullptr) throw Exception("The " + what + " " + path + " lacks " + entry);
  return address;
}

}  // namespace snaplark
