#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "imaging/TBitmap.h"

namespace snaplark {

// Reads a whole picture file's bytes through the Windows Imaging Component,
// the system's own reader, into `picture` as 32-bit pixels (B, G, R, 0).
// Raises Exception ("Cannot read image <name>: <reason>").
void ReadImageWithWic(const std::string& name, const std::uint8_t* data, std::size_t size,
                      TBitmap& picture);

}  // namespace snaplark
