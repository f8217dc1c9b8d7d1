#include "imaging/PixelBuffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace snaplark {

PixelBuffer::PixelBuffer(const PixelBuffer& other) { *this = other; }

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
  if (this != &other) {
    SetSizeUninitialized(other.width_, other.height_);
    if (!Empty()) std::memcpy(pixels_.get(), other.pixels_.get(), PixelCount() * sizeof(TColor32));
  }
  return *this;
}

void PixelBuffer::SetSizeUninitialized(std::int32_t width, std::int32_t height) {
  if (width < 0 || height < 0) throw std::invalid_argument("negative picture size");
  // Allocate first: when the allocation fails, the buffer keeps its old size
  // and pixels.
  const std::size_t needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (needed > capacity_) {
    pixels_.reset(new TColor32[needed]);
    capacity_ = needed;
  }
  width_ = width;
  height_ = height;
}

void PixelBuffer::SetSize(std::int32_t width, std::int32_t height) {
  SetSizeUninitialized(width, height);
  if (!Empty()) std::fill_n(pixels_.get(), PixelCount(), TColor32{0});
}

bool operator==(const PixelBuffer& a, const PixelBuffer& b) {
  if (a.width_ != b.width_ || a.height_ != b.height_) return false;
  if (a.Empty()) return true;
  return std::memcmp(a.pixels_.get(), b.pixels_.get(), a.PixelCount() * sizeof(TColor32)) == 0;
}

}  // namespace snaplark
