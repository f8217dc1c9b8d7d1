#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "imaging/Stream.h"

namespace snaplark {

// Writes to a stream on a thread of its own, so that making the bytes and
// writing them (into a file: the kernel's copy and its page-cache pages)
// overlap. Each write is copied into one of a few blocks and queued; it waits
// only while they are all queued. A failed write of the target is raised
// again by the next write here or by Finish(). Without a thread to be had,
// it writes to the target directly.
class BackgroundWriter final : public TStream {
 public:
  explicit BackgroundWriter(TStream& target);
  // Stops the thread; what is still queued is dropped (call Finish() first).
  ~BackgroundWriter() override;
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  std::size_t Write(const void* buffer, std::size_t count) override;
  // Waits until everything is written; raises the target's failure.
  void Finish();

 private:
  static constexpr std::size_t kQueuedBlocks = 3;

  void Run();
  void Stop() noexcept;

  TStream& target_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<std::uint8_t>> queued_;  // oldest first
  std::vector<std::vector<std::uint8_t>> spare_;  // written blocks, for reuse
  std::exception_ptr failure_;
  bool writing_ = false;   // the thread holds a block
  bool stopping_ = false;
  bool direct_ = false;    // no thread: writes go straight to the target
  std::thread thread_;
};

}  // namespace snaplark
