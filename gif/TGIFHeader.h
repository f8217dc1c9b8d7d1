#pragma once
#include <cstdint>

#include "gif/GIFTypes.h"
#include "gif/TGIFColorMap.h"
#include "gif/TGIFItem.h"

namespace snaplark {

class TStream;

// The signature, version and logical screen of a GIF stream, with the global
// colour map (which this encoder leaves empty).
class TGIFHeader final : public TGIFItem {
 public:
  using TGIFItem::TGIFItem;

  // Computes ScreenFlags from the owner image's colour maps.
  void Prepare();
  // "GIF", the version the owner image needs, the screen descriptor and, when
  // its flag is set, the global colour table. Raises "Unsupported GIF version"
  // for an image without frames, before writing anything.
  void SaveToStream(TStream& stream);

  std::int32_t GetBitsPerPixel() const { return FGlobalMap.GetBitsPerPixel(); }
  std::int32_t GetColorResolution() const { return FGlobalMap.GetColorResolution(); }

  TScreenDescriptor& Screen() { return FScreen; }
  const TScreenDescriptor& Screen() const { return FScreen; }
  TGIFGlobalColorMap& GlobalColorMap() { return FGlobalMap; }
  const TGIFGlobalColorMap& GlobalColorMap() const { return FGlobalMap; }

 private:
  TScreenDescriptor FScreen;
  TGIFGlobalColorMap FGlobalMap;
};

}  // namespace snaplark
