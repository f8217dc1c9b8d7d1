/*
 * Opens one X connection, interns the atoms and probes RandR up front, then answers questions
 * about properties, the window manager and monitors over it. The queries are blocking round trips
 * that keep no result, so each call sees the server's present state. A failed reply turns into an
 * empty, zero or fallback value rather than an exception. A vanished window and a lost connection
 * therefore look alike until ThrowIfLost tells them apart. The version flags set at construction
 * decide which RandR requests the monitor queries may send.
 */
#include "platform/x11/XcbConnection.h"

#include <xcb/randr.h>

#include <cstring>

#include "imaging/Exceptions.h"
#include "platform/DisplayLost.h"

namespace snaplark::x11 {

namespace {

// Used for error text only; an unset and an empty variable read the same.
std::string DisplayName() {
  const char* name = std::getenv("DISPLAY");
  return name != nullptr && *name != '\0' ? name : "(DISPLAY is not set)";
}

}  // namespace

// A throwing constructor never reaches the destructor, so each failure after xcb_connect has to
// disconnect by itself.
XcbConnection::XcbConnection() {
  int screenNumber = 0;
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') throw Exception("Cannot open display " + DisplayName());
  conn_ = xcb_connect(name, &screenNumber);
  // xcb_connect reports failure through an error state on a non-null object, which still has to be
  // released with xcb_disconnect.
  if (conn_ == nullptr || xcb_connection_has_error(conn_) != 0) {
    if (conn_ != nullptr) xcb_disconnect(conn_);
    conn_ = nullptr;
    throw Exception("Cannot open display " + DisplayName());
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
  // For a display such as ":0.1" the screen number is 1, so the iterator steps once. A number past
  // the last screen runs rem down to 0, which the next check catches.
  for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
  if (it.rem == 0 || it.data == nullptr) {
    xcb_disconnect(conn_);
    conn_ = nullptr;
    throw Exception("Cannot open display " + DisplayName());
  }
  // Points into setup data owned by the connection, so it is valid only until xcb_disconnect.
  screen_ = it.data;

  // The order must match the fields of Atoms, because the values are copied over the struct as raw
  // memory. The static_assert compares only the sizes: two swapped names would still compile and
  // give wrong atoms.
  static const char* const kNames[] = {
      "_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST",     "_NET_CLIENT_LIST_STACKING",
      "_NET_WM_NAME",             "UTF8_STRING",          "WM_STATE",
      "_NET_FRAME_EXTENTS",       "_NET_MOVERESIZE_WINDOW", "_NET_WM_STATE",
      "_NET_WM_STATE_ABOVE",      "_NET_RESTACK_WINDOW",  "_NET_ACTIVE_WINDOW",
      "_NET_WM_PID",              "_NET_WM_USER_TIME",    "COMPOUND_TEXT"};
  constexpr std::size_t kCount = sizeof kNames / sizeof kNames[0];
  static_assert(kCount * sizeof(xcb_atom_t) == sizeof(Atoms));
  xcb_intern_atom_cookie_t cookies[kCount];
  // All requests go out before the first reply is awaited, so the 15 names cost about one round
  // trip instead of 15.
  for (std::size_t i = 0; i < kCount; ++i) {
    cookies[i] = xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(std::strlen(kNames[i])),
                                 kNames[i]);
  }
  xcb_atom_t values[kCount] = {};
  for (std::size_t i = 0; i < kCount; ++i) {
    auto reply = SNAPLARK_XCB_REPLY(conn_, xcb_intern_atom, cookies[i]);
    values[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
  std::memcpy(&atoms_, values, sizeof atoms_);

  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn_, &xcb_randr_id);
  if (ext != nullptr && ext->present != 0) {
    auto version = SNAPLARK_XCB_REPLY(conn_, xcb_randr_query_version,
                                      xcb_randr_query_version(conn_, 1, 5));
    // Version 1.4 sets randr_ but not monitors_, 1.2 sets neither, and 2.0 sets both whatever its
    // minor number. A failed version query leaves both false.
    randr_ = version && (version->major_version > 1 || version->minor_version >= 3);
    monitors_ = version && (version->major_version > 1 || version->minor_version >= 5);
  }
}

XcbConnection::~XcbConnection() {
  if (conn_ != nullptr) xcb_disconnect(conn_);
}

void XcbConnection::Sync() const {
  // The focus itself is of no interest. The server handles a connection's requests in order, so
  // once this reply arrives the earlier ones have been processed.
  Reply<xcb_get_input_focus_reply_t>(
      xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
}

std::vector<std::uint32_t> XcbConnection::Property32(xcb_window_t window, xcb_atom_t property,
                                                     xcb_atom_t type) const {
  // The length counts 4-byte units, so at most 65536 items are read and a longer list is cut
  // there.
  auto reply = SNAPLARK_XCB_REPLY(conn_, xcb_get_property,
                                  xcb_get_property(conn_, 0, window, property, type, 0, 1 << 16));
  // An absent property, another type or format, and an X error all give the same empty vector.
  if (!reply || reply->format != 32 || reply->type != type) return {};
  const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
  return std::vector<std::uint32_t>(data, data + count);
}

std::optional<std::pair<std::string, xcb_atom_t>> XcbConnection::Property8(
    xcb_window_t window, xcb_atom_t property) const {
  // Here too the limit is in 4-byte units: 1 << 14 of them is 65536 bytes, and longer text is cut
  // at that byte.
  auto reply = SNAPLARK_XCB_REPLY(
      conn_, xcb_get_property,
      xcb_get_property(conn_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 14));
  if (!reply || reply->format != 8 || reply->type == XCB_ATOM_NONE) return std::nullopt;
  const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
  const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
  return std::make_pair(std::string(data, length), reply->type);
}

bool XcbConnection::HasProperty(xcb_window_t window, xcb_atom_t property) const {
  // A length of 0 fetches the type without any data; type None means the property is absent.
  auto reply = SNAPLARK_XCB_REPLY(
      conn_, xcb_get_property,
      xcb_get_property(conn_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
  return reply && reply->type != XCB_ATOM_NONE;
}

xcb_window_t XcbConnection::WindowManagerCheck() const {
  const auto check = Property32(Root(), atoms_.netSupportingWmCheck, XCB_ATOM_WINDOW);
  if (check.size() != 1 || check[0] == 0) return 0;
  // A stale property names a window that no longer names itself.
  const auto self = Property32(check[0], atoms_.netSupportingWmCheck, XCB_ATOM_WINDOW);
  return self.size() == 1 && self[0] == check[0] ? check[0] : 0;
}

TRect XcbConnection::RootArea() const {
  auto geometry = SNAPLARK_XCB_REPLY(conn_, xcb_get_geometry, xcb_get_geometry(conn_, Root()));
  // The size from connection time is the fallback when the query fails.
  if (!geometry) return TRect{0, 0, screen_->width_in_pixels, screen_->height_in_pixels};
  return TRect{0, 0, geometry->width, geometry->height};
}

std::vector<TMonitor> XcbConnection::OutputMonitors() const {
  std::vector<TMonitor> monitors;
  auto resources = SNAPLARK_XCB_REPLY(conn_, xcb_randr_get_screen_resources_current,
                                      xcb_randr_get_screen_resources_current(conn_, Root()));
  if (!resources) return monitors;
  auto primary = SNAPLARK_XCB_REPLY(conn_, xcb_randr_get_output_primary,
                                    xcb_randr_get_output_primary(conn_, Root()));
  const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
  const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
  for (int i = 0; i < count; ++i) {
    auto output = SNAPLARK_XCB_REPLY(
        conn_, xcb_randr_get_output_info,
        xcb_randr_get_output_info(conn_, outputs[i], resources->config_timestamp));
    // An output without a CRTC shows nothing, so it is no monitor.
    if (!output || output->crtc == XCB_NONE) continue;
    auto crtc = SNAPLARK_XCB_REPLY(
        conn_, xcb_randr_get_crtc_info,
        xcb_randr_get_crtc_info(conn_, output->crtc, resources->config_timestamp));
    if (!crtc || crtc->width == 0 || crtc->height == 0) continue;
    const auto* name = reinterpret_cast<const char*>(xcb_randr_get_output_info_name(output.get()));
    // The name is not NUL-terminated, so its length must be passed. If the primary query failed,
    // no monitor is marked primary.
    monitors.push_back(TMonitor{
        std::string(name, static_cast<std::size_t>(xcb_randr_get_output_info_name_length(output.get()))),
        RectFromSize(crtc->x, crtc->y, crtc->width, crtc->height),
        primary && primary->output == outputs[i]});
  }
  return monitors;
}

std::vector<TMonitor> XcbConnection::Monitors() const { return QueryMonitors(true); }

std::vector<TMonitor> XcbConnection::QueryMonitors(bool withNames) const {
  if (!monitors_) return randr_ ? OutputMonitors() : std::vector<TMonitor>{};
  std::vector<TMonitor> monitors;
  auto reply = SNAPLARK_XCB_REPLY(conn_, xcb_randr_get_monitors,
                                  xcb_randr_get_monitors(conn_, Root(), 1));
  if (!reply) return monitors;
  std::vector<xcb_get_atom_name_cookie_t> names;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
       xcb_randr_monitor_info_next(&it)) {
    const xcb_randr_monitor_info_t& info = *it.data;
    // Skipping before both push_backs keeps names[i] and monitors[i] about the same monitor.
    if (info.width == 0 || info.height == 0) continue;
    monitors.push_back(TMonitor{std::string(), RectFromSize(info.x, info.y, info.width, info.height),
                                info.primary != 0});
    // The names are asked for all at once: one round trip, not one a monitor.
    if (withNames) names.push_back(xcb_get_atom_name(conn_, info.name));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto name = SNAPLARK_XCB_REPLY(conn_, xcb_get_atom_name, names[i]);
    // A monitor whose name cannot be fetched stays in the list with an empty name.
    if (name)
      monitors[i].Name.assign(xcb_get_atom_name_name(name.get()),
                              static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
  }
  return monitors;
}

TRect XcbConnection::PrimaryMonitor() const {
  // An empty list, as without RandR, leads to the whole root.
  const std::vector<TMonitor> monitors = QueryMonitors(false);  // names are not needed here
  if (const TMonitor* primary = PrimaryOf(monitors)) return primary->Rect;
  return RootArea();
}

void XcbConnection::ThrowIfLost() const {
  // Replies are fetched without error details, so the connection's own state is what separates a
  // lost display from a failed request.
  if (Broken()) throw EDisplayLost();
}

}  // namespace snaplark::x11
