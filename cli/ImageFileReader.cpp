/*
 * Fills a bitmap from an image file by trying readers in turn: binary PPM, then plain PNG, then
 * the general reader for whatever neither of them reports as read. Failures found here leave as an
 * Exception naming the file.
 */
#include "cli/ImageFileReader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/GeneralImageReader.h"
#include "cli/OpenFile.h"
#include "cli/PngReader.h"
#include "cli/PpmReader.h"
#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

[[noreturn]] void Fail(const std::string& fileName, const std::string& reason) {
  throw Exception("Cannot read image " + fileName + ": " + reason);
}

// The general reader sets each top byte to 0xFF while a capture holds 0 there, so 0xFF102030
// becomes 0x00102030.
void ClearTopBytes(TBitmap& picture) {
  TColor32* pixel = picture.Pixels().Bits();
  const std::size_t count = picture.Pixels().PixelCount();
  for (std::size_t i = 0; i < count; ++i) pixel[i] &= 0x00FFFFFFu;
}

}  // namespace

void ReadImageFile(const std::string& fileName, TBitmap& picture) {
  if (ReadBinaryPpm(fileName, picture) == PpmResult::kRead) return;
  if (ReadPlainPng(fileName, picture) == PngResult::kRead) return;

  // A file we cannot open gets the system's reason rather than Qt's guess.
  const int fd = OpenForReading(fileName);
  if (fd < 0) Fail(fileName, std::strerror(errno));
  ::close(fd);

  char reason[512] = {};
  if (FindGeneralImageReader()(fileName.c_str(), &picture, reason, sizeof reason) == 0)
    Fail(fileName, reason);
  ClearTopBytes(picture);
}

}  // namespace snaplark
