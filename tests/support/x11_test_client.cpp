// x11_test_client: puts up real X windows for Snaplark's tests.
//
// Commands come from the command line (one per argument) and then from stdin
// (one per line). Each gets one reply line: "ok [result]" or "err <reason>".
// Things that happen to the windows are reported as "event ..." lines.
//
//   window [x= y= w= h= border= color=RRGGBB pattern=1 state=normal|iconic|unmapped
//           owner=ID gravity=static inc=WxH base=WxH override=1 pid=N|none
//           name=both|net|wm] [title=TEXT TO END OF LINE]   -> ok 0xID
//   child parent=ID [x= y= w= h= color= pattern=1]          -> ok 0xID
//   inputonly parent=ID [x= y= w= h=]                       -> ok 0xID
//   map ID | unmap ID | iconify ID | destroy ID | raise ID
//   move ID X Y W H       (a ConfigureRequest, as any program makes)
//   title ID [name=both|net|wm] title=TEXT
//   focus ID              (_NET_ACTIVE_WINDOW with a WM, else SetInputFocus)
//   geometry ID           -> ok X Y W H (the client area on the root)
//   grabkey KEYSYM | ungrabkey KEYSYM   (on the root, no modifiers)
//   hang | resume         (stop / start reading X events: a frozen program)
//   sync                  (every event so far handled)
//   pid                   -> ok PID
//   quit
//
// Events: "event key 0xWINDOW KEYSYM" for key presses on our windows,
// "event grabbed KEYSYM" for presses of a key grabbed with grabkey.
#include "tests/support/x11_test_client.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace snaplark::testclient {

// Xlib reports errors asynchronously, so this is valid for a given request only after an XSync.
// Code that reads it zeroes it first, issues its requests, syncs, then looks.
int lastXError = 0;

namespace {

// Replaces Xlib's default handler, which prints the error and exits the process. With it a bad
// window ID in a command costs one "err" reply and not all the windows.
int RecordError(Display*, XErrorEvent* error) {
  lastXError = error->error_code;
  return 0;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// The 0x prefix lets a test send a printed ID straight back, since ParseWindow detects the base
// from the prefix.
std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

// Uses the steady clock so that a change of the system time cannot stretch or cut short the
// deadlines in WaitFor and Focus.
long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Flushes after each line because stdout is block-buffered when it is a pipe, and a test waiting
// for the reply would otherwise stall.
void Print(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

long Options::Number(const std::string& key, long fallback) const {
  const auto it = values.find(key);
  // Base 0 accepts decimal, 0x hex and octal, so "010" reads as 8. The fallback covers only a
  // missing key; text that is not a number gives 0.
  return it == values.end() ? fallback : std::strtol(it->second.c_str(), nullptr, 0);
}

std::string Options::Text(const std::string& key, const std::string& fallback) const {
  const auto it = values.find(key);
  return it == values.end() ? fallback : it->second;
}

// Splits at spaces, and at the first '=' within a word; a repeated key keeps its last value. "x=5
// pattern=1 title=a b" gives x as "5", pattern as "1" and the title "a b".
Options ParseOptions(const std::string& text) {
  Options o;
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size()) break;
    // The title must come last, because everything after "title=" belongs to it, spaces and
    // further key=value words included.
    if (text.compare(pos, 6, "title=") == 0) {
      o.title = text.substr(pos + 6);
      break;
    }
    // For the last word find returns npos, and the minimum brings that back to the end of the
    // text.
    const std::size_t end = std::min(text.find(' ', pos), text.size());
    const std::string word = text.substr(pos, end - pos);
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos) {
      // A bare word is kept as a key, so Has sees it, while Number reads it as 0.
      o.values[word] = "";
    } else {
      o.values[word.substr(0, eq)] = word.substr(eq + 1);
    }
    pos = end;
  }
  return o;
}

// Gives 0 when the text does not start with a number, which the callers treat as a missing ID.
unsigned long ParseWindow(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 0); }

