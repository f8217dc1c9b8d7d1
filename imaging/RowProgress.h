#pragma once
#include <cstdint>

#include "imaging/PixelBuffer.h"

namespace snaplark {

// Told by a picture reader how far the rows of the picture it is making are
// final, so that work on them can start before the whole picture is read.
class RowProgress {
 public:
  virtual ~RowProgress() = default;
  // The picture has its size; no row is final yet.
  virtual void Started(const PixelBuffer& pixels) = 0;
  // Rows [0, rows) are final: nothing writes them again.
  virtual void RowsFinal(std::int32_t rows) = 0;
  // The rows reported are not the picture after all (the reader gave up and
  // another one reads the file afresh).
  virtual void Abandoned() = 0;
};

}  // namespace snaplark
