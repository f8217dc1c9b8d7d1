/*
 * Runs a handler on a QTimer that is active only while the enabled flag is set and the interval is
 * positive. The constructor and both setters store their values first and then call Update(),
 * which works from those fields alone.
 */
#include "app/TTimer.h"

#include <utility>

#include "app/ErrorBox.h"

namespace snaplark {

TTimer::TTimer(const char* name, int interval, bool enabled, std::function<void()> onTimer,
               QObject* parent)
    : QObject(parent), onTimer_(std::move(onTimer)), interval_(interval), enabled_(enabled) {
  setObjectName(QString::fromLatin1(name));
  timer_.setTimerType(Qt::CoarseTimer);
  // A tick's handler is guarded here: an error it raises shows the error box.
  connect(&timer_, &QTimer::timeout, this, [this] { RunGuarded(onTimer_); });
  Update();
}

void TTimer::SetEnabled(bool enabled) {
  // Without this return, Update() would stop and restart a running timer and lose the time already
  // elapsed.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  Update();
}

void TTimer::Update() {
  timer_.stop();
  // A QTimer started with 0 would fire on every pass of the event loop, so such an interval leaves
  // it stopped.
  if (enabled_ && interval_ > 0) timer_.start(interval_);
}

}  // namespace snaplark
