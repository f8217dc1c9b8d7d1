/*
 * Drives the real program from outside, as a user on an X11 desktop would, with xdotool and
 * xwininfo run through the shell. ReadControlPlaces comes first: it lays out a copy of the form
 * inside the test and notes where each control sits. SnaplarkProgram takes these places, swaps the
 * settings file, starts the program and finds its window; each click then adds a control's place
 * to the window's current origin. Pauses and polling bridge the gap between sending input and the
 * program acting on it. BellCounter works apart from this, on an X connection of its own.
 */
#include "SnaplarkDesktop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "app/TVireoForm1.h"
#include "platform/Platform.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace snaplark::formcap {

using namespace std::chrono_literals;

namespace {

const char* const kProgram = SNAPLARK_PROGRAM;
// The two literals are joined by the compiler, so SNAPLARK_PROGRAM must be defined as a quoted
// string.
const char* const kSettings = SNAPLARK_PROGRAM ".INI";

// Within single quotes the shell leaves blanks and $ alone; the text must not hold a single quote
// itself.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

// Any exit status but 0 throws, so a step that failed stops the test there and not at some later
// check.
void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// Returns standard output alone and ignores the exit status. A command that finds nothing, or a
// pipe that cannot be opened, gives an empty string, which the callers read as "no window".
std::string Output(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char chunk[512];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
    ::pclose(pipe);
  }
  return output;
}

void MovePointer(int x, int y) { Run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y)); }

// Blanks separate strokes: "End shift+Home" is End, then Home with Shift held.
void Key(const std::string& keys) { Run("xdotool key " + keys); }

ControlPlaces ReadControlPlaces() {
  // The same form as the program's, on the same screen: the same places.
  const std::unique_ptr<Platform> platform = CreatePlatform();
  // No settings file exists at this path, so saved settings cannot influence the form.
  TVireoForm1 form(*platform, "/nonexistent/snaplark.INI");
  // Lets show() do the whole layout without a window appearing on the desktop.
  form.setAttribute(Qt::WA_DontShowOnScreen);
  form.show();
  ControlPlaces places;
  QTabWidget* pages = form.PageControl1;
  for (int i = 0; i < pages->count(); ++i) {
    QWidget* page = pages->widget(i);
    // The prefix keeps a page's tab apart from controls in the same map.
    places["tab:" + page->objectName().toStdString()] =
        pages->tabBar()->mapTo(&form, pages->tabBar()->tabRect(i).center());
    // A page gets its final layout only when it is shown, so each is made current, and its events
    // processed, before its controls are measured.
    pages->setCurrentIndex(i);
    QApplication::processEvents();
    for (QWidget* control : page->findChildren<QWidget*>()) {
      if (control->objectName().isEmpty()) continue;
      // Check boxes and radio buttons are clicked on their box, at the left.
      QPoint point = control->rect().center();
      // A box stretched to 200 pixels has its centre at 100, perhaps beyond its label, where a
      // click would not tick it.
      if (control->inherits("QCheckBox") || control->inherits("QRadioButton")) point.setX(8);
      places[control->objectName().toStdString()] = control->mapTo(&form, point);
    }
  }
  form.hide();
  return places;
}

SnaplarkProgram::SnaplarkProgram(const ControlPlaces& places, const ProgramOptions& options)
    : places_(places), settingsPath_(kSettings) {
  // The program keeps its settings beside itself: lend it ours for the test.
  if (std::ifstream previous(settingsPath_); previous) {
    std::ostringstream text;
    text << previous.rdbuf();
    savedSettings_ = text.str();
    hadSettings_ = true;
  }
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the program starts and reads it.
  std::ofstream(settingsPath_) << "[Save]\nLocation=" << options.saveFolder << "\n";

  std::vector<std::string> argv;
  // In the second form the words after the script are its $0, $1 and $2: "sh", the folder and the
  // program. The folder is first bound to itself because only a mount can be remounted read-only.
  // With exec the program takes over the shell's process, so the search by process id below still
  // finds its window.
  if (options.readOnlyFolder.empty()) {
    argv = {kProgram};
  } else {
    // A mount namespace of its own, where the folder is a read-only mount.
    argv = {"unshare", "-m", "sh", "-c",
            "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" \"$1\" && exec \"$2\"", "sh",
            options.readOnlyFolder, kProgram};
  }
  process_ = std::make_unique<testing::Subprocess>(argv, testing::Subprocess::Options{});
  const std::string search = "xdotool search --onlyvisible --pid " + std::to_string(process_->Pid()) +
                             " --name '^Snaplark$' 2>/dev/null";
  if (!WaitFor([&] { return !Output(search).empty(); }, 15s)) throw std::runtime_error("snaplark never showed");
  window_ = static_cast<std::uint32_t>(std::stoul(Output(search)));
  std::this_thread::sleep_for(500ms);  // placed by the window manager
}

// Reads the numbers out of xwininfo's text: "Absolute upper-left X:  120" gives 120, as atoi skips
// the blanks. A label that is not found gives 0.
QPoint SnaplarkProgram::WindowOrigin() const {
  const std::string info = Output("xwininfo -id " + std::to_string(window_));
  const auto at = [&](const char* label) {
    const std::size_t found = info.find(label);
    return found == std::string::npos ? 0 : std::atoi(info.c_str() + found + std::strlen(label));
  };
  return QPoint(at("Absolute upper-left X:"), at("Absolute upper-left Y:"));
}

