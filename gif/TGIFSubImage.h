#pragma once
#include <cstdint>
#include <memory>

#include "gif/GIFTypes.h"
#include "gif/TGIFColorMap.h"
#include "gif/TGIFItem.h"

namespace snaplark {

class TBitmap;
class TStream;

// One frame: its image descriptor, its local colour map and one colour index
// per pixel (rows top to bottom, left to right, no padding).
class TGIFSubImage final : public TGIFItem {
 public:
  explicit TGIFSubImage(TGIFImage* ownerImage) : TGIFItem(ownerImage) {}

  // Imports the picture: every distinct colour becomes one entry of the local
  // map, in order of first appearance (rows from the top, each left to right),
  // and each pixel gets its colour's index. An empty picture leaves an empty
  // frame. Raises GIFException for a picture of 65,536 pixels or more in
  // either direction ("Image too large for GIF"), for a reduction mode of the
  // owner other than rmNone, and for a 257th distinct colour ("Color table
  // overflow").
  void Assign(const TBitmap& picture);
  // Back to an empty frame: no colours, no pixels, size 0 x 0.
  void Clear();
  // A zero-filled index buffer of FrameWidth x FrameHeight bytes (none when 0).
  void NewImage();

  bool Empty() const {
    return FIndexData == nullptr || FIndexSize == 0 || FDescriptor.FrameWidth == 0 ||
           FDescriptor.FrameHeight == 0;
  }
  TGIFVersion GetVersion() const;
  std::int32_t GetBitsPerPixel() const { return FLocalMap.GetBitsPerPixel(); }
  std::int32_t GetColorResolution() const { return FLocalMap.GetColorResolution(); }

  // Computes FrameFlags from the local colour map.
  void Prepare();
  // Descriptor, local colour table and image data; nothing for an empty frame.
  void SaveToStream(TStream& stream);
  // The image data: code size byte, LZW data sub-blocks, terminator.
  void Compress(TStream& stream);

  const TImageDescriptor& Descriptor() const { return FDescriptor; }
  TGIFLocalColorMap& ColorMap() { return FLocalMap; }
  const TGIFLocalColorMap& ColorMap() const { return FLocalMap; }
  const std::uint8_t* IndexData() const { return FIndexData.get(); }
  std::uint8_t* IndexData() { return FIndexData.get(); }
  std::int64_t IndexSize() const { return FIndexSize; }

 private:
  void SetSize(std::int32_t width, std::int32_t height);

  std::unique_ptr<std::uint8_t[]> FIndexData;
  std::int64_t FIndexSize = 0;
  TGIFLocalColorMap FLocalMap;
  TImageDescriptor FDescriptor;
};

}  // namespace snaplark
