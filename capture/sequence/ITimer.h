#pragma once

namespace snaplark {

// A message timer of the main window. Enabling a running timer changes
// nothing (its interval is not restarted); enabling a stopped one starts a
// fresh interval. Setting the interval of a running timer restarts it.
class ITimer {
 public:
  virtual ~ITimer() = default;
  virtual void SetInterval(int milliseconds) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
};

}  // namespace snaplark
