/*
 * Builds the platform's parts around one shared connection, and implements the beep, the wait and
 * the late creation of the hot keys.
 */
#include "platform/x11/X11Platform.h"

#include <chrono>
#include <thread>

namespace snaplark::x11 {

void X11System::MessageBeep() {
  xcb_bell(x_.Get(), 0);
  x_.Flush();
}

void X11System::Sleep(int milliseconds) {
  // Sends buffered requests first, so that what was drawn is not held back during the wait.
  x_.Flush();
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

X11Platform::X11Platform()
    : windows_(connection_),
      capture_(connection_),
      highlight_(connection_),
      accessibility_(connection_, windows_),
      system_(connection_) {}

X11Platform::~X11Platform() = default;

IHotKeys& X11Platform::HotKeys() {
  if (!hotKeys_) hotKeys_ = std::make_unique<X11HotKeys>();
  return *hotKeys_;
}

}  // namespace snaplark::x11
