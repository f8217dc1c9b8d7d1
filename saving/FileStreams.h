#pragma once
#include <string>

#include "imaging/Stream.h"

namespace snaplark {

// Writes a file in one piece: the bytes go to a temporary file beside the
// target, and only Commit() renames it over the target. Destroying the stream
// without a successful Commit() removes the temporary file, so a failed save
// leaves no partial file and never touches an existing file of that name.
// A symbolic link is followed: the file it names is replaced, the link stays.
// Nothing is fsync'ed: the rename protects against failed writes, not power loss.
class AtomicFileStream : public TStream {
 public:
  // Creates the temporary file; raises EFCreateError ("Cannot create file
  // <fileName>") when the folder does not take it.
  explicit AtomicFileStream(const std::string& fileName);
  ~AtomicFileStream() override;
  AtomicFileStream(const AtomicFileStream&) = delete;
  AtomicFileStream& operator=(const AtomicFileStream&) = delete;

  std::size_t Write(const void* buffer, std::size_t count) override;

  // Closes the temporary file and renames it over the target. A failed close
  // raises EWriteError, a failed rename EFCreateError; either way the
  // temporary file is gone and the target is as it was.
  void Commit();

  const std::string& TemporaryName() const { return tempName_; }

 private:
  void Discard() noexcept;

  std::string fileName_;    // as given, for messages
  std::string targetName_;  // the file replaced: fileName_ with a symbolic link followed
  std::string tempName_;
  int fd_ = -1;
  bool committed_ = false;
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
