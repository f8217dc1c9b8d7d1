// Pointer targeting on a real desktop: a private X server with openbox, real
// client windows, a Qt window whose buttons are published over AT-SPI, the
// real X11 backend and the tracker the window's Timer4 drives. The pointer is
// moved with xdotool.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "capture/WindowAreaCapture.h"
#include "capture/targeting/PointerTracker.h"
#include "platform/x11/X11Platform.h"
#include "tests/atspi/DesktopSession.h"
#include "tests/atspi/ProcessChecks.h"
#include "tests/platform/XProbe.h"
#include "tests/support/TestClient.h"
#include "tests/support/XServer.h"

namespace snaplark {
namespace {

using namespace std::chrono_literals;
using atspi::testing::AccessibilityBusPid;
using atspi::testing::Centre;
using atspi::testing::QtAccessibleClient;
using atspi::testing::ScopedEnv;
using atspi::testing::StoppedProcess;
using Clock = std::chrono::steady_clock;

// Only proves that a tick does not hang on the accessibility layer.
constexpr auto kTickBound = 5s;

// One recorded call of DrawInvertedFrame. The defaulted equality lets a test compare a whole list
// of draws, order included.
struct Draw {
  WindowId window;
  TRect rect;
  bool operator==(const Draw&) const = default;
};

// The real backend, with the frame drawing and the waits watched.
class ObservedPlatform : public Platform {
 public:
  // The two wrappers only store a reference to this object here and use it later, when a tick
  // calls them.
  ObservedPlatform() : highlight_(*this), system_(*this) {}

  IWindows& Windows() override { return real_.Windows(); }
  IScreenCapture& Capture() override { return real_.Capture(); }
  IHighlight& Highlight() override { return highlight_; }
  IHotKeys& HotKeys() override { return real_.HotKeys(); }
  IAccessibility& Accessibility() override { return real_.Accessibility(); }
  ISystem& System() override { return system_; }
  IClipboard& Clipboard() override { return real_.Clipboard(); }

  // Both lists grow with every recorded call. FreshTick() empties the draws but not the sleeps, so
  // a test that looks at the waits must read the last entry rather than the count.
  std::vector<Draw> draws;
  std::vector<int> sleeps;
  std::function<void()> duringSleep;  // runs inside each wait, between the two draws

 private:
  class Highlighter : public IHighlight {
   public:
    explicit Highlighter(ObservedPlatform& p) : p_(p) {}
    // The call is recorded and then passed on, so the frame really appears on the screen and pixel
    // tests can look at it.
    void DrawInvertedFrame(WindowId window, const TRect& rect) override {
      p_.draws.push_back({window, rect});
      p_.real_.Highlight().DrawInvertedFrame(window, rect);
    }

   private:
    ObservedPlatform& p_;
  };
  class Waiter : public ISystem {
   public:
    explicit Waiter(ObservedPlatform& p) : p_(p) {}
    void MessageBeep() override { p_.real_.System().MessageBeep(); }
    void Flush() override { p_.real_.System().Flush(); }
    // The order matters. The flush sends the drawing requests made so far, then the hook may look
    // at the screen while the frame is still shown, and the real wait comes last.
    void Sleep(int milliseconds) override {
      p_.sleeps.push_back(milliseconds);
      p_.real_.System().Flush();
      if (p_.duringSleep) p_.duringSleep();
      p_.real_.System().Sleep(milliseconds);
    }

   private:
    ObservedPlatform& p_;
  };

