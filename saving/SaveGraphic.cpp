#include "saving/SaveGraphic.h"

#if __has_include("gif/TGIFImage.h") && __has_include("quantize/QuantizeGraphic.h")
#define SNAPLARK_TMP_GIF 1
#include "gif/TGIFImage.h"
#include "quantize/QuantizeGraphic.h"
#endif
#include "saving/BmpWriter.h"
#include "saving/FileStreams.h"
#include "saving/JpegWriter.h"
#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

// Reduces the picture in place and encodes it as a GIF file in memory. A
// picture the GIF import refuses (too large, too many colours) fails here,
// before any file is touched.
TMemoryStream EncodeGif(TBitmap& graphic) {
#ifndef SNAPLARK_TMP_GIF
  (void)graphic;
  throw Exception("TEMPORARY: GIF not wired yet");
#else
  TGIFImage image;
  image.SetColorReduction(TColorReduction::rmNone);
  QuantizeGraphic(graphic);
  image.Assign(graphic);
  TMemoryStream encoded;
  image.SaveToStream(encoded);
  return encoded;
#endif
}

void WriteAll(const TMemoryStream& bytes, TStream& stream) {
  stream.WriteBuffer(bytes.Bytes().data(), bytes.Bytes().size());
}

}  // namespace

void SaveGraphic(TBitmap& graphic, const std::string& fileName, std::uint8_t saveFormat) {
  switch (saveFormat) {
    case kSaveFormatBmp: {
      AtomicFileStream file(fileName);
      WriteBitmapFile(graphic, file);
      file.Commit();
      return;
    }
    case kSaveFormatJpeg: {
      AtomicFileStream file(fileName);
      WriteJpegFile(graphic, file);  // compressed in memory, written in one call
      file.Commit();
      return;
    }
    case kSaveFormatGif: {
      const TMemoryStream encoded = EncodeGif(graphic);
      AtomicFileStream file(fileName);
      WriteAll(encoded, file);
      file.Commit();
      return;
    }
    default:
      return;
  }
}

void SaveGraphicToStream(TBitmap& graphic, TStream& stream, std::uint8_t saveFormat) {
  switch (saveFormat) {
    case kSaveFormatBmp:
      WriteBitmapFile(graphic, stream);
      return;
    case kSaveFormatJpeg:
      WriteJpegFile(graphic, stream);
      return;
    case kSaveFormatGif:
      WriteAll(EncodeGif(graphic), stream);
      return;
    default:
      return;
  }
}

}  // namespace snaplark
