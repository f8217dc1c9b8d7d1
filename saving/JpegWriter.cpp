#include "saving/JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

constexpr int kQuality = 90;
constexpr int kStripRows = 16;  // one MCU row at the default 2x2 chroma subsampling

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

// A destination that hands the compressed bytes to a stream a block at a
// time, so no whole-file buffer is ever allocated or faulted in. A failed
// write is kept and ends the compression through the error manager's jump;
// the caller raises it again once back in C++ frames.
struct StreamDestination {
  static constexpr std::size_t kBlockBytes = std::size_t{64} << 10;

  jpeg_destination_mgr base{};
  TStream* stream = nullptr;
  JumpingErrorManager* errors = nullptr;
  std::exception_ptr failure;
  unsigned char block[kBlockBytes];
};

StreamDestination& DestinationOf(j_compress_ptr info) {
  return *reinterpret_cast<StreamDestination*>(info->dest);
}

// Writes the first count bytes of the block; jumps out when the stream refuses.
void WriteBlock(StreamDestination& destination, std::size_t count) {
  try {
    destination.stream->WriteBuffer(destination.block, count);
    return;
  } catch (...) {
    destination.failure = std::current_exception();
  }
  std::longjmp(destination.errors->jump, 1);
}

extern "C" void InitDestination(j_compress_ptr info) {
  StreamDestination& destination = DestinationOf(info);
  destination.base.next_output_byte = destination.block;
  destination.base.free_in_buffer = StreamDestination::kBlockBytes;
}

extern "C" boolean EmptyOutputBuffer(j_compress_ptr info) {
  StreamDestination& destination = DestinationOf(info);
  WriteBlock(destination, StreamDestination::kBlockBytes);  // libjpeg's contract: the whole block
  InitDestination(info);
  return TRUE;
}

extern "C" void TermDestination(j_compress_ptr info) {
  StreamDestination& destination = DestinationOf(info);
  WriteBlock(destination, StreamDestination::kBlockBytes - destination.base.free_in_buffer);
}

// Owns the compress object and the stream destination.
struct CompressSession {
  jpeg_compress_struct info{};
  JumpingErrorManager errors{};
  StreamDestination destination;
  bool created = false;

  CompressSession() = default;
  CompressSession(const CompressSession&) = delete;
  CompressSession& operator=(const CompressSession&) = delete;
  ~CompressSession() {
    if (created) jpeg_destroy_compress(&info);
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

  // 1. The compress object with our error handling and the stream destination.
  info->err = jpeg_std_error(&session->errors.base);
  session->errors.base.error_exit = ErrorExitByJump;
  session->errors.base.output_message = IgnoreMessage;
  jpeg_create_compress(info);
  session->created = true;
  session->destination.base.init_destination = InitDestination;
  session->destination.base.empty_output_buffer = EmptyOutputBuffer;
  session->destination.base.term_destination = TermDestination;
  info->dest = &session->destination.base;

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

// Compresses into the stream; nothing is written for an empty picture.
void Compress(std::int32_t width, std::int32_t height, JpegRowSource& source, TStream& stream) {
  const bool empty = width <= 0 || height <= 0;
  const std::size_t rowBytes = empty ? 0 : static_cast<std::size_t>(width) * 3;
  // The strip and the session's 64 KiB output block are left uninitialised
  // (each byte is written before it is read), so no time goes to zeroing them.
  const std::unique_ptr<JSAMPLE[]> strip(new JSAMPLE[rowBytes * kStripRows]);
  const std::unique_ptr<CompressSession> session(new CompressSession);
  session->destination.stream = &stream;
  session->destination.errors = &session->errors;
  CompressJob job{session.get(), width, height, &source, strip.get(), {}};
  for (int r = 0; r < kStripRows; ++r)
    job.rows[r] = strip.get() + rowBytes * static_cast<std::size_t>(r);
  if (!RunCompression(&job)) {
    if (session->destination.failure) std::rethrow_exception(session->destination.failure);
    throw Exception(session->errors.message);
  }
}

}  // namespace

std::vector<std::uint8_t> CompressJpeg(const TBitmap& picture) {
  TMemoryStream bytes;
  WriteJpegFile(picture, bytes);
  return std::move(bytes.Bytes());
}

void WriteJpegFile(const TBitmap& picture, TStream& stream) {
  BitmapRows rows(picture);
  Compress(picture.Width(), picture.Height(), rows, stream);
}

void WriteJpegFile(std::int32_t width, std::int32_t height, JpegRowSource& rows, TStream& stream) {
  Compress(width, height, rows, stream);
}

}  // namespace snaplark
