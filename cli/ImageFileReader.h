#pragma once
#include <string>

#include "imaging/TBitmap.h"

namespace snaplark {

// Reads any picture Qt can read (and binary PPM by our own faster reader) as a
// fresh capture would hold it: pfDevice, pixels B, G, R with a top byte of 0;
// alpha is dropped. Raises Exception ("Cannot read image <fileName>: <reason>").
void ReadImageFile(const std::string& fileName, TBitmap& picture);

}  // namespace snaplark
