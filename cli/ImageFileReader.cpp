#include "cli/ImageFileReader.h"

#include "cli/PictureHeader.h"
#include "cli/PngQuickDecoder.h"
#include "cli/PngReader.h"
#include "cli/PpmReader.h"
#include "cli/WindowModule.h"
#include "imaging/Exceptions.h"
#include "imaging/PictureSizeLimit.h"

namespace snaplark {

namespace {

[[noreturn]] void Fail(const std::string& fileName, const std::string& reason) {
  throw Exception("Cannot read image " + fileName + ": " + reason);
}

}  // namespace

void ReadImageBytes(const std::string& name, const std::uint8_t* data, std::size_t size,
                    TBitmap& picture, OtherFormatReader otherFormats) {
  if (ReadBinaryPpm(name, data, size, picture) == PpmResult::kRead) return;
  if (const auto dimensions = DimensionsFromHeader(data, size)) {
    if (const auto problem = PictureSizeProblem(dimensions->width, dimensions->height))
      Fail(name, *problem);
  }
  if (EndsEarly(data, size)) Fail(name, "the file is truncated");
  if (ReadPlainPng(data, size, picture) == PngResult::kRead) return;

  if (otherFormats == nullptr) otherFormats = WindowModule().readImage;
  otherFormats(name, data, size, picture);
}

void ReadImageInput(InputFile& input, TBitmap& picture, OtherFormatReader otherFormats, RowProgress* progress) {
  // A regular PPM is converted in strips, never held whole beside the picture.
  if (input.IsRegularFile() && ReadBinaryPpm(input, picture) == PpmResult::kRead) return;
  // The usual RGB PNG is read into the picture's own buffer and decoded there.
  // Refused part-way, it is read again for the other readers below.
  const InPlacePngResult inPicture =
      input.IsRegularFile() ? DecodeRgbPngFileInPicture(input, picture, progress) : InPlacePngResult::kNotTaken;
  if (inPicture == InPlacePngResult::kDecoded) return;
  if (progress != nullptr) progress->Abandoned();
  InputBytes bytes = input.ReadAll();
  if (inPicture == InPlacePngResult::kNotTaken && input.IsRegularFile()) {
    // Or out of the file's own bytes, with no second copy beside the picture,
    // when they do not fit in it. Refused, it may have changed them: a
    // regular file is simply read again for the other readers.
    switch (DecodeRgbPngQuicklyInPlace(bytes.MutableData(), bytes.Size(), picture)) {
      case InPlacePngResult::kDecoded:
        return;
      case InPlacePngResult::kFailed:
        bytes = input.ReadAll();
        break;
      case InPlacePngResult::kNotTaken:
        break;
    }
  }
  ReadImageBytes(input.Name(), bytes.Data(), bytes.Size(), picture, otherFormats);
}

void ReadImageFile(const std::string& fileName, TBitmap& picture, OtherFormatReader otherFormats) {
  InputFile input(fileName);
  ReadImageInput(input, picture, otherFormats);
}

}  // namespace snaplark
