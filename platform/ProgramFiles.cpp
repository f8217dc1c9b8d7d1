/*
 * Works out private paths from the kernel's link to the running executable by text alone; whether
 * a file exists there is left to the caller.
 */
#include "platform/ProgramFiles.h"

#include <filesystem>
#include <system_error>

namespace snaplark {

std::string PrivateFolderOf(const std::string& executable) {
  if (executable.empty() || executable.front() != '/') return {};
  const std::filesystem::path bin = std::filesystem::path(executable).parent_path();
  // /usr/bin/snaplark loses two levels, giving /usr and then /usr/lib/snaplark.
  return (bin.parent_path() / "lib" / "snaplark").lexically_normal().string();
}

std::string RunningExecutable() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.string();
}

std::string PrivateProgramFile(const std::string& name) {
  const std::string folder = PrivateFolderOf(RunningExecutable());
  return folder.empty() ? std::string() : folder + "/" + name;
}

}  // namespace snaplark
