#include "cli/PngReader.h"

#include "cli/PngQuickDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "cli/InputFile.h"
#include "imaging/PictureSizeLimit.h"
#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

// The bytes libpng reads, from memory; running past the end is a read error.
struct ByteCursor {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
};

extern "C" void ReadFromCursor(png_structp png, png_bytep target, png_size_t count) {
  auto* cursor = static_cast<ByteCursor*>(png_get_io_ptr(png));
  if (count > cursor->size - cursor->pos) png_error(png, "the file is truncated");
  std::memcpy(target, cursor->data + cursor->pos, count);
  cursor->pos += count;
}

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
bool Decode(ReadSession& session, ByteCursor& input, TBitmap& picture,
            std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(session.png)) != 0) return false;
  png_set_read_fn(session.png, &input, ReadFromCursor);
  png_read_info(session.png, session.info);
  if (!IsPlain(session.png, session.info)) return false;
  const png_uint_32 width = png_get_image_width(session.png, session.info);
  const png_uint_32 height = png_get_image_height(session.png, session.info);
  // The caller applied the size limit to the header; this guards direct calls.
  if (PictureSizeProblem(width, height)) return false;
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

PngResult ReadPlainPng(const std::uint8_t* data, std::size_t size, TBitmap& picture) {
  // 8-bit RGB, the usual screenshot, goes the quick way; all else to libpng.
  if (DecodeRgbPngQuickly(data, size, picture)) return PngResult::kRead;
  return ReadPlainPngWithLibpng(data, size, picture);
}

PngResult ReadPlainPngWithLibpng(const std::uint8_t* data, std::size_t size, TBitmap& picture) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return PngResult::kNotPlain;
  ByteCursor input{data, size};
  ReadSession session;
  session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
  if (session.png == nullptr) return PngResult::kNotPlain;
  session.info = png_create_info_struct(session.png);
  if (session.info == nullptr) return PngResult::kNotPlain;
  std::vector<png_bytep> rows;  // sized by Decode, freed here even after an error
  return Decode(session, input, picture, rows) ? PngResult::kRead : PngResult::kNotPlain;
}

namespace {

// Reads the named file whole and hands its bytes to `read`; a file that
// cannot be read gives kNotPlain.
PngResult ReadNamedFile(const std::string& fileName, TBitmap& picture,
                        PngResult (*read)(const std::uint8_t*, std::size_t, TBitmap&)) {
  try {
    InputFile file(fileName);
    const InputBytes bytes = file.ReadAll();
    return read(bytes.Data(), bytes.Size(), picture);
  } catch (const Exception&) {
    return PngResult::kNotPlain;
  }
}

}  // namespace

PngResult ReadPlainPng(const std::string& fileName, TBitmap& picture) {
  return ReadNamedFile(fileName, picture, &ReadPlainPng);
}

PngResult ReadPlainPngWithLibpng(const std::string& fileName, TBitmap& picture) {
  return ReadNamedFile(fileName, picture, &ReadPlainPngWithLibpng);
}

}  // namespace snaplark
