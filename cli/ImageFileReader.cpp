#include "cli/ImageFileReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/GeneralImageReader.h"
#include "cli/PngReader.h"
#include "cli/PpmReader.h"
#include "cli/WindowModule.h"
#include "imaging/Exceptions.h"

// Present when Qt's reader is linked in (snaplark-cli, tests); otherwise it is
// taken from the window module.
extern "C" __attribute__((weak)) int snaplark_read_image_qt(const char* fileName,
                                                            snaplark::TBitmap* picture,
                                                            char* reason, std::size_t reasonSize);

namespace snaplark {

namespace {

[[noreturn]] void Fail(const std::string& fileName, const std::string& reason) {
  throw Exception("Cannot read image " + fileName + ": " + reason);
}

void ClearTopBytes(TBitmap& picture) {
  TColor32* pixel = picture.Pixels().Bits();
  const std::size_t count = picture.Pixels().PixelCount();
  for (std::size_t i = 0; i < count; ++i) pixel[i] &= 0x00FFFFFFu;
}

using GeneralReader = int (*)(const char*, TBitmap*, char*, std::size_t);

GeneralReader FindGeneralReader() {
  if (&snaplark_read_image_qt != nullptr) return &snaplark_read_image_qt;
  return reinterpret_cast<GeneralReader>(WindowModuleSymbol("snaplark_read_image_qt"));
}

}  // namespace

void ReadImageFile(const std::string& fileName, TBitmap& picture) {
  if (ReadBinaryPpm(fileName, picture) == PpmResult::kRead) return;
  if (ReadPlainPng(fileName, picture) == PngResult::kRead) return;

  // A file we cannot open gets the system's reason rather than Qt's guess.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(fileName, std::strerror(errno));
  ::close(fd);

  char reason[512] = {};
  if (FindGeneralReader()(fileName.c_str(), &picture, reason, sizeof reason) == 0)
    Fail(fileName, reason);
  ClearTopBytes(picture);
}

}  // namespace snaplark
