#include "gif/TGIFEncoder.h"

#include "gif/GIFException.h"

namespace snaplark {

void TGIFEncoder::EncodeFrame(TStream& stream, std::uint8_t bitsPerPixel, std::int32_t width,
                              std::int32_t height, bool interlaced, const std::uint8_t* pixels,
                              std::int32_t colorLimit) {
  if (interlaced) throw GIFException("Interlaced frames are not supported");
  if (bitsPerPixel > 8) throw GIFException("Unsupported bits per pixel");
  FTarget = &stream;
  FPixelBits = bitsPerPixel < 2 ? std::uint8_t{2} : bitsPerPixel;
  FPixelWidth = width;
  FPixelHeight = height;
  FPixels = pixels;
  FColorLimit = colorLimit;
  FInitialCodeWidth = FPixelBits + 1;

  // The minimum code size goes straight to the stream, ahead of the sub-blocks.
  stream.WriteBuffer(&FPixelBits, 1);

  FCodeWidth = FInitialCodeWidth;
  FCodeLimit = (1 << FCodeWidth) - 1;
  FClearCode = 1 << FPixelBits;
  FEndCode = FClearCode + 1;
  FBitBucket = 0;
  FBitCount = 0;
  FRunLeft = width > 0 && height > 0 ? std::int64_t{width} * height : 0;

  FBlockWriter.emplace(stream);
  try {
    if (pixels != nullptr && width > 0 && height > 0) EncodeData();
    PutCode(FEndCode);
    FBlockWriter->Flush();
  } catch (...) {
    // The complete bytes so far still go out (the writer's destructor flushes
    // them, keeping this error); no terminator follows.
    FBlockWriter.reset();
    throw;
  }
  FBlockWriter.reset();

  const std::uint8_t terminator = 0;
  stream.WriteBuffer(&terminator, 1);
}

void TGIFEncoder::StartTable() {
  FClearPending = true;
  PutCode(FClearCode);
}

}  // namespace snaplark
