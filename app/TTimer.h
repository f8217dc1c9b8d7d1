#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <utility>

#include "capture/sequence/ITimer.h"
#include "pages/VireoTimers.h"

namespace snaplark {

// A message timer with the classic semantics: switching on a timer that
// already runs changes nothing (its interval is not restarted); switching a
// stopped timer on starts a fresh interval; changing the interval of a
// running timer starts a fresh interval; interval 0 never ticks. An error
// raised by the tick's handler is shown in the error box.
class TTimer : public QObject, public ITimer {
 public:
  TTimer(const char* name, int interval, bool enabled, std::function<void()> onTimer, QObject* parent);
  // One of the main window's timers as the stored layout has it.
  TTimer(const TTimerSetting& setting, std::function<void()> onTimer, QObject* parent)
      : TTimer(setting.name, setting.interval, setting.enabled, std::move(onTimer), parent) {}

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;
  int Interval() const { return interval_; }
  void SetInterval(int milliseconds) override;
  // Whether a tick is scheduled (enabled and a positive interval).
  bool IsRunning() const { return timer_.isActive(); }

 private:
  void Update();

  std::function<void()> onTimer_;
  QTimer timer_;
  int interval_;
  bool enabled_;
};

}  // namespace snaplark
