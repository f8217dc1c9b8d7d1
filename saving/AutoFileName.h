#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace snaplark {

// What goes into an automatic file name, read from the form at the moment of
// the save.
struct TAutoNameInput {
  std::string Folder;           // the "Save To" field, as typed
  std::string Prefix;           // the "Default Prefix" field
  std::uint8_t SaveFormat = 1;  // FSaveFormat: 0 BMP, 1 JPEG, 2 GIF
  bool AutoSave = false;        // FAutoSave
  bool Information = false;     // the "Information" box
  std::int32_t CaptureLeft = 0; // FCaptureLeft
  std::int32_t CaptureTop = 0;  // FCaptureTop
  std::int32_t PreviewWidth = 0;
  std::int32_t PreviewHeight = 0;
};

using FileExistsCheck = std::function<bool(const std::string& path)>;

// ".bmp", ".jpg" or ".gif" for a save format code; empty for any other code.
std::string ExtensionForSaveFormat(std::uint8_t saveFormat);

// The next automatic name: folder + "/" (a backslash on Windows) + prefix + "_%04i" + extension, or,
// with auto-save on and Information ticked,
// "_%04i_x%04i_y%04i_w%04i_h%04i" filled with the counter, the capture's
// position and the preview's size. Every name made advances fileCounter by
// one, whether or not the save that follows succeeds. A counter value whose
// file already exists is passed over, so an earlier capture is never replaced.
std::string MakeAutoFileName(const TAutoNameInput& input, std::int32_t& fileCounter,
                             const FileExistsCheck& fileExists);

// True when anything (a file, a folder, a dangling link) has that name.
bool PathIsTaken(const std::string& path);

}  // namespace snaplark
