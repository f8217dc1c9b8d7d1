// The settings file on Windows: the executable's full path with its
// extension replaced by ".INI" (snaplark.exe -> snaplark.INI beside it).
#include <windows.h>

#include <string>
#include <vector>

#include "imaging/win32/WideText.h"
#include "platform/SettingsPath.h"

namespace snaplark {

std::string IniPathBesideExecutable(const std::string& executable) {
  const std::size_t folderEnd = executable.find_last_of("\\/:");
  const std::size_t dot = executable.rfind('.');
  const bool hasExtension = dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd);
  return (hasExtension ? executable.substr(0, dot) : executable) + ".INI";
}

std::string SettingsPath(const char*) {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) return IniPathBesideExecutable(win32::Utf8FromWide(std::wstring(path.data(), length)));
    path.resize(path.size() * 2);
  }
}

}  // namespace snaplark
