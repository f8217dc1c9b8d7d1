#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/TColor32.h"

namespace snaplark::test {

// What giflib reads back from a GIF stream held in memory.
struct DecodedGif {
  bool ok = false;
  std::string error;          // giflib's message when !ok
  std::string version;        // "87a" or "89a"
  int screenWidth = 0;
  int screenHeight = 0;
  int imageCount = 0;
  int width = 0;              // of the first image
  int height = 0;
  int colorCount = 0;         // entries of the first image's local table
  bool hasGlobalMap = false;
  std::vector<std::uint8_t> indices;  // first image, rows top to bottom
  std::vector<TColor32> pixels;       // indices looked up in the local table (top byte 0)
};

// Decodes with giflib's DGifOpen (memory reader) and DGifSlurp.
DecodedGif DecodeWithGiflib(const std::vector<std::uint8_t>& bytes);

}  // namespace snaplark::test
