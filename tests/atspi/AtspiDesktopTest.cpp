// The locator against a real desktop: a private X server with openbox, a
// private session bus with the AT-SPI bus behind it, a Qt window whose
// buttons are published over AT-SPI, and a plain Xlib window that publishes
// nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/atspi/AtspiObjectLocator.h"
#include "tests/atspi/DesktopSession.h"
#include "tests/atspi/ProcessChecks.h"
#include "tests/support/TestClient.h"
#include "tests/support/XServer.h"

namespace snaplark::atspi {
namespace {

using namespace std::chrono_literals;
using namespace snaplark::atspi::testing;
using Clock = std::chrono::steady_clock;

// Bounds that only prove a call does not hang.
constexpr auto kSlack = 2s;
// For the tests about what is found, not about time.
constexpr auto kRoomyDeadline = 3s;

// Asks until an answer comes (a helper starting on a busy machine may miss
// the first deadlines), for at most `patience`.
std::optional<TRect> AskUntilAnswered(AtspiObjectLocator& locator, TPoint point,
                                      std::optional<std::uint32_t> pid,
                                      std::chrono::seconds patience = 20s) {
  // The time is checked only after a query has failed, so at least one query is made, and the
  // whole call can pass `patience` by one query and one 200 ms sleep.
  const auto giveUp = Clock::now() + patience;
  while (true) {
    if (auto rect = locator.ObjectRectAt(point, pid)) return rect;
    if (Clock::now() > giveUp) return std::nullopt;
    std::this_thread::sleep_for(200ms);
  }
}

// Asks until the answer is `expected`, for at most `patience`; the last answer.
std::optional<TRect> AskUntil(AtspiObjectLocator& locator, TPoint point, std::uint32_t pid,
                              const TRect& expected, std::chrono::seconds patience = 20s) {
  const auto giveUp = Clock::now() + patience;
  while (true) {
    const auto rect = locator.ObjectRectAt(point, pid);
    // An empty answer never equals `expected`, so no object counts as not yet there. When the time
    // is up the last answer goes back as it is, and the caller's comparison then shows what was
    // found instead.
    if (rect == expected || Clock::now() > giveUp) return rect;
    std::this_thread::sleep_for(200ms);
  }
}

// One X server, one Qt client and one plain client serve the whole suite through static members,
// while each test builds its own locator and with it its own helper. A test that moves a window or
// needs a later program starts a client of its own, so the rectangles of the shared one stay
// valid.
class AtspiDesktopTest : public snaplark::testing::XServerFixture {
 public:
  static void SetUpTestSuite() {
    // Names the helper program for the locators, so it has to be set before the first one is built
    // further down.
    setenv("SNAPLARK_ATSPI_HELPER", SNAPLARK_ATSPI_QUERY, 1);
    XServerFixture::SetUpTestSuite();
    ShareDisplayWithSessionBus();
    client_ = std::make_unique<QtAccessibleClient>(300, 200);
    plain_ = std::make_unique<snaplark::testing::TestClient>();
    plain_->Window("window x=1300 y=600 w=240 h=160 color=3366cc title=Plain");
    // The inner command creates a second window and returns its id, the outer one asks for the
    // geometry of that id. Only this window's rectangle is kept, for the points where nothing is
    // published.
    plainRect_ = ParseGeometry(plain_->Command("geometry " + std::to_string(plain_->Window(
                                                   "window x=1300 y=300 w=100 h=80 title=Other"))));
    // The Qt client registers with the accessibility bus a little after it
    // shows its window.
    AtspiObjectLocator locator(kRoomyDeadline);
    // The outcome is stored, not asserted, so that SetUp can fail each test with a clear message.
    // This locator is local and takes its helper with it before the first test starts.
    registered_ = AskUntilAnswered(locator, Centre(client_->Buttons().at(0).screenRect),
                                   client_->Pid())
                      .has_value();
  }
  static void TearDownTestSuite() {
    // The clients have windows on the server, so they go before it does.
    plain_.reset();
    client_.reset();
    XServerFixture::TearDownTestSuite();
  }

