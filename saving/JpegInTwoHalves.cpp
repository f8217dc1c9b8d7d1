#include "saving/JpegInTwoHalves.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "imaging/LargeBlock.h"
#include "imaging/ThreadBeside.h"
#include "saving/JpegCompressor.h"
#include "saving/JpegEntropyJoin.h"

namespace snaplark {

namespace {

// Joins the held end of the top part and the bottom part into the stream;
// false, with nothing written, when they do not join.
bool JoinParts(HeldTopEnd& top, const JpegBottomPart& bottom, TStream& stream) {
  std::size_t entropyFrom = 0;
  if (!top.headersWritten) {  // the whole file is held
    if (!WriteJpegHeight(top.tail.data(), top.tail.size(), top.pictureHeight)) return false;
    const auto file = LocateJpegFile(top.tail.data(), top.tail.size());
    if (!file) return false;
    entropyFrom = file->entropyStart;
  }
  return JoinJpegParts(top.tail, entropyFrom, bottom, stream);
}

// Passes on what is written to it past its first `skip` bytes.
class SkippingStream final : public TStream {
 public:
  SkippingStream(TStream& target, std::size_t skip) : target_(target), skip_(skip) {}
  std::size_t Write(const void* buffer, std::size_t count) override {
    const std::size_t skipped = std::min(skip_, count);
    skip_ -= skipped;
    if (skipped < count)
      target_.WriteBuffer(static_cast<const std::uint8_t*>(buffer) + skipped, count - skipped);
    return count;
  }

 private:
  TStream& target_;
  std::size_t skip_;
};

// A part of a picture compressed on its own, in memory.
using PartStream = TBasicMemoryStream<JpegBytes>;

// Pictures from this size on are compressed in two halves at once.
constexpr std::int32_t kSplitMinMcuRows = 12;
constexpr std::int64_t kSplitMinPixels = std::int64_t{1} << 19;

// Room for a part's bytes: at 4 bits a pixel, and at least 1 MiB, which is
// one huge page rather than many fresh small ones.
std::size_t PartReserve(std::int32_t width, std::int32_t rows) {
  return std::max<std::size_t>(std::size_t{1} << 20,
                               static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) / 2);
}

}  // namespace

std::optional<JpegCompression> CompressJpegInTwoHalves(std::int32_t width, std::int32_t height,
                                                       JpegRowSource& source, TStream& stream) {
  const std::int32_t mcuRows = (height + kJpegMcuRowHeight - 1) / kJpegMcuRowHeight;
  if (mcuRows < kSplitMinMcuRows || std::int64_t{width} * height < kSplitMinPixels || height > 0xFFFF)
    return std::nullopt;
  // The bottom half also compresses two of the top half's rows and the last
  // two rows apart, and readies its bits for the join, so the top half takes
  // more rows (at 1080p four or five more were quickest).
  const std::int32_t topRows = (mcuRows + 9) / 2 * kJpegMcuRowHeight;
  const std::int32_t bottomFrom = topRows - 2 * kJpegMcuRowHeight;
  const std::int32_t lastFrom = (mcuRows - 2) * kJpegMcuRowHeight;
  const std::unique_ptr<JpegRowSource> bottomRows = source.RowsFrom(bottomFrom);
  const std::unique_ptr<JpegRowSource> lastRows = source.RowsFrom(lastFrom);
  if (!bottomRows || !lastRows) return std::nullopt;

  std::optional<JpegBottomPart> bottom;
  std::exception_ptr bottomFailure;
  const auto compressBottom = [&] {
    try {
      PartStream last;
      JpegScanLayout layout;
      if (!CompressJpegRows(width, height - lastFrom, *lastRows, last, &layout) ||
          layout.rowHeight != kJpegMcuRowHeight)
        return;
      PartStream rest;
      rest.Bytes().reserve(PartReserve(width, height - bottomFrom));
      CompressJpegRows(width, height - bottomFrom, *bottomRows, rest);
      bottom = PrepareBottomPart(std::move(rest.Bytes()), last.Bytes(), layout);
    } catch (...) {
      bottomFailure = std::current_exception();
    }
  };
  std::thread helper;
  try {
    helper = StartThreadBeside(compressBottom);
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  struct JoinOnExit {
    std::thread& thread;
    ~JoinOnExit() {
      if (thread.joinable()) thread.join();
    }
  } joinOnExit{helper};

  HeldTopEnd top;
  top.pictureHeight = static_cast<std::uint16_t>(height);
  CompressJpegRows(width, topRows, source, stream, nullptr, &top);
  helper.join();
  if (bottomFailure) std::rethrow_exception(bottomFailure);
  if (bottom && JoinParts(top, *bottom, stream)) return JpegCompression::kInTwo;
  // What the stream took is the start of the file in one piece: the rest
  // of that file follows it.
  SkippingStream rest(stream, top.written);
  const std::unique_ptr<JpegRowSource> again = source.RowsFrom(0);
  CompressJpegRows(width, height, *again, rest);
  return JpegCompression::kInTwoRedone;
}

}  // namespace snaplark
