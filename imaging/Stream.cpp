/*
 * Raises short writes as EWriteError and implements the in-memory sink, which grows by appending.
 */
#include "imaging/Stream.h"

#include "imaging/Exceptions.h"

namespace snaplark {

void TStream::WriteBuffer(const void* buffer, std::size_t count) {
  // A zero count never reaches Write.
  if (count != 0 && Write(buffer, count) != count) throw EWriteError();
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  bytes_.insert(bytes_.end(), bytes, bytes + count);
  return count;
}

}  // namespace snaplark