 protected:
  void SetUp() override {
    ASSERT_TRUE(registered_) << "the Qt client never appeared on the accessibility bus";
  }
  // The locals of the test body are gone by now, its locator among them, so a zombie left here is
  // a helper that was ended but never waited for.
  void TearDown() override { EXPECT_TRUE(ZombieChildren().empty()); }

  static TRect ParseGeometry(const std::string& text) {
    int x = 0, y = 0, width = 0, height = 0;
    if (std::sscanf(text.c_str(), "%d %d %d %d", &x, &y, &width, &height) != 4) {
      // Throwing keeps a failed command from passing as a rectangle of zeros. A good reply such as
      // "100 50 30 20" becomes left 100, top 50, right 130, bottom 70.
      throw std::runtime_error("bad geometry: " + text);
    }
    return RectFromSize(x, y, width, height);
  }
  static const QtButton& Alpha() { return client_->Buttons().at(0); }

  inline static std::unique_ptr<QtAccessibleClient> client_;
  inline static std::unique_ptr<snaplark::testing::TestClient> plain_;
  inline static TRect plainRect_;
  inline static bool registered_ = false;
};

TEST_F(AtspiDesktopTest, EachButtonIsItsExactOnScreenRectangle) {
  ASSERT_EQ(client_->Buttons().size(), 3u);
  AtspiObjectLocator locator(kRoomyDeadline);
  for (const auto& button : client_->Buttons()) {
    // Right and Bottom lie one past the last pixel: a button with edges 10 and 40 covers x from 10
    // to 39. Hence the - 1 for the last point still inside.
    const TRect& r = button.screenRect;
    // Inside near each corner and in the middle, with and without the pid.
    for (const TPoint point : {Centre(r), TPoint{r.Left, r.Top}, TPoint{r.Right - 1, r.Bottom - 1}}) {
      // Without a pid the locator has only the point to go by, and must still come to the same
      // rectangle.
      for (const std::optional<std::uint32_t> pid : {std::optional(client_->Pid()),
                                                      std::optional<std::uint32_t>()}) {
        EXPECT_EQ(locator.ObjectRectAt(point, pid), r)
            << button.name << " at " << point.X << "," << point.Y << (pid ? " by pid" : "");
      }
    }
  }
}

TEST_F(AtspiDesktopTest, WindowBackgroundIsTheWindowObject) {
  AtspiObjectLocator locator(kRoomyDeadline);
  const TRect window = client_->ClientRect();
  // This point, 10 pixels in from the bottom right corner, is expected to lie on no button, which
  // leaves the client area itself as the object.
  EXPECT_EQ(locator.ObjectRectAt({window.Right - 10, window.Bottom - 10}, client_->Pid()), window);
}

TEST_F(AtspiDesktopTest, PointsWithoutAnAccessibleObjectGiveNothing) {
  AtspiObjectLocator locator(kRoomyDeadline);
  // A real answer first shows that the helper is up and connected. Without it, the empty results
  // below could just as well come from a helper that failed.
  ASSERT_EQ(locator.ObjectRectAt(Centre(Alpha().screenRect), client_->Pid()), Alpha().screenRect);
  const int helper = locator.HelperPid();
  struct Case {
    const char* what;
    TPoint point;
    std::optional<std::uint32_t> pid;
  };
  // The client rectangle leaves out the frame, so qt.Top - 5 falls on the title bar drawn by the
  // window manager: the pid is right, but none of that program's objects lies there.
  const TRect qt = client_->ClientRect();
  const Case cases[] = {
      {"plain Xlib window, its pid", Centre(plainRect_), static_cast<std::uint32_t>(plain_->Pid())},
      {"plain Xlib window, no pid", Centre(plainRect_), std::nullopt},
      {"Qt window's title bar, its pid", {qt.Left + 50, qt.Top - 5}, client_->Pid()},
      {"bare desktop", {1850, 1050}, std::nullopt},
      {"off the screen", {-500, -500}, client_->Pid()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(locator.ObjectRectAt(c.point, c.pid), std::nullopt) << c.what;
  }
  EXPECT_EQ(locator.HelperPid(), helper) << "those were answers, not failures";
}

TEST_F(AtspiDesktopTest, TheDefaultDeadlineIsEnoughOnceTheHelperRuns) {
  // Built without a deadline, so the class's own default applies. The first question may be
  // repeated while the helper starts; the loop after it gives each button a single try.
  AtspiObjectLocator locator;
  EXPECT_EQ(AskUntilAnswered(locator, Centre(Alpha().screenRect), client_->Pid()),
            Alpha().screenRect);
  // Once warm, every query is answered.
  for (const auto& button : client_->Buttons()) {
    EXPECT_EQ(locator.ObjectRectAt(Centre(button.screenRect), client_->Pid()), button.screenRect);
  }
}

TEST_F(AtspiDesktopTest, ApplicationsStartedLaterAreFound) {
  AtspiObjectLocator locator(kRoomyDeadline);
  // Gets the helper connected before the second program exists, so that finding the program later
  // shows a running helper noticing newcomers.
  ASSERT_EQ(locator.ObjectRectAt(Centre(Alpha().screenRect), client_->Pid()), Alpha().screenRect);
  QtAccessibleClient later(900, 500);
  const TRect expected = later.Buttons().at(1).screenRect;
  EXPECT_EQ(AskUntilAnswered(locator, Centre(expected), later.Pid()), expected);
}

TEST_F(AtspiDesktopTest, MovedWindowsButtonsAreFoundAtTheirNewPlace) {
  // A client of its own, because moving the shared one would spoil the rectangles the other tests
  // rely on.
  QtAccessibleClient moving(1000, 100);
  AtspiObjectLocator locator(kRoomyDeadline);
  // A copy, not a reference: it must still hold the old place after the geometry has been read
  // again.
  const TRect before = moving.Buttons().at(2).screenRect;
  ASSERT_EQ(AskUntil(locator, Centre(before), moving.Pid(), before), before);
  const std::string move = "xdotool windowmove " + std::to_string(moving.Window()) + " 1150 520";
  ASSERT_EQ(std::system(move.c_str()), 0);
  bool moved = false;
  // The window manager carries out the move in its own time, so the new geometry is polled for, 50
  // times at 100 ms, about 5 s at most.
  for (int attempt = 0; attempt < 50 && !moved; ++attempt) {
    std::this_thread::sleep_for(100ms);
    moved = moving.ReadGeometry();
  }
  ASSERT_TRUE(moved);
  const TRect after = moving.Buttons().at(2).screenRect;
  // AskUntilAnswered would accept the first rectangle to come, even an outdated one; AskUntil goes
  // on until it is the new one.
  EXPECT_EQ(AskUntil(locator, Centre(after), moving.Pid(), after), after);
  EXPECT_EQ(locator.ObjectRectAt(Centre(before), moving.Pid()), std::nullopt)
      << "nothing of it is left at the old place";
}

TEST_F(AtspiDesktopTest, MissingBusGivesNothingWithinTheDeadline) {
  struct Case {
    const char* what;
    std::optional<std::string> atspiBus, sessionBus, display;
  };
  const char* display = std::getenv("DISPLAY");
  const Case cases[] = {
      {"accessibility bus address names no socket", "unix:path=/nonexistent/snaplark-bus",
       std::getenv("DBUS_SESSION_BUS_ADDRESS"), display},
      {"no session bus and no display to ask", std::nullopt, "unix:path=/nonexistent/session",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The helper is a child process and gets its environment when it starts, so all three
    // variables are in place before the locator is built. They are scoped to the iteration, which
    // keeps one case out of the next.
    ScopedEnv atspiBus("AT_SPI_BUS_ADDRESS", c.atspiBus);
    ScopedEnv sessionBus("DBUS_SESSION_BUS_ADDRESS", c.sessionBus);
    ScopedEnv displayName("DISPLAY", c.display);
    AtspiObjectLocator locator;
    const auto start = Clock::now();
    EXPECT_EQ(locator.ObjectRectAt(Centre(Alpha().screenRect), client_->Pid()), std::nullopt);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(300) + kSlack);
    EXPECT_EQ(locator.HelperPid(), 0) << "the helper ended";
  }
}

TEST_F(AtspiDesktopTest, SilentBusGivesNothingWithinTheDeadline) {
  // Unlike a missing socket, this one gives the helper no error to end on, so it may hang while
  // connecting. Each of the three queries must come back in time all the same.
  SilentSocket silent;
  ScopedEnv atspiBus("AT_SPI_BUS_ADDRESS", silent.Address());
  AtspiObjectLocator locator;
  for (int query = 0; query < 3; ++query) {
    const auto start = Clock::now();
    EXPECT_EQ(locator.ObjectRectAt(Centre(Alpha().screenRect), client_->Pid()), std::nullopt);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(300) + kSlack);
  }
  // May already be 0 if the helper has ended by now, hence the condition around the check that it
  // was reaped.
  const int stuck = locator.HelperPid();
  // Sleeping for the full allowance, counted from after the helper's start, makes it overdue for
  // certain; the next query must then find it so and end it.
  std::this_thread::sleep_for(AtspiObjectLocator::kWarmUpAllowance);
  EXPECT_EQ(locator.ObjectRectAt(Centre(Alpha().screenRect), client_->Pid()), std::nullopt);
  EXPECT_EQ(locator.HelperPid(), 0) << "a helper that never connects is ended";
  if (stuck != 0) {
    EXPECT_TRUE(Reaped(stuck));
  }
}

TEST_F(AtspiDesktopTest, StoppedBusGivesNothingWithinTheDeadlineAndThenRecovers) {
  const pid_t bus = AccessibilityBusPid();
  ASSERT_NE(bus, 0);
  AtspiObjectLocator locator;
  ASSERT_EQ(AskUntilAnswered(locator, Centre(Alpha().screenRect), client_->Pid()),
            Alpha().screenRect);
  const int helper = locator.HelperPid();
  {
    // The stop lasts only for this block, so the questions after it meet a running bus again.
    StoppedProcess stopped(bus);
    const auto start = Clock::now();
    EXPECT_EQ(locator.ObjectRectAt(Centre(Alpha().screenRect), client_->Pid()), std::nullopt);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(300) + kSlack);
    // The helper either gave up on the bus in time ("none") or was killed.
    if (locator.HelperPid() == 0) {
      EXPECT_TRUE(Reaped(helper));
    } else {
      EXPECT_EQ(locator.HelperPid(), helper);
    }
  }
  // Holds for both outcomes above: a helper that was kept answers again, and one that was killed
  // is replaced once the restart pause is over, which the repeated asking sits out.
  EXPECT_EQ(AskUntilAnswered(locator, Centre(Alpha().screenRect), client_->Pid()),
            Alpha().screenRect);
}

TEST_F(AtspiDesktopTest, HelperKilledDuringAQueryIsReplaced) {
  const pid_t bus = AccessibilityBusPid();
  ASSERT_NE(bus, 0);
  AtspiObjectLocator locator;
  ASSERT_EQ(AskUntilAnswered(locator, Centre(Alpha().screenRect), client_->Pid()),
            Alpha().screenRect);
  const int helper = locator.HelperPid();
  {
    // With the bus stopped the helper is surely inside the query when killed.
    StoppedProcess stopped(bus);
    // The 50 ms fall well inside the query's deadline, so the kill arrives while the main thread
    // is waiting for the answer. The pid is captured by value and the thread touches nothing of
    // the locator.
    std::thread killer([helper] {
      std::this_thread::sleep_for(50ms);
      kill(helper, SIGKILL);
    });
    EXPECT_EQ(locator.ObjectRectAt(Centre(Alpha().screenRect), client_->Pid()), std::nullopt);
    // Needed before the thread object goes: destroying a std::thread that is still joinable
    // terminates the program.
    killer.join();
  }
  // The locator did not kill this helper itself, yet it is the parent and must still collect it.
  EXPECT_TRUE(Reaped(helper));
  EXPECT_EQ(AskUntilAnswered(locator, Centre(Alpha().screenRect), client_->Pid()),
            Alpha().screenRect);
  EXPECT_NE(locator.HelperPid(), helper);
}

TEST_F(AtspiDesktopTest, HelperKilledBetweenQueriesIsReplaced) {
  AtspiObjectLocator locator;
  ASSERT_EQ(AskUntilAnswered(locator, Centre(Alpha().screenRect), client_->Pid()),
            Alpha().screenRect);
  const int helper = locator.HelperPid();
  kill(helper, SIGKILL);
  // Gives the signal time to take effect, so that the query meets a dead helper and not a dying
  // one.
  std::this_thread::sleep_for(100ms);
  // The query that discovers the death yields nothing, although the bus is fine; only a later one
  // gets a new helper.
  EXPECT_EQ(locator.ObjectRectAt(Centre(Alpha().screenRect), client_->Pid()), std::nullopt);
  EXPECT_TRUE(Reaped(helper));
  EXPECT_EQ(AskUntilAnswered(locator, Centre(Alpha().screenRect), client_->Pid()),
            Alpha().screenRect);
}

// A suite of its own, last: it kills the accessibility bus, which the
// session bus then starts anew.
class AtspiBusRestartTest : public snaplark::testing::XServerFixture {
 public:
  static void SetUpTestSuite() {
    setenv("SNAPLARK_ATSPI_HELPER", SNAPLARK_ATSPI_QUERY, 1);
    XServerFixture::SetUpTestSuite();
    ShareDisplayWithSessionBus();
  }
};

TEST_F(AtspiBusRestartTest, HelperFollowsARestartedBus) {
  QtAccessibleClient client(200, 200);
  const TRect alpha = client.Buttons().at(0).screenRect;
  AtspiObjectLocator locator;
  ASSERT_EQ(AskUntilAnswered(locator, Centre(alpha), client.Pid()), alpha);
  const int helper = locator.HelperPid();
  const pid_t bus = AccessibilityBusPid();
  // This check guards the kill below: a pid of 0 would send the signal to the test's own process
  // group.
  ASSERT_NE(bus, 0);
  ASSERT_EQ(kill(bus, SIGKILL), 0);
  // The helper ends by itself once it sees its bus gone.
  bool ended = false;
  // No query is made while polling, so the locator has no occasion to collect its child. A helper
  // that ends by itself therefore stays a zombie, and finding its pid in that list proves the end.
  // The limit is 100 times 50 ms, about 5 s.
  for (int attempt = 0; attempt < 100 && !ended; ++attempt) {
    std::this_thread::sleep_for(50ms);
    for (const pid_t zombie : ZombieChildren()) ended = ended || zombie == helper;
  }
  EXPECT_TRUE(ended) << "the helper kept a dead bus";
  // This query finds the helper gone and reaps it, as the next line checks.
  EXPECT_EQ(locator.ObjectRectAt(Centre(alpha), client.Pid()), std::nullopt);
  EXPECT_TRUE(Reaped(helper));
  // A new helper connects to the new bus (Qt programs already running stay
  // on the dead one, so a program started now is the one to find).
  QtAccessibleClient fresh(700, 450);
  const TRect beta = fresh.Buttons().at(1).screenRect;
  EXPECT_EQ(AskUntilAnswered(locator, Centre(beta), fresh.Pid()), beta);
  EXPECT_NE(locator.HelperPid(), helper);
  EXPECT_NE(AccessibilityBusPid(), bus);
  // This suite has no TearDown check for zombies, so the test makes it itself. The locator is
  // still alive here, but its running helper is no zombie.
  EXPECT_TRUE(ZombieChildren().empty());
}

}  // namespace
}  // namespace snaplark::atspi
