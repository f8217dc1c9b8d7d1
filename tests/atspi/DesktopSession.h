#pragma once
// What the AT-SPI tests need on top of the private X server: the session
// bus told about the display, the Qt client with its buttons, and the
// accessibility bus's own process.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "imaging/TRect.h"
#include "tests/support/Subprocess.h"

namespace snaplark::atspi::testing {

// Makes programs the session bus starts from now on (the accessibility bus
// launcher) use this process's DISPLAY, so they never reach another display.
// Throws when there is no session bus (the test must run under
// dbus-run-session).
void ShareDisplayWithSessionBus();

struct QtButton {
  std::string name;
  TRect screenRect;
};

// snaplark-qt-accessible-client on the current display, placed by the window
// manager; its geometry is read back from the X server.
class QtAccessibleClient {
 public:
  QtAccessibleClient(int x, int y);
  ~QtAccessibleClient();

  std::uint32_t Window() const { return window_; }
  std::uint32_t Pid() const { return static_cast<std::uint32_t>(process_->Pid()); }
  // The window's client area on the screen.
  TRect ClientRect() const { return clientRect_; }
  const std::vector<QtButton>& Buttons() const { return buttons_; }
  // Reads the window's place again (after it was moved); true if it changed.
  bool ReadGeometry();

 private:
  std::unique_ptr<snaplark::testing::Subprocess> process_;
  std::uint32_t window_ = 0;
  TRect clientRect_;
  std::vector<std::pair<std::string, TRect>> local_;  // button places in the window
  std::vector<QtButton> buttons_;
};

// The process id of the accessibility bus of this test's session (the
// dbus-daemon the launcher started), found among this session's processes
// only; 0 when it does not run.
pid_t AccessibilityBusPid();

// Stops a process until this object goes (SIGSTOP, then SIGCONT).
class StoppedProcess {
 public:
  explicit StoppedProcess(pid_t pid);
  ~StoppedProcess();
  StoppedProcess(const StoppedProcess&) = delete;
  StoppedProcess& operator=(const StoppedProcess&) = delete;

 private:
  pid_t pid_;
};

// A unix socket that accepts connections and never says a word: a stuck bus.
class SilentSocket {
 public:
  SilentSocket();
  ~SilentSocket();
  SilentSocket(const SilentSocket&) = delete;
  SilentSocket& operator=(const SilentSocket&) = delete;
  std::string Address() const { return "unix:path=" + path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

inline TPoint Centre(const TRect& rect) {
  return TPoint{rect.Left + rect.Width() / 2, rect.Top + rect.Height() / 2};
}

}  // namespace snaplark::atspi::testing
