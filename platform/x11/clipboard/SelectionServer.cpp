#include "platform/x11/clipboard/SelectionServer.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace snaplark::x11 {

namespace {

using Clock = std::chrono::steady_clock;

// Pieces of at most this size; a requestor that takes none for this long is
// given up.
constexpr std::size_t kLargestPiece = 256 * 1024;
constexpr auto kStalledTransfer = std::chrono::seconds(30);
constexpr std::size_t kRequestOverhead = 64;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

// The event's type without the "sent by SendEvent" bit.
std::uint8_t TypeOf(const xcb_generic_event_t& event) {
  return static_cast<std::uint8_t>(event.response_type & 0x7f);
}

}  // namespace

SelectionServer::SelectionServer(std::vector<ClipboardItem> items) : items_(std::move(items)) {}

SelectionServer::~SelectionServer() {
  if (conn_ != nullptr) xcb_disconnect(conn_);
}

xcb_atom_t SelectionServer::Intern(const std::string& name) const {
  const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      conn_, xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::string SelectionServer::TakeSelection() {
  int screenNumber = 0;
  conn_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(conn_) != 0) {
    const char* display = std::getenv("DISPLAY");
    return std::string("Cannot open display ") + (display != nullptr ? display : "");
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(conn_));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return "the display has no screen";

  // One request is a header and the property's bytes; BIG-REQUESTS raises the
  // limit when the server has it.
  const std::size_t largestRequest = std::size_t{xcb_get_maximum_request_length(conn_)} * 4;
  chunk_ = std::min(kLargestPiece, largestRequest - kRequestOverhead);

  clipboard_ = Intern("CLIPBOARD");
  targets_ = Intern("TARGETS");
  timestamp_ = Intern("TIMESTAMP");
  incr_ = Intern("INCR");
  for (const ClipboardItem& item : items_) itemAtoms_.push_back(Intern(item.type));
  if (clipboard_ == XCB_ATOM_NONE || targets_ == XCB_ATOM_NONE || incr_ == XCB_ATOM_NONE ||
      std::find(itemAtoms_.begin(), itemAtoms_.end(), XCB_ATOM_NONE) != itemAtoms_.end()) {
    return "the display refused to name the clipboard's types";
  }

  // An unmapped window that no window manager sees; its property changes
  // tell the server's time.
  window_ = xcb_generate_id(conn_);
  const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(conn_, XCB_COPY_FROM_PARENT, window_, screens.data->root, -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                    XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  if (!WaitForTimestamp()) return "the display went away";

  xcb_set_selection_owner(conn_, window_, clipboard_, time_);
  const Owned<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(conn_, xcb_get_selection_owner(conn_, clipboard_), nullptr));
  if (!owner) return "the display went away";
  if (owner->owner != window_) return "the display did not give the clipboard to Snaplark";
  return {};
}

// Ownership must carry the time of an event, not CurrentTime (ICCCM): the
// PropertyNotify of a change to our own window gives it.
bool SelectionServer::WaitForTimestamp() {
  static constexpr char kName[] = "Snaplark clipboard";
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      sizeof kName - 1, kName);
  xcb_flush(conn_);
  while (true) {
    const Owned<xcb_generic_event_t> event(xcb_wait_for_event(conn_));
    if (!event) return false;
    if (TypeOf(*event) != XCB_PROPERTY_NOTIFY) continue;
    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
    if (notify.window == window_) {
      time_ = notify.time;
      return true;
    }
  }
}

void SelectionServer::Serve() {
  const int descriptor = xcb_get_file_descriptor(conn_);
  while (!(lost_ && transfers_.empty())) {
    xcb_flush(conn_);
    pollfd waiting{descriptor, POLLIN, 0};
    if (poll(&waiting, 1, 1000) < 0 && errno != EINTR) return;
    while (true) {
      const Owned<xcb_generic_event_t> event(xcb_poll_for_event(conn_));
      if (!event) break;
      Handle(*event);
    }
    if (xcb_connection_has_error(conn_) != 0) return;
    DropStalled();
  }
  xcb_flush(conn_);
}

