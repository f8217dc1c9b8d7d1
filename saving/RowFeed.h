#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace snaplark {

// Hands the count of finished rows from the thread that produces them to a
// thread that consumes them. The producer wakes the consumer only every few
// rows and at the end, which keeps the handoff cheap.
class RowFeed {
 public:
  explicit RowFeed(std::int32_t height) : height_(height) {}

  // Producer: rows [0, finishedRows) are final.
  void Publish(std::int32_t finishedRows) {
    constexpr std::int32_t kRowsPerWakeUp = 8;
    if (finishedRows % kRowsPerWakeUp != 0 && finishedRows != height_) return;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      finished_ = finishedRows;
    }
    changed_.notify_one();
  }
  // Producer: no more rows will come (it failed).
  void Abandon() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      abandoned_ = true;
    }
    changed_.notify_one();
  }
  // Consumer: waits until more than `known` rows are final and returns their
  // count, or returns -1 when the producer abandoned the rows.
  std::int32_t WaitBeyond(std::int32_t known) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return abandoned_ || finished_ > known; });
    return abandoned_ ? -1 : finished_;
  }

 private:
  const std::int32_t height_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::int32_t finished_ = 0;
  bool abandoned_ = false;
};

}  // namespace snaplark
