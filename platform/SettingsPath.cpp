/*
 * Picks the settings file in two stages: SettingsPath gathers the executable's path and the
 * environment, and ChooseSettingsPath decides from them and the file system. It only names a path
 * and creates nothing, so the returned file and its folder may not exist yet.
 */
#include "platform/SettingsPath.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace snaplark {

namespace fs = std::filesystem;

std::string IniPathBesideExecutable(const std::string& executable) {
  fs::path path(executable);
  path.replace_extension(".INI");
  return path.string();
}

std::string ChooseSettingsPath(const std::string& executable, const char* xdgConfigHome,
                               const char* home) {
  const std::string beside = IniPathBesideExecutable(executable);
  std::error_code ec;
  // A bare file name has no parent, and access() fails on an empty path, so the current folder is
  // tested instead.
  const fs::path folder = fs::path(beside).has_parent_path() ? fs::path(beside).parent_path()
                                                             : fs::path(".");
  if (fs::exists(beside, ec) || access(folder.c_str(), W_OK) == 0) return beside;
  // The XDG base directory rules: a relative $XDG_CONFIG_HOME is ignored.
  fs::path config;
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    config = xdgConfigHome;
  } else {
    // With no usable home the result is /.config/snaplark/snaplark.INI.
    config = fs::path(home != nullptr && home[0] != '\0' ? home : "/") / ".config";
  }
  return (config / "snaplark" / "snaplark.INI").string();
}

std::string SettingsPath(const char* argv0) {
  std::error_code ec;
  std::string executable = fs::read_symlink("/proc/self/exe", ec).string();
  if (ec || executable.empty()) {
    executable = argv0 != nullptr ? fs::absolute(argv0, ec).string() : "snaplark";
  }
  return ChooseSettingsPath(executable, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

}  // namespace snaplark
