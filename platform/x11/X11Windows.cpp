#include "platform/x11/X11Windows.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

#include "platform/x11/WindowGeometry.h"

namespace snaplark::x11 {

namespace {

constexpr long kIconicState = 3;
constexpr long kNormalState = 1;
constexpr std::uint32_t kSourcePager = 2;  // EWMH source indication: a pager/tool

std::int16_t Coordinate(std::int32_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, INT16_MIN, INT16_MAX));
}

struct Children {
  xcb_window_t parent = 0;
  std::vector<xcb_window_t> windows;  // bottom to top
};

std::optional<Children> QueryTree(xcb_connection_t* c, xcb_window_t window) {
  auto reply = SNAPLARK_XCB_REPLY(c, xcb_query_tree, xcb_query_tree(c, window));
  if (!reply) return std::nullopt;
  Children out;
  out.parent = reply->parent;
  const xcb_window_t* list = xcb_query_tree_children(reply.get());
  out.windows.assign(list, list + xcb_query_tree_children_length(reply.get()));
  return out;
}

}  // namespace

long X11Windows::WmState(WindowId window) const {
  const auto v = x_.Property32(window, x_.Atom().wmState, x_.Atom().wmState);
  return v.empty() ? -1 : static_cast<long>(v[0]);
}

bool X11Windows::Exists(WindowId window) const {
  if (window == kNoWindow) return false;
  xcb_connection_t* c = x_.Get();
  return static_cast<bool>(
      SNAPLARK_XCB_REPLY(c, xcb_get_window_attributes, xcb_get_window_attributes(c, window)));
}

WindowId X11Windows::ClientOf(WindowId window) const {
  if (window == kNoWindow || x_.HasProperty(window, x_.Atom().wmState)) return window;
  // A frame holds its client a level or two down; look breadth first.
  std::deque<std::pair<xcb_window_t, int>> queue{{window, 0}};
  while (!queue.empty()) {
    const auto [w, depth] = queue.front();
    queue.pop_front();
    if (depth > 0 && x_.HasProperty(w, x_.Atom().wmState)) return w;
    if (depth >= 3) continue;
    if (auto tree = QueryTree(x_.Get(), w)) {
      for (const auto child : tree->windows) queue.emplace_back(child, depth + 1);
    }
  }
  return window;
}

std::vector<WindowId> X11Windows::EnumWindows() {
  std::vector<WindowId> out;
  if (x_.WindowManagerCheck() != 0) {
    auto list = x_.Property32(x_.Root(), x_.Atom().netClientListStacking, XCB_ATOM_WINDOW);
    if (list.empty()) list = x_.Property32(x_.Root(), x_.Atom().netClientList, XCB_ATOM_WINDOW);
    out.assign(list.rbegin(), list.rend());  // the lists run bottom to top
  } else if (auto tree = QueryTree(x_.Get(), x_.Root())) {
    for (auto it = tree->windows.rbegin(); it != tree->windows.rend(); ++it) {
      out.push_back(ClientOf(*it));
    }
  }
  std::vector<WindowId> unique;
  for (const auto w : out) {
    if (w != kNoWindow && std::find(unique.begin(), unique.end(), w) == unique.end()) {
      unique.push_back(w);
    }
  }
  return unique;
}

bool X11Windows::IsWindowVisible(WindowId window) {
  if (window == kNoWindow) return false;
  xcb_connection_t* c = x_.Get();
  auto attributes =
      SNAPLARK_XCB_REPLY(c, xcb_get_window_attributes, xcb_get_window_attributes(c, window));
  if (!attributes || attributes->override_redirect != 0 ||
      attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY) {
    return false;
  }
  if (attributes->map_state == XCB_MAP_STATE_VIEWABLE) return true;
  return WmState(window) == kIconicState;  // minimised counts as visible
}

