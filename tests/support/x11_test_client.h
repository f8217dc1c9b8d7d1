#pragma once
// The X11 test client: real windows on demand for Snaplark's tests. Plain Xlib.
#include <X11/Xlib.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace snaplark::testclient {

// key=value words of a command; a `title=` word takes the rest of the line.
struct Options {
  std::map<std::string, std::string> values;
  std::optional<std::string> title;

  bool Has(const std::string& key) const { return values.count(key) != 0; }
  long Number(const std::string& key, long fallback) const;
  std::string Text(const std::string& key, const std::string& fallback) const;
};

Options ParseOptions(const std::string& text);
unsigned long ParseWindow(const std::string& text);

struct Atoms {
  Atom utf8String, netWmName, netWmPid, wmProtocols, wmDeleteWindow, netWmPing, wmState,
      netActiveWindow, netWmWindowType, netWmWindowTypeDialog, netSupportingWmCheck;
};

class Client {
 public:
  explicit Client(Display* display);

  // Runs one command line; returns the reply ("ok ..." or "err ...").
  std::string Execute(const std::string& line);
  // Handles every event already queued (unless hung).
  void DrainEvents();
  bool Hung() const { return hung_; }
  Display* Dpy() const { return display_; }

  // Creation and naming (x11_test_client_windows.cpp).
  std::string CreateTopLevel(const Options& o);
  std::string CreateChild(const Options& o, bool inputOnly);
  void SetTitle(Window window, const std::string& title, const std::string& style);

 private:
  void HandleEvent(XEvent& event);
  // Handles events until `done` accepts one or `timeoutMs` passes.
  bool WaitFor(const std::function<bool(const XEvent&)>& done, int timeoutMs);
  bool WaitForMapOrIconic(Window window, int timeoutMs);
  std::string GrabKey(const std::string& keysymName, bool grab);
  std::string Focus(Window window);
  std::string Geometry(Window window);
  long WmState(Window window);

  Display* display_;
  Window root_;
  Atoms atoms_{};
  bool hung_ = false;
};

// Set by the error handler: the last X error code, 0 for none.
extern int lastXError;

}  // namespace snaplark::testclient
