#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gif/GIFTypes.h"
#include "gif/TGIFColorMap.h"
#include "gif/TGIFItem.h"
#include "imaging/LargeBlock.h"

namespace snaplark {

class TBitmap;
class TStream;

// A frame's encoded image data, in big-buffer memory: a large picture's runs
// to tens of megabytes, written once from front to back.
using TGIFImageData = std::vector<std::uint8_t, LargeBlockAllocator<std::uint8_t>>;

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
  // The first step of an import, with the same checks: an empty frame of the
  // size with a zeroed index buffer and an empty map (nothing for a size of 0),
  // which TGIFRowImporter then fills.
  void BeginImport(std::int32_t width, std::int32_t height);
  // Image data (code size byte, sub-blocks, terminator) already encoded from
  // this frame's indices with the given minimum code size: Compress writes it
  // as it stands when the map gives the same code size, and encodes afresh
  // otherwise. Any new import drops it.
  void SetCompressedData(std::int32_t codeSize, TGIFImageData data);
  // Back to an empty frame: no colours, no pixels, size 0 x 0.
  void Clear();
  // A zero-filled index buffer of FrameWidth x FrameHeight bytes (none when 0).
  void NewImage();

  bool Empty() const {
    return FIndexData.Data() == nullptr || FIndexSize == 0 || FDescriptor.FrameWidth == 0 ||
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
  const std::uint8_t* IndexData() const { return FIndexData.Data(); }
  std::uint8_t* IndexData() { return FIndexData.Data(); }
  std::int64_t IndexSize() const { return FIndexSize; }

 private:
  void SetSize(std::int32_t width, std::int32_t height);

  struct CompressedData {
    std::int32_t codeSize;
    TGIFImageData data;
  };

  LargeArray<std::uint8_t> FIndexData;
  std::int64_t FIndexSize = 0;
  TGIFLocalColorMap FLocalMap;
  TImageDescriptor FDescriptor;
  std::optional<CompressedData> FCompressed;
};

}  // namespace snaplark
