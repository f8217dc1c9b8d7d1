#include "cli/PngReader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include "cli/OpenFile.h"

namespace snaplark {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Owns the read structures; created before any libpng call can jump.
struct ReadSession {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadSession() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

// Errors only end the attempt (the general reader reports them) and warnings
// are not errors; libpng would print both to stderr.
extern "C" void JumpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
extern "C" void IgnoreWarning(png_structp, png_const_charp) {}

bool IsPlain(png_structp png, png_infop info) {
  const int colourType = png_get_color_type(png, info);
  const bool plainType = colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_GRAY ||
                         colourType == PNG_COLOR_TYPE_PALETTE;
  return plainType && png_get_bit_depth(png, info) == 8 &&
         png_get_valid(png, info, PNG_INFO_tRNS) == 0;
}

// The decoding itself; every C++ object it needs lives in the caller, so a
// longjmp out of libpng skips no destructor. Returns false on any error.
bool Decode(ReadSession& session, std::FILE* file, TBitmap& picture,
            std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(session.png)) != 0) return false;
  png_init_io(session.png, file);
  png_read_info(session.png, session.info);
  if (!IsPlain(session.png, session.info)) return false;
  const png_uint_32 width = png_get_image_width(session.png, session.info);
  const png_uint_32 height = png_get_image_height(session.png, session.info);
  // Sizes the general reader would refuse stay its to refuse, with its message.
  constexpr std::uint64_t kLargestPictureBytes = std::uint64_t{2048} << 20;
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu / 4 ||
      std::uint64_t{width} * height * 4 > kLargestPictureBytes)
    return false;
  png_set_palette_to_rgb(session.png);
  png_set_gray_to_rgb(session.png);
  png_set_bgr(session.png);
  png_set_filler(session.png, 0, PNG_FILLER_AFTER);
  png_set_interlace_handling(session.png);
  png_read_update_info(session.png, session.info);
  picture.SetPixelFormat(TPixelFormat::pfDevice);
  picture.Pixels().SetSizeUninitialized(static_cast<std::int32_t>(width),
                                        static_cast<std::int32_t>(height));
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = reinterpret_cast<png_bytep>(picture.ScanLine(static_cast<std::int32_t>(y)));
  png_read_image(session.png, rows.data());
  return true;
}

}  // namespace

PngResult ReadPlainPng(const std::string& fileName, TBitmap& picture) {
  std::unique_ptr<std::FILE, FileCloser> file(OpenStreamForReading(fileName));
  if (!file) return PngResult::kNotPlain;
  png_byte signature[8] = {};
  if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0)
    return PngResult::kNotPlain;
  std::rewind(file.get());

  ReadSession session;
  session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
  if (session.png == nullptr) return PngResult::kNotPlain;
  session.info = png_create_info_struct(session.png);
  if (session.info == nullptr) return PngResult::kNotPlain;
  std::vector<png_bytep> rows;  // sized by Decode, freed here even after an error
  return Decode(session, file.get(), picture, rows) ? PngResult::kRead : PngResult::kNotPlain;
}

}  // namespace snaplark
