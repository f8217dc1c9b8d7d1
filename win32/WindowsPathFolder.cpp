/*
 * Finds the folder by a single search from the right for a backslash or colon.
 */
#include "win32/WindowsPathFolder.h"

namespace snaplark::win32 {

std::string FolderOfWindowsPath(const std::string& path) {
  const std::size_t last = path.find_last_of("\\:");
  if (last == std::string::npos) return {};
  // The colon is kept: C:x.jpg gives C:.
  if (path[last] == ':') return path.substr(0, last + 1);
  if (last > 0 && (path[last - 1] == ':' || path[last - 1] == '\\')) return path.substr(0, last + 1);
  return path.substr(0, last);
}

}  // namespace snaplark::win32
