#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace snaplark {

// A forward-only byte sink. Writers take a stream, never a file name.
class TStream {
 public:
  virtual ~TStream() = default;
  // Plain write: returns how many bytes were taken.
  virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
  // Checked write: raises EWriteError ("Stream write error") when fewer bytes are taken.
  void WriteBuffer(const void* buffer, std::size_t count);
};

// Collects everything written in memory, in a vector of bytes (of any allocator).
template <typename ByteVector>
class TBasicMemoryStream : public TStream {
 public:
  std::size_t Write(const void* buffer, std::size_t count) override {
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    bytes_.insert(bytes_.end(), bytes, bytes + count);
    return count;
  }
  const ByteVector& Bytes() const { return bytes_; }
  ByteVector& Bytes() { return bytes_; }

 private:
  ByteVector bytes_;
};

using TMemoryStream = TBasicMemoryStream<std::vector<std::uint8_t>>;

}  // namespace snaplark
