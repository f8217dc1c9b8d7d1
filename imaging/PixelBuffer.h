#pragma once
#include <cstddef>
#include <cstdint>
#include "imaging/LargeBlock.h"
#include "imaging/TColor32.h"

namespace snaplark {

// Width x height 32-bit pixels, rows top to bottom with no padding.
// Storage is allocated without zero-filling where the caller overwrites it anyway,
// since first-touch page faults dominate the cost of a fresh full-screen buffer;
// a full-screen buffer lives in huge pages (LargeBlock).
class PixelBuffer {
 public:
  PixelBuffer() = default;
  PixelBuffer(const PixelBuffer& other);
  PixelBuffer& operator=(const PixelBuffer& other);
  PixelBuffer(PixelBuffer&& other) noexcept;
  PixelBuffer& operator=(PixelBuffer&& other) noexcept;

  // Resizes to width x height; all pixels are 0 afterwards.
  void SetSize(std::int32_t width, std::int32_t height);
  // Resizes to width x height, reusing the storage when it is large enough;
  // pixel values are unspecified afterwards (the caller fills them).
  void SetSizeUninitialized(std::int32_t width, std::int32_t height);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  std::size_t PixelCount() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  }

  TColor32* Bits() { return pixels_.Data(); }
  const TColor32* Bits() const { return pixels_.Data(); }
  TColor32* ScanLine(std::int32_t row) { return pixels_.Data() + RowOffset(row); }
  const TColor32* ScanLine(std::int32_t row) const { return pixels_.Data() + RowOffset(row); }
  TColor32 Pixel(std::int32_t x, std::int32_t y) const { return ScanLine(y)[x]; }
  void SetPixel(std::int32_t x, std::int32_t y, TColor32 c) { ScanLine(y)[x] = c; }
  // Rows [first, end) are spent: their memory may go back to the system, and
  // their pixels become unspecified (zero where the memory went).
  void DiscardRows(std::int32_t first, std::int32_t end) const noexcept {
    if (first < end) pixels_.Discard(RowOffset(first), RowOffset(end) - RowOffset(first));
  }

  // Which storage the pixels are in: a number of its own for every block the
  // buffer allocates or adopts (never reused in the process), 0 for none. A
  // block freed and another allocated at the same address differ in tag.
  std::uint64_t StorageTag() const { return storageTag_; }
  // Storage that another process writes too (a screen capture's shared
  // segment), taken over as width x height pixels; its new tag.
  std::uint64_t AdoptSharedStorage(std::int32_t width, std::int32_t height,
                                   LargeArray<TColor32> storage) noexcept;

  friend bool operator==(const PixelBuffer& a, const PixelBuffer& b);

 private:
  // SetSizeUninitialized, returning true when the storage is fresh from the kernel and so all 0.
  bool SetSizeReportingZeroed(std::int32_t width, std::int32_t height);
  std::size_t RowOffset(std::int32_t row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
  }

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  LargeArray<TColor32> pixels_;
  std::uint64_t storageTag_ = 0;
};

}  // namespace snaplark