Client::Client(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
  // False asks the server to create a name it does not know yet, so the atoms exist even without a
  // window manager.
  auto atom = [&](const char* name) { return XInternAtom(display_, name, False); };
  // The values are matched to fields by position, so this list must keep the order in which Atoms
  // declares its members.
  atoms_ = Atoms{atom("UTF8_STRING"),
                 atom("_NET_WM_NAME"),
                 atom("_NET_WM_PID"),
                 atom("WM_PROTOCOLS"),
                 atom("WM_DELETE_WINDOW"),
                 atom("_NET_WM_PING"),
                 atom("WM_STATE"),
                 atom("_NET_ACTIVE_WINDOW"),
                 atom("_NET_WM_WINDOW_TYPE"),
                 atom("_NET_WM_WINDOW_TYPE_DIALOG"),
                 atom("_NET_SUPPORTING_WM_CHECK")};
}

void Client::HandleEvent(XEvent& event) {
  if (event.type == KeyPress) {
    // Index 0 is the unshifted symbol of the key, so Shift+a is still reported as "a".
    const KeySym sym = XLookupKeysym(&event.xkey, 0);
    const char* name = XKeysymToString(sym);
    const std::string symName = name != nullptr ? name : "NoSymbol";
    // No events are selected on the root window, so a key press that names it comes from a key
    // grab made by GrabKey.
    if (event.xkey.window == root_) {
      Print("event grabbed " + symName);
    } else {
      Print("event key " + Hex(event.xkey.window) + " " + symName);
    }
  } else if (event.type == ClientMessage && event.xclient.message_type == atoms_.wmProtocols &&
             static_cast<Atom>(event.xclient.data.l[0]) == atoms_.netWmPing) {
    // A window manager tests whether a program is alive with _NET_WM_PING. The answer is the same
    // message sent to the root window with its window field set to the root; the timestamp and the
    // pinged window stay in the data as received.
    XEvent reply = event;
    reply.xclient.window = root_;
    XSendEvent(display_, root_, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
    // Sends the answer now, as it could otherwise sit in Xlib's output buffer until the next
    // request and arrive too late.
    XFlush(display_);
  }
}

void Client::DrainEvents() {
  // Events stay queued while hung, pings among them, and are handled by the drain that "resume"
  // makes.
  if (hung_) return;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    HandleEvent(event);
  }
}

// Each event goes through HandleEvent before the test, so pings are answered and key presses
// reported while a command waits. Events behind the accepted one stay queued for the next drain.
bool Client::WaitFor(const std::function<bool(const XEvent&)>& done, int timeoutMs) {
  const long deadline = NowMs() + timeoutMs;
  XFlush(display_);
  for (;;) {
    // Xlib may already have read events into its own queue, where poll cannot see them, so the
    // queue is emptied before each sleep.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      HandleEvent(event);
      if (done(event)) return true;
    }
    // Only the rest of the time is slept: with a 5000 ms timeout and 1200 ms gone, poll gets 3800.
    // Its result is not needed, since the loop checks the queue and the clock again.
    const long left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(display_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}

// Reads the state the window manager keeps in WM_STATE, or -1 if the property is absent or cannot
// be read.
long Client::WmState(Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long state = -1;
  if (XGetWindowProperty(display_, window, atoms_.wmState, 0, 2, False, atoms_.wmState, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && count >= 1) {
    // Xlib hands back format 32 data as an array of long, even where long has 64 bits, so the cast
    // must not be to a 32-bit type.
    state = reinterpret_cast<long*>(data)[0];
  }
  if (data != nullptr) XFree(data);
  return state;
}

// A window that starts iconic may never be mapped, so a change of WM_STATE to IconicState counts
// as success too. The window must have StructureNotifyMask selected for the first case and
// PropertyChangeMask for the second.
bool Client::WaitForMapOrIconic(Window window, int timeoutMs) {
  return WaitFor(
      [&](const XEvent& e) {
        if (e.type == MapNotify && e.xmap.window == window) return true;
        return e.type == PropertyNotify && e.xproperty.window == window &&
               e.xproperty.atom == atoms_.wmState && WmState(window) == IconicState;
      },
      timeoutMs);
}

std::string Client::GrabKey(const std::string& keysymName, bool grab) {
  const KeySym sym = XStringToKeysym(keysymName.c_str());
  if (sym == NoSymbol) return "err unknown keysym " + keysymName;
  const KeyCode code = XKeysymToKeycode(display_, sym);
  if (code == 0) return "err no keycode for " + keysymName;
  // Brings in errors of earlier requests before lastXError is cleared, so that they are not blamed
  // on the grab.
  XSync(display_, False);
  lastXError = 0;
  if (grab) {
    // Modifiers of 0 match only a press with none active; a lock such as Num Lock counts as a
    // modifier.
    XGrabKey(display_, code, 0, root_, True, GrabModeAsync, GrabModeAsync);
  } else {
    XUngrabKey(display_, code, 0, root_);
  }
  // XGrabKey has no reply of its own, so its error is known only after this round trip. BadAccess
  // means another client already holds the same key combination.
  XSync(display_, False);
  if (lastXError == BadAccess) return "err BadAccess";
  if (lastXError != 0) return "err X error " + std::to_string(lastXError);
  return "ok";
}

std::string Client::Focus(Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool wm = false;
  // A window manager that follows EWMH puts this property on the root window; its presence decides
  // which way focus is requested.
  if (XGetWindowProperty(display_, root_, atoms_.netSupportingWmCheck, 0, 1, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) == Success &&
      count == 1) {
    wm = true;
  }
  if (data != nullptr) XFree(data);
  if (wm) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = atoms_.netActiveWindow;
    e.xclient.format = 32;
    // Source indication 2 marks the request as coming from a pager, that is, as a direct user
    // action, which window managers are less likely to refuse than a plain application request.
    e.xclient.data.l[0] = 2;
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, root_, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
  } else {
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  }
  // Neither way of asking confirms that focus moved, so the result is polled every 5 ms for up to
  // 3 seconds. XGetInputFocus is a round trip and so also sends the buffered request.
  const long deadline = NowMs() + 3000;
  while (NowMs() < deadline) {
    DrainEvents();
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus == window) return "ok";
    usleep(5000);
  }
  return "err focus did not move";
}

