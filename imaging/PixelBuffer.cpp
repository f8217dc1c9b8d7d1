/*
 * Sizes, copies, moves and compares a block of 32-bit pixels. Storage only grows: a resize that
 * fits reuses the block, and a larger one replaces it without keeping the old pixels. Each
 * replacement or adoption takes a new storage tag, while a move carries the tag along with the
 * block.
 */
#include "imaging/PixelBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace snaplark {

PixelBuffer::PixelBuffer(const PixelBuffer& other) { *this = other; }

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)),
      storageTag_(std::exchange(other.storageTag_, 0)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
  if (this != &other) {
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    storageTag_ = std::exchange(other.storageTag_, 0);
  }
  return *this;
}

namespace {
std::uint64_t NewStorageTag() noexcept {
  // Counting starts at 1, so 0 is left for a moved-from buffer; the atomic increment gives
  // concurrent callers different tags.
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}
}  // namespace

// The storage must hold at least width * height elements, since later resizes trust its count and
// the size is stored as given.
std::uint64_t PixelBuffer::AdoptSharedStorage(std::int32_t width, std::int32_t height,
                                              LargeArray<TColor32> storage) noexcept {
  pixels_ = std::move(storage);
  width_ = width;
  height_ = height;
  storageTag_ = NewStorageTag();
  return storageTag_;
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
  if (this != &other) {
    // Keeps this buffer's own block and tag when the copy fits.
    SetSizeUninitialized(other.width_, other.height_);
    if (!Empty()) std::memcpy(pixels_.Data(), other.pixels_.Data(), PixelCount() * sizeof(TColor32));
  }
  return *this;
}

void PixelBuffer::SetSizeUninitialized(std::int32_t width, std::int32_t height) {
  SetSizeReportingZeroed(width, height);
}

bool PixelBuffer::SetSizeReportingZeroed(std::int32_t width, std::int32_t height) {
  if (width < 0 || height < 0) throw std::invalid_argument("negative picture size");
  const std::size_t needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Stays false for a reused block, which still holds old pixels: going from 100x100 to 50x50
  // keeps all 10,000 elements, and SetSize then clears 2,500.
  bool fresh = false;
  // Allocated before the new size is stored: a failed allocation leaves the buffer as it was.
  if (needed > pixels_.Count()) {
    pixels_ = LargeArray<TColor32>(needed);
    storageTag_ = NewStorageTag();
    fresh = pixels_.ZeroFilled();
  }
  width_ = width;
  height_ = height;
  return fresh;
}

void PixelBuffer::SetSize(std::int32_t width, std::int32_t height) {
  // A block fresh from the kernel is zero already; touching it would only fault it in early.
  if (!SetSizeReportingZeroed(width, height) && !Empty())
    std::fill_n(pixels_.Data(), PixelCount(), TColor32{0});
}

bool operator==(const PixelBuffer& a, const PixelBuffer& b) {
  if (a.width_ != b.width_ || a.height_ != b.height_) return false;
  // An empty buffer may have a null data pointer, which memcmp must not be given.
  if (a.Empty()) return true;
  return std::memcmp(a.pixels_.Data(), b.pixels_.Data(), a.PixelCount() * sizeof(TColor32)) == 0;
}

}  // namespace snaplark
