#pragma once
#include <cstdint>
#include <string>

#include "imaging/Exceptions.h"
#include "imaging/TBitmap.h"
#include "saving/JpegWriter.h"

namespace snaplark::testing {

// A picture's rows that can be read only in order, as a stream would give
// them: the JPEG writer then makes its file in one piece, on one thread.
// Raises at row `failAt` when it is set.
class RowsInOrder final : public JpegRowSource {
 public:
  explicit RowsInOrder(const TBitmap& picture, std::int32_t first = 0, std::int32_t failAt = -1)
      : rows_(picture, first), next_(first), failAt_(failAt) {}
  void ReadRgbRows(std::int32_t count, std::uint8_t* rgb) override {
    if (failAt_ >= next_ && failAt_ < next_ + count)
      throw Exception("row " + std::to_string(failAt_) + " is not there");
    rows_.ReadRgbRows(count, rgb);
    next_ += count;
  }

 private:
  PictureRows rows_;
  std::int32_t next_;
  std::int32_t failAt_;
};

}  // namespace snaplark::testing
