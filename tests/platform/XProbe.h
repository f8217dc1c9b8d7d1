#pragma once
// Independent looks at the X server for the backend's tests, through Xlib
// (the backend itself speaks xcb). Include after GoogleTest.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "imaging/TRect.h"

struct _XDisplay;

namespace snaplark::testing {

class XProbe {
 public:
  XProbe();
  ~XProbe();
  XProbe(const XProbe&) = delete;
  XProbe& operator=(const XProbe&) = delete;

  std::uint32_t ActiveWindow();
  // _NET_WM_STATE atom names of a window.
  std::vector<std::string> NetWmState(std::uint32_t window);
  // Asks the window manager to keep the window above others.
  void MakeAbove(std::uint32_t window);
  // _NET_CLIENT_LIST_STACKING, bottom to top.
  std::vector<std::uint32_t> Stacking();
  // The root's child that holds the window (its WM frame, or itself), with
  // its rectangle border included.
  std::optional<TRect> TopLevelRect(std::uint32_t window);
  // The client area's rectangle on the root.
  std::optional<TRect> ClientRect(std::uint32_t window);
  long WmState(std::uint32_t window);
  void MovePointer(int x, int y);
  // Sets _NET_WM_NAME (UTF-8) to any bytes, line breaks included.
  void SetNetWmName(std::uint32_t window, const std::string& title);
  std::uint32_t Root();
  _XDisplay* Display() { return display_; }

 private:
  _XDisplay* display_;
};

// Polls `done` until it holds or `timeout` passes; the result of the last poll.
template <typename F>
bool WaitUntil(F done, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace snaplark::testing