SnaplarkProgram::~SnaplarkProgram() {
  // The program is stopped before its settings file is touched. The flag tells an earlier file
  // that was empty, which is written back, from none at all, in which case ours is removed.
  if (process_) process_->Terminate();
  if (hadSettings_) {
    std::ofstream(settingsPath_) << savedSettings_;
  } else {
    std::remove(settingsPath_.c_str());
  }
}

QPoint SnaplarkProgram::Screen(const std::string& control) const {
  const auto found = places_.find(control);
  // An unknown name throws at once, so a renamed control shows up by name and not as a click in
  // the wrong place.
  if (found == places_.end()) throw std::runtime_error("no control " + control);
  // Read each time: the window may still be moved onto the screen once its
  // frame is known, later than any fixed wait on a loaded machine.
  return WindowOrigin() + found->second;
}

void SnaplarkProgram::Click(const std::string& control) {
  const QPoint at = Screen(control);
  MovePointer(at.x(), at.y());
  Run("xdotool click 1");
  std::this_thread::sleep_for(200ms);
}

void SnaplarkProgram::TypeInto(const std::string& control, const std::string& text) {
  Click(control);
  // Selected by moving the cursor: the numeric field takes no control characters.
  Key("End shift+Home");
  Run("xdotool type --delay 5 " + Quoted(text));
  Key("Return");
  std::this_thread::sleep_for(200ms);
}

void SnaplarkProgram::ChooseFormat(int index) {
  // The list pops up as a window of its own: the keys go to it once it is
  // there, and the next step waits until it has gone, so that on a loaded
  // machine no later click lands on a list still open.
  const std::size_t before = AllVisibleWindowCount();
  Click("FileFormat");
  WaitFor([&] { return AllVisibleWindowCount() > before; }, 5s);
  // Home makes the start independent of the present choice; index 2 gives "Home Down Down Return".
  std::string keys = "Home";
  for (int i = 0; i < index; ++i) keys += " Down";
  Key(keys + " Return");
  WaitFor([&] { return AllVisibleWindowCount() <= before; }, 5s);
  std::this_thread::sleep_for(200ms);
}

// Counts windows of any title, unlike VisibleWindows(), since the format list does not carry the
// program's title.
std::size_t SnaplarkProgram::AllVisibleWindowCount() const {
  std::istringstream lines(Output("xdotool search --onlyvisible --pid " + std::to_string(process_->Pid()) +
                                  " 2>/dev/null"));
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) ++count;
  return count;
}

std::vector<std::uint32_t> SnaplarkProgram::VisibleWindows() const {
  std::istringstream lines(Output("xdotool search --onlyvisible --pid " + std::to_string(process_->Pid()) +
                                  " --name '^Snaplark$' 2>/dev/null"));
  std::vector<std::uint32_t> windows;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) windows.push_back(static_cast<std::uint32_t>(std::stoul(line)));
  return windows;
}

bool SnaplarkProgram::MainWindowVisible() const {
  for (std::uint32_t window : VisibleWindows())
    if (window == window_) return true;
  return false;
}

// The main window and the message boxes share the title "Snaplark", so a box is any visible window
// of that title other than the one found at the start.
std::vector<std::uint32_t> SnaplarkProgram::Boxes() const {
  std::vector<std::uint32_t> boxes;
  for (std::uint32_t window : VisibleWindows())
    if (window != window_) boxes.push_back(window);
  return boxes;
}

// False means that no box came in time or that one is still open 3 seconds after Enter. With two
// boxes open, Enter goes to the last one listed and the other makes the result false.
bool SnaplarkProgram::CloseBoxWithEnter(std::chrono::milliseconds timeout) {
  if (!WaitFor([&] { return !Boxes().empty(); }, timeout)) return false;
  const std::uint32_t box = Boxes().back();
  // "|| true" keeps Run() from throwing when the activation fails.
  Run("xdotool windowactivate --sync " + std::to_string(box) + " 2>/dev/null || true");
  std::this_thread::sleep_for(200ms);
  Key("Return");
  return WaitFor([&] { return Boxes().empty(); }, 3s);
}

BellCounter::BellCounter() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) throw std::runtime_error("cannot open the display");
  display_ = display;
  int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &opcode, &xkbEvent_, &error, &major, &minor))
    throw std::runtime_error("no XKB");
  // The first mask says which event choices to change, the second what to set them to. The XSync
  // below waits until the server has handled the request, so a bell rung after the constructor is
  // not missed.
  XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XSync(display, False);
}

BellCounter::~BellCounter() { XCloseDisplay(static_cast<Display*>(display_)); }

// The count runs from construction and is not reset: one bell before each of two calls gives 1,
// then 2. The pause gives a bell just caused time to arrive.
int BellCounter::Count() {
  auto* display = static_cast<Display*>(display_);
  std::this_thread::sleep_for(400ms);
  XSync(display, False);
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    // All XKB events share one type number, so the subtype has to be checked too.
    if (event.type == xkbEvent_ && reinterpret_cast<XkbAnyEvent*>(&event)->xkb_type == XkbBellNotify) ++count_;
  }
  return count_;
}

}  // namespace snaplark::formcap
