#include "saving/GifEncoding.h"

#include <algorithm>
#include <future>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "gif/GIFTypes.h"
#include "gif/TGIFColorMap.h"
#include "gif/TGIFImage.h"
#include "gif/TGIFRowImporter.h"
#include "gif/TGIFSubImage.h"
#include "gif/TLZWEncoder.h"
#include "imaging/ThreadBeside.h"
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
  ImportingFeed(const TBitmap& picture, TGIFSubImage& frame, RowFeed& rows,
                PictureAfterSave afterwards)
      : picture_(picture), importer_(frame), rows_(rows),
        discardImported_(afterwards == PictureAfterSave::NotNeeded) {}

  std::int64_t WaitForPixels(std::int64_t count) override {
    const std::int64_t width = picture_.Width();
    while (imported_ * width < count) {
      const std::int32_t finished = rows_.WaitBeyond(imported_);
      if (finished < 0) throw DitheringAbandoned{};
      importer_.ImportRows(picture_, imported_, finished);
      imported_ = finished;
      DiscardImportedRows();
    }
    return imported_ * width;
  }

 private:
  // Dithered and imported rows are read by nobody again. They go back a few
  // huge pages at a time, all rows above the last one imported (the memory
  // goes back in whole huge pages only, so a piece at a time would keep them).
  void DiscardImportedRows() {
    constexpr std::int64_t kStepBytes = std::int64_t{4} << 20;
    const std::int64_t rowBytes = std::int64_t{picture_.Width()} * std::int64_t{sizeof(TColor32)};
    if (!discardImported_ || (imported_ - discarded_) * rowBytes < kStepBytes) return;
    picture_.Pixels().DiscardRows(0, imported_);
    discarded_ = imported_;
  }

  const TBitmap& picture_;
  TGIFRowImporter importer_;
  RowFeed& rows_;
  const bool discardImported_;
  std::int32_t imported_ = 0;
  std::int32_t discarded_ = 0;
};

// Bytes of image data an LZW encoding of the picture's indices rarely exceeds:
// 12-bit codes for 8-bit indices, plus the sub-block length bytes.
std::size_t LzwOutputEstimate(const TBitmap& picture) {
  const auto pixels = static_cast<std::size_t>(picture.Width()) * static_cast<std::size_t>(picture.Height());
  return pixels + pixels / 2 + pixels / 128 + 4096;
}

// The encoding thread's work: the frame's map and indices, and its image data
// encoded with the given minimum code size.
TGIFImageData ImportAndEncode(const TBitmap& picture, TGIFSubImage& frame, RowFeed& rows,
                              std::int32_t codeSize, PictureAfterSave afterwards) {
  ImportingFeed feed(picture, frame, rows, afterwards);
  TBasicMemoryStream<TGIFImageData> data;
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

std::unique_ptr<TGIFImage> NewImage() {
  auto image = std::make_unique<TGIFImage>();
  image->SetColorReduction(TColorReduction::rmNone);
  return image;
}

std::unique_ptr<TGIFImage> ImageSequentially(TBitmap& graphic) {
  auto image = NewImage();
  QuantizeGraphic(graphic);
  image->Assign(graphic);
  return image;
}

std::unique_ptr<TGIFImage> ImageOverlapped(TBitmap& graphic,
                                           std::optional<std::int32_t> speculatedCodeSize,
                                           PictureAfterSave afterwards, ColourMarking* marking = nullptr) {
  auto image = NewImage();
  const auto palette = BuildOctreePalette(graphic, marking);
  auto frame = std::make_unique<TGIFSubImage>(image.get());
  frame->BeginImport(graphic.Width(), graphic.Height());
  const std::int32_t codeSize =
      std::max(std::int32_t{2}, speculatedCodeSize.value_or(GuessCodeSize(*palette)));

  RowFeed rows(graphic.Height());
  std::packaged_task<TGIFImageData()> encode(
      [&] { return ImportAndEncode(graphic, *frame, rows, codeSize, afterwards); });
  std::future<TGIFImageData> encoding = encode.get_future();
  std::thread encoder;
  try {
    encoder = StartThreadBeside([&] { encode(); });
  } catch (const std::system_error&) {
    return ImageSequentially(graphic);  // no thread to be had: the picture is still untouched
  }
  try {
    RemapToPalette(graphic, *palette, [&](std::int32_t finished) { rows.Publish(finished); });
  } catch (...) {
    rows.Abandon();
    encoder.join();
    throw;
  }
  encoder.join();
  frame->SetCompressedData(codeSize, encoding.get());
  image->Add(std::move(frame));
  return image;
}

TMemoryStream BytesOf(TGIFImage& image) {
  TMemoryStream encoded;
  image.SaveToStream(encoded);
  return encoded;
}

}  // namespace

EncodedGif::EncodedGif(std::unique_ptr<TGIFImage> image) : image_(std::move(image)) {}
EncodedGif::EncodedGif(EncodedGif&&) noexcept = default;
EncodedGif& EncodedGif::operator=(EncodedGif&&) noexcept = default;
EncodedGif::~EncodedGif() = default;

void EncodedGif::SaveToStream(TStream& stream) { image_->SaveToStream(stream); }

TMemoryStream EncodedGif::Bytes() { return BytesOf(*image_); }

EncodedGif EncodeGifImage(TBitmap& graphic, PictureAfterSave afterwards, ColourMarking* marking) {
  return EncodedGif(OverlapPays(graphic) ? ImageOverlapped(graphic, {}, afterwards, marking)
                                         : ImageSequentially(graphic));
}

TMemoryStream EncodeGif(TBitmap& graphic) { return EncodeGifImage(graphic).Bytes(); }

TMemoryStream EncodeGifSequentially(TBitmap& graphic) { return BytesOf(*ImageSequentially(graphic)); }

TMemoryStream EncodeGifOverlapped(TBitmap& graphic, std::optional<std::int32_t> speculatedCodeSize,
                                  PictureAfterSave afterwards) {
  return BytesOf(*ImageOverlapped(graphic, speculatedCodeSize, afterwards));
}

}  // namespace snaplark
