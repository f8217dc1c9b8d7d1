#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/InputFile.h"
#include "imaging/TBitmap.h"

namespace snaplark {

// What ReadBinaryPpm made of a file.
enum class PpmResult {
  kRead,          // the picture is in the bitmap
  kNotPpm,        // not a binary PPM (P6) with 8-bit samples: read it another way
};

// Reads a binary PPM (P6, maxval 255), the whole file in data, straight into
// picture as a fresh capture: pfDevice, pixels B, G, R with a top byte of 0.
// Raises Exception ("Cannot read image <fileName>: <reason>") for a broken
// header, a picture over the size limit or missing pixel data.
PpmResult ReadBinaryPpm(const std::string& fileName, const std::uint8_t* data, std::size_t size,
                        TBitmap& picture);
// The same for an input that is a regular file, its pixels converted in
// strips through a small buffer (other inputs give kNotPpm).
PpmResult ReadBinaryPpm(const InputFile& input, TBitmap& picture);
// The same for a file by name (also raising for one that cannot be read).
PpmResult ReadBinaryPpm(const std::string& fileName, TBitmap& picture);

// A binary PPM (P6, maxval 255) in a regular file, read a part at a time past
// its header, so that a large one need not be in memory whole.
class PpmFile {
 public:
  // Checks the header as ReadBinaryPpm does (the same results and errors,
  // before any pixel is read, the file's size against the header); on kRead,
  // `file` holds it. The input stays open while `file` lives; other inputs
  // than regular files give kNotPpm.
  static PpmResult Open(const InputFile& input, std::unique_ptr<PpmFile>& file);
  PpmFile(const PpmFile&) = delete;
  PpmFile& operator=(const PpmFile&) = delete;

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // The next `count` bytes of pixel data (R, G, B per pixel). Raises
  // Exception ("Cannot read image <fileName>: <reason>") when they are not there.
  void ReadPixelBytes(std::uint8_t* target, std::size_t count);
  // `count` bytes of pixel data from its byte `offset` on, read from the
  // file itself: safe on another thread beside ReadPixelBytes. Raises as
  // ReadPixelBytes does.
  void ReadPixelBytesAt(std::uint64_t offset, std::uint8_t* target, std::size_t count) const;

 private:
  explicit PpmFile(const InputFile& input) : input_(input) {}

  const InputFile& input_;           // read at offset_ without moving it
  std::uint64_t offset_ = 0;         // the next byte of the file past chunk_
  std::uint64_t pixelStart_ = 0;     // the file offset of the first pixel
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<std::uint8_t> chunk_;  // the first read, header and first pixels
  std::size_t chunkPos_ = 0;         // the next unread pixel byte in chunk_
};

}  // namespace snaplark
