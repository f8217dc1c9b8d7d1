/*
 * Picks the encoder for a save format code and sends its output to a named file or to the caller's
 * stream. File saves commit only after the encoder has returned, so an exception skips Commit.
 * Stream saves have no such step: what was written before an error has already gone out.
 */
#include "saving/SaveGraphic.h"

#include "saving/BmpWriter.h"
#include "saving/FileStreams.h"
#include "saving/GifEncoding.h"
#include "saving/JpegWriter.h"
#include "saving/PngWriter.h"

namespace snaplark {

void SaveGraphic(TBitmap& graphic, const std::string& fileName, std::uint8_t saveFormat,
                 PictureAfterSave afterwards, ColourMarking* marking) {
  switch (saveFormat) {
    case kSaveFormatBmp: {
      AtomicFileStream file(fileName);
      WriteBitmapFile(graphic, file);
      file.Commit();
      return;
    }
    case kSaveFormatJpeg: {
      AtomicFileStream file(fileName);
      WriteJpegFile(graphic, file);  // written block by block as it is compressed
      file.Commit();
      return;
    }
    case kSaveFormatGif: {
      // Encoded whole before the file is created: a refused picture touches no file.
      EncodedGif encoded = EncodeGifImage(graphic, afterwards, marking);
      AtomicFileStream file(fileName);
      encoded.SaveToStream(file);
      file.Commit();
      return;
    }
    case kSaveFormatPng: {
      AtomicFileStream file(fileName);
      WritePngFile(graphic, file);
      file.Commit();
      return;
    }
    // An unknown code, such as 4, returns without opening a file or raising an error.
    default:
      return;
  }
}

void SaveGraphicToStream(TBitmap& graphic, TStream& stream, std::uint8_t saveFormat,
                         PictureAfterSave afterwards, ColourMarking* marking) {
  switch (saveFormat) {
    case kSaveFormatBmp:
      WriteBitmapFile(graphic, stream);
      return;
    case kSaveFormatJpeg:
      WriteJpegFile(graphic, stream);
      return;
    case kSaveFormatGif:
      // Encoding finishes before SaveToStream starts, so a picture the encoder refuses puts no
      // bytes in the stream.
      EncodeGifImage(graphic, afterwards, marking).SaveToStream(stream);
      return;
    case kSaveFormatPng:
      WritePngFile(graphic, stream);
      return;
    default:
      return;
  }
}

}  // namespace snaplark
