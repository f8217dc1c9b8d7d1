#pragma once
// The real snaplark program on the test's private X server, driven as a user
// would: xdotool moves the pointer, clicks the form's controls at their
// places on the screen and presses keys. Where each control lies inside the
// window is read off an identical form built (never shown) in this process.
#include <sys/types.h>
#include <unistd.h>

#include <QPoint>
#include <QString>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "imaging/TRect.h"
#include "tests/support/Subprocess.h"

namespace snaplark::formcap {

// Control centres relative to the form's client area, by object name; the
// pages' tabs as "tab:" + page name.
using ControlPlaces = std::map<std::string, QPoint>;
ControlPlaces ReadControlPlaces();

struct ProgramOptions {
  std::string saveFolder;     // written to the settings file as the save folder
  std::string readOnlyFolder; // when set, mounted read-only for the program only
};

class SnaplarkProgram {
 public:
  SnaplarkProgram(const ControlPlaces& places, const ProgramOptions& options);
  ~SnaplarkProgram();

  // The main window's client id and where its client area lies.
  std::uint32_t MainWindow() const { return window_; }

  void Click(const std::string& control);
  void ShowPage(const std::string& page) { Click("tab:" + page); }
  // Selects the field's whole text and types `text` over it.
  void TypeInto(const std::string& control, const std::string& text);
  // Chooses an item of the format box by its position (0 BMP, 1 GIF, 2 JPG).
  void ChooseFormat(int index);

  bool MainWindowVisible() const;
  // Visible top-level windows of the program other than the main window
  // (message and error boxes), newest last.
  std::vector<std::uint32_t> Boxes() const;
  // Waits for a box, activates it and presses Enter (its OK button).
  bool CloseBoxWithEnter(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

  pid_t Pid() const { return process_->Pid(); }

 private:
  QPoint Screen(const std::string& control) const;
  // The window's top-left corner on the screen, as it is now.
  QPoint WindowOrigin() const;
  std::vector<std::uint32_t> VisibleWindows() const;
  // Every visible window of the program, popups included.
  std::size_t AllVisibleWindowCount() const;

  const ControlPlaces& places_;
  std::string settingsPath_;
  std::string savedSettings_;
  bool hadSettings_ = false;
  std::unique_ptr<testing::Subprocess> process_;
  std::uint32_t window_ = 0;
};

// Runs a shell command; throws when it fails.
void Run(const std::string& command);
std::string Output(const std::string& command);
void MovePointer(int x, int y);
void Key(const std::string& keys);

// Counts XkbBellNotify events on the display from the moment it is made.
class BellCounter {
 public:
  BellCounter();
  ~BellCounter();
  // The bells rung so far (waits a little for late ones first).
  int Count();

 private:
  void* display_ = nullptr;
  int xkbEvent_ = 0;
  int count_ = 0;
};

// Waits until the condition holds or the time is up, without an event loop.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout) {
  const auto giveUp = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return condition();
    ::usleep(50 * 1000);
  }
  return true;
}

}  // namespace snaplark::formcap