std::string Client::Geometry(Window window) {
  Window rootReturn = 0, child = 0;
  int x = 0, y = 0, rx = 0, ry = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  lastXError = 0;
  // XGetGeometry gives a position relative to the parent, which may be a window manager's frame,
  // so only its size is used. Translating the window's own 0,0 gives the root position: a client
  // area at 4,22 in a frame at 100,50 yields 104 72.
  if (!XGetGeometry(display_, window, &rootReturn, &x, &y, &w, &h, &border, &depth) ||
      !XTranslateCoordinates(display_, window, root_, 0, 0, &rx, &ry, &child)) {
    return "err no such window";
  }
  return "ok " + std::to_string(rx) + " " + std::to_string(ry) + " " + std::to_string(w) + " " +
         std::to_string(h);
}

std::string Client::Execute(const std::string& line) {
  const std::size_t space = line.find(' ');
  const std::string command = line.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  const std::vector<std::string> args = Words(rest);
  // For commands that take key=value words this is usually 0 and goes unused; the check for 0
  // comes only after those commands.
  const Window target = args.empty() ? 0 : ParseWindow(args[0]);
  lastXError = 0;

  if (command == "window") return CreateTopLevel(ParseOptions(rest));
  if (command == "child") return CreateChild(ParseOptions(rest), false);
  if (command == "inputonly") return CreateChild(ParseOptions(rest), true);
  if (command == "sync") {
    XSync(display_, False);
    DrainEvents();
    return "ok";
  }
  if (command == "hang") {
    // Only X events stop; main goes on reading stdin, which is how "resume" can still arrive.
    hung_ = true;
    return "ok";
  }
  if (command == "resume") {
    hung_ = false;
    DrainEvents();
    return "ok";
  }
  if (command == "pid") return "ok " + std::to_string(getpid());
  if (command == "quit") std::exit(0);
  if (command == "grabkey" || command == "ungrabkey") {
    if (args.empty()) return "err keysym missing";
    return GrabKey(args[0], command == "grabkey");
  }
  if (target == 0) return "err window id missing";

  if (command == "map") {
    XMapWindow(display_, target);
    return WaitForMapOrIconic(target, 5000) ? "ok" : "err not mapped";
  }
  if (command == "unmap") {
    XUnmapWindow(display_, target);
    // A WM learns of a withdrawn client through a synthetic UnmapNotify.
    XEvent e{};
    e.xunmap.type = UnmapNotify;
    e.xunmap.event = root_;
    e.xunmap.window = target;
    // An iconic window is already unmapped, so XUnmapWindow would cause no real event, and the
    // synthetic one is what tells the window manager to withdraw it.
    XSendEvent(display_, root_, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    XSync(display_, False);
    return "ok";
  }
  if (command == "iconify") {
    XIconifyWindow(display_, target, DefaultScreen(display_));
    const bool done = WaitFor(
        [&](const XEvent& e) {
          return e.type == PropertyNotify && e.xproperty.window == target &&
                 e.xproperty.atom == atoms_.wmState && WmState(target) == IconicState;
        },
        5000);
    // A window that was already iconic causes no property change, so after the timeout its present
    // state decides.
    return done || WmState(target) == IconicState ? "ok" : "err not iconified";
  }
  if (command == "destroy") {
    XDestroyWindow(display_, target);
    XSync(display_, False);
    return lastXError == 0 ? "ok" : "err no such window";
  }
  if (command == "raise") {
    XRaiseWindow(display_, target);
    XSync(display_, False);
    return "ok";
  }
  if (command == "move") {
    if (args.size() < 5) return "err move ID X Y W H";
    XMoveResizeWindow(display_, target, static_cast<int>(std::strtol(args[1].c_str(), nullptr, 0)),
                      static_cast<int>(std::strtol(args[2].c_str(), nullptr, 0)),
                      static_cast<unsigned>(std::strtoul(args[3].c_str(), nullptr, 0)),
                      static_cast<unsigned>(std::strtoul(args[4].c_str(), nullptr, 0)));
    XSync(display_, False);
    return "ok";
  }
  if (command == "title") {
    // Skips the ID and one space. The minimum covers an ID with nothing after it: for "0x5" the
    // offset 4 is cut to the length 3, leaving no options.
    const Options o = ParseOptions(rest.substr(std::min(rest.size(), args[0].size() + 1)));
    SetTitle(target, o.title.value_or(""), o.Text("name", "both"));
    XSync(display_, False);
    return "ok";
  }
  if (command == "focus") return Focus(target);
  if (command == "geometry") return Geometry(target);
  return "err unknown command " + command;
}

}  // namespace snaplark::testclient

