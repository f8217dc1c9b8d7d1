#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "imaging/TBitmap.h"

namespace snaplark {

// Reads a whole picture file's bytes, of any format Qt reads, into `picture`
// as 32-bit pixels (B, G, R, 0) in the device format. Raises Exception
// "Cannot read image <name>: <reason>": Qt's, or the size limit's when the
// header states a picture over it (checked before anything is allocated).
void ReadImageWithQt(const std::string& name, const std::uint8_t* data, std::size_t size,
                     TBitmap& picture);

}  // namespace snaplark
