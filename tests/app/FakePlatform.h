#pragma once
// A desktop double for the window's tests: the scripted desktop of the capture
// tests plus hot keys whose presses arrive through a real pipe descriptor, as
// the X11 backend's do.
#include <fcntl.h>
#include <unistd.h>

#include <deque>
#include <set>

#include "../capture/FakeDesktop.h"

namespace snaplark::testing {

class FakeHotKeys : public IHotKeys {
 public:
  FakeHotKeys() {
    if (::pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
  }
  ~FakeHotKeys() override {
    for (int fd : fds_)
      if (fd >= 0) ::close(fd);
  }

  std::set<int> heldElsewhere;  // ids another program holds
  std::set<int> registered;
  std::vector<std::string> log;

  bool RegisterHotKey(int id, HotKey key) override {
    log.push_back("register " + std::to_string(id) + (key == HotKey::Pause ? " Pause" : " Print"));
    if (heldElsewhere.count(id)) return false;
    registered.insert(id);
    return true;
  }
  void UnregisterHotKey(int id) override {
    log.push_back("unregister " + std::to_string(id));
    registered.erase(id);
  }
  int EventDescriptor() override { return fds_[0]; }
  std::vector<int> TakeHotKeyPresses() override {
    char buffer[64];
    while (::read(fds_[0], buffer, sizeof buffer) > 0) {
    }
    std::vector<int> presses(pending_.begin(), pending_.end());
    pending_.clear();
    return presses;
  }
  // A key press as the desktop would deliver it (only for keys held here).
  void Press(int id) {
    if (!registered.count(id)) return;
    pending_.push_back(id);
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(fds_[1], &byte, 1);
  }
  // A press already read off the connection by another call: it waits in a
  // queue and the descriptor stays quiet.
  void PressQuietly(int id) {
    if (registered.count(id)) pending_.push_back(id);
  }

 private:
  int fds_[2] = {-1, -1};
  std::deque<int> pending_;
};

class FakeHighlight : public IHighlight {
 public:
  void DrawInvertedFrame(WindowId, const TRect&) override {}
};

class FakeAccessibility : public IAccessibility {
 public:
  std::optional<TRect> ObjectRectAt(TPoint) override { return std::nullopt; }
};

class FakePlatform : public Platform {
 public:
  FakeDesktop desktop;
  FakeHotKeys hotKeys;
  FakeHighlight highlight;
  FakeAccessibility accessibility;

  IWindows& Windows() override { return desktop; }
  IScreenCapture& Capture() override { return desktop; }
  IHighlight& Highlight() override { return highlight; }
  IHotKeys& HotKeys() override { return hotKeys; }
  IAccessibility& Accessibility() override { return accessibility; }
  ISystem& System() override { return desktop; }
};

}  // namespace snaplark::testing