int main(int argc, char** argv) {
  using snaplark::testclient::Client;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x11_test_client: Cannot open display %s\n",
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(DISPLAY not set)");
    return 1;
  }
  // Must be in place before the first command, since any of them may name a window that does not
  // exist.
  XSetErrorHandler(snaplark::testclient::RecordError);
  XSelectInput(display, DefaultRootWindow(display), NoEventMask);
  Client client(display);
  for (int i = 1; i < argc; ++i) snaplark::testclient::Print(client.Execute(argv[i]));

  bool stdinOpen = true;
  std::string pending;
  for (;;) {
    // Must come before poll: events that Xlib has already read no longer make the socket readable.
    // XPending also flushes requests still in the output buffer.
    client.DrainEvents();
    pollfd fds[2] = {{0, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
    // poll ignores a negative descriptor. A closed stdin would otherwise report hang-up at once on
    // each turn and spin the loop.
    if (!stdinOpen) fds[0].fd = -1;
    // Unread events keep the socket readable, so watching it while hung would spin the loop as
    // well.
    if (client.Hung()) fds[1].fd = -1;
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[0].revents != 0) {
      char chunk[4096];
      const ssize_t n = read(0, chunk, sizeof chunk);
      if (n <= 0) {
        stdinOpen = false;  // keep the windows up until we are killed
        continue;
      }
      // A read can end in mid-line, so the remainder waits here: "map 0x1" followed by "2" and a
      // newline runs as "map 0x12".
      pending.append(chunk, static_cast<std::size_t>(n));
      std::size_t newline;
      while ((newline = pending.find('\n')) != std::string::npos) {
        const std::string line = pending.substr(0, newline);
        pending.erase(0, newline + 1);
        if (!line.empty()) snaplark::testclient::Print(client.Execute(line));
      }
    }
  }
}
