#include "saving/JpegWriter.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

constexpr int kQuality = 90;
constexpr int kStripRows = 16;  // one MCU row at the default 2x2 chroma subsampling
constexpr std::size_t kMaxInitialOutput = std::size_t{256} << 20;

// libjpeg reports a fatal error through error_exit, which must not return.
// Ours records the formatted message and jumps back to the setjmp in
// RunCompression; the exception is thrown only after that, in C++ frames.
struct JumpingErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

extern "C" void ErrorExitByJump(j_common_ptr info) {
  auto* errors = reinterpret_cast<JumpingErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings are not fatal and libjpeg would print them to stderr.
extern "C" void IgnoreMessage(j_common_ptr) {}

// Owns the compress object and the memory destination's buffers.
//
// The destination starts in a buffer of our own, sized so that it is not
// outgrown in practice (untouched pages of it cost nothing). Were it outgrown,
// libjpeg would move to buffers of its own and report the last one in
// `output` at the end; we free that one too. After an error in between, that
// library buffer cannot be reached and is lost, which only a failing
// oversized compression can cause.
struct CompressSession {
  jpeg_compress_struct info{};
  JumpingErrorManager errors{};
  unsigned char* ownBuffer = nullptr;
  unsigned char* output = nullptr;
  unsigned long outputSize = 0;
  bool created = false;

  CompressSession() = default;
  CompressSession(const CompressSession&) = delete;
  CompressSession& operator=(const CompressSession&) = delete;
  ~CompressSession() {
    if (created) jpeg_destroy_compress(&info);
    if (output != ownBuffer) std::free(output);
    std::free(ownBuffer);
  }
};

// Everything the compression steps read, prepared in C++ before any libjpeg
// call so that a longjmp out of libjpeg never skips a destructor.
struct CompressJob {
  CompressSession* session;
  std::int32_t width;
  std::int32_t height;
  JpegRowSource* source;
  JSAMPLE* strip;             // kStripRows rows of width * 3 bytes
  JSAMPROW rows[kStripRows];  // pointers into strip
};

// The rows of a picture held whole: its B, G, R(, X) pixels as R, G, B samples.
class BitmapRows final : public JpegRowSource {
 public:
  explicit BitmapRows(const TBitmap& picture) : picture_(picture) {}
  void ReadRgbRows(std::int32_t count, std::uint8_t* rgb) override {
    const auto width = static_cast<std::size_t>(picture_.Width());
    for (std::int32_t r = 0; r < count; ++r, ++next_) {
      const TColor32* source = picture_.ScanLine(next_);
      JSAMPLE* target = rgb + static_cast<std::size_t>(r) * width * 3;
      for (std::size_t x = 0; x < width; ++x, target += 3) {
        const TColor32 pixel = source[x];
        target[0] = static_cast<JSAMPLE>(pixel >> 16);
        target[1] = static_cast<JSAMPLE>(pixel >> 8);
        target[2] = static_cast<JSAMPLE>(pixel);
      }
    }
  }

 private:
  const TBitmap& picture_;
  std::int32_t next_ = 0;
};

// The numbered compression steps. Returns false when libjpeg raised an error;
// its message is then in session->errors.message. No object with a destructor
// lives in this frame; an exception from the row source passes through it and
// the session's destructor cleans up.
bool RunCompression(CompressJob* job) {
  CompressSession* session = job->session;
  jpeg_compress_struct* info = &session->info;
  if (setjmp(session->errors.jump) != 0) return false;

  // 1. The compress object with our error handling and a memory destination.
  info->err = jpeg_std_error(&session->errors.base);
  session->errors.base.error_exit = ErrorExitByJump;
  session->errors.base.output_message = IgnoreMessage;
  jpeg_create_compress(info);
  session->created = true;
  session->output = session->ownBuffer;
  jpeg_mem_dest(info, &session->output, &session->outputSize);

  // 2. An empty picture leaves the stream empty.
  if (job->width <= 0 || job->height <= 0) return true;

  // 3. Size and input: 3 components, RGB.
  info->image_width = static_cast<JDIMENSION>(job->width);
  info->image_height = static_cast<JDIMENSION>(job->height);
  info->input_components = 3;
  info->in_color_space = JCS_RGB;

  // 4. Defaults, float DCT, quality 90 with baseline tables. No colour-space
  //    change and no progression.
  jpeg_set_defaults(info);
  info->dct_method = JDCT_FLOAT;
  jpeg_set_quality(info, kQuality, TRUE);

  // 5. Compress, strip by strip, through the one small row buffer.
  jpeg_start_compress(info, TRUE);
  const std::int32_t height = job->height;
  for (std::int32_t row = 0; row < height; row += kStripRows) {
    const std::int32_t count = height - row < kStripRows ? height - row : kStripRows;
    job->source->ReadRgbRows(count, job->strip);
    JDIMENSION written = 0;
    while (written < static_cast<JDIMENSION>(count))
      written += jpeg_write_scanlines(info, job->rows + written,
                                      static_cast<JDIMENSION>(count) - written);
  }
  jpeg_finish_compress(info);
  return true;
}

// Runs the compression into session; the file's bytes are then
// session.output[0, session.outputSize), or nothing for an empty picture.
void Compress(std::int32_t width, std::int32_t height, JpegRowSource& source,
              CompressSession& session) {
  const bool empty = width <= 0 || height <= 0;
  const std::size_t rowBytes = empty ? 0 : static_cast<std::size_t>(width) * 3;
  const std::size_t capacity =
      std::min(rowBytes * static_cast<std::size_t>(empty ? 0 : height), kMaxInitialOutput) + 65536;
  session.ownBuffer = static_cast<unsigned char*>(std::malloc(capacity));
  if (session.ownBuffer == nullptr) throw EOutOfMemory();
  session.outputSize = static_cast<unsigned long>(capacity);  // capacity is far below 4 GiB

  std::vector<JSAMPLE> strip(rowBytes * kStripRows);
  CompressJob job{&session, width, height, &source, strip.data(), {}};
  for (int r = 0; r < kStripRows; ++r)
    job.rows[r] = strip.data() + rowBytes * static_cast<std::size_t>(r);
  if (!RunCompression(&job)) throw Exception(session.errors.message);
  if (empty) session.outputSize = 0;
}

void Compress(const TBitmap& picture, CompressSession& session) {
  BitmapRows rows(picture);
  Compress(picture.Width(), picture.Height(), rows, session);
}

}  // namespace

std::vector<std::uint8_t> CompressJpeg(const TBitmap& picture) {
  CompressSession session;
  Compress(picture, session);
  return std::vector<std::uint8_t>(session.output, session.output + session.outputSize);
}

void WriteJpegFile(const TBitmap& picture, TStream& stream) {
  CompressSession session;
  Compress(picture, session);
  stream.WriteBuffer(session.output, session.outputSize);
}

void WriteJpegFile(std::int32_t width, std::int32_t height, JpegRowSource& rows, TStream& stream) {
  CompressSession session;
  Compress(width, height, rows, session);
  stream.WriteBuffer(session.output, session.outputSize);
}

}  // namespace snaplark