  x11::X11Platform real_;
  Highlighter highlight_;
  Waiter system_;
};

// The window's state record, as the tracker starts on it: window mode.
TMainWindowState InitialState() {
  TMainWindowState state;
  state.FCaptureMode = kCaptureWindow;
  return state;
}

// Moves a screen rectangle into the coordinates of another one's top-left corner; the size stays.
// For example 130,190,210,220 against a window at 100,150 becomes 30,40,110,70.
TRect Relative(const TRect& r, const TRect& to) {
  return TRect{r.Left - to.Left, r.Top - to.Top, r.Right - to.Left, r.Bottom - to.Top};
}
// The same size with its corner at the origin: 900,100,1300,400 becomes 0,0,400,300. This is how
// the whole of a window reads in its own coordinates.
TRect WholeOf(const TRect& r) { return TRect{0, 0, r.Width(), r.Height()}; }

class PointerTargeting : public testing::XServerFixture {
 public:
  static void SetUpTestSuite() {
    // Set before any backend of this suite exists, so that each one starts with the variable in
    // place. The server comes up next, because the clients below need a display to connect to.
    setenv("SNAPLARK_ATSPI_HELPER", SNAPLARK_ATSPI_QUERY, 1);
    XServerFixture::SetUpTestSuite();
    atspi::testing::ShareDisplayWithSessionBus();
    // These clients and their windows are shared by the suite's tests, so a test that moves or
    // closes a window should make its own, as the moving-window test does.
    qt_ = std::make_unique<QtAccessibleClient>(100, 150);
    client_ = std::make_unique<testing::TestClient>();
    main_ = client_->Window("window x=900 y=100 w=400 h=300 color=c0c0c0 title=Main");
    child_ = client_->Window("child parent=" + std::to_string(main_) + " x=20 y=30 w=200 h=150 color=00ff00");
    grandchild_ = client_->Window("child parent=" + std::to_string(child_) + " x=10 y=10 w=60 h=40 color=0000ff");
    // The dialog starts at y=600 while the main window's client area ends at 100 + 300 = 400. A
    // pointer over the dialog is therefore not over its owner, and finding the owner has to go
    // through the ownership.
    dialog_ = client_->Window("window x=900 y=600 w=220 h=150 color=808080 owner=" + std::to_string(main_) +
                              " title=Dialog");
    plain_ = client_->Window("window x=1400 y=500 w=300 h=200 color=3366cc title=Plain");
    client_->Sync();
  }
  static void TearDownTestSuite() {
    // The clients go before the server they are connected to.
    client_.reset();
    qt_.reset();
    XServerFixture::TearDownTestSuite();
  }

 protected:
  // A new tracker for each test, working on that test's own platform and state record. Both are
  // declared before it and so outlive it.
  void SetUp() override { tracker = std::make_unique<TPointerTracker>(platform, state); }

  IWindows& Windows() { return platform.Windows(); }
  TRect RectOf(WindowId w) { return Windows().GetWindowRect(w).value_or(TRect{}); }
  // The screen point `dx, dy` inside a window's client area.
  TPoint In(WindowId w, int dx, int dy) {
    // The client area comes from the probe and not from the backend under test. An offset such as
    // 5,5 therefore lands inside the content and not on the title bar openbox adds.
    const auto area = probe.ClientRect(w);
    EXPECT_TRUE(area.has_value());
    return area ? TPoint{area->Left + dx, area->Top + dy} : TPoint{};
  }
  void MovePointer(TPoint p) {
    const std::string command = "xdotool mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y);
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Waits until the backend itself reports the new position, since the next tick works from it.
    // A failed assertion leaves this helper only; the calling test runs on.
    ASSERT_TRUE(testing::WaitUntil([&] { return Windows().GetCursorPos() == p; }));
  }
  // One tick from a clean slate (as after the Capture Control page showed).
  void FreshTick() {
    // Forgetting the last target makes whatever lies under the pointer count as a change, so the
    // tick draws even when the pointer has not moved. Clearing the draws lets the test count this
    // tick alone.
    state.FHighlightWindow = kNoWindow;
    state.FHighlightRect = TRect{};
    platform.draws.clear();
    tracker->Timer4Timer();
  }
  // Ticks from a clean slate until the highlight is `expected` (the Qt client
  // registers with the accessibility bus a little after it shows).
  bool TickUntil(const TRect& expected, std::chrono::seconds patience = 20s) {
    // The time is checked after a tick, so at least one tick runs however short the patience. On
    // success the recorded draws are those of the last tick, because each round starts by clearing
    // them.
    const auto giveUp = Clock::now() + patience;
    for (;;) {
      FreshTick();
      if (state.FHighlightRect == expected || Clock::now() > giveUp) return state.FHighlightRect == expected;
      std::this_thread::sleep_for(200ms);
    }
  }
  // A tick in object mode over the Qt client's first button that must fall
  // back to the whole window; returns how long it took.
  Clock::duration ObjectTickWithoutAnObject() {
    state.FCaptureMode = kCaptureObject;
    MovePointer(Centre(qt_->Buttons().at(0).screenRect));
    // The clock starts after the pointer has arrived, so running xdotool and waiting for the
    // position do not count towards the tick's time.
    const auto start = Clock::now();
    FreshTick();
    const auto took = Clock::now() - start;
    EXPECT_EQ(state.FHighlightWindow, qt_->Window());
    EXPECT_EQ(state.FHighlightRect, WholeOf(RectOf(qt_->Window())));
    // One flash is two draws: the first inverts the frame, the second inverts it back.
    EXPECT_EQ(platform.draws.size(), 2u);
    return took;
  }
  const TRect& Button(std::size_t i) { return qt_->Buttons().at(i).screenRect; }

