#include "saving/JpegCompressor.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

constexpr int kQuality = 90;
constexpr int kStripRows = kJpegMcuRowHeight;  // rows handed to libjpeg at a time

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
//
// For the top part of a picture compressed in two halves, it holds back the
// last kHeldBytes (which the join writes afresh) and writes the whole
// picture's height into the frame header before the first block goes out.
struct StreamDestination {
  static constexpr std::size_t kBlockBytes = std::size_t{64} << 10;
  static constexpr std::size_t kHeldBytes = 1024;

  jpeg_destination_mgr base{};
  TStream* stream = nullptr;
  JumpingErrorManager* errors = nullptr;
  std::exception_ptr failure;
  bool holdTail = false;
  std::uint16_t pictureHeight = 0;
  bool heightWritten = false;
  std::size_t written = 0;    // bytes the stream has taken
  std::size_t tailBytes = 0;  // at the end: the bytes held in block
  unsigned char block[kBlockBytes];
};

StreamDestination& DestinationOf(j_compress_ptr info) {
  return *reinterpret_cast<StreamDestination*>(info->dest);
}

// Writes the first count bytes of the block; jumps out when the stream refuses.
void WriteBlock(StreamDestination& destination, std::size_t count) {
  try {
    destination.stream->WriteBuffer(destination.block, count);
    destination.written += count;
    return;
  } catch (...) {
    destination.failure = std::current_exception();
  }
  std::longjmp(destination.errors->jump, 1);
}

// Writes all but the held bytes of a full block and moves those to its front.
void WriteHoldingTail(StreamDestination& destination) {
  constexpr std::size_t kOut = StreamDestination::kBlockBytes - StreamDestination::kHeldBytes;
  if (!destination.heightWritten) {
    // The headers are far shorter than a block; a file without its frame
    // header here is not one libjpeg writes.
    if (!WriteJpegHeight(destination.block, kOut, destination.pictureHeight)) {
      destination.failure = std::make_exception_ptr(Exception("JPEG frame header not found"));
      std::longjmp(destination.errors->jump, 1);
    }
    destination.heightWritten = true;
  }
  WriteBlock(destination, kOut);
  std::memmove(destination.block, destination.block + kOut, StreamDestination::kHeldBytes);
  destination.base.next_output_byte = destination.block + StreamDestination::kHeldBytes;
  destination.base.free_in_buffer = kOut;
}

extern "C" void InitDestination(j_compress_ptr info) {
  StreamDestination& destination = DestinationOf(info);
  destination.base.next_output_byte = destination.block;
  destination.base.free_in_buffer = StreamDestination::kBlockBytes;
}

extern "C" boolean EmptyOutputBuffer(j_compress_ptr info) {
  StreamDestination& destination = DestinationOf(info);
  if (destination.holdTail) {
    WriteHoldingTail(destination);
    return TRUE;
  }
  WriteBlock(destination, StreamDestination::kBlockBytes);  // libjpeg's contract: the whole block
  InitDestination(info);
  return TRUE;
}

extern "C" void TermDestination(j_compress_ptr info) {
  StreamDestination& destination = DestinationOf(info);
  const std::size_t count = StreamDestination::kBlockBytes - destination.base.free_in_buffer;
  if (destination.holdTail)
    destination.tailBytes = count;
  else
    WriteBlock(destination, count);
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
  JpegScanLayout* layout;     // read from the compressor when not null
  bool layoutRead;            // and found as expected
};

// The scan's MCUs as the compressor makes them: one interleaved baseline
// scan of every component, with the fixed Huffman tables and no restarts.
bool ReadScanLayout(const jpeg_compress_struct& info, JpegScanLayout& layout) {
  if (info.progressive_mode || info.arith_code || info.optimize_coding || info.restart_interval != 0 ||
      info.restart_in_rows != 0 || info.comps_in_scan != info.num_components || info.blocks_in_MCU <= 0)
    return false;
  layout.mcusPerRow = static_cast<std::int32_t>(info.MCUs_per_row);
  layout.rowHeight = info.max_v_samp_factor * DCTSIZE;
  layout.blockTables.assign(info.MCU_membership, info.MCU_membership + info.blocks_in_MCU);
  const auto copy = [](const JHUFF_TBL* from, JpegHuffmanTable& to) {
    if (from == nullptr) return false;
    std::copy(from->bits, from->bits + 17, to.bits.begin());
    std::copy(from->huffval, from->huffval + 256, to.symbols.begin());
    return true;
  };
  layout.dc.resize(static_cast<std::size_t>(info.comps_in_scan));
  layout.ac.resize(static_cast<std::size_t>(info.comps_in_scan));
  for (int c = 0; c < info.comps_in_scan; ++c) {
    const jpeg_component_info* component = info.cur_comp_info[c];
    if (!copy(info.dc_huff_tbl_ptrs[component->dc_tbl_no], layout.dc[static_cast<std::size_t>(c)]) ||
        !copy(info.ac_huff_tbl_ptrs[component->ac_tbl_no], layout.ac[static_cast<std::size_t>(c)]))
      return false;
  }
  return true;
}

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
  if (job->layout != nullptr) job->layoutRead = ReadScanLayout(*info, *job->layout);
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

}  // namespace

bool CompressJpegRows(std::int32_t width, std::int32_t height, JpegRowSource& source, TStream& stream,
                      JpegScanLayout* layout, HeldTopEnd* held) {
  const bool empty = width <= 0 || height <= 0;
  const std::size_t rowBytes = empty ? 0 : static_cast<std::size_t>(width) * 3;
  // The strip and the session's 64 KiB output block are left uninitialised
  // (each byte is written before it is read), so no time goes to zeroing them.
  const std::unique_ptr<JSAMPLE[]> strip(new JSAMPLE[rowBytes * kStripRows]);
  const std::unique_ptr<CompressSession> session(new CompressSession);
  session->destination.stream = &stream;
  session->destination.errors = &session->errors;
  if (held != nullptr) {
    session->destination.holdTail = true;
    session->destination.pictureHeight = held->pictureHeight;
  }
  CompressJob job{session.get(), width, height, &source, strip.get(), {}, layout, false};
  for (int r = 0; r < kStripRows; ++r)
    job.rows[r] = strip.get() + rowBytes * static_cast<std::size_t>(r);
  if (!RunCompression(&job)) {
    if (session->destination.failure) std::rethrow_exception(session->destination.failure);
    throw Exception(session->errors.message);
  }
  if (held != nullptr) {
    const StreamDestination& destination = session->destination;
    held->tail.assign(destination.block, destination.block + destination.tailBytes);
    held->written = destination.written;
    held->headersWritten = destination.heightWritten;
  }
  return job.layoutRead;
}

}  // namespace snaplark
