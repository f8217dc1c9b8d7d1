// The PNG path on arbitrary bytes: our libpng reader first, then the whole
// reading path (header limit, truncation check, Qt's reader as the
// fallback). Either reads a picture within the size limit or gives up
// cleanly (kNotPlain, or Exception from the whole path). Bytes with a PNG
// signature are also read as a regular file (a memory file), whose image
// data the quick decoder inflates inside the picture's own buffer: the same
// picture, or the same refusal.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/QtImageReader.h"
#include "cli/ImageFileReader.h"
#include "cli/InputFile.h"
#include "imaging/PictureSizeLimit.h"
#include "cli/PngReader.h"
#include "imaging/Exceptions.h"

using namespace snaplark;

namespace {

void CheckSize(const TBitmap& picture) {
  if (PictureSizeProblem(static_cast<std::uint64_t>(picture.Width()),
                         static_cast<std::uint64_t>(picture.Height())))
    std::abort();
}

// The picture read from the bytes as a regular file; false when refused.
bool ReadAsFile(const std::uint8_t* data, std::size_t size, TBitmap& picture) {
  const int fd = memfd_create("fuzz.png", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  bool read = true;
  try {
    InputFile input("/proc/self/fd/" + std::to_string(fd));
    ReadImageInput(input, picture, &ReadImageWithQt);
  } catch (const Exception&) {
    read = false;
  }
  ::close(fd);
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TBitmap plain;
  if (ReadPlainPng(data, size, plain) == PngResult::kRead) CheckSize(plain);
  TBitmap general;
  bool generalRead = true;
  try {
    ReadImageBytes("fuzz.png", data, size, general, &ReadImageWithQt);
    CheckSize(general);
  } catch (const Exception&) {
    generalRead = false;
  }
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(data, kSignature, 8) == 0) {
    TBitmap fromFile;
    if (ReadAsFile(data, size, fromFile) != generalRead) std::abort();
    if (generalRead && !(fromFile.Pixels() == general.Pixels())) std::abort();
  }
  return 0;
}
