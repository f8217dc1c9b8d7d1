// Window creation and naming for the X11 test client.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/TestPattern.h"
#include "tests/support/x11_test_client.h"

namespace snaplark::testclient {

namespace {

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

// UTF-8 to ISO 8859-1 (what a STRING property holds); others become '?'.
std::string Latin1(const std::string& utf8) {
  // One character is decoded per turn. "é" is C3 A9: 3 shifted left by 6 is C0, and adding 29
  // gives E9. C5 81 gives 0x141, which is beyond Latin-1 and becomes '?'.
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      out += code < 0x100 ? static_cast<char>(code) : '?';
      i += 2;
    } else {
      // Longer sequences lie beyond Latin-1. The continuation bytes are skipped along with the
      // first byte, so the three bytes of "€" give one '?' and not three.
      out += '?';
      ++i;
      while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}

// Read as hex without needing a prefix. The number goes to the server as a raw pixel value, with
// no colormap lookup.
unsigned long Color(const Options& o, unsigned long fallback) {
  return o.Has("color") ? std::strtoul(o.Text("color", "").c_str(), nullptr, 16) : fallback;
}

// True only if both numbers were read. "10" alone sets the first one and returns false, so the
// caller leaves the hint's flag off and the stray value has no effect.
bool ParsePair(const std::string& text, int& a, int& b) {
  return std::sscanf(text.c_str(), "%dx%d", &a, &b) == 2;
}

// A pixmap holding the known test picture, w x h.
Pixmap PatternPixmap(Display* display, Window window, unsigned w, unsigned h) {
  // A background pixmap must have the same depth as its window, or the server answers BadMatch.
  // The caller owns the returned pixmap and has to free it.
  const int depth = DefaultDepth(display, DefaultScreen(display));
  Pixmap pixmap = XCreatePixmap(display, window, w, h, static_cast<unsigned>(depth));
  // Must come from malloc, because XDestroyImage releases it with free. Widening w first keeps the
  // product out of 32-bit arithmetic; 300 x 200 pixels take 240000 bytes.
  auto* data = static_cast<char*>(std::malloc(std::size_t{w} * h * 4));
  XImage* image = XCreateImage(display, DefaultVisual(display, DefaultScreen(display)),
                               static_cast<unsigned>(depth), ZPixmap, 0, data, w, h, 32, 0);
  for (unsigned y = 0; y < h; ++y) {
    for (unsigned x = 0; x < w; ++x) {
      XPutPixel(image, static_cast<int>(x), static_cast<int>(y),
                testing::PatternPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
    }
  }
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  // Copies the image to the server, after which the local copy is no longer needed.
  XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, w, h);
  XFreeGC(display, gc);
  XDestroyImage(image);  // frees data
  return pixmap;
}

}  // namespace

// Writes the UTF-8 _NET_WM_NAME, the Latin-1 WM_NAME, or both, so a test can check which of them a
// reader prefers. Any other style changes neither.
void Client::SetTitle(Window window, const std::string& title, const std::string& style) {
  if (style == "both" || style == "net") {
    XChangeProperty(display_, window, atoms_.netWmName, atoms_.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
  }
  if (style == "both" || style == "wm") {
    const std::string latin1 = Latin1(title);
    XChangeProperty(display_, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()),
                    static_cast<int>(latin1.size()));
  }
}

// Sets up all properties before mapping, because a window manager reads them when it handles the
// map request; set later, the starting state, gravity or owner could be missed.
std::string Client::CreateTopLevel(const Options& o) {
  const int x = static_cast<int>(o.Number("x", 100));
  const int y = static_cast<int>(o.Number("y", 100));
  const auto w = static_cast<unsigned>(o.Number("w", 300));
  const auto h = static_cast<unsigned>(o.Number("h", 200));
  const auto border = static_cast<unsigned>(o.Number("border", 0));

  XSetWindowAttributes a{};
  unsigned long mask = CWBackPixel | CWEventMask | CWBorderPixel;
  a.background_pixel = Color(o, 0x808080);
  a.border_pixel = 0x000000;
  // WaitForMapOrIconic depends on the first two masks, and the "event key" lines on KeyPressMask.
  a.event_mask = StructureNotifyMask | PropertyChangeMask | KeyPressMask | FocusChangeMask;
  if (o.Number("override", 0) != 0) {
    a.override_redirect = True;
    mask |= CWOverrideRedirect;
  }
  const Window window =
      XCreateWindow(display_, root_, x, y, w, h, border, CopyFromParent, InputOutput,
                    CopyFromParent, mask, &a);
  if (o.Number("pattern", 0) != 0) {
    // As a background the picture is painted by the server itself. No Expose handling is needed,
    // and it appears even while the client is hung.
    const Pixmap pixmap = PatternPixmap(display_, window, w, h);
    XSetWindowBackgroundPixmap(display_, window, pixmap);
    // The server keeps the pixmap alive as long as the window uses it, so our reference can go at
    // once.
    XFreePixmap(display_, pixmap);
  }
  if (o.title) SetTitle(window, *o.title, o.Text("name", "both"));

  XSizeHints* size = XAllocSizeHints();
  // The US flags claim that the user chose the place and size, which window managers tend to
  // respect more than a program's own wish.
  size->flags = USPosition | USSize | PPosition | PSize;
  size->x = x;
  size->y = y;
  size->width = static_cast<int>(w);
  size->height = static_cast<int>(h);
  if (o.Text("gravity", "") == "static") {
    size->flags |= PWinGravity;
    // With static gravity the given position is that of the client area itself, not of the frame
    // around it.
    size->win_gravity = StaticGravity;
  }
  if (ParsePair(o.Text("inc", ""), size->width_inc, size->height_inc)) size->flags |= PResizeInc;
  if (ParsePair(o.Text("base", ""), size->base_width, size->base_height)) size->flags |= PBaseSize;
  XSetWMNormalHints(display_, window, size);
  XFree(size);

  const std::string state = o.Text("state", "normal");
  XWMHints* hints = XAllocWMHints();
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = state == "iconic" ? IconicState : NormalState;
  XSetWMHints(display_, window, hints);
  XFree(hints);

  // Announcing WM_DELETE_WINDOW lets a window manager ask for a close; without it, it may cut the
  // connection, which would take down all windows of this client.
  Atom protocols[] = {atoms_.wmDeleteWindow, atoms_.netWmPing};
  XSetWMProtocols(display_, window, protocols, 2);
  XClassHint* cls = XAllocClassHint();
  cls->res_name = const_cast<char*>("x11_test_client");
  cls->res_class = const_cast<char*>("X11TestClient");
  XSetClassHint(display_, window, cls);
  XFree(cls);

  if (o.Text("pid", "") != "none") {
    // Must be a long, since Xlib expects format 32 data as an array of long whatever its width.
    const long pid = o.Number("pid", static_cast<long>(getpid()));
    XChangeProperty(display_, window, atoms_.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // A process ID means something only on its own machine, so the host name goes with it. The
    // zeroed buffer and the length less one keep the name terminated even if it is cut.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    XChangeProperty(display_, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<unsigned char*>(host), static_cast<int>(std::strlen(host)));
  }
  if (o.Has("owner")) {
    XSetTransientForHint(display_, window, ParseWindow(o.Text("owner", "0")));
    XChangeProperty(display_, window, atoms_.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atoms_.netWmWindowTypeDialog), 1);
  }

  if (state != "unmapped") {
    XMapWindow(display_, window);
    // The window is not destroyed on this path, and the message carries its ID.
    if (!WaitForMapOrIconic(window, 5000)) return "err window " + Hex(window) + " not mapped";
  }
  XSync(display_, False);
  return "ok " + Hex(window);
}

std::string Client::CreateChild(const Options& o, bool inputOnly) {
  const Window parent = ParseWindow(o.Text("parent", "0"));
  if (parent == 0) return "err parent missing";
  const int x = static_cast<int>(o.Number("x", 10));
  const int y = static_cast<int>(o.Number("y", 10));
  const auto w = static_cast<unsigned>(o.Number("w", 50));
  const auto h = static_cast<unsigned>(o.Number("h", 50));
  XSetWindowAttributes a{};
  a.event_mask = StructureNotifyMask;
  lastXError = 0;
  // XCreateWindow picks the ID on the client side and returns it even if the server then refuses
  // the request, so failure shows only in lastXError after the XSync below.
  Window window;
  if (inputOnly) {
    // An InputOnly window must have depth 0 and border 0 and no background attribute; anything
    // else is a BadMatch.
    window = XCreateWindow(display_, parent, x, y, w, h, 0, 0, InputOnly, CopyFromParent,
                           CWEventMask, &a);
  } else {
    a.background_pixel = Color(o, 0x4060a0);
    window = XCreateWindow(display_, parent, x, y, w, h, 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWBackPixel | CWEventMask, &a);
    if (o.Number("pattern", 0) != 0) {
      const Pixmap pixmap = PatternPixmap(display_, window, w, h);
      XSetWindowBackgroundPixmap(display_, window, pixmap);
      XFreePixmap(display_, pixmap);
    }
  }
  XMapWindow(display_, window);
  XSync(display_, False);
  if (lastXError != 0) return "err cannot create child of " + Hex(parent);
  // XSync has left the MapNotify in the queue, and this takes it out. The reply does not depend on
  // the result.
  WaitForMapOrIconic(window, 5000);
  return "ok " + Hex(window);
}

}  // namespace snaplark::testclient
