#pragma once
#include <xcb/xcb_keysyms.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "platform/x11/XcbConnection.h"

namespace snaplark::x11 {

// Global hot keys as key grabs on the root, on a connection of their own so
// that its descriptor becomes readable exactly when key presses arrive.
class X11HotKeys : public IHotKeys {
 public:
  X11HotKeys();
  ~X11HotKeys() override;
  X11HotKeys(const X11HotKeys&) = delete;
  X11HotKeys& operator=(const X11HotKeys&) = delete;

  bool RegisterHotKey(int id, HotKey key) override;
  void UnregisterHotKey(int id) override;
  int EventDescriptor() override;
  std::vector<int> TakeHotKeyPresses() override;

 private:
  struct Grab {
    HotKey key;
    std::vector<xcb_keycode_t> keycodes;
  };
  std::vector<std::uint16_t> ModifierVariants() const;
  void Ungrab(const std::vector<xcb_keycode_t>& keycodes);
  void CollectQueuedEvents();
  void Handle(xcb_generic_event_t* event);

  XcbConnection x_;
  xcb_key_symbols_t* symbols_ = nullptr;
  std::map<int, Grab> grabs_;
  std::vector<int> presses_;
};

}  // namespace snaplark::x11
