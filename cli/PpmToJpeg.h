#pragma once
#include <string>

#include "cli/InputFile.h"

namespace snaplark {

// Converts a binary PPM in a regular file to a JPEG file a strip at a time,
// without holding the picture whole: the same bytes as reading it and saving
// it with SaveGraphic, and the same errors (the input's header and size are
// checked before the output is created, which appears complete or not at
// all). Returns false, having done nothing, for any other input.
bool ConvertPpmToJpeg(const InputFile& input, const std::string& output);
// The same for an input by name.
bool ConvertPpmToJpeg(const std::string& input, const std::string& output);

}  // namespace snaplark
