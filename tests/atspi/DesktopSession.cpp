/*
 * Sets up and inspects the live desktop pieces the AT-SPI tests run against, using child
 * processes, shell commands and Xlib. ShareDisplayWithSessionBus has to run before anything starts
 * the accessibility bus, because a process already running keeps its old environment. The Qt
 * client then reports its window and buttons over a pipe, and their screen places are worked out
 * from the X server's answer. The process id from AccessibilityBusPid can be handed to
 * StoppedProcess to freeze that bus, while SilentSocket stands in for a bus that never replies.
 */
#include "tests/atspi/DesktopSession.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef SNAPLARK_QT_ACCESSIBLE_CLIENT
#error "SNAPLARK_QT_ACCESSIBLE_CLIENT must name the Qt client program"
#endif

namespace snaplark::atspi::testing {

namespace {

// Runs the command through the shell and collects its standard output until end of file. The exit
// status is dropped and a failed popen gives an empty string, so callers must look for the text
// they expect.
std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[512];
    std::size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
    pclose(pipe);
  }
  return output;
}

// The kernel separates the arguments in cmdline with NUL bytes; they become spaces so that the
// result can be searched as one text. It is empty when the file cannot be read.
std::string CommandLine(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (char& c : text) {
    if (c == '\0') c = ' ';
  }
  return text;
}

// A window manager may put the window inside a frame, which makes the x and y in its attributes
// relative to that frame. The window's own (0,0) is therefore translated to root coordinates, and
// only the size comes from the attributes.
TRect ClientAreaOnRoot(std::uint32_t window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) throw std::runtime_error("cannot open the test display");
  int x = 0, y = 0;
  ::Window child = 0;
  XWindowAttributes attributes{};
  // The result is kept in a flag so that the display is closed before the throw below.
  const bool ok = XGetWindowAttributes(display, window, &attributes) != 0 &&
                  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y,
                                        &child) != 0;
  XCloseDisplay(display);
  if (!ok) throw std::runtime_error("the Qt client's window has no geometry");
  return RectFromSize(x, y, attributes.width, attributes.height);
}

}  // namespace

void ShareDisplayWithSessionBus() {
  // The session bus must be this test's own: dbus-run-session as the parent.
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr ||
      CommandLine(getppid()).find("dbus-run-session") == std::string::npos) {
    throw std::runtime_error("no private session bus: run this test under dbus-run-session");
  }
  if (std::system("dbus-update-activation-environment DISPLAY") != 0) {
    throw std::runtime_error("cannot pass DISPLAY to the session bus");
  }
  // Only this session's bus, found through the session bus.
  unsetenv("AT_SPI_BUS_ADDRESS");
}

// Reads the client's start-up lines until "ready": "window" with an id, and "button" with a name,
// position and size. Other lines are passed over.
QtAccessibleClient::QtAccessibleClient(int x, int y) {
  snaplark::testing::Subprocess::Options options;
  options.pipeStdin = true;
  options.pipeStdout = true;
  process_ = std::make_unique<snaplark::testing::Subprocess>(
      std::vector<std::string>{SNAPLARK_QT_ACCESSIBLE_CLIENT, "--at", std::to_string(x),
                               std::to_string(y)},
      options);
  std::string buffer;
  std::string line;
  while (true) {
    // The 30 seconds apply to each line, not to the whole start.
    if (!snaplark::testing::ReadLine(process_->StdoutFd(), buffer, line, std::chrono::seconds(30))) {
      throw std::runtime_error("the Qt client did not get ready");
    }
    if (line == "ready") break;
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "window") {
      std::string id;
      words >> id;
      // Base 0 lets stoul take the id as hexadecimal with 0x or as plain decimal.
      window_ = static_cast<std::uint32_t>(std::stoul(id, nullptr, 0));
    } else if (kind == "button") {
      std::string name;
      int bx = 0, by = 0, width = 0, height = 0;
      words >> name >> bx >> by >> width >> height;
      local_.emplace_back(name, RectFromSize(bx, by, width, height));
    }
  }
  // Must come last, as it needs both window_ and the button places gathered above.
  ReadGeometry();
}

// Shifts the stored window-relative button places by the client area's current corner: with the
// area at (100,50), a button at (20,10) lands at (120,60) with its size unchanged. If the window
// is gone, ClientAreaOnRoot throws before any member is changed.
bool QtAccessibleClient::ReadGeometry() {
  const TRect before = clientRect_;
  clientRect_ = ClientAreaOnRoot(window_);
  buttons_.clear();
  for (const auto& [name, rect] : local_) {
    buttons_.push_back({name, RectFromSize(clientRect_.Left + rect.Left, clientRect_.Top + rect.Top,
                                           rect.Width(), rect.Height())});
  }
  return clientRect_ != before;
}

QtAccessibleClient::~QtAccessibleClient() {
  if (process_->StdinFd() >= 0) {
    // The result of the write does not matter, because Terminate follows either way.
    [[maybe_unused]] const auto sent = write(process_->StdinFd(), "quit\n", 5);
  }
  process_->Terminate(std::chrono::milliseconds(2000));
}

pid_t AccessibilityBusPid() {
  // The address this session's launcher gives out ("unix:path=…,guid=…"),
  // then the bus daemon's own process id, asked of that bus itself.
  const std::string reply = CommandOutput(
      "dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus "
      "org.a11y.Bus.GetAddress 2>/dev/null");
  const auto start = reply.find("unix:");
  if (start == std::string::npos) return 0;
  // Without a space or newline after the address, the count becomes huge and substr simply takes
  // the rest of the reply.
  const std::string address = reply.substr(start, reply.find_first_of(" \n", start) - start);
  // The command goes through a shell, so the address is put in single quotes to keep characters
  // such as ';' from splitting it.
  const std::string answer = CommandOutput(
      "dbus-send --bus='" + address +
      "' --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus "
      "org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.DBus 2>/dev/null");
  const auto number = answer.find("uint32 ");
  if (number == std::string::npos) return 0;
  // Skips the 7 characters of "uint32 "; stol then stops at the first character that is no digit.
  return static_cast<pid_t>(std::stol(answer.substr(number + 7)));
}

StoppedProcess::StoppedProcess(pid_t pid) : pid_(pid) {
  // To kill, 0 and negative ids mean whole groups of processes, so they are refused first. That
  // includes the 0 AccessibilityBusPid returns when it finds no bus.
  if (pid_ <= 0 || kill(pid_, SIGSTOP) != 0) throw std::runtime_error("cannot stop the process");
}

StoppedProcess::~StoppedProcess() { kill(pid_, SIGCONT); }

// There is no accept call: the kernel completes connections into the listen queue, so a client
// connects and then waits for an answer in vain.
SilentSocket::SilentSocket() {
  path_ = "/tmp/snaplark-silent-bus-" + std::to_string(getpid());
  // A socket file left behind by an earlier process with the same id would make bind fail.
  unlink(path_.c_str());
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd_, 16) != 0) {
    throw std::runtime_error("cannot make the silent socket");
  }
}

SilentSocket::~SilentSocket() {
  close(fd_);
  unlink(path_.c_str());
}

}  // namespace snaplark::atspi::testing
