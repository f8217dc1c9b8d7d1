#pragma once
#include <cstdint>

#include "imaging/PixelBuffer.h"

namespace snaplark {

class TBitmap;

// A working bitmap of 32-bit TColor32 pixels with writable rows (row 0 at the top).
class TBitmap32 {
 public:
  std::int32_t Width() const { return pixels_.Width(); }
  std::int32_t Height() const { return pixels_.Height(); }
  void SetSize(std::int32_t width, std::int32_t height) { pixels_.SetSize(width, height); }
  TColor32* ScanLine(std::int32_t row) { return pixels_.ScanLine(row); }
  const TColor32* ScanLine(std::int32_t row) const { return pixels_.ScanLine(row); }
  PixelBuffer& Pixels() { return pixels_; }
  const PixelBuffer& Pixels() const { return pixels_; }

  // Takes the picture's size and copies its pixels one to one.
  void Assign(const TBitmap& source);

 private:
  PixelBuffer pixels_;
};

}  // namespace snaplark
