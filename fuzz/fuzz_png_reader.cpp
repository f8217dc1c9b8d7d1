// The PNG path on arbitrary bytes: our libpng reader first, then the whole
// reading path (header limit, truncation check, Qt's reader as the
// fallback). Either reads a picture within the size limit or gives up
// cleanly (kNotPlain, or Exception from the whole path).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/QtImageReader.h"
#include "cli/ImageFileReader.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TBitmap plain;
  if (ReadPlainPng(data, size, plain) == PngResult::kRead) CheckSize(plain);
  TBitmap general;
  try {
    ReadImageBytes("fuzz.png", data, size, general, &ReadImageWithQt);
    CheckSize(general);
  } catch (const Exception&) {
  }
  return 0;
}
