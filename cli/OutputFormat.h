#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "imaging/TBitmap.h"
#include "saving/SaveFormats.h"

namespace snaplark {

class ColourMarking;

// The save format code for a file name's extension: .bmp, .jpg, .jpeg, .gif,
// .png, any case.
std::optional<std::uint8_t> SaveFormatFromExtension(const std::string& fileName);

// The format of a command's output: -f when given (formatOption non-empty),
// else PNG for standard output ("-"), else the output name's extension.
// Raises UsageError when neither names a known format.
std::uint8_t ChooseSaveFormat(const std::string& formatOption, const std::string& output);

// Saves the picture to the named file, or to standard output for "-". The
// picture is spent: its pixels are unspecified afterwards. A GIF save takes a
// marking of the picture's colours made while it was read.
void SaveToOutput(TBitmap& picture, const std::string& output, std::uint8_t saveFormat,
                  ColourMarking* marking = nullptr);

}  // namespace snaplark
