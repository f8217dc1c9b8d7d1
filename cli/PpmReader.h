#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// An open binary PPM (P6, maxval 255), read past its header.
class PpmFile {
 public:
  // Opens the file and checks its header as ReadBinaryPpm does (the same
  // results and errors, before any pixel is read); on kRead, `file` holds it.
  static PpmResult Open(const std::string& fileName, std::unique_ptr<PpmFile>& file);
  ~PpmFile();
  PpmFile(const PpmFile&) = delete;
  PpmFile& operator=(const PpmFile&) = delete;

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // A regular file, whose size was checked against the header.
  bool IsRegularFile() const { return regular_; }
  // The next `count` bytes of pixel data (R, G, B per pixel). Raises
  // Exception ("Cannot read image <fileName>: <reason>") when they are not there.
  void ReadPixelBytes(std::uint8_t* target, std::size_t count);

 private:
  PpmFile(std::string fileName, int fd) : fileName_(std::move(fileName)), fd_(fd) {}

  std::string fileName_;
  int fd_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  bool regular_ = false;
  std::vector<std::uint8_t> chunk_;  // the first read, header and first pixels
  std::size_t chunkPos_ = 0;         // the next unread pixel byte in chunk_
};

}  // namespace snaplark
