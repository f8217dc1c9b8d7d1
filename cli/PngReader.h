#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "imaging/TBitmap.h"

namespace snaplark {

// What ReadPlainPng made of a file.
enum class PngResult {
  kRead,       // the picture is in the bitmap
  kNotPlain,   // not a PNG this reader takes, or a damaged one: read it another way
};

// Reads a PNG of 8-bit samples without transparency (RGB, grey, or a palette)
// straight into picture as a fresh capture: pfDevice, pixels B, G, R with a
// top byte of 0. Anything else (alpha, 16-bit or sub-byte samples, a read
// error) is left to the general reader, which also gives the error messages.
// The bytes are the whole file; one that ends early is a read error. 8-bit
// RGB files go the quick way first (DecodeRgbPngQuickly).
PngResult ReadPlainPng(const std::uint8_t* data, std::size_t size, TBitmap& picture);
// The same for a file by name (any failure to read it gives kNotPlain).
PngResult ReadPlainPng(const std::string& fileName, TBitmap& picture);
// The same through libpng alone.
PngResult ReadPlainPngWithLibpng(const std::uint8_t* data, std::size_t size, TBitmap& picture);
PngResult ReadPlainPngWithLibpng(const std::string& fileName, TBitmap& picture);

}  // namespace snaplark
