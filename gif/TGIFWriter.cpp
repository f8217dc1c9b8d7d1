/*
 * Packs written bytes into length-prefixed blocks. FBlockFill starts at 1, which keeps byte 0 free
 * until FlushBlock stores the length there. A full block leaves at once, a partial one on Flush.
 */
#include "gif/TGIFWriter.h"

#include <algorithm>
#include <cstring>

namespace snaplark {

TGIFWriter::~TGIFWriter() {
  try {
    Flush();
  } catch (...) {
    // A destructor runs while another error may be on its way out; that one wins.
  }
}

std::size_t TGIFWriter::Write(const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  std::size_t left = count;
  if (left > 0) FDirty = true;
  while (left > 0) {
    const std::size_t room = static_cast<std::size_t>(BlockSize - FBlockFill);
    const std::size_t take = std::min(room, left);
    std::memcpy(FBlock + FBlockFill, bytes, take);
    FBlockFill += static_cast<std::int32_t>(take);
    bytes += take;
    left -= take;
    if (FBlockFill == BlockSize) FlushBlock();
  }
  return count;
}

void TGIFWriter::FlushBlock() {
  FBlock[0] = static_cast<std::uint8_t>(FBlockFill - 1);
  const std::size_t size = static_cast<std::size_t>(FBlockFill);
  // Reset before the write: if the target raises, the destructor's Flush finds nothing dirty and
  // doesn't send the block again.
  FBlockFill = 1;
  FDirty = false;
  FTarget.WriteBuffer(FBlock, size);
}

}  // namespace snaplark
