#include "saving/AutoFileName.h"

#include "saving/SaveFormats.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace snaplark {
namespace {

// Between the folder and the file name: Windows' backslash, "/" elsewhere.
#ifdef _WIN32
constexpr const char* kFolderSeparator = "\\";
#else
constexpr const char* kFolderSeparator = "/";
#endif

// C's "%04i": at least four characters, zeros after any minus sign.
std::string Field(const char* label, std::int32_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%s%04i", label, static_cast<int>(value));
  return text;
}

std::string Suffix(const TAutoNameInput& input, std::int32_t counter) {
  std::string suffix = Field("_", counter);
  if (input.AutoSave && input.Information) {
    suffix += Field("_x", input.CaptureLeft);
    suffix += Field("_y", input.CaptureTop);
    suffix += Field("_w", input.PreviewWidth);
    suffix += Field("_h", input.PreviewHeight);
  }
  return suffix;
}

// Post-increment that wraps instead of overflowing.
std::int32_t TakeAndAdvance(std::int32_t& counter) {
  const std::int32_t taken = counter;
  counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
  return taken;
}

}  // namespace

std::string ExtensionForSaveFormat(std::uint8_t saveFormat) {
  const SaveFormatInfo* format = FindSaveFormat(saveFormat);
  return format != nullptr ? format->extension : "";
}

std::string MakeAutoFileName(const TAutoNameInput& input, std::int32_t& fileCounter,
                             const FileExistsCheck& fileExists) {
  const std::string head = input.Folder + kFolderSeparator + input.Prefix;
  const std::string extension = ExtensionForSaveFormat(input.SaveFormat);
  const std::int32_t start = fileCounter;
  std::string name = head + Suffix(input, TakeAndAdvance(fileCounter)) + extension;
  // Pass over names already taken; should every counter value be taken, the
  // last candidate is used rather than searching forever.
  while (fileExists && fileExists(name) && fileCounter != start) {
    name = head + Suffix(input, TakeAndAdvance(fileCounter)) + extension;
  }
  return name;
}

bool PathIsTaken(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  return !error && std::filesystem::exists(status);
}

}  // namespace snaplark
