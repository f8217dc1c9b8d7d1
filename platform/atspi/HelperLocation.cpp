/*
 * Decides which helper program to run by building one candidate path and testing it on the file
 * system. A variable that is set settles the matter either way; only an unset or empty one leads
 * on to the private folder.
 */
#include "platform/atspi/HelperLocation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/ProgramFiles.h"

namespace snaplark::atspi {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  // stat() follows symbolic links, so a link to a regular file passes. Folders must be ruled out
  // here, because X_OK can succeed on them.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> FindQueryHelper(const char* variable, const std::string& executable) {
  if (variable != nullptr && variable[0] != '\0') {
    const std::string path(variable);
    if (path.front() != '/' || !IsExecutableFile(path)) return std::nullopt;
    return path;
  }
  if (executable.empty() || executable.front() != '/') return std::nullopt;
  const std::string folder = PrivateFolderOf(executable);
  if (folder.empty()) return std::nullopt;
  const std::string path = folder + "/" + kQueryHelperName;
  if (IsExecutableFile(path)) return path;
  return std::nullopt;
}

std::optional<std::string> FindQueryHelper() {
  return FindQueryHelper(std::getenv(kQueryHelperVariable), RunningExecutable());
}

}  // namespace snaplark::atspi
