#pragma once
// Message timers on a stepped clock: Advance() delivers the ticks that fall
// due, in time order, one at a time like a message loop. A tick that falls due
// while a handler runs (a fake Sleep moves the clock) is delivered once, late,
// as the platform merges pending timer messages.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "capture/sequence/ITimer.h"

namespace snaplark::testing {

class SteppedTimer;

class SteppedClock {
 public:
  std::int64_t Now() const { return now_; }
  void Attach(SteppedTimer* timer) { timers_.push_back(timer); }
  // Moves time on without delivering anything (a blocking wait).
  void Pass(std::int64_t milliseconds) { now_ += milliseconds; }
  // Moves time on and delivers the ticks that fall due.
  void Advance(std::int64_t milliseconds);

 private:
  std::int64_t now_ = 0;
  std::vector<SteppedTimer*> timers_;
};

class SteppedTimer final : public ITimer {
 public:
  SteppedTimer(std::string name, SteppedClock& clock, std::vector<std::string>& log)
      : name_(std::move(name)), clock_(clock), log_(log) {
    clock_.Attach(this);
  }

  std::function<void()> onTick;

  void SetInterval(int milliseconds) override {
    interval_ = milliseconds;
    log_.push_back(name_ + " interval " + std::to_string(milliseconds));
    if (enabled_) due_ = clock_.Now() + interval_;
  }
  void SetEnabled(bool enabled) override {
    if (enabled && !enabled_) due_ = clock_.Now() + interval_;
    if (enabled != enabled_) log_.push_back(name_ + (enabled ? " on" : " off"));
    enabled_ = enabled;
  }
  bool Enabled() const override { return enabled_; }
  int Interval() const { return interval_; }
  std::int64_t Due() const { return due_; }

 private:
  friend class SteppedClock;
  std::string name_;
  SteppedClock& clock_;
  std::vector<std::string>& log_;
  int interval_ = 1000;
  bool enabled_ = false;
  std::int64_t due_ = 0;
};

inline void SteppedClock::Advance(std::int64_t milliseconds) {
  const std::int64_t end = now_ + milliseconds;
  for (;;) {
    SteppedTimer* next = nullptr;
    for (SteppedTimer* timer : timers_) {
      if (timer->enabled_ && timer->due_ <= end && (!next || timer->due_ < next->due_)) {
        next = timer;
      }
    }
    if (!next) break;
    if (next->due_ > now_) now_ = next->due_;
    next->due_ = now_ + (next->interval_ > 0 ? next->interval_ : 1);
    if (next->onTick) next->onTick();
  }
  if (end > now_) now_ = end;
}

}  // namespace snaplark::testing
