#include "saving/PngWriter.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <exception>
#include <string>

#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

// libpng writes each chunk whole (image data in chunks of kChunkBytes), so
// its pieces go to the stream as they come.
constexpr std::size_t kChunkBytes = std::size_t{64} << 10;

struct StreamWriter {
  TStream* stream = nullptr;
  std::exception_ptr failure;  // the stream's error, raised again in C++ frames
};

// Owns the write structures; the message of a libpng error lands here.
struct WriteSession {
  png_structp png = nullptr;
  png_infop info = nullptr;
  char message[200] = {};
  ~WriteSession() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
};

extern "C" void PngWriterError(png_structp png, png_const_charp message) {
  auto* session = static_cast<WriteSession*>(png_get_error_ptr(png));
  std::strncpy(session->message, message, sizeof session->message - 1);
  png_longjmp(png, 1);
}
extern "C" void PngWriterWarning(png_structp, png_const_charp) {}

// A refused write ends libpng's run by its error path.
extern "C" void PngWriterWrite(png_structp png, png_bytep data, png_size_t count) {
  auto* writer = static_cast<StreamWriter*>(png_get_io_ptr(png));
  try {
    writer->stream->WriteBuffer(data, count);
    return;
  } catch (...) {
    writer->failure = std::current_exception();
  }
  png_error(png, "write failed");
}

extern "C" void PngWriterFlush(png_structp) {}

// The compression itself; every C++ object it needs lives in the caller, so a
// longjmp out of libpng skips no destructor. Returns false on an error.
bool Compress(WriteSession& session, StreamWriter& writer, const TBitmap& picture,
              const PngCompression& compression) {
  png_structp png = session.png;
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, &writer, PngWriterWrite, PngWriterFlush);
  png_set_compression_level(png, compression.level);
  png_set_compression_strategy(png, compression.strategy);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, compression.filters);
  png_set_compression_buffer_size(png, kChunkBytes);
  png_set_IHDR(png, session.info, static_cast<png_uint_32>(picture.Width()),
               static_cast<png_uint_32>(picture.Height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, session.info);
  // The pixels are B, G, R and a fourth byte: libpng takes them as they are.
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    // libpng's row pointer is not const; it only reads the row.
    png_write_row(png, reinterpret_cast<png_bytep>(const_cast<TColor32*>(picture.ScanLine(y))));
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

// Chosen by measurement on the sample pictures (bench_saving, Png/…):
// zlib's fastest level with the Up filter alone. Screen content repeats line
// to line, so Up does most of what adaptive filtering does at a third of the
// cost; terminal, web and desktop pictures come out 13-16 % above libpng's default
// settings' size in a third of the time or less, a photo 19 % in a seventh.
const PngCompression kScreenshotPng{1, Z_DEFAULT_STRATEGY, PNG_FILTER_UP};

void WritePngFile(const TBitmap& picture, TStream& stream) { WritePngFile(picture, stream, kScreenshotPng); }

void WritePngFile(const TBitmap& picture, TStream& stream, const PngCompression& compression) {
  if (picture.Empty()) return;
  StreamWriter writer{&stream, nullptr};
  WriteSession session;
  session.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &session, PngWriterError, PngWriterWarning);
  if (session.png == nullptr) throw Exception("Out of memory");
  session.info = png_create_info_struct(session.png);
  if (session.info == nullptr) throw Exception("Out of memory");
  if (Compress(session, writer, picture, compression)) return;
  if (writer.failure) std::rethrow_exception(writer.failure);
  throw Exception(std::string("PNG error: ") + session.message);
}

}  // namespace snaplark
