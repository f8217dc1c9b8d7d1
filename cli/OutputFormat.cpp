/*
 * Picks the format code from the option or the output name, which needs no picture and so can fail
 * before any input is read, and saves a picture in a given format to a file or standard output.
 */
#include "cli/OutputFormat.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "cli/Subcommand.h"
#include "saving/FileStreams.h"
#include "saving/SaveGraphic.h"

namespace snaplark {

std::optional<std::uint8_t> SaveFormatFromExtension(const std::string& fileName) {
  const auto dot = fileName.rfind('.');
  const auto slash = fileName.rfind('/');
  // The dot has to come after the last slash: in "shots.old/picture" it belongs to the directory,
  // so there is no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  return SaveFormatFromName(fileName.substr(dot + 1));
}

std::uint8_t ChooseSaveFormat(const std::string& formatOption, const std::string& output) {
  if (!formatOption.empty()) {
    // The option wins over the name: -f png with out.jpg writes a PNG, and an unknown word is an
    // error even if the name would do.
    if (auto format = SaveFormatFromName(formatOption)) return *format;
    throw UsageError("unknown format '" + formatOption + "' (use bmp, jpg, gif or png)");
  }
  // Standard output has no name to tell by: PNG, what image tools expect in a pipe.
  if (output == "-") return kSaveFormatPng;
  if (auto format = SaveFormatFromExtension(output)) return *format;
  throw UsageError("cannot tell the format of '" + output +
                   "': name it .bmp, .jpg, .jpeg, .gif or .png, or give -f bmp|jpg|gif|png");
}

void SaveToOutput(TBitmap& picture, const std::string& output, std::uint8_t saveFormat,
                  ColourMarking* marking) {
  if (output == "-") {
    FileDescriptorStream out(STDOUT_FILENO);
    SaveGraphicToStream(picture, out, saveFormat, PictureAfterSave::NotNeeded, marking);
  } else {
    SaveGraphic(picture, output, saveFormat, PictureAfterSave::NotNeeded, marking);
  }
}

}  // namespace snaplark
