#pragma once
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace snaplark::x11 {

// Owns the CLIPBOARD selection of the X server of $DISPLAY and serves the
// items to whoever asks, as ICCCM describes: TARGETS, TIMESTAMP and each
// item's type; items larger than one request are sent piece by piece (INCR).
class SelectionServer {
 public:
  explicit SelectionServer(std::vector<ClipboardItem> items);
  ~SelectionServer();
  SelectionServer(const SelectionServer&) = delete;
  SelectionServer& operator=(const SelectionServer&) = delete;

  // Connects, makes an unmapped window and takes the selection with a server
  // timestamp. Empty when the selection is ours (the server confirms it),
  // otherwise the reason.
  std::string TakeSelection();
  // Answers requests until another program takes the selection (transfers
  // under way are finished first) or the display goes away.
  void Serve();

 private:
  // One item being sent piece by piece to one requestor's property.
  struct Transfer {
    xcb_window_t requestor;
    xcb_atom_t property;
    xcb_atom_t type;
    std::size_t item;
    std::size_t offset;
    std::chrono::steady_clock::time_point lastActivity;
  };

  xcb_atom_t Intern(const std::string& name) const;
  bool WaitForTimestamp();
  void Handle(const xcb_generic_event_t& event);
  void Answer(const xcb_selection_request_event_t& request);
  bool Provide(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target);
  void StartTransfer(xcb_window_t requestor, xcb_atom_t property, std::size_t item);
  void Continue(xcb_window_t window, xcb_atom_t property);
  void Drop(xcb_window_t requestor);
  void DropStalled();
  void WatchRequestor(xcb_window_t requestor, bool watch);

  std::vector<ClipboardItem> items_;
  std::vector<xcb_atom_t> itemAtoms_;
  std::vector<Transfer> transfers_;
  xcb_connection_t* conn_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_timestamp_t time_ = 0;
  std::size_t chunk_ = 0;
  bool lost_ = false;
  xcb_atom_t clipboard_ = 0, targets_ = 0, timestamp_ = 0, incr_ = 0;
};

}  // namespace snaplark::x11
