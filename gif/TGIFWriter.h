#pragma once
#include <cstddef>
#include <cstdint>

#include "imaging/Stream.h"

namespace snaplark {

// Collects bytes into GIF data sub-blocks: a length byte and up to 255 data
// bytes. Every full block goes to the target with one checked write, so a
// target that takes fewer bytes raises "Stream write error". The last, partly
// filled block is written by Flush() (or by the destructor, which swallows
// errors: call Flush() on the normal path to see them).
class TGIFWriter final : public TStream {
 public:
  static constexpr std::int32_t BlockSize = 256;  // length byte + 255 data bytes

  explicit TGIFWriter(TStream& target) : FTarget(target) {}
  TGIFWriter(const TGIFWriter&) = delete;
  TGIFWriter& operator=(const TGIFWriter&) = delete;
  ~TGIFWriter() override;

  std::size_t Write(const void* buffer, std::size_t count) override;

  void PutByte(std::uint8_t value) {
    FBlock[FBlockFill++] = value;
    FDirty = true;
    if (FBlockFill == BlockSize) FlushBlock();
  }

  // Writes the block being filled, if it holds any data.
  void Flush() {
    if (FDirty) FlushBlock();
  }

 private:
  void FlushBlock();

  TStream& FTarget;
  std::uint8_t FBlock[BlockSize] = {};
  std::int32_t FBlockFill = 1;  // used bytes including the length byte
  bool FDirty = false;
};

}  // namespace snaplark