  ObservedPlatform platform;
  TMainWindowState state = InitialState();
  testing::XProbe probe;
  std::unique_ptr<TPointerTracker> tracker;

  inline static std::unique_ptr<QtAccessibleClient> qt_;
  inline static std::unique_ptr<testing::TestClient> client_;
  inline static WindowId main_ = 0, child_ = 0, grandchild_ = 0, dialog_ = 0, plain_ = 0;
};

TEST_F(PointerTargeting, WindowAndRegionModesFindTheirWindows) {
  struct Case {
    const char* what;
    std::uint8_t mode;
    WindowId over;
    WindowId expected;
  };
  // The same point over the grandchild appears with both modes, so the mode alone decides between
  // the top-level window and the innermost one.
  const Case cases[] = {
      {"window mode over a child control: the top-level window", kCaptureWindow, grandchild_, main_},
      {"window mode over an owned dialog: its owner", kCaptureWindow, dialog_, main_},
      {"window mode over a plain window: itself", kCaptureWindow, plain_, plain_},
      {"region mode over a child control: the innermost window", kCaptureRegion, grandchild_, grandchild_},
      {"region mode over the child around it", kCaptureRegion, child_, child_},
      {"region mode over an owned dialog: the dialog", kCaptureRegion, dialog_, dialog_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state.FCaptureMode = c.mode;
    // The offset 5,5 also suits the case over child_: the grandchild inside it begins at 10,10, so
    // the point still lies on the child's own surface.
    MovePointer(In(c.over, 5, 5));
    FreshTick();
    EXPECT_EQ(state.FHighlightWindow, c.expected);
    const TRect outer = RectOf(c.expected);
    EXPECT_EQ(state.FHighlightRect, outer);
    // The whole window is outlined, in its own coordinates, once.
    EXPECT_EQ(platform.draws, (std::vector<Draw>{{c.expected, WholeOf(outer)}, {c.expected, WholeOf(outer)}}));
    EXPECT_EQ(platform.sleeps.back(), 50);
  }
  // Independently of the backend: a top-level target is the whole frame.
  state.FCaptureMode = kCaptureWindow;
  MovePointer(In(grandchild_, 5, 5));
  FreshTick();
  EXPECT_EQ(probe.TopLevelRect(main_), state.FHighlightRect);
}

TEST_F(PointerTargeting, ObjectModeOutlinesTheButtonTheCaptureCopies) {
  state.FCaptureMode = kCaptureObject;
  const TRect window = RectOf(qt_->Window());
  for (std::size_t i = 0; i < qt_->Buttons().size(); ++i) {
    SCOPED_TRACE(qt_->Buttons()[i].name);
    MovePointer(Centre(Button(i)));
    ASSERT_TRUE(TickUntil(Relative(Button(i), window)))
        << "got " << state.FHighlightRect.Left << "," << state.FHighlightRect.Top << " "
        << state.FHighlightRect.Width() << "x" << state.FHighlightRect.Height();
    EXPECT_EQ(state.FHighlightWindow, qt_->Window());
    // The draw is given in the window's coordinates, like the highlight rectangle, while the
    // button's own rectangle is in screen coordinates.
    EXPECT_EQ(platform.draws.front(), (Draw{qt_->Window(), Relative(Button(i), window)}));

    // The capture at the same pointer takes exactly that area.
    const auto target = ResolvePointerTarget(Windows(), platform.Accessibility(), kCaptureObject);
    ASSERT_TRUE(target.has_value());
    // Makes sure the resolver found a button, so the comparisons below are not made against a
    // whole-window fallback.
    ASSERT_TRUE(target->ObjectLocated);
    TBitmap preview;
    WindowAreaCapture capture(state, Windows(), platform.Capture(), preview);
    capture.CaptureWindowArea(target->Window, target->Rect);
    EXPECT_EQ(WindowAreaCapture::WindowRelative(Windows(), target->Window, target->Rect), state.FHighlightRect);
    EXPECT_EQ(preview.Width(), Button(i).Width());
    EXPECT_EQ(preview.Height(), Button(i).Height());
    // The recorded capture corner is a screen position, unlike the highlight rectangle, which
    // object mode keeps relative to the window.
    EXPECT_EQ((TPoint{state.FCaptureLeft, state.FCaptureTop}), (TPoint{Button(i).Left, Button(i).Top}));
  }
}

TEST_F(PointerTargeting, ObjectModeOverAWindowWithoutObjectsOutlinesTheWholeWindow) {
  state.FCaptureMode = kCaptureObject;
  MovePointer(In(plain_, 40, 40));
  FreshTick();
  EXPECT_EQ(state.FHighlightWindow, plain_);
  // In object mode even a whole-window highlight is stored from 0,0. Window and region modes store
  // the outer screen rectangle instead, and that difference decides what happens when a window
  // moves under the pointer.
  EXPECT_EQ(state.FHighlightRect, WholeOf(RectOf(plain_)));
  EXPECT_EQ(platform.draws, (std::vector<Draw>{{plain_, WholeOf(RectOf(plain_))}, {plain_, WholeOf(RectOf(plain_))}}));
}

TEST_F(PointerTargeting, FlashesOncePerChangeAndLeavesEveryPixelAsItWas) {
  state.FCaptureMode = kCaptureRegion;
  const WindowId root = Windows().GetDesktopWindow();
  const TRect outer = RectOf(plain_);
  // Ten pixels of margin on each side, so that anything drawn outside the window's edge shows up
  // as a wrong pixel.
  const TRect area{outer.Left - 10, outer.Top - 10, outer.Right + 10, outer.Bottom + 10};
  const auto grab = [&] {
    TBitmap picture;
    EXPECT_TRUE(platform.Capture().CopyWindowArea(root, area, picture));
    return picture;
  };
  MovePointer(In(plain_, 30, 30));
  std::this_thread::sleep_for(200ms);  // nothing left to repaint
  const TBitmap before = grab();
  TBitmap between;
  // Grabs the screen during the wait between the two draws, while the frame is visible. The hook
  // refers to locals of this test and is taken off right after the tick, so later ticks do not
  // overwrite the picture.
  platform.duringSleep = [&] { between = grab(); };
  FreshTick();
  platform.duringSleep = nullptr;
  ASSERT_EQ(platform.draws.size(), 2u);
  const TBitmap after = grab();

  // The loop below reads the pictures at the same positions, so a differing size has to stop the
  // test first.
  ASSERT_EQ(between.Width(), before.Width());
  ASSERT_EQ(between.Height(), before.Height());
  int unchanged = 0, inverted = 0, wrong = 0, changedAfter = 0;
  for (std::int32_t y = 0; y < before.Height(); ++y) {
    for (std::int32_t x = 0; x < before.Width(); ++x) {
      // The mask keeps the 24 colour bits and drops the top byte, which says nothing about the
      // colour on the screen.
      const std::uint32_t was = before.ScanLine(y)[x] & 0xFFFFFFu;
      const std::uint32_t mid = between.ScanLine(y)[x] & 0xFFFFFFu;
      if ((after.ScanLine(y)[x] & 0xFFFFFFu) != was) ++changedAfter;
      // The 3-pixel band just inside the window's outer rectangle.
      const std::int32_t sx = area.Left + x, sy = area.Top + y;
      // Right and bottom are exclusive. With edges at 1400 and 1700 the band covers columns 1400
      // to 1402 and 1697 to 1699.
      const bool inside = sx >= outer.Left && sx < outer.Right && sy >= outer.Top && sy < outer.Bottom;
      const bool band = inside && (sx < outer.Left + 3 || sx >= outer.Right - 3 || sy < outer.Top + 3 ||
                                   sy >= outer.Bottom - 3);
      // Inverting is an exclusive-or with white: 3366cc turns into cc9933, and a second draw turns
      // it back. Band pixels must be inverted, the others must be untouched, and anything else
      // counts as wrong.
      if (band ? mid == (was ^ 0xFFFFFFu) : mid == was) {
        band ? ++inverted : ++unchanged;
      } else {
        ++wrong;
      }
    }
  }
  EXPECT_EQ(changedAfter, 0) << "the second draw did not undo the first";
  EXPECT_EQ(wrong, 0);
  // Two full-width strips plus two side strips without the corners already counted. For an outer
  // size of 300 by 200 that is 1800 + 6 * 194 = 2964 pixels.
  EXPECT_EQ(inverted, 2 * 3 * outer.Width() + 2 * 3 * (outer.Height() - 6));
  EXPECT_GT(unchanged, 0);

  // Resting on the target, or moving within it, flashes nothing more.
  for (const TPoint p : {In(plain_, 30, 30), In(plain_, 200, 150)}) {
    MovePointer(p);
    // A plain tick and not FreshTick(), which would wipe the remembered target and so force
    // another flash.
    tracker->Timer4Timer();
    EXPECT_TRUE(platform.draws.size() == 2u) << "flashed again at " << p.X << "," << p.Y;
  }
  // Another target flashes once.
  MovePointer(In(dialog_, 10, 10));
  tracker->Timer4Timer();
  tracker->Timer4Timer();
  EXPECT_EQ(platform.draws.size(), 4u);
  EXPECT_EQ(state.FHighlightWindow, dialog_);
}

TEST_F(PointerTargeting, AWindowMovingUnderARestingPointerFlashesAgainExceptInObjectMode) {
  testing::TestClient mover;
  const WindowId w = mover.Window("window x=1300 y=150 w=200 h=150 color=aa5500 title=Mover");
  mover.Sync();
  struct Case {
    std::uint8_t mode;
    bool flashesAgain;
  };
  int step = 0;
  // Window and region modes remember the outer screen rectangle, which changes with the move, so
  // they flash again. Object mode remembers a rectangle relative to the window, which stays the
  // same.
  for (const Case c : {Case{kCaptureObject, false}, Case{kCaptureRegion, true}, Case{kCaptureWindow, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    state.FCaptureMode = c.mode;
    MovePointer(In(w, 50, 40));
    FreshTick();
    ASSERT_EQ(state.FHighlightWindow, w);
    // The window moves and the pointer with it: the same spot of the window.
    ++step;
    const auto area = probe.ClientRect(w);
    ASSERT_TRUE(area.has_value());
    // The step number grows from case to case, so each one moves the window to a new place:
    // 1340,180, then 1380,210, then 1420,240. The size is passed back unchanged.
    mover.Command("move " + std::to_string(w) + " " + std::to_string(1300 + 40 * step) + " " +
                  std::to_string(150 + 30 * step) + " " + std::to_string(area->Width()) + " " +
                  std::to_string(area->Height()));
    ASSERT_TRUE(testing::WaitUntil([&] { return probe.ClientRect(w) != area; }));
    MovePointer(In(w, 50, 40));
    tracker->Timer4Timer();
    EXPECT_EQ(platform.draws.size(), c.flashesAgain ? 4u : 2u);
  }
}

TEST_F(PointerTargeting, MissingAccessibilityBusFallsBackToTheWholeWindowInTime) {
  // The address must be in place before the new platform is made, and being declared first it also
  // outlasts that platform and its tracker.
  ScopedEnv bus("AT_SPI_BUS_ADDRESS", std::string("unix:path=/nonexistent/snaplark-bus"));
  // A backend started now sees only the missing bus.
  ObservedPlatform fresh;
  TPointerTracker freshTracker(fresh, state);
  state.FCaptureMode = kCaptureObject;
  MovePointer(Centre(Button(0)));
  const auto start = Clock::now();
  freshTracker.Timer4Timer();
  EXPECT_LT(Clock::now() - start, kTickBound);
  EXPECT_EQ(state.FHighlightWindow, qt_->Window());
  EXPECT_EQ(state.FHighlightRect, WholeOf(RectOf(qt_->Window())));
  EXPECT_EQ(fresh.draws.size(), 2u);
}

TEST_F(PointerTargeting, StoppedAccessibilityBusFallsBackToTheWholeWindowInTime) {
  state.FCaptureMode = kCaptureObject;
  const TRect window = RectOf(qt_->Window());
  MovePointer(Centre(Button(1)));
  // Finding the button first shows that the bus works, so the later fallback is due to the stopped
  // bus.
  ASSERT_TRUE(TickUntil(Relative(Button(1), window)));
  const pid_t bus = AccessibilityBusPid();
  ASSERT_NE(bus, 0);
  {
    // The bus stays stopped until the end of this block, and the tick has to give up by itself.
    // Its process still exists, so this differs from a missing bus.
    StoppedProcess stopped(bus);
    EXPECT_LT(ObjectTickWithoutAnObject(), kTickBound);
  }
  // With the bus back the button is found again.
  MovePointer(Centre(Button(1)));
  EXPECT_TRUE(TickUntil(Relative(Button(1), window)));
}

// Last: it kills the accessibility bus for good.
TEST_F(PointerTargeting, AccessibilityBusKilledDuringATickFallsBackToTheWholeWindowInTime) {
  state.FCaptureMode = kCaptureObject;
  MovePointer(Centre(Button(2)));
  ASSERT_TRUE(TickUntil(Relative(Button(2), RectOf(qt_->Window()))));
  const pid_t bus = AccessibilityBusPid();
  ASSERT_NE(bus, 0);
  Clock::duration took{};
  {
    // Stopped first, so the query is surely waiting on it when it dies.
    StoppedProcess stopped(bus);
    // SIGKILL ends even a stopped process. The thread is joined inside the block, since destroying
    // a thread that is still joinable would end the whole test program.
    std::thread killer([bus] {
      std::this_thread::sleep_for(50ms);
      kill(bus, SIGKILL);
    });
    took = ObjectTickWithoutAnObject();
    killer.join();
  }
  EXPECT_LT(took, kTickBound);
  // Later ticks stay prompt with the bus gone.
  EXPECT_LT(ObjectTickWithoutAnObject(), kTickBound);
}

}  // namespace
}  // namespace snaplark
