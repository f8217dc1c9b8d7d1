// Every other input format (BMP, JPEG, GIF and whatever Qt reads) through the
// whole reading path: the header's size limit, the early-end check, then
// Qt's reader. A picture within the limit, or Exception; and the header
// helpers agree with what was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/QtImageReader.h"
#include "cli/ImageFileReader.h"
#include "cli/PictureHeader.h"
#include "imaging/PictureSizeLimit.h"
#include "imaging/Exceptions.h"

using namespace snaplark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto stated = DimensionsFromHeader(data, size);
  const bool endsEarly = EndsEarly(data, size);
  TBitmap picture;
  try {
    ReadImageBytes("fuzz.img", data, size, picture, &ReadImageWithQt);
  } catch (const Exception&) {
    return 0;
  }
  if (endsEarly) std::abort();  // refused before any reader ran
  if (stated && PictureSizeProblem(stated->width, stated->height)) std::abort();
  if (PictureSizeProblem(static_cast<std::uint64_t>(picture.Width()),
                         static_cast<std::uint64_t>(picture.Height())))
    std::abort();
  return 0;
}
