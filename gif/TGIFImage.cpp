/*
 * Holds the frames and drives a save. Assign swaps the whole content for one imported frame.
 * SaveToStream then passes one stream to the header, the frames in list order and the trailer.
 * Frames reach back through their owner pointer to the image's settings and to the logical screen
 * kept in the header.
 */
#include "gif/TGIFImage.h"

#include <algorithm>

#include "gif/TGIFTrailer.h"
#include "imaging/Stream.h"
#include "imaging/TBitmap.h"

namespace snaplark {

TGIFImage::TGIFImage() : FHeaderItem(std::make_unique<TGIFHeader>(this)) { Clear(); }

void TGIFImage::Clear() {
  FFrameList.clear();
  FHeaderItem->GlobalColorMap().Clear();
  FHeaderItem->Screen().LogicalWidth = 0;
  FHeaderItem->Screen().LogicalHeight = 0;
}

void TGIFImage::Assign(const TBitmap& picture) {
  // TGIFSubImage::SetSize only enlarges the screen, so without this reset a smaller picture would
  // keep the previous one's size.
  Clear();
  auto frame = std::make_unique<TGIFSubImage>(this);
  try {
    frame->Assign(picture);
  } catch (...) {
    Clear();  // the failed frame goes and the image keeps nothing of the picture
    throw;
  }
  Add(std::move(frame));
}

std::int32_t TGIFImage::Add(std::unique_ptr<TGIFSubImage> frame) {
  FFrameList.push_back(std::move(frame));
  return static_cast<std::int32_t>(FFrameList.size()) - 1;
}

void TGIFImage::SaveToStream(TStream& stream) {
  FHeaderItem->SaveToStream(stream);
  for (const auto& frame : FFrameList) frame->SaveToStream(stream);
  TGIFTrailer(this).SaveToStream(stream);
}

TGIFVersion TGIFImage::GetVersion() const {
  TGIFVersion version = TGIFVersion::gvUnknown;
  for (const auto& frame : FFrameList) {
    version = std::max(version, frame->GetVersion());
    if (version == TGIFVersion::gv89a) break;
  }
  return version;
}

std::int32_t TGIFImage::GetBitsPerPixel() const {
  std::int32_t bits = FHeaderItem->GetBitsPerPixel();
  for (const auto& frame : FFrameList) bits = std::max(bits, frame->GetBitsPerPixel());
  return bits;
}

}  // namespace snaplark
