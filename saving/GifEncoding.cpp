#include "saving/GifEncoding.h"

#include <algorithm>
#include <future>
#include <memory>
#include <system_error>
#include <vector>

#include "gif/GIFTypes.h"
#include "gif/TGIFColorMap.h"
#include "gif/TGIFImage.h"
#include "gif/TGIFRowImporter.h"
#include "gif/TGIFSubImage.h"
#include "gif/TLZWEncoder.h"
#include "quantize/Dither.h"
#include "quantize/OctreePalette.h"
#include "quantize/QuantizeGraphic.h"
#include "saving/RowFeed.h"

namespace snaplark {

namespace {

// Below this many pixels a second thread costs more than it saves.
constexpr std::int64_t kOverlapMinimumPixels = std::int64_t{1} << 18;

// Raised on the encoding thread when the dithering stopped half-way; the
// dithering's own error is the one reported.
struct DitheringAbandoned {};

// The LZW minimum code size GIF uses for a map of that many colours.
std::int32_t CodeSizeFor(std::int32_t colourCount) {
  return std::max(std::int32_t{2}, TGIFColorMap::BitsPerPixelFor(colourCount));
}

// The dithered picture uses the palette's set entries, as a rule every one of
// them: their distinct colours are the likely size of the frame's map.
std::int32_t GuessCodeSize(const Palette& palette) {
  std::vector<TColor32> colours;
  for (std::int32_t i = 0; i < palette.EntryCount(); ++i) {
    if ((palette.Value(i) & 0xFF000000u) != 0) colours.push_back(palette.Value(i) & 0xFFFFFFu);
  }
  std::sort(colours.begin(), colours.end());
  const auto distinct = std::unique(colours.begin(), colours.end()) - colours.begin();
  return CodeSizeFor(static_cast<std::int32_t>(distinct));
}

// Gives the LZW encoder the frame's indices, importing the dithered rows as
// they become final.
class ImportingFeed final : public TPixelFeed {
 public:
  ImportingFeed(const TBitmap& picture, TGIFSubImage& frame, RowFeed& rows)
      : picture_(picture), importer_(frame), rows_(rows) {}

  std::int64_t WaitForPixels(std::int64_t count) override {
    const std::int64_t width = picture_.Width();
    while (imported_ * width < count) {
      const std::int32_t finished = rows_.WaitBeyond(imported_);
      if (finished < 0) throw DitheringAbandoned{};
      importer_.ImportRows(picture_, imported_, finished);
      imported_ = finished;
    }
    return imported_ * width;
  }

 private:
  const TBitmap& picture_;
  TGIFRowImporter importer_;
  RowFeed& rows_;
  std::int32_t imported_ = 0;
};

// Bytes of image data an LZW encoding of the picture's indices rarely exceeds:
// 12-bit codes for 8-bit indices, plus the sub-block length bytes.
std::size_t LzwOutputEstimate(const TBitmap& picture) {
  const auto pixels = static_cast<std::size_t>(picture.Width()) * static_cast<std::size_t>(picture.Height());
  return pixels + pixels / 2 + pixels / 128 + 4096;
}

// The encoding thread's work: the frame's map and indices, and its image data
// encoded with the given minimum code size.
std::vector<std::uint8_t> ImportAndEncode(const TBitmap& picture, TGIFSubImage& frame,
                                          RowFeed& rows, std::int32_t codeSize) {
  ImportingFeed feed(picture, frame, rows);
  TMemoryStream data;
  // Room for the usual worst case up front: growing the vector would copy it
  // and fault in fresh pages at every doubling. Pages never written cost nothing.
  data.Bytes().reserve(LzwOutputEstimate(picture));
  TLZWEncoder encoder;
  encoder.SetPixelFeed(&feed);
  // Every index the import hands out is below the map's final count, at most 256.
  encoder.EncodeFrame(data, static_cast<std::uint8_t>(codeSize), picture.Width(),
                      picture.Height(), false, frame.IndexData(), 256);
  return std::move(data.Bytes());
}

bool OverlapPays(const TBitmap& graphic) {
  const std::int32_t width = graphic.Width();
  const std::int32_t height = graphic.Height();
  return width > 0 && height > 0 && width <= GIFMaxDimension && height <= GIFMaxDimension &&
         std::int64_t{width} * height >= kOverlapMinimumPixels;
}

}  // namespace

TMemoryStream EncodeGif(TBitmap& graphic) {
  return OverlapPays(graphic) ? EncodeGifOverlapped(graphic) : EncodeGifSequentially(graphic);
}

TMemoryStream EncodeGifSequentially(TBitmap& graphic) {
  TGIFImage image;
  image.SetColorReduction(TColorReduction::rmNone);
  QuantizeGraphic(graphic);
  image.Assign(graphic);
  TMemoryStream encoded;
  image.SaveToStream(encoded);
  return encoded;
}

TMemoryStream EncodeGifOverlapped(TBitmap& graphic, std::optional<std::int32_t> speculatedCodeSize) {
  TGIFImage image;
  image.SetColorReduction(TColorReduction::rmNone);
  const auto palette = BuildOctreePalette(graphic);
  auto frame = std::make_unique<TGIFSubImage>(&image);
  frame->BeginImport(graphic.Width(), graphic.Height());
  const std::int32_t codeSize =
      std::max(std::int32_t{2}, speculatedCodeSize.value_or(GuessCodeSize(*palette)));

  RowFeed rows(graphic.Height());
  std::future<std::vector<std::uint8_t>> encoding;
  try {
    encoding = std::async(std::launch::async,
                          [&] { return ImportAndEncode(graphic, *frame, rows, codeSize); });
  } catch (const std::system_error&) {
    return EncodeGifSequentially(graphic);  // no thread to be had: the picture is still untouched
  }
  try {
    RemapToPalette(graphic, *palette, [&](std::int32_t finished) { rows.Publish(finished); });
  } catch (...) {
    rows.Abandon();
    encoding.wait();
    throw;
  }
  std::vector<std::uint8_t> data = encoding.get();
  const std::size_t fileSize = data.size() + 4096;  // plus header, colour table and trailer
  frame->SetCompressedData(codeSize, std::move(data));
  image.Add(std::move(frame));
  TMemoryStream encoded;
  encoded.Bytes().reserve(fileSize);
  image.SaveToStream(encoded);
  return encoded;
}

}  // namespace snaplark
