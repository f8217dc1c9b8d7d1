/*
 * Makes one Write call, skipped for zero bytes, and never retries a remainder.
 */
#include "imaging/Stream.h"

#include "imaging/Exceptions.h"

namespace snaplark {

void TStream::WriteBuffer(const void* buffer, std::size_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError();
}

}  // namespace snaplark
