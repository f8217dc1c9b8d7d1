#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "imaging/PixelBuffer.h"
#include "imaging/RowProgress.h"
#include "quantize/ColourPresence.h"

namespace snaplark {

// The first pass of a colour count, made while the picture is still being
// read: a second thread marks the colours of each band of rows as the reader
// reports it final (the reader itself keeps one processor busy). When the
// count asks, the rows not yet marked are shared out between the count's own
// thread, from the bottom up, and the second thread, from the top down.
//
// Only for a large picture; for any other, or when the reader gave up, it
// marks nothing and the count makes its own first pass. The rows must not
// change between their report and the count.
class ColourMarking final : public RowProgress {
 public:
  ColourMarking() = default;
  ~ColourMarking() override;
  ColourMarking(const ColourMarking&) = delete;
  ColourMarking& operator=(const ColourMarking&) = delete;

  void Started(const PixelBuffer& pixels) override;
  void RowsFinal(std::int32_t rows) override;
  void Abandoned() override;

  // Whether every row of these pixels is final and marking has begun for them.
  bool Covers(const PixelBuffer& pixels);
  // Marks the rows left and returns the colours present in all of them.
  // Only when Covers(pixels); once.
  ColourPresence Finish();

 private:
  static constexpr std::int32_t kBandRows = 16;

  void Run();
  void Stop() noexcept;

  const PixelBuffer* pixels_ = nullptr;
  std::unique_ptr<ColourPresence> marked_;  // the second thread's marks

  std::mutex mutex_;
  std::condition_variable changed_;
  std::int32_t finalRows_ = 0;
  std::int32_t top_ = 0;     // rows above are taken by the second thread
  std::int32_t bottom_ = 0;  // rows from here on are taken by the count's thread
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace snaplark