WindowId X11Windows::GetOwner(WindowId window) {
  if (window == kNoWindow) return kNoWindow;
  const auto owner = x_.Property32(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
  if (owner.empty() || owner[0] == 0 || owner[0] == window || owner[0] == x_.Root()) {
    return kNoWindow;
  }
  return Exists(owner[0]) ? owner[0] : kNoWindow;
}

WindowId X11Windows::GetParent(WindowId window) {
  if (window == kNoWindow || window == x_.Root()) return kNoWindow;
  const auto tree = QueryTree(x_.Get(), window);
  if (!tree) return kNoWindow;
  // A top-level window (a client, or anything placed straight on the root)
  // answers with its owner; a child window with its X parent.
  if (tree->parent == x_.Root() || x_.HasProperty(window, x_.Atom().wmState)) {
    return GetOwner(window);
  }
  return tree->parent;
}

std::optional<TRect> X11Windows::GetWindowRect(WindowId window) {
  std::optional<TRect> rect = OuterRect(x_, window);
  if (!rect) x_.ThrowIfLost();
  return rect;
}

std::optional<TPoint> X11Windows::ScreenToClient(WindowId window, TPoint point) {
  if (window == kNoWindow) return std::nullopt;
  xcb_connection_t* c = x_.Get();
  auto reply = SNAPLARK_XCB_REPLY(
      c, xcb_translate_coordinates,
      xcb_translate_coordinates(c, x_.Root(), window, Coordinate(point.X), Coordinate(point.Y)));
  if (!reply) return std::nullopt;
  return TPoint{reply->dst_x, reply->dst_y};
}

void X11Windows::SendRootMessage(WindowId window, xcb_atom_t type,
                                 const std::uint32_t (&data)[5]) const {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  std::copy(std::begin(data), std::end(data), event.data.data32);
  xcb_send_event(x_.Get(), 0, x_.Root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
}

void X11Windows::MapWithoutFocus(WindowId window, bool withWm) {
  xcb_connection_t* c = x_.Get();
  const long state = WmState(window);
  if (!withWm) {
    xcb_map_window(c, window);
    return;
  }
  const auto activeBefore = x_.Property32(x_.Root(), x_.Atom().netActiveWindow, XCB_ATOM_WINDOW);
  if (state != kIconicState) {
    // A user time of 0 asks the window manager not to focus a newly mapped window.
    const std::uint32_t zero = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, x_.Atom().netWmUserTime,
                        XCB_ATOM_CARDINAL, 32, 1, &zero);
  }
  xcb_map_window(c, window);
  // Wait (briefly) until the window manager has taken it, so the placement
  // that follows reaches a managed window.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
  while (WmState(window) != kNormalState && std::chrono::steady_clock::now() < deadline) {
    if (!Exists(window)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // De-iconifying makes some window managers focus the window; give the focus
  // back to the window that had it, so showing never activates.
  const auto activeAfter = x_.Property32(x_.Root(), x_.Atom().netActiveWindow, XCB_ATOM_WINDOW);
  if (!activeBefore.empty() && activeBefore[0] != 0 && activeBefore[0] != window &&
      !activeAfter.empty() && activeAfter[0] == window) {
    SendRootMessage(activeBefore[0], x_.Atom().netActiveWindow, {kSourcePager, 0, 0, 0, 0});
  }
}

bool X11Windows::SetWindowPos(WindowId window, std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height) {
  if (window == kNoWindow || window == x_.Root()) return false;
  // X11 holds positions in 16 signed bits and sizes in 16 unsigned bits of at
  // least 1: other values would arrive wrapped (100000 wide as 34464), so they
  // are refused.
  constexpr std::int32_t kMinPosition = -32768, kMaxPosition = 32767, kMaxSize = 65535;
  if (x < kMinPosition || x > kMaxPosition || y < kMinPosition || y > kMaxPosition ||
      width < 1 || width > kMaxSize || height < 1 || height > kMaxSize)
    return false;
  xcb_connection_t* c = x_.Get();
  auto attributes =
      SNAPLARK_XCB_REPLY(c, xcb_get_window_attributes, xcb_get_window_attributes(c, window));
  if (!attributes) return false;
  const bool withWm = x_.WindowManagerCheck() != 0 && attributes->override_redirect == 0;
  if (attributes->map_state == XCB_MAP_STATE_UNMAPPED) MapWithoutFocus(window, withWm);

  const auto area = ClientAreaOf(x_, window);
  if (!area) return false;
  const FrameExtents e = FrameExtentsOf(x_, window);
  const std::int32_t b = area->border;
  // In 64 bits: a very negative size must not overflow on its way to the minimum of 1.
  const auto clientSize = [](std::int64_t outer, std::int64_t frame) {
    return static_cast<std::int32_t>(std::max<std::int64_t>(1, outer - frame));
  };
  const std::int32_t clientWidth = clientSize(width, std::int64_t{e.left} + e.right + 2 * std::int64_t{b});
  const std::int32_t clientHeight = clientSize(height, std::int64_t{e.top} + e.bottom + 2 * std::int64_t{b});

  if (withWm) {
    const Atoms& a = x_.Atom();
    // Not topmost: drop "above" (action 0 = remove).
    SendRootMessage(window, a.netWmState, {0, a.netWmStateAbove, 0, kSourcePager, 0});
    // NorthWest gravity (1): x, y name the frame's outer corner; flags for all
    // four values (bits 8-11); source in bits 12-15.
    const std::uint32_t flags = 1u | (0xFu << 8) | (kSourcePager << 12);
    SendRootMessage(window, a.netMoveResizeWindow,
                    {flags, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                     static_cast<std::uint32_t>(clientWidth),
                     static_cast<std::uint32_t>(clientHeight)});
    // Raise above its siblings without activating (detail 0 = Above).
    SendRootMessage(window, a.netRestackWindow, {kSourcePager, 0, 0, 0, 0});
  } else {
    const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                    static_cast<std::uint32_t>(clientWidth),
                                    static_cast<std::uint32_t>(clientHeight),
                                    XCB_STACK_MODE_ABOVE};
    xcb_configure_window(c, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
  }
  // A round trip, not just a flush: the server has then taken the requests,
  // even when the caller (`snaplark place`) exits and closes the connection
  // right after.
  x_.Sync();
  return true;
}

bool X11Windows::SetForegroundWindow(WindowId window) {
  if (!Exists(window) || window == x_.Root()) return false;
  xcb_connection_t* c = x_.Get();
  if (x_.WindowManagerCheck() != 0) {
    SendRootMessage(window, x_.Atom().netActiveWindow, {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
    SendRootMessage(window, x_.Atom().netRestackWindow, {kSourcePager, 0, 0, 0, 0});
  } else {
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
  }
  x_.Flush();
  return true;
}

std::optional<TPoint> X11Windows::GetCursorPos() {
  xcb_connection_t* c = x_.Get();
  auto reply = SNAPLARK_XCB_REPLY(c, xcb_query_pointer, xcb_query_pointer(c, x_.Root()));
  if (!reply) return std::nullopt;
  return TPoint{reply->root_x, reply->root_y};
}

WindowId X11Windows::WindowFromPoint(TPoint point) {
  xcb_connection_t* c = x_.Get();
  const auto root = x_.Root();
  const TRect screen = x_.RootArea();
  if (point.X < screen.Left || point.Y < screen.Top || point.X >= screen.Right ||
      point.Y >= screen.Bottom) {
    return kNoWindow;
  }
  xcb_window_t current = root;
  std::int32_t px = point.X, py = point.Y;  // relative to `current`'s inside
  xcb_window_t topLevel = 0;
  for (;;) {
    const auto tree = QueryTree(c, current);
    if (!tree) break;
    const auto& kids = tree->windows;
    std::vector<xcb_get_window_attributes_cookie_t> attrCookies;
    std::vector<xcb_get_geometry_cookie_t> geoCookies;
    for (const auto w : kids) {
      attrCookies.push_back(xcb_get_window_attributes(c, w));
      geoCookies.push_back(xcb_get_geometry(c, w));
    }
    xcb_window_t hit = 0;
    std::int32_t hitX = 0, hitY = 0;
    // Collect every reply (topmost is last), keep the topmost that qualifies.
    for (std::size_t i = 0; i < kids.size(); ++i) {
      auto attr = SNAPLARK_XCB_REPLY(c, xcb_get_window_attributes, attrCookies[i]);
      auto geo = SNAPLARK_XCB_REPLY(c, xcb_get_geometry, geoCookies[i]);
      if (!attr || !geo || attr->map_state != XCB_MAP_STATE_VIEWABLE ||
          attr->_class == XCB_WINDOW_CLASS_INPUT_ONLY) {
        continue;
      }
      const std::int32_t outerW = geo->width + 2 * geo->border_width;
      const std::int32_t outerH = geo->height + 2 * geo->border_width;
      if (px < geo->x || py < geo->y || px >= geo->x + outerW || py >= geo->y + outerH) continue;
      if (kids[i] == own_) continue;
      if (current == root && own_ != kNoWindow && ClientOf(kids[i]) == own_) continue;
      hit = kids[i];
      hitX = px - geo->x - geo->border_width;
      hitY = py - geo->y - geo->border_width;
    }
    if (hit == 0) break;
    if (current == root) topLevel = hit;
    current = hit;
    px = hitX;
    py = hitY;
  }
  if (current == root) return kNoWindow;
  // A frame or decoration stands for its client; a window at or below the
  // client is a target itself.
  for (xcb_window_t w = current; w != 0 && w != root;) {
    if (x_.HasProperty(w, x_.Atom().wmState)) return current;
    const auto tree = QueryTree(c, w);
    if (!tree) break;
    w = tree->parent;
  }
  // Above any client: a frame or decoration of a managed window, or a window
  // nobody manages (no window manager, an override-redirect menu).
  const WindowId client = ClientOf(topLevel);
  return client != topLevel ? client : current;
}

}  // namespace snaplark::x11
