/*
 * Forwards writes to the caller's descriptor and returns WriteAllBytes' count unchanged.
 */
#include "saving/FileStreams.h"

namespace snaplark {

std::size_t FileDescriptorStream::Write(const void* buffer, std::size_t count) {
  return WriteAllBytes(fd_, buffer, count);
}

}  // namespace snaplark
