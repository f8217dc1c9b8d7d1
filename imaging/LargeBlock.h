#pragma once
#include <cstddef>
#include <cstring>
#include <utility>

namespace snaplark {

// Memory for the big buffers (pictures, index maps, capture bands, output
// buffers, colour counts). A block of kMappedThreshold bytes or more is mapped
// on its own at a 2 MiB boundary, so the kernel hands it out zeroed and only
// the pages touched cost anything. A block of 1 MiB or more that will be
// written whole (LargeBlockUse::Filled) is mapped in whole 2 MiB pieces and
// asked for transparent huge pages: a 128 MiB picture then faults in 64
// times instead of 32,768 times. A block that is
// only partly touched (a bitmap over all colours, a pool reserved for the
// worst case) stays in 4 KiB pages, since a huge page would fault in 2 MiB
// for every byte used. Smaller blocks come from the heap.
// The contents are unspecified: callers write every byte they read.
enum class LargeBlockUse { Filled, Sparse };

class LargeBlock {
 public:
  static constexpr std::size_t kMappedThreshold = std::size_t{256} << 10;

  // The raw calls behind it, for LargeBlockAllocator: Allocate throws
  // std::bad_alloc; Free takes the size given to Allocate.
  static void* Allocate(std::size_t bytes, LargeBlockUse use, bool& mapped);
  static void Free(void* block, std::size_t bytes, LargeBlockUse use, bool mapped) noexcept;
  // How many bytes a mapped block of that size spans (Allocate maps them
  // with mmap, so munmap of that many releases it).
  static std::size_t MappedSize(std::size_t bytes, LargeBlockUse use);

  LargeBlock() = default;
  // Throws std::bad_alloc when the memory cannot be had.
  explicit LargeBlock(std::size_t bytes, LargeBlockUse use = LargeBlockUse::Filled);
  ~LargeBlock() { Release(); }
  LargeBlock(const LargeBlock&) = delete;
  LargeBlock& operator=(const LargeBlock&) = delete;
  LargeBlock(LargeBlock&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
        mapped_(std::exchange(other.mapped_, 0)), use_(other.use_) {}
  LargeBlock& operator=(LargeBlock&& other) noexcept {
    if (this != &other) {
      Release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      mapped_ = std::exchange(other.mapped_, 0);
      use_ = other.use_;
    }
    return *this;
  }

#if defined(__linux__)
  // Takes over memory the caller mapped with mmap, `bytes` a multiple of
  // 4 KiB: released with munmap, as a mapped block is.
  static LargeBlock AdoptMapping(void* data, std::size_t bytes) noexcept {
    LargeBlock block;
    block.data_ = data;
    block.size_ = bytes;
    block.mapped_ = 1;
    block.use_ = LargeBlockUse::Sparse;
    return block;
  }
#endif

  void* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  // Gives the whole 2 MiB pages inside [offset, offset + bytes) back to the
  // kernel; they read as zero afterwards. For a buffer whose front is spent
  // while its back is still in use. Does nothing for a heap block.
  void Discard(std::size_t offset, std::size_t bytes) const noexcept;
  // True when the block is fresh from the kernel and so already all zero.
  bool ZeroFilled() const { return mapped_ != 0; }

 private:
  void Release() noexcept;

  void* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;  // 1 for a mapped block, 0 for a heap block
  LargeBlockUse use_ = LargeBlockUse::Filled;
};

// An uninitialised array of T in a LargeBlock (T trivially constructible).
template <typename T>
class LargeArray {
 public:
  LargeArray() = default;
  explicit LargeArray(std::size_t count, LargeBlockUse use = LargeBlockUse::Filled)
      : block_(count * sizeof(T), use), count_(count) {}
  // The first `count` elements of a block (of at least count * sizeof(T) bytes).
  LargeArray(LargeBlock block, std::size_t count) noexcept : block_(std::move(block)), count_(count) {}
  LargeArray(LargeArray&& other) noexcept
      : block_(std::move(other.block_)), count_(std::exchange(other.count_, 0)) {}
  LargeArray& operator=(LargeArray&& other) noexcept {
    block_ = std::move(other.block_);
    count_ = std::exchange(other.count_, 0);
    return *this;
  }

  T* Data() const { return static_cast<T*>(block_.Data()); }
  std::size_t Count() const { return count_; }
  T& operator[](std::size_t i) const { return Data()[i]; }
  bool ZeroFilled() const { return block_.ZeroFilled(); }
  // An array of count zeros: a block fresh from the kernel is zero already
  // and is not written over once more (which would fault in all its pages).
  static LargeArray Zeroed(std::size_t count, LargeBlockUse use = LargeBlockUse::Filled) {
    LargeArray array(count, use);
    if (!array.ZeroFilled() && count != 0) std::memset(array.Data(), 0, count * sizeof(T));
    return array;
  }
  // Elements [first, first + count) may read as zero from now on, and no
  // longer hold memory (see LargeBlock::Discard).
  void Discard(std::size_t first, std::size_t count) const noexcept {
    block_.Discard(first * sizeof(T), count * sizeof(T));
  }

 private:
  LargeBlock block_;
  std::size_t count_ = 0;
};

// A standard allocator over LargeBlock, for the big vectors of a pass.
template <typename T, LargeBlockUse Use = LargeBlockUse::Filled>
struct LargeBlockAllocator {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = LargeBlockAllocator<U, Use>;
  };
  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U, Use>&) noexcept {}  // NOLINT: converting, as allocators are
  T* allocate(std::size_t count) {
    bool mapped = false;
    return static_cast<T*>(LargeBlock::Allocate(count * sizeof(T), Use, mapped));
  }
  void deallocate(T* block, std::size_t count) noexcept {
    // Blocks of a size at or above the threshold are always mapped.
    LargeBlock::Free(block, count * sizeof(T), Use, count * sizeof(T) >= LargeBlock::kMappedThreshold);
  }
  template <typename U>
  bool operator==(const LargeBlockAllocator<U, Use>&) const noexcept { return true; }
};

// For vectors reserved for the worst case and filled only in part.
template <typename T>
using SparseBlockAllocator = LargeBlockAllocator<T, LargeBlockUse::Sparse>;

}  // namespace snaplark
