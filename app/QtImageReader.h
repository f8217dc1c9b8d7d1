#pragma once
#include <string>

#include "imaging/TBitmap.h"

namespace snaplark {

// Reads a picture of any format Qt reads into `picture` as 32-bit pixels
// (B, G, R, 0) in the device format. Raises Exception "Cannot read image
// <file>: <Qt's reason>" when Qt cannot read it.
void ReadImageWithQt(const std::string& fileName, TBitmap& picture);

}  // namespace snaplark
