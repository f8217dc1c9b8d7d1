#pragma once
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/TRect.h"
#include "platform/Platform.h"

namespace snaplark::x11 {

// xcb replies are malloc'ed; they are held with free as the deleter.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// Fetches a reply; an X error (a window that vanished) gives nullptr and never
// ends the process.
#define SNAPLARK_XCB_REPLY(conn, request, cookie) \
  ::snaplark::x11::Reply<request##_reply_t>(request##_reply((conn), (cookie), nullptr))

// The atoms the backend uses, interned once per connection.
struct Atoms {
  xcb_atom_t netSupportingWmCheck, netClientList, netClientListStacking, netWmName, utf8String,
      wmState, netFrameExtents, netMoveResizeWindow, netWmState, netWmStateAbove,
      netRestackWindow, netActiveWindow, netWmPid, netWmUserTime, compoundText;
};

// One connection to the X server of $DISPLAY, with the root and the atoms.
class XcbConnection {
 public:
  // Raises Exception "Cannot open display <name>" when it cannot connect.
  XcbConnection();
  ~XcbConnection();
  XcbConnection(const XcbConnection&) = delete;
  XcbConnection& operator=(const XcbConnection&) = delete;

  xcb_connection_t* Get() const { return conn_; }
  xcb_window_t Root() const { return screen_->root; }
  const xcb_screen_t& Screen() const { return *screen_; }
  const Atoms& Atom() const { return atoms_; }
  bool Broken() const { return xcb_connection_has_error(conn_) != 0; }
  // Raises EDisplayLost when the connection is broken; a failed request
  // checks this before it is taken for a vanished window.
  void ThrowIfLost() const;
  void Flush() const { xcb_flush(conn_); }

  // Waits until the server has handled every request sent so far.
  void Sync() const;

  // A property of 32-bit items (windows, cardinals, atoms); empty when absent.
  std::vector<std::uint32_t> Property32(xcb_window_t window, xcb_atom_t property,
                                        xcb_atom_t type) const;
  // An 8-bit property's bytes and its type; nullopt when absent or on error.
  std::optional<std::pair<std::string, xcb_atom_t>> Property8(xcb_window_t window,
                                                              xcb_atom_t property) const;
  bool HasProperty(xcb_window_t window, xcb_atom_t property) const;

  // The window manager's check window when an EWMH window manager runs, else 0.
  xcb_window_t WindowManagerCheck() const;
  // The root's size now (it changes when monitors come and go; the size in
  // the connection's setup data is the one at connection time).
  TRect RootArea() const;
  // The monitors RandR describes (1.5 and later: every monitor, set up by
  // outputs or by `xrandr --setmonitor`; before: the active outputs), in the
  // server's order; empty without RandR.
  std::vector<TMonitor> Monitors() const;
  // The primary monitor's area: the monitor marked primary, else the one
  // whose top-left corner is (0, 0), else the whole root.
  TRect PrimaryMonitor() const;

 private:
  xcb_connection_t* conn_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  Atoms atoms_{};
  bool randr_ = false;     // 1.3 or later: outputs and the primary output
  bool monitors_ = false;  // 1.5 or later: monitors
  std::vector<TMonitor> QueryMonitors(bool withNames) const;
  std::vector<TMonitor> OutputMonitors() const;
};

}  // namespace snaplark::x11
