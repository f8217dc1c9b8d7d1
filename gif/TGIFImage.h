#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "gif/GIFException.h"
#include "gif/GIFTypes.h"
#include "gif/TGIFHeader.h"
#include "gif/TGIFSubImage.h"

namespace snaplark {

class TBitmap;
class TStream;

// One GIF stream in memory: the header with the logical screen and an ordered
// list of frames. Used for one save: set the reduction mode to rmNone, Assign
// the picture (at most 256 distinct colours), SaveToStream.
class TGIFImage {
 public:
  using TGIFImageList = std::vector<std::unique_ptr<TGIFSubImage>>;

  TGIFImage();
  TGIFImage(const TGIFImage&) = delete;
  TGIFImage& operator=(const TGIFImage&) = delete;

  // Imports the picture as the image's only frame (see TGIFSubImage::Assign).
  // On failure the image is left without frames and the error passes on.
  void Assign(const TBitmap& picture);
  // No frames, an empty global colour map, a 0 x 0 logical screen.
  void Clear();
  // Appends a frame; returns its index.
  std::int32_t Add(std::unique_ptr<TGIFSubImage> frame);

  // Writes the whole GIF stream at the stream's position: header, frames,
  // trailer. Raises "Unsupported GIF version" for an image without frames
  // before writing anything.
  void SaveToStream(TStream& stream);

  // The highest version any frame needs; gvUnknown without frames.
  TGIFVersion GetVersion() const;
  // The largest bit count among the global and the local colour maps.
  std::int32_t GetBitsPerPixel() const;
  // That bit count - 1 (-1 when every map is empty).
  std::int32_t GetColorResolution() const { return GetBitsPerPixel() - 1; }

  TColorReduction ColorReduction() const { return FReductionMode; }
  void SetColorReduction(TColorReduction mode) { FReductionMode = mode; }
  // Kept for the image object's settings: nothing sets these but the defaults.
  std::int32_t ReductionBits() const { return FReductionBitCount; }
  void SetReductionBits(std::int32_t bits) { FReductionBitCount = bits; }
  // Kept for the image object's settings: rmNone never dithers.
  TDitherMode DitherMode() const { return FDitherKind; }
  void SetDitherMode(TDitherMode mode) { FDitherKind = mode; }
  TGIFCompression Compression() const { return FCompressionKind; }
  // Kept for the file format's RLE choice, which Snaplark never makes.
  void SetCompression(TGIFCompression method) { FCompressionKind = method; }

  TGIFHeader& Header() { return *FHeaderItem; }
  const TGIFHeader& Header() const { return *FHeaderItem; }
  const TGIFImageList& Images() const { return FFrameList; }

 private:
  TGIFImageList FFrameList;
  std::unique_ptr<TGIFHeader> FHeaderItem;
  TColorReduction FReductionMode = GIFImageDefaultColorReduction;
  std::int32_t FReductionBitCount = GIFImageDefaultColorReductionBits;
  TDitherMode FDitherKind = GIFImageDefaultDitherMode;
  TGIFCompression FCompressionKind = GIFImageDefaultCompression;
};

}  // namespace snaplark
