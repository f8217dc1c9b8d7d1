#include "cli/WindowModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

constexpr const char* kModuleName = "libsnaplark_window.so";

std::string ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}

void* LoadModule() {
  static void* const module = [] () -> void* {
    std::string reasons;
    for (const std::string& folder : {ExecutableFolder(), std::string(SNAPLARK_WINDOW_MODULE_DIR)}) {
      if (folder.empty() || folder[0] != '/') continue;
      const std::string path = folder + "/" + kModuleName;
      if (::access(path.c_str(), R_OK) != 0) continue;
      if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
      const char* reason = ::dlerror();
      reasons = reason != nullptr ? reason : path;
    }
    throw Exception("Cannot load the window module " + std::string(kModuleName) +
                    (reasons.empty() ? std::string(": not found beside the program") : ": " + reasons));
  }();
  return module;
}

}  // namespace

void* WindowModuleSymbol(const char* name) {
  void* module = LoadModule();
  void* symbol = ::dlsym(module, name);
  if (symbol == nullptr) throw Exception(std::string("The window module lacks ") + name);
  return symbol;
}

int RunWindowFromModule(int argc, char** argv) {
  try {
    using RunWindow = int (*)(int, char**);
    const auto run = reinterpret_cast<RunWindow>(WindowModuleSymbol("snaplark_run_window"));
    return run(argc, argv);
  } catch (const Exception& error) {
    std::fprintf(stderr, "snaplark: %s\n", error.what());
    return 1;
  }
}

}  // namespace snaplark
