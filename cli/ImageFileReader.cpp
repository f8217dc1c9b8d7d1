#include "cli/ImageFileReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/PngReader.h"
#include "cli/PpmReader.h"
#include "cli/WindowModule.h"
#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

[[noreturn]] void Fail(const std::string& fileName, const std::string& reason) {
  throw Exception("Cannot read image " + fileName + ": " + reason);
}

}  // namespace

void ReadImageFile(const std::string& fileName, TBitmap& picture, OtherFormatReader otherFormats) {
  if (ReadBinaryPpm(fileName, picture) == PpmResult::kRead) return;
  if (ReadPlainPng(fileName, picture) == PngResult::kRead) return;

  // A file we cannot open gets the system's reason rather than Qt's guess.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(fileName, std::strerror(errno));
  ::close(fd);

  if (otherFormats == nullptr) otherFormats = WindowModule().readImage;
  otherFormats(fileName, picture);
}

}  // namespace snaplark