void SelectionServer::Handle(const xcb_generic_event_t& event) {
  switch (TypeOf(event)) {
    case 0: {  // an error: a requestor window that vanished fails our requests to it
      const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
      if (error.error_code == XCB_WINDOW) Drop(error.resource_id);
      break;
    }
    case XCB_SELECTION_REQUEST:
      Answer(reinterpret_cast<const xcb_selection_request_event_t&>(event));
      break;
    case XCB_SELECTION_CLEAR: {
      const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
      if (clear.selection == clipboard_ && clear.owner == window_) lost_ = true;
      break;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
      if (notify.state == XCB_PROPERTY_DELETE) Continue(notify.window, notify.atom);
      break;
    }
    case XCB_DESTROY_NOTIFY:
      Drop(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
      break;
    default:
      break;
  }
}

// ICCCM: the answer goes to the named property, or to the target's name when
// an old client names none; a refusal is a SelectionNotify with property None.
void SelectionServer::Answer(const xcb_selection_request_event_t& request) {
  const xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
  // A request older than our ownership is refused; server time wraps after
  // 49 days, so "older" is judged on the difference.
  const bool current =
      request.time == XCB_CURRENT_TIME || static_cast<std::int32_t>(request.time - time_) >= 0;
  const bool served = request.owner == window_ && request.selection == clipboard_ && !lost_ && current &&
                      Provide(request.requestor, property, request.target);
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request.time;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.property = served ? property : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  xcb_send_event(conn_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
}

bool SelectionServer::Provide(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target) {
  if (target == targets_) {
    std::vector<xcb_atom_t> atoms = {targets_, timestamp_};
    atoms.insert(atoms.end(), itemAtoms_.begin(), itemAtoms_.end());
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
    return true;
  }
  if (target == timestamp_) {
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER, 32, 1, &time_);
    return true;
  }
  const auto found = std::find(itemAtoms_.begin(), itemAtoms_.end(), target);
  if (found == itemAtoms_.end()) return false;
  const auto item = static_cast<std::size_t>(found - itemAtoms_.begin());
  const std::vector<std::uint8_t>& bytes = items_[item].bytes;
  if (bytes.size() <= chunk_) {
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, requestor, property, target, 8,
                        static_cast<std::uint32_t>(bytes.size()), bytes.data());
  } else {
    StartTransfer(requestor, property, item);
  }
  return true;
}

// INCR: the property first holds the total size with type INCR; each time
// the requestor deletes the property, the next piece goes in; an empty piece
// ends it.
void SelectionServer::StartTransfer(xcb_window_t requestor, xcb_atom_t property, std::size_t item) {
  std::erase_if(transfers_, [&](const Transfer& t) { return t.requestor == requestor && t.property == property; });
  WatchRequestor(requestor, true);
  const std::size_t size = items_[item].bytes.size();
  const auto announced = static_cast<std::uint32_t>(std::min<std::size_t>(size, UINT32_MAX));
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, requestor, property, incr_, 32, 1, &announced);
  transfers_.push_back({requestor, property, itemAtoms_[item], item, 0, Clock::now()});
}

void SelectionServer::Continue(xcb_window_t window, xcb_atom_t property) {
  const auto transfer = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
    return t.requestor == window && t.property == property;
  });
  if (transfer == transfers_.end()) return;
  const std::vector<std::uint8_t>& bytes = items_[transfer->item].bytes;
  const std::size_t piece = std::min(chunk_, bytes.size() - transfer->offset);
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window, property, transfer->type, 8,
                      static_cast<std::uint32_t>(piece), bytes.data() + transfer->offset);
  transfer->offset += piece;
  transfer->lastActivity = Clock::now();
  if (piece == 0) {
    transfers_.erase(transfer);
    WatchRequestor(window, false);
  }
}

void SelectionServer::Drop(xcb_window_t requestor) {
  std::erase_if(transfers_, [&](const Transfer& t) { return t.requestor == requestor; });
}

void SelectionServer::DropStalled() {
  const auto now = Clock::now();
  std::vector<xcb_window_t> stalled;
  for (const Transfer& t : transfers_) {
    if (now - t.lastActivity > kStalledTransfer) stalled.push_back(t.requestor);
  }
  for (xcb_window_t requestor : stalled) {
    Drop(requestor);
    WatchRequestor(requestor, false);
  }
}

// Deletions of the requestor's properties drive a transfer; its destruction
// ends it. Other transfers to the same window keep the watch.
void SelectionServer::WatchRequestor(xcb_window_t requestor, bool watch) {
  if (requestor == window_) return;  // our own window keeps its own mask
  if (!watch && std::any_of(transfers_.begin(), transfers_.end(),
                            [&](const Transfer& t) { return t.requestor == requestor; })) {
    return;
  }
  const std::uint32_t mask =
      watch ? XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT;
  xcb_change_window_attributes(conn_, requestor, XCB_CW_EVENT_MASK, &mask);
}

}  // namespace snaplark::x11
