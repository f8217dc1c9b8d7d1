#pragma once
#include <string>

#include "imaging/AtomicFile.h"
#include "imaging/Stream.h"

namespace snaplark {

// A save's target as a stream: a file written in one piece (see AtomicFile:
// a regular file is replaced through a synced temporary file only at
// Commit(); a FIFO, a character device or standard output is written in
// place; anything else is refused). Destroying the stream without a
// successful Commit() removes the temporary file, so a failed save leaves no
// partial file and never touches an existing file of that name.
class AtomicFileStream : public TStream {
 public:
  // Raises EFCreateError ("Cannot create file <fileName>") when the target
  // cannot be written.
  explicit AtomicFileStream(const std::string& fileName) : file_(fileName) {}

  std::size_t Write(const void* buffer, std::size_t count) override {
    return file_.Write(buffer, count);
  }

  // Finishes the file: EWriteError or EFCreateError on failure, with the
  // target as it was.
  void Commit() { file_.Commit(); }

  const std::string& TemporaryName() const { return file_.TemporaryName(); }

 private:
  AtomicFile file_;
};

// Writes to a descriptor the caller owns, such as standard output.
class FileDescriptorStream : public TStream {
 public:
  explicit FileDescriptorStream(int fd) : fd_(fd) {}
  std::size_t Write(const void* buffer, std::size_t count) override;

 private:
  int fd_;
};

}  // namespace snaplark
