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

// Collects everything written in memory.
class TMemoryStream : public TStream {
 public:
  std::size_t Write(const void* buffer, std::size_t count) override;
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace snaplark
