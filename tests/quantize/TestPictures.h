/*
 * Builds bitmaps pixel by pixel: SetSize gives the picture its size, then the rows are filled
 * through ScanLine. The random pictures draw only from the caller's generator, so the same seed
 * and the same order of calls repeat the same pixels. Callers must pass sizes, offsets and pixel
 * lists that fit together.
 */
#pragma once
// Pictures for the colour-reduction tests: random ones of several kinds, and
// the sample screenshots (converted to binary PPM at build time).
#include <cstdint>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "imaging/TBitmap.h"
#include "imaging/TColor32.h"

namespace snaplark::testing {

enum class PictureKind { FewColours, ManyColours, TopByteOnly, Clustered, Gradient };

// The list runs row by row and must hold at least width * height values: in a picture 3 wide,
// pixel (1, 1) is pixels[4].
inline TBitmap MakePicture(std::int32_t width, std::int32_t height,
                           const std::vector<TColor32>& pixels) {
  TBitmap picture;
  picture.SetSize(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      picture.ScanLine(y)[x] = pixels[static_cast<std::size_t>(y * width + x)];
    }
  }
  return picture;
}

inline TBitmap RandomPicture(std::mt19937& rng, std::int32_t width, std::int32_t height,
                             PictureKind kind) {
  std::uniform_int_distribution<std::uint32_t> any;
  std::vector<TColor32> choices;
  if (kind == PictureKind::FewColours) {
    const std::uint32_t n = 1 + any(rng) % 12;
    for (std::uint32_t i = 0; i < n; ++i) choices.push_back(any(rng));
  } else if (kind == PictureKind::TopByteOnly) {
    const TColor32 base = any(rng) & 0xFFFFFFu;
    // Four choices agree in the low three bytes and can differ only in the top one; the shift
    // keeps just the low 8 bits of each draw. The fifth choice is drawn separately.
    for (std::uint32_t top = 0; top < 4; ++top) choices.push_back(base | (any(rng) << 24));
    choices.push_back((any(rng) & 0xFFFFFFu) | 0xFF000000u);
  }
  // Clustered colours share most high bits, so many land under one octree node
  // and the 255-cluster limit refuses splits.
  const TColor32 clusterBase = any(rng) & 0xE0E0E0u;

  TBitmap picture;
  picture.SetSize(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    TColor32* row = picture.ScanLine(y);
    for (std::int32_t x = 0; x < width; ++x) {
      TColor32 c = 0;
      switch (kind) {
        case PictureKind::FewColours:
        case PictureKind::TopByteOnly:
          c = choices[any(rng) % choices.size()];
          break;
        case PictureKind::ManyColours:
          c = any(rng);
          break;
        case PictureKind::Clustered:
          // The base fixes the top three bits of each component and the draw fills the lower five,
          // so a base of 0xA0 gives 0xA0 to 0xBF.
          c = clusterBase | (any(rng) & 0x1F1F1Fu) | (any(rng) & 0xFF000000u);
          break;
        case PictureKind::Gradient:
          c = MakeColor32(static_cast<std::uint32_t>(x * 7), static_cast<std::uint32_t>(y * 5),
                          static_cast<std::uint32_t>((x + y) * 3));
          break;
      }
      row[x] = c;
    }
  }
  return picture;
}

// Whole 32-bit values are compared, so 0x00102030 and 0xFF102030 count as two colours. An empty
// picture gives 0.
inline std::size_t DistinctColours(const TBitmap& picture) {
  std::set<TColor32> seen;
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    for (std::int32_t x = 0; x < picture.Width(); ++x) seen.insert(picture.ScanLine(y)[x]);
  }
  return seen.size();
}

// Reads a binary PPM (P6, maxval 255) written by ImageMagick; an empty picture
// if the file is missing or not of that form.
inline TBitmap ReadPpm(const std::string& path) {
  TBitmap picture;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  std::int32_t width = 0, height = 0, maxval = 0;
  if (!(in >> magic >> width >> height >> maxval) || magic != "P6" || maxval != 255) return picture;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more could swallow
  // pixel bytes that happen to equal a space or a newline.
  in.get();
  std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return picture;
  }
  // Sized only once all bytes are read, so a truncated file also gives an empty picture.
  picture.SetSize(width, height);
  std::size_t i = 0;
  for (std::int32_t y = 0; y < height; ++y) {
    TColor32* row = picture.ScanLine(y);
    for (std::int32_t x = 0; x < width; ++x, i += 3) {
      // The file stores red, green, blue, while MakeColor32 takes blue first.
      row[x] = MakeColor32(bytes[i + 2], bytes[i + 1], bytes[i], 0xFF);
    }
  }
  return picture;
}

// The rectangle must lie inside the picture; pixel (left, top) becomes (0, 0) of the part.
inline TBitmap Crop(const TBitmap& picture, std::int32_t left, std::int32_t top,
                    std::int32_t width, std::int32_t height) {
  TBitmap part;
  part.SetSize(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      part.ScanLine(y)[x] = picture.ScanLine(top + y)[left + x];
    }
  }
  return part;
}

inline const char* const kSamplePictures[] = {"desktop_mixed_1080", "photo_cups_1080",
                                              "term_ls_1080", "web_debref_1080"};

}  // namespace snaplark::testing
