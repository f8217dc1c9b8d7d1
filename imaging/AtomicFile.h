#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace snaplark {

// Writes all of buffer to fd, going on after interruptions, unless the
// descriptor refuses; returns the bytes taken.
std::size_t WriteAllBytes(int fd, const void* buffer, std::size_t count);

// What to do with a target that is not a regular file.
enum class SpecialTarget {
  kWriteInPlace,  // a FIFO, a character device or standard output is written as it is
  kRefuse,        // only a regular file (or a missing name) is written
};

// Writes a file so that it appears complete or not at all.
//
// A missing name or an existing regular file gets the bytes through a
// temporary file beside it, which Commit() syncs, renames over the target and
// makes lasting by syncing the folder too: a failure or a power cut leaves
// either the old file or the new one, never a mix. A symbolic link is written
// through: the file it names is replaced and the link stays.
//
// A FIFO or a character device (/dev/null, a terminal) and the standard
// streams by name (/dev/stdout, /dev/stderr, /dev/fd/N) cannot be replaced
// without destroying them, so with kWriteInPlace they are opened and written
// in place; anything else (a folder, a block device, a socket) is refused.
//
// Raises EFCreateError ("Cannot create file <fileName>") when the target
// cannot be written: refused as above, an existing file that is not writable
// by the effective user, or a folder that does not take the temporary file.
class AtomicFile {
 public:
  explicit AtomicFile(const std::string& fileName,
                      SpecialTarget special = SpecialTarget::kWriteInPlace);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Writes all of buffer unless the file refuses; returns the bytes taken.
  std::size_t Write(const void* buffer, std::size_t count);

  // Finishes the file. Replacing: syncs and closes the temporary file (a
  // failure raises EWriteError), renames it over the target (a failure raises
  // EFCreateError) and syncs the folder (EWriteError); on any failure the
  // temporary file is gone and the target is as it was. In place: closes what
  // was opened (EWriteError).
  void Commit();

  // The temporary file while one is being written, else empty.
  const std::string& TemporaryName() const { return tempName_; }
  bool WritesInPlace() const { return !replacing_; }

 private:
  void OpenTemporary();
  void Discard() noexcept;
  void StartWriteback() noexcept;

  std::string fileName_;    // as given, for messages
  std::string targetName_;  // the file replaced: fileName_ with a symbolic link followed
  std::string tempName_;
  int fd_ = -1;
  int pendingSlot_ = -1;   // the temporary file's entry for the signal handlers
  std::uint64_t written_ = 0;         // bytes written so far
  std::uint64_t writebackStart_ = 0;  // the first byte not yet handed to the disk early
  bool ownsFd_ = true;      // false for a standard stream named by path
  bool replacing_ = true;
  bool committed_ = false;
};

}  // namespace snaplark
