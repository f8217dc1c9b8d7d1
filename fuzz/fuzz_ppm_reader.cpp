// The binary PPM reader on arbitrary bytes: it reads a picture within the
// size limit whose every pixel came from the data, or raises Exception;
// nothing else (no crash, no read past the data, no overflow).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/PictureSizeLimit.h"
#include "cli/PpmReader.h"
#include "imaging/Exceptions.h"

using namespace snaplark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TBitmap picture;
  try {
    if (ReadBinaryPpm("fuzz.ppm", data, size, picture) != PpmResult::kRead) return 0;
  } catch (const Exception&) {
    return 0;
  }
  const auto width = static_cast<std::uint64_t>(picture.Width());
  const auto height = static_cast<std::uint64_t>(picture.Height());
  if (PictureSizeProblem(width, height) || width * height * 3 > size) std::abort();
  return 0;
}
