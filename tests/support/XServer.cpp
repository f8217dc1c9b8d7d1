/*
 * Starts a private Xvfb, points DISPLAY at it and, if asked, starts openbox on it. Xvfb picks the
 * display number and reports it through a pipe, so StartXvfb must finish before DISPLAY is set,
 * and DISPLAY must be set before openbox is launched, which inherits it. Each start-up step waits
 * for proof of readiness, not just for a running process, and puts the server's log into the
 * exception when that proof does not come.
 */
#include "tests/support/XServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef SNAPLARK_TEST_SUPPORT_DIR
#error "SNAPLARK_TEST_SUPPORT_DIR must name tests/support"
#endif

namespace snaplark::testing {

namespace {

using namespace std::chrono_literals;

// The process id keeps parallel test programs apart, and the clock count separates successive
// servers within one program.
std::string TempPath(const char* what) {
  return "/tmp/snaplark-" + std::string(what) + "-" + std::to_string(getpid()) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".log";
}

// The window the WM names in _NET_SUPPORTING_WM_CHECK on `window`, or 0.
Window SupportingWmCheck(Display* display, Window window) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window result = 0;
  // A length of 1 asks for a single 32-bit item, enough for one window id; a missing property
  // leaves count at 0 and the result at 0.
  if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && format == 32 && count == 1) {
    // Xlib returns format 32 data as an array of C longs, which are 8 bytes each on 64-bit Linux,
    // hence the cast to unsigned long and not to a 32-bit type.
    result = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data != nullptr) XFree(data);
  return result;
}

// True when the root carries the named property (of any type).
bool RootHasProperty(Display* display, const char* name) {
  const Atom atom = XInternAtom(display, name, False);
  int count = 0;
  Atom* atoms = XListProperties(display, DefaultRootWindow(display), &count);
  bool found = false;
  for (int i = 0; i < count; ++i) found = found || atoms[i] == atom;
  if (atoms != nullptr) XFree(atoms);
  return found;
}

// Xlib's default handler ends the process on a protocol error. While openbox starts, a check
// window may vanish between reading its id and querying it, and that must only count as not ready
// yet.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

XServer::XServer(const XServerOptions& options) : options_(options) {
  // Stays without a value when DISPLAY was unset, so the destructor can tell unset from empty.
  if (const char* d = std::getenv("DISPLAY")) previousDisplay_ = d;
  StartXvfb();
  setenv("DISPLAY", display_.c_str(), 1);
  if (options_.windowManager) {
    try {
      StartOpenbox();
    } catch (...) {
      wm_.reset();
      xvfb_.reset();
      throw;
    }
  }
}

XServer::~XServer() {
  // The window manager goes first, while the display it is connected to still exists.
  wm_.reset();
  xvfb_.reset();
  if (previousDisplay_) {
    setenv("DISPLAY", previousDisplay_->c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
  unlink(xvfbLog_.c_str());
  if (!wmLog_.empty()) unlink(wmLog_.c_str());
}

void XServer::StartXvfb() {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + strerror(errno));
  xvfbLog_ = TempPath("xvfb");
  const std::string screen =
      std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24";
  Subprocess::Options o;
  o.stderrPath = xvfbLog_;
  // Xvfb gets the write end as descriptor 3, the number that -displayfd names below.
  o.passAsFd3 = fds[1];
  xvfb_ = std::make_unique<Subprocess>(
      std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten",
                               "tcp", "-noreset", "+extension", "RANDR"},
      o);
  // With our copy of the write end closed, an Xvfb that dies early gives end of file at once, and
  // ReadLine need not wait out its 20 seconds.
  close(fds[1]);
  std::string buffer, line;
  const bool ok = ReadLine(fds[0], buffer, line, 20s);
  close(fds[0]);
  if (!ok || line.empty()) {
    xvfb_.reset();
    throw std::runtime_error("Xvfb did not start: " + LogText(xvfbLog_));
  }
  // Xvfb writes the bare number, so a line of "5" becomes ":5".
  display_ = ":" + line;
  // A display number just given up by a server still shutting down may send
  // the first connections to that one: wait until this server answers.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    if (Display* probe = XOpenDisplay(display_.c_str())) {
      XCloseDisplay(probe);
      return;
    }
    // A dead Xvfb ends the loop early instead of using up the 10 seconds.
    if (std::chrono::steady_clock::now() > deadline || !xvfb_->Running()) {
      xvfb_.reset();
      throw std::runtime_error("Xvfb does not answer on " + display_ + ": " + LogText(xvfbLog_));
    }
    std::this_thread::sleep_for(50ms);
  }
}

void XServer::StartOpenbox() {
  wmLog_ = TempPath("openbox");
  Subprocess::Options o;
  o.stderrPath = wmLog_;
  wm_ = std::make_unique<Subprocess>(
      std::vector<std::string>{"openbox", "--sm-disable", "--config-file",
                               SNAPLARK_TEST_SUPPORT_DIR "/openbox-rc.xml"},
      o);

  // This connection is separate from openbox's and serves only to watch the properties it
  // publishes.
  Display* display = XOpenDisplay(display_.c_str());
  if (display == nullptr) throw std::runtime_error("Cannot open display " + display_);
  // The handler is global to the process, so the previous one is put back as soon as polling ends,
  // before any failure is raised.
  auto* previous = XSetErrorHandler(IgnoreErrors);
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  bool ready = false;
  while (!ready && std::chrono::steady_clock::now() < deadline && wm_->Running()) {
    const Window check = SupportingWmCheck(display, DefaultRootWindow(display));
    // The check window names itself once the WM has taken the screen; openbox
    // publishes _NET_CLIENT_LIST only at the end of its start-up, and a window
    // mapped before that may be left unmanaged.
    ready = check != 0 && SupportingWmCheck(display, check) == check &&
            RootHasProperty(display, "_NET_CLIENT_LIST");
    if (!ready) std::this_thread::sleep_for(10ms);
  }
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  if (!ready) throw std::runtime_error("openbox did not start: " + LogText(wmLog_));
}

std::string XServer::LogText(const std::string& path) const {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void XServerFixture::StartServer(const XServerOptions& options) {
  server_ = std::make_unique<XServer>(options);
}

void XServerFixture::StopServer() { server_.reset(); }

}  // namespace snaplark::testing
