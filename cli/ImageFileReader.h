#pragma once
#include <string>

#include "imaging/TBitmap.h"

namespace snaplark {

// Reads a picture of a format our own readers do not cover; raises Exception
// ("Cannot read image <fileName>: <reason>").
using OtherFormatReader = void (*)(const std::string& fileName, TBitmap& picture);

// Reads any picture Qt can read (and binary PPM and plain PNG by our own faster
// readers) as a fresh capture would hold it: pfDevice, pixels B, G, R with a
// top byte of 0; alpha is dropped. Other formats go to `otherFormats`, by
// default Qt's reader in the window module. Raises Exception ("Cannot read
// image <fileName>: <reason>").
void ReadImageFile(const std::string& fileName, TBitmap& picture,
                   OtherFormatReader otherFormats = nullptr);

}  // namespace snaplark
