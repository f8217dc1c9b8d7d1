#pragma once
// A message timer of the main window (SetTimer/WM_TIMER). Enabling a running
// timer changes nothing; enabling a stopped one starts a fresh interval.
#include <windows.h>

#include "capture/sequence/ITimer.h"

namespace snaplark::win32 {

class MessageTimer : public ITimer {
 public:
  MessageTimer(UINT_PTR id, int intervalMilliseconds, bool enabled)
      : id_(id), interval_(intervalMilliseconds), enabled_(enabled) {}
  MessageTimer(const MessageTimer&) = delete;
  MessageTimer& operator=(const MessageTimer&) = delete;

  // The window whose WM_TIMER carries the ticks; a timer enabled before
  // the window exists starts here.
  void Attach(HWND window);

  void SetInterval(int milliseconds) override;
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return enabled_; }
  UINT_PTR Id() const { return id_; }
  int Interval() const { return interval_; }

 private:
  void Start();
  HWND window_ = nullptr;
  UINT_PTR id_;
  int interval_;
  bool enabled_;
};

}  // namespace snaplark::win32
