/*
 * Finds the accessible object under a point by climbing from the window there to one that names
 * its process, then handing the point and that id, or nullopt if none was found, to a locator
 * created on first use.
 */
#include "platform/x11/X11Accessibility.h"

#include "platform/atspi/AtspiObjectLocator.h"

namespace snaplark::x11 {

X11Accessibility::X11Accessibility(const XcbConnection& x, X11Windows& windows)
    : x_(x), windows_(windows) {}

X11Accessibility::~X11Accessibility() = default;

std::optional<std::uint32_t> X11Accessibility::ProcessOfWindowAt(TPoint point) {
  WindowId window = windows_.WindowFromPoint(point);
  // Climb to the first window that names its process (the client, normally).
  for (int depth = 0; window != kNoWindow && window != x_.Root() && depth < 32; ++depth) {
    const auto pid = x_.Property32(window, x_.Atom().netWmPid, XCB_ATOM_CARDINAL);
    // An id of 0 counts as missing, so the climb goes on to the parent.
    if (!pid.empty() && pid[0] != 0) return pid[0];
    xcb_connection_t* c = x_.Get();
    auto tree = SNAPLARK_XCB_REPLY(c, xcb_query_tree, xcb_query_tree(c, window));
    if (!tree) break;
    window = tree->parent;
  }
  return std::nullopt;
}

std::optional<TRect> X11Accessibility::ObjectRectAt(TPoint point) {
  if (!locator_) locator_ = std::make_unique<AtspiObjectLocator>();
  return locator_->ObjectRectAt(point, ProcessOfWindowAt(point));
}

}  // namespace snaplark::x11
