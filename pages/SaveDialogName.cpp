#include "pages/SaveDialogName.h"

#include <cctype>

#include "saving/SaveFormats.h"

namespace snaplark {

std::string TrimTrailingBlanks(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

std::optional<std::uint8_t> SaveFormatForItem(const std::string& itemText) {
  const std::string item = TrimTrailingBlanks(itemText);
  for (const SaveFormatInfo& format : kSaveFormats)
    if (item == format.itemText) return format.code;
  return std::nullopt;
}

std::string ExtensionForItem(const std::string& itemText) {
  std::string extension = "." + TrimTrailingBlanks(itemText);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

std::string SaveDialogFilter(std::uint8_t saveFormat) {
  const SaveFormatInfo* format = FindSaveFormat(saveFormat);
  return format != nullptr ? format->dialogFilter : "";
}

std::string WithSaveExtension(const std::string& name, const std::string& extension) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return name + extension;
  // Only as many characters as the extension has: "picture.jpgx" keeps its name.
  if (name.compare(dot, extension.size(), extension) != 0) return name + extension;
  return name;
}

std::string FolderOfPath(const std::string& path) {
#ifdef _WIN32
  // Windows paths: up to the last backslash or colon; a backslash right after
  // a colon or another backslash stays (C:\Shots\x.jpg -> C:\Shots, C:\x.jpg -> C:\).
  const std::size_t last = path.find_last_of("\\:");
  if (last == std::string::npos) return {};
  if (path[last] == ':' || (last > 0 && (path[last - 1] == ':' || path[last - 1] == '\\')))
    return path.substr(0, last + 1);
  return path.substr(0, last);
#else
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // The root keeps its "/", and so does a "/" doubled in the path.
  if (slash == 0 || path[slash - 1] == '/') return path.substr(0, slash + 1);
  return path.substr(0, slash);
#endif
}

}  // namespace snaplark
