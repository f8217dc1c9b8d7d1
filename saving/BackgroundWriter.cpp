/*
 * Hands blocks of bytes from the calling thread to a writer thread through a short queue. Write
 * copies and queues, Run passes the oldest block to the target, and Finish waits for the queue to
 * drain before stopping the thread. One mutex guards the queue, the spare blocks and the state
 * both threads share, and one condition variable serves all the waits.
 */
#include "saving/BackgroundWriter.h"

#include <system_error>
#include <utility>

#include "imaging/ThreadBeside.h"

namespace snaplark {

BackgroundWriter::BackgroundWriter(TStream& target) : target_(target) {
  try {
    thread_ = StartThreadBeside([this] { Run(); });
  } catch (const std::system_error&) {
    direct_ = true;
  }
}

BackgroundWriter::~BackgroundWriter() { Stop(); }

void BackgroundWriter::Stop() noexcept {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::size_t BackgroundWriter::Write(const void* buffer, std::size_t count) {
  if (direct_) return target_.Write(buffer, count);
  std::vector<std::uint8_t> block;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return failure_ || queued_.size() < kQueuedBlocks; });
    // failure_ is never cleared, so later calls raise the same error again.
    if (failure_) std::rethrow_exception(failure_);
    if (!spare_.empty()) {
      block = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  block.assign(bytes, bytes + count);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    queued_.push_back(std::move(block));
  }
  changed_.notify_all();
  return count;
}

void BackgroundWriter::Finish() {
  if (!direct_) {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough: Run removes a block before writing it, and writing_ covers
    // that one.
    changed_.wait(lock, [&] { return failure_ || (queued_.empty() && !writing_); });
    if (failure_) std::rethrow_exception(failure_);
  }
  Stop();
}

void BackgroundWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
    // Tested before the queue is looked at, so a stop drops whatever is still waiting.
    if (stopping_) return;
    std::vector<std::uint8_t> block = std::move(queued_.front());
    queued_.pop_front();
    writing_ = true;
    // Released during the write so that Write can queue more blocks meanwhile.
    lock.unlock();
    std::exception_ptr failure;
    try {
      target_.WriteBuffer(block.data(), block.size());
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    writing_ = false;
    spare_.push_back(std::move(block));
    if (failure) {
      failure_ = failure;
      queued_.clear();
    }
    changed_.notify_all();
    if (failure_) {
      changed_.wait(lock, [&] { return stopping_; });
      return;
    }
  }
}

}  // namespace snaplark
