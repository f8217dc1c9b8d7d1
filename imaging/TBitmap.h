#pragma once
#include <cstdint>

#include "imaging/PixelBuffer.h"

namespace snaplark {

class TBitmap32;

// How the picture's pixels are held, which decides the depth a bitmap file is written at.
enum class TPixelFormat : std::uint8_t {
  pfDevice,  // a fresh capture in the screen's own format (X11 depth 24: B, G, R, X per 32 bits)
  pf32bit,   // a 32-bit device-independent bitmap, as left by the colour reduction
};

// The picture a capture produces and the writers read: the preview's bitmap.
class TBitmap {
 public:
  TBitmap() = default;

  std::int32_t Width() const { return pixels_.Width(); }
  std::int32_t Height() const { return pixels_.Height(); }
  bool Empty() const { return pixels_.Empty(); }
  TPixelFormat PixelFormat() const { return format_; }
  void SetPixelFormat(TPixelFormat format) { format_ = format; }

  // Resizes to width x height with all pixels 0, keeping the pixel format.
  void SetSize(std::int32_t width, std::int32_t height) { pixels_.SetSize(width, height); }

  PixelBuffer& Pixels() { return pixels_; }
  const PixelBuffer& Pixels() const { return pixels_; }
  TColor32* ScanLine(std::int32_t row) { return pixels_.ScanLine(row); }
  const TColor32* ScanLine(std::int32_t row) const { return pixels_.ScanLine(row); }

  // Takes the 32-bit bitmap's size and pixels one to one and becomes a 32-bit
  // device-independent bitmap.
  void Assign(const TBitmap32& source);

 private:
  PixelBuffer pixels_;
  TPixelFormat format_ = TPixelFormat::pfDevice;
};

}  // namespace snaplark
