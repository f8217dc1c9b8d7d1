/*
 * Splits the marking of a picture's colours between two threads that claim bands of rows from
 * opposite ends, until top_ and bottom_ meet. Bands are claimed under mutex_ but marked outside
 * it, each thread into its own ColourPresence, so the bitmaps need no lock. Started launches Run,
 * RowsFinal lets it advance, and Finish takes rows from the bottom, joins and merges.
 */
#include "quantize/ColourMarking.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

#include "imaging/ThreadBeside.h"

namespace snaplark {

namespace {
// Below this many pixels a second thread costs more than it saves.
constexpr std::size_t kMarkingMinimumPixels = std::size_t{1} << 18;
}  // namespace

ColourMarking::~ColourMarking() { Stop(); }

void ColourMarking::Stop() noexcept {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ColourMarking::Started(const PixelBuffer& pixels) {
  // An earlier thread must be joined first: it may still use marked_, and assigning over a
  // joinable std::thread ends the program.
  Abandoned();
  if (pixels.PixelCount() < kMarkingMinimumPixels) return;
  try {
    marked_ = std::make_unique<ColourPresence>();
  } catch (const std::bad_alloc&) {
    return;  // the count makes its own first pass
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    pixels_ = &pixels;
    finalRows_ = 0;
    top_ = 0;
    bottom_ = pixels.Height();
    stopping_ = false;
  }
  try {
    thread_ = StartThreadBeside([this] { Run(); });
  } catch (const std::system_error&) {
    pixels_ = nullptr;
    marked_.reset();
  }
}

void ColourMarking::RowsFinal(std::int32_t rows) {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    finalRows_ = rows;
  }
  changed_.notify_all();
}

void ColourMarking::Abandoned() {
  Stop();
  pixels_ = nullptr;
  marked_.reset();
}

bool ColourMarking::Covers(const PixelBuffer& pixels) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return pixels_ == &pixels && thread_.joinable() && finalRows_ == pixels.Height();
}

void ColourMarking::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || top_ >= bottom_ || finalRows_ > top_; });
    if (stopping_ || top_ >= bottom_) return;
    // With top_ 32, finalRows_ 40 and bottom_ 100 this takes rows 32 to 39, a short band rather
    // than a wait for 16 rows.
    const RowRange band{top_, std::min({top_ + kBandRows, finalRows_, bottom_})};
    top_ = band.end;
    lock.unlock();
    marked_->Mark(*pixels_, band);
    lock.lock();
  }
}

ColourPresence ColourMarking::Finish() {
  ColourPresence mine;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    while (bottom_ > top_) {
      const RowRange band{std::max(bottom_ - kBandRows, top_), bottom_};
      bottom_ = band.first;
      lock.unlock();
      mine.Mark(*pixels_, band);
      lock.lock();
    }
  }
  changed_.notify_all();
  // The second thread may still be marking its last band; marked_ is complete only after the join.
  thread_.join();
  mine.Merge(*marked_);
  marked_.reset();
  pixels_ = nullptr;
  return mine;
}

}  // namespace snaplark
