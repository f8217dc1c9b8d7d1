#pragma once
#include <cstdint>

#include "gif/TGIFItem.h"
#include "imaging/Stream.h"

namespace snaplark {

// The one-byte end of a GIF stream.
class TGIFTrailer final : public TGIFItem {
 public:
  static constexpr std::uint8_t Trailer = 0x3B;

  using TGIFItem::TGIFItem;

  void SaveToStream(TStream& stream) const { stream.WriteBuffer(&Trailer, 1); }
};

}  // namespace snaplark
