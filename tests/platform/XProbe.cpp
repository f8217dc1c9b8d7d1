/*
 * Looks at windows through its own Xlib connection: reads properties from the root and from client
 * windows, walks the window tree and sends requests. The property readers go through Longs, whose
 * empty result stands for a missing property as well as a failed read. Calls that change something
 * end with XSync, so the server has processed them on return, but a window manager's reaction may
 * come later and has to be polled for.
 */
#include "tests/platform/XProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdexcept>

namespace snaplark::testing {

namespace {

// Xlib's default handler ends the process on a protocol error. With this one, asking about a
// window that is already destroyed shows up as a failed call instead.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

std::vector<unsigned long> Longs(Display* d, Window w, const char* name, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 4096, False, type, &actual, &format,
                         &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    // Xlib hands out format 32 items as longs, eight bytes each on 64-bit Linux, so they must not
    // be read as 32-bit integers.
    const auto* values = reinterpret_cast<unsigned long*>(data);
    out.assign(values, values + count);
  }
  // The buffer can be allocated even when the type or format does not match, so it is freed
  // outside the check.
  if (data != nullptr) XFree(data);
  return out;
}

}  // namespace

XProbe::XProbe() : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) throw std::runtime_error("XProbe: cannot open display");
  // The handler belongs to the whole process, not to this display, so it also covers other Xlib
  // connections.
  XSetErrorHandler(IgnoreErrors);
}

XProbe::~XProbe() { XCloseDisplay(display_); }

std::uint32_t XProbe::Root() { return static_cast<std::uint32_t>(DefaultRootWindow(display_)); }

std::uint32_t XProbe::ActiveWindow() {
  const auto v = Longs(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  return v.empty() ? 0 : static_cast<std::uint32_t>(v[0]);
}

std::vector<std::string> XProbe::NetWmState(std::uint32_t window) {
  std::vector<std::string> names;
  for (const auto atom : Longs(display_, window, "_NET_WM_STATE", XA_ATOM)) {
    char* name = XGetAtomName(display_, atom);
    if (name != nullptr) {
      names.emplace_back(name);
      XFree(name);
    }
  }
  return names;
}

void XProbe::MakeAbove(std::uint32_t window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display_, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 1;  // add
  e.xclient.data.l[1] = static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_ABOVE", False));
  e.xclient.data.l[3] = 2;
  // The request goes to the root with the substructure masks, because that is where a window
  // manager listens for it.
  XSendEvent(display_, DefaultRootWindow(display_), False,
             SubstructureNotifyMask | SubstructureRedirectMask, &e);
  XSync(display_, False);
}

std::vector<std::uint32_t> XProbe::Stacking() {
  std::vector<std::uint32_t> out;
  for (const auto w : Longs(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) {
    out.push_back(static_cast<std::uint32_t>(w));
  }
  return out;
}

// Climbs parent by parent until the next one is the root. The root itself has no parent, so the
// second query fails and the answer is nullopt.
std::optional<TRect> XProbe::TopLevelRect(std::uint32_t window) {
  Window w = window;
  for (;;) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, w, &root, &parent, &children, &count)) return std::nullopt;
    if (children != nullptr) XFree(children);
    if (parent == root) break;
    w = parent;
  }
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display_, w, &a)) return std::nullopt;
  // X reports the size without the border: width 100 with border 2 covers 104.
  return RectFromSize(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width);
}

std::optional<TRect> XProbe::ClientRect(std::uint32_t window) {
  XWindowAttributes a{};
  Window child = 0;
  int x = 0, y = 0;
  if (!XGetWindowAttributes(display_, window, &a) ||
      !XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child)) {
    return std::nullopt;
  }
  return RectFromSize(x, y, a.width, a.height);
}

long XProbe::WmState(std::uint32_t window) {
  // The property's type is the same atom as its name. A missing property gives -1, which stays
  // distinct from the state 0.
  const Atom state = XInternAtom(display_, "WM_STATE", False);
  const auto v = Longs(display_, window, "WM_STATE", state);
  return v.empty() ? -1 : static_cast<long>(v[0]);
}

void XProbe::MovePointer(int x, int y) {
  XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
  XSync(display_, False);
}

void XProbe::SetNetWmName(std::uint32_t window, const std::string& title) {
  XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False),
                  XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  XSync(display_, False);
}

}  // namespace snaplark::testing
