#include "imaging/LargeBlock.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace snaplark {

namespace {

#if defined(__linux__)
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = std::size_t{4} << 10;

std::size_t RoundUp(std::size_t bytes, std::size_t to) { return (bytes + to - 1) / to * to; }

// A block written whole from 1 MiB up is mapped in whole huge pages (each
// faults in at once); anything else in 4 KiB pages, only those touched.
bool InHugePages(std::size_t bytes, LargeBlockUse use) {
  return use == LargeBlockUse::Filled && bytes >= (std::size_t{1} << 20);
}

std::size_t MappedBytes(std::size_t bytes, LargeBlockUse use) {
  return RoundUp(bytes, InHugePages(bytes, use) ? kHugePage : kPage);
}

// Maps bytes (a multiple of 4 KiB) at a 2 MiB boundary by mapping one huge
// page more and unmapping the ends; nullptr when the kernel refuses.
void* MapAligned(std::size_t bytes, bool hugePages) {
  const std::size_t spare = bytes + kHugePage;
  void* raw = ::mmap(nullptr, spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = RoundUp(start, kHugePage);
  const std::size_t head = aligned - start;
  const std::size_t tail = spare - head - bytes;
  if (head != 0) ::munmap(raw, head);
  if (tail != 0) ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  void* block = reinterpret_cast<void*>(aligned);
  // Only advice: without transparent huge pages the block is still good.
  if (hugePages) ::madvise(block, bytes, MADV_HUGEPAGE);
  return block;
}
#endif

}  // namespace

void* LargeBlock::Allocate(std::size_t bytes, LargeBlockUse use, bool& mapped) {
  mapped = false;
#if defined(__linux__)
  if (bytes >= kMappedThreshold) {
    if (bytes > SIZE_MAX - 2 * kHugePage) throw std::bad_alloc();
    void* block = MapAligned(MappedBytes(bytes, use), InHugePages(bytes, use));
    if (block == nullptr) throw std::bad_alloc();
    mapped = true;
    return block;
  }
#else
  (void)use;
#endif
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

std::size_t LargeBlock::MappedSize(std::size_t bytes, LargeBlockUse use) {
#if defined(__linux__)
  return MappedBytes(bytes, use);
#else
  (void)use;
  return bytes;
#endif
}

void LargeBlock::Free(void* block, std::size_t bytes, LargeBlockUse use, bool mapped) noexcept {
  if (block == nullptr) return;
#if defined(__linux__)
  if (mapped) {
    ::munmap(block, MappedBytes(bytes, use));
    return;
  }
#else
  (void)bytes;
  (void)use;
  (void)mapped;
#endif
  std::free(block);
}

LargeBlock::LargeBlock(std::size_t bytes, LargeBlockUse use) : size_(bytes), use_(use) {
  if (bytes == 0) return;
  bool mapped = false;
  data_ = Allocate(bytes, use, mapped);
  mapped_ = mapped ? 1 : 0;
}

void LargeBlock::Discard(std::size_t offset, std::size_t bytes) const noexcept {
#if defined(__linux__)
  if (mapped_ == 0 || offset >= size_) return;
  if (bytes > size_ - offset) bytes = size_ - offset;
  // The block starts at a 2 MiB boundary: whole huge pages only, none split.
  const std::size_t first = RoundUp(offset, kHugePage);
  const std::size_t end = (offset + bytes) / kHugePage * kHugePage;
  if (end > first) ::madvise(static_cast<char*>(data_) + first, end - first, MADV_DONTNEED);
#else
  (void)offset;
  (void)bytes;
#endif
}

void LargeBlock::Release() noexcept {
  Free(data_, size_, use_, mapped_ != 0);
  data_ = nullptr;
}

}  // namespace snaplark
