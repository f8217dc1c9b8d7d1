#pragma once
#include <cstdint>
#include <optional>

#include "gif/TGIFWriter.h"
#include "imaging/Stream.h"

namespace snaplark {

// The indices of a frame that is still being produced while it is encoded.
class TPixelFeed {
 public:
  virtual ~TPixelFeed() = default;
  // Blocks until at least count of the frame's indices (in order, from the
  // first) are ready, and returns how many are; may raise to stop the encoding.
  virtual std::int64_t WaitForPixels(std::int64_t count) = 0;
};

// Writes the table-based image data of one frame: the LZW minimum code size
// byte, the codes packed least-significant-bit first into data sub-blocks, and
// the block terminator. The coding method itself is the subclass's EncodeData.
class TGIFEncoder {
 public:
  TGIFEncoder() = default;
  TGIFEncoder(const TGIFEncoder&) = delete;
  TGIFEncoder& operator=(const TGIFEncoder&) = delete;
  virtual ~TGIFEncoder() = default;

  // Encodes width x height indices (rows top to bottom, no padding), each of
  // which must be below colorLimit. Bits per pixel below 2 are raised to 2.
  // Interlaced row order is not available and is refused.
  void EncodeFrame(TStream& stream, std::uint8_t bitsPerPixel, std::int32_t width,
                   std::int32_t height, bool interlaced, const std::uint8_t* pixels,
                   std::int32_t colorLimit);

  // Makes the next EncodeFrame read its indices as the feed makes them ready
  // (pixels then points to the whole frame's buffer); null reads them at once.
  void SetPixelFeed(TPixelFeed* feed) { FPixelFeed = feed; }

 protected:
  // How many of the frame's indices can be read, at least count of them.
  std::int64_t PixelsReady(std::int64_t count) const {
    return FPixelFeed != nullptr ? FPixelFeed->WaitForPixels(count)
                                 : std::int64_t{FPixelWidth} * FPixelHeight;
  }

  // Appends one code at the current width.
  virtual void PutCode(std::int32_t code) { PackCode(code); }
  // Writes the clear code and starts a fresh table; the width returns to the
  // initial width once the clear code is out.
  virtual void StartTable();
  // The coding loop.
  virtual void EncodeData() = 0;

  // The bit packer: appends code at FCodeWidth bits; after the end code the
  // pending bits go out as a last byte whose unused high bits are 0.
  void PackCode(std::int32_t code) {
    FBitBucket |= static_cast<std::uint32_t>(code) << FBitCount;
    FBitCount += FCodeWidth;
    while (FBitCount >= 8) {
      FBlockWriter->PutByte(static_cast<std::uint8_t>(FBitBucket));
      FBitBucket >>= 8;
      FBitCount -= 8;
    }
    if (code == FEndCode && FBitCount > 0) {
      FBlockWriter->PutByte(static_cast<std::uint8_t>(FBitBucket));
      FBitBucket = 0;
      FBitCount = 0;
    }
  }

  std::int32_t FColorLimit = 0;
  std::uint8_t FPixelBits = 0;
  TStream* FTarget = nullptr;
  std::int32_t FPixelWidth = 0;
  std::int32_t FPixelHeight = 0;
  const std::uint8_t* FPixels = nullptr;
  std::optional<TGIFWriter> FBlockWriter;
  std::uint32_t FBitBucket = 0;
  std::int32_t FBitCount = 0;
  bool FClearPending = false;
  std::int32_t FCodeWidth = 0;
  std::int32_t FInitialCodeWidth = 0;
  std::int32_t FCodeLimit = 0;
  std::int32_t FClearCode = 0;
  std::int32_t FEndCode = 0;
  const std::uint8_t* FReadPos = nullptr;
  std::int64_t FRunLeft = 0;  // pixels left to code, the first one included
  TPixelFeed* FPixelFeed = nullptr;
};

}  // namespace snaplark
