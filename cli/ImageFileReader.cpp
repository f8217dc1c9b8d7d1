#include "cli/ImageFileReader.h"

#include "cli/GeneralImageReader.h"
#include "cli/PictureHeader.h"
#include "cli/PictureSizeLimit.h"
#include "cli/PngReader.h"
#include "cli/PpmReader.h"
#include "cli/WindowModule.h"
#include "imaging/Exceptions.h"

// Present when Qt's reader is linked in (snaplark-cli, tests); otherwise it is
// taken from the window module.
extern "C" __attribute__((weak)) int snaplark_read_image_bytes_qt(const unsigned char* data,
                                                                  std::size_t size,
                                                                  snaplark::TBitmap* picture,
                                                                  char* reason,
                                                                  std::size_t reasonSize);

namespace snaplark {

namespace {

[[noreturn]] void Fail(const std::string& fileName, const std::string& reason) {
  throw Exception("Cannot read image " + fileName + ": " + reason);
}

void ClearTopBytes(TBitmap& picture) {
  TColor32* pixel = picture.Pixels().Bits();
  const std::size_t count = picture.Pixels().PixelCount();
  for (std::size_t i = 0; i < count; ++i) pixel[i] &= 0x00FFFFFFu;
}

using GeneralReader = int (*)(const unsigned char*, std::size_t, TBitmap*, char*, std::size_t);

GeneralReader FindGeneralReader() {
  if (&snaplark_read_image_bytes_qt != nullptr) return &snaplark_read_image_bytes_qt;
  return reinterpret_cast<GeneralReader>(WindowModuleSymbol("snaplark_read_image_bytes_qt"));
}

}  // namespace

void ReadImageBytes(const std::string& name, const std::uint8_t* data, std::size_t size,
                    TBitmap& picture) {
  if (ReadBinaryPpm(name, data, size, picture) == PpmResult::kRead) return;
  if (const auto dimensions = DimensionsFromHeader(data, size)) {
    if (const auto problem = PictureSizeProblem(dimensions->width, dimensions->height))
      Fail(name, *problem);
  }
  if (EndsEarly(data, size)) Fail(name, "the file is truncated");
  if (ReadPlainPng(data, size, picture) == PngResult::kRead) return;

  char reason[512] = {};
  if (FindGeneralReader()(data, size, &picture, reason, sizeof reason) == 0) Fail(name, reason);
  ClearTopBytes(picture);
}

void ReadImageInput(InputFile& input, TBitmap& picture) {
  // A regular PPM is converted in strips, never held whole beside the picture.
  if (input.IsRegularFile() && ReadBinaryPpm(input, picture) == PpmResult::kRead) return;
  const InputBytes bytes = input.ReadAll();
  ReadImageBytes(input.Name(), bytes.Data(), bytes.Size(), picture);
}

void ReadImageFile(const std::string& fileName, TBitmap& picture) {
  InputFile input(fileName);
  ReadImageInput(input, picture);
}

}  // namespace snaplark
