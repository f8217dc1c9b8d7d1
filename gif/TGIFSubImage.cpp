/*
 * Turns a picture into one GIF frame and writes it out. An import empties the frame, checks the
 * size and reduction mode and allocates zeroed indices; the row importer then fills the indices
 * and the local map together. Saving derives the flags, the table size and the code size from that
 * map, so the import must be complete before it starts.
 */
#include "gif/TGIFSubImage.h"


#include "gif/GIFException.h"
#include "gif/TGIFImage.h"
#include "gif/TGIFRowImporter.h"
#include "gif/TLZWEncoder.h"
#include "imaging/Stream.h"
#include "imaging/TBitmap.h"

namespace snaplark {

void TGIFSubImage::Clear() {
  FLocalMap.Clear();
  FIndexData = {};
  FIndexSize = 0;
  FDescriptor.FrameWidth = 0;
  FDescriptor.FrameHeight = 0;
  FCompressed.reset();
}

void TGIFSubImage::NewImage() {
  FIndexData = {};
  FCompressed.reset();
  // Reads the descriptor, so SetSize must run first. The product is taken in 64 bits because
  // 65,535 x 65,535 does not fit in 32.
  FIndexSize = std::int64_t{FDescriptor.FrameWidth} * FDescriptor.FrameHeight;
  if (FIndexSize > 0) {
    FIndexData = LargeArray<std::uint8_t>::Zeroed(static_cast<std::size_t>(FIndexSize));
  }
}

void TGIFSubImage::SetSize(std::int32_t width, std::int32_t height) {
  // The casts lose nothing only because BeginImport has already limited both sizes to 65,535.
  FDescriptor.FrameWidth = static_cast<std::uint16_t>(width);
  FDescriptor.FrameHeight = static_cast<std::uint16_t>(height);
  // The logical screen grows to hold the frame.
  TScreenDescriptor& screen = FOwnerImage->Header().Screen();
  const std::int32_t right = FDescriptor.FrameLeft + FDescriptor.FrameWidth;
  const std::int32_t bottom = FDescriptor.FrameTop + FDescriptor.FrameHeight;
  if (right > screen.LogicalWidth) screen.LogicalWidth = static_cast<std::uint16_t>(right);
  if (bottom > screen.LogicalHeight) screen.LogicalHeight = static_cast<std::uint16_t>(bottom);
}

void TGIFSubImage::Assign(const TBitmap& picture) {
  BeginImport(picture.Width(), picture.Height());
  if (Empty()) return;
  TGIFRowImporter(*this).ImportRows(picture, 0, picture.Height());
}

void TGIFSubImage::BeginImport(std::int32_t width, std::int32_t height) {
  // Emptying comes before the checks, so a refused picture leaves an empty frame rather than the
  // previous one.
  Clear();
  if (width <= 0 || height <= 0) return;
  // The file's sizes are 16-bit: a larger picture would be cut silently.
  if (width > GIFMaxDimension || height > GIFMaxDimension) throw GIFException(sImageTooLarge);
  if (FOwnerImage->ColorReduction() != TColorReduction::rmNone)
    throw GIFException(sUnsupportedReduction);
  SetSize(width, height);
  NewImage();
}

void TGIFSubImage::SetCompressedData(std::int32_t codeSize, TGIFImageData data) {
  FCompressed.emplace(CompressedData{codeSize, std::move(data)});
}

TGIFVersion TGIFSubImage::GetVersion() const {
  return FLocalMap.SortFlag() ? TGIFVersion::gv89a : TGIFVersion::gv87a;
}

void TGIFSubImage::Prepare() {
  if (FLocalMap.Count() == 0) return;
  std::uint32_t flags = 0x80;
  if (FLocalMap.SortFlag()) flags |= 0x20;
  // The low three bits hold the bit count - 1: 5 colours need 3 bits, giving 0x80 + 2 = 0x82; 256
  // colours give 0x87.
  flags += static_cast<std::uint32_t>(FLocalMap.GetBitsPerPixel() - 1) & 7u;
  FDescriptor.FrameFlags = static_cast<std::uint8_t>(flags);
}

void TGIFSubImage::SaveToStream(TStream& stream) {
  if (Empty()) return;
  // The flags lie inside the descriptor, so they must be set before it is written.
  Prepare();
  stream.WriteBuffer(&FDescriptor, sizeof(FDescriptor));
  FLocalMap.SaveToStream(stream);
  Compress(stream);
}

void TGIFSubImage::Compress(TStream& stream) {
  std::int32_t bits = 0;
  std::int32_t colorLimit = 0;
  if (FLocalMap.Count() > 0) {
    bits = FLocalMap.GetBitsPerPixel();
    colorLimit = FLocalMap.Count();
  } else {
    bits = FOwnerImage->GetBitsPerPixel();
    colorLimit = 1 << bits;
  }
  if (FOwnerImage->Compression() != TGIFCompression::gcLZW)
    throw GIFException("Only LZW compression is supported");
  // Image data encoded ahead with the same minimum code size is these very bytes.
  if (FCompressed && FCompressed->codeSize == (bits < 2 ? 2 : bits)) {
    stream.WriteBuffer(FCompressed->data.data(), FCompressed->data.size());
    return;
  }
  TLZWEncoder encoder;
  encoder.EncodeFrame(stream, static_cast<std::uint8_t>(bits), FDescriptor.FrameWidth,
                      FDescriptor.FrameHeight, false, FIndexData.Data(), colorLimit);
}

}  // namespace snaplark
