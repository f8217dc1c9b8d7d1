#include "win32/MessageTimer.h"

namespace snaplark::win32 {

void MessageTimer::Attach(HWND window) {
  window_ = window;
  if (enabled_) Start();
}

void MessageTimer::Start() {
  if (window_ != nullptr) ::SetTimer(window_, id_, static_cast<UINT>(interval_ > 0 ? interval_ : 1), nullptr);
}

void MessageTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  if (enabled_) Start();  // SetTimer on a running id restarts it with the new interval
}

void MessageTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) {
    Start();
  } else if (window_ != nullptr) {
    ::KillTimer(window_, id_);
  }
}

}  // namespace snaplark::win32
