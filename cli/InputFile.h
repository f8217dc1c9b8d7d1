#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace snaplark {

// The bytes of a whole input file in memory, released with the object.
class InputBytes {
 public:
  InputBytes() = default;
  ~InputBytes();
  InputBytes(InputBytes&& other) noexcept;
  InputBytes& operator=(InputBytes&& other) noexcept;
  InputBytes(const InputBytes&) = delete;
  InputBytes& operator=(const InputBytes&) = delete;

  const std::uint8_t* Data() const { return data_; }
  // The same bytes, for a reader that may use them as its scratch space.
  std::uint8_t* MutableData() { return data_; }
  std::size_t Size() const { return size_; }

 private:
  friend class InputFile;
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;
};

// An input picture, opened once: a file, a FIFO, a device or, for "-",
// standard input. Every reader gets its bytes from here, so nothing is opened
// twice (a FIFO's second open would wait for a writer that never comes) and
// a pipe's bytes are not lost to a reader that passes the input on.
// Failures raise Exception ("Cannot read image <name>: <reason>").
class InputFile {
 public:
  explicit InputFile(const std::string& name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& Name() const { return name_; }
  bool IsRegularFile() const { return regular_; }
  // For reading a regular file in place (at explicit offsets, never moving it).
  int Descriptor() const { return fd_; }
  // A regular file's size, and its bytes from offset without moving it: the
  // bytes read, fewer than count only at the end. Raises Exception on an error.
  std::uint64_t FileSize() const;
  std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) const;

  // Reads the whole input: a regular file from its start, anything else once
  // to its end. A pipe, FIFO or device that delivers more than
  // kLargestInputBytes is refused rather than read without bound.
  InputBytes ReadAll();

 private:
  std::string name_;
  int fd_ = -1;
  bool ownsFd_ = true;
  bool regular_ = false;
  bool consumed_ = false;
};

}  // namespace snaplark
