#pragma once
#include <string>

#include "imaging/TBitmap.h"

namespace snaplark {

// What ReadBinaryPpm made of a file.
enum class PpmResult {
  kRead,          // the picture is in the bitmap
  kNotPpm,        // not a binary PPM (P6) with 8-bit samples: read it another way
};

// Reads a binary PPM (P6, maxval 255) straight into picture as a fresh
// capture: pfDevice, pixels B, G, R with a top byte of 0. Rows are converted
// in strips through a small buffer. Raises Exception ("Cannot read image
// <fileName>: <reason>") for a file that cannot be opened, a broken header or
// missing pixel data.
PpmResult ReadBinaryPpm(const std::string& fileName, TBitmap& picture);

}  // namespace snaplark
