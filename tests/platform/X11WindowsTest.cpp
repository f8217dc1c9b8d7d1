// The X11 backend's window services against real windows, with openbox and
// without a window manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/x11/X11Platform.h"
#include "tests/platform/XProbe.h"
#include "tests/support/TestClient.h"
#include "tests/support/XServer.h"

namespace snaplark {
namespace {

using testing::TestClient;
using testing::WaitUntil;
using testing::XProbe;

std::string Id(WindowId w) { return std::to_string(w); }

// The windows the window list shows: visible, no parent, no owner, a title.
std::vector<std::pair<WindowId, std::string>> Listed(IWindows& windows) {
  std::vector<std::pair<WindowId, std::string>> out;
  for (const WindowId w : windows.EnumWindows()) {
    // GetParent returns the owner for an owned top-level window, so a dialog already fails the
    // parent test; the owner test states the rule separately.
    if (!windows.IsWindowVisible(w) || windows.GetParent(w) != kNoWindow ||
        windows.GetOwner(w) != kNoWindow) {
      continue;
    }
    const std::string title = windows.GetWindowText(w, 254);
    if (!title.empty()) out.emplace_back(w, title);
  }
  return out;
}

// Compares ids and ignores titles, so two windows with the same title are told apart.
bool IsListed(const std::vector<std::pair<WindowId, std::string>>& list, WindowId w) {
  return std::any_of(list.begin(), list.end(), [&](const auto& item) { return item.first == w; });
}

// 300 ASCII letters, longer than the 254-character limit used below, so a cut must show. One byte
// per character lets substr(0, 254) give the expected text.
const std::string kLongTitle = [] {
  std::string t;
  for (int i = 0; i < 300; ++i) t += static_cast<char>('a' + i % 26);
  return t;
}();
// "Ünïcödé 日本". The c and d are written as \x63 and \x64 because a hex escape takes in any hex
// digits that follow: a plain c after \xAF would be read as part of that escape.
const std::string kUnicodeTitle = "\xC3\x9Cn\xC3\xAF\x63\xC3\xB6\x64\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC";

// The ids of one set of windows, each standing for one case of the listing or parent rules.
// MakeScene fills it and the Check functions read it, with and without a window manager.
struct Scene {
  WindowId alpha, minimised, hidden, dialog, untitled, menu, twin1, twin2, longTitle, unicode,
      latin1, child, grandchild;
};

// Creation order matters: owners and parents come before the windows that name them by id, and
// Alpha is the first top-level window while latin1 is the last, which the stacking check in
// ListingRulesHold relies on.
Scene MakeScene(TestClient& client, bool withWm) {
  Scene s{};
  s.alpha = client.Window("window x=20 y=40 w=300 h=200 title=Alpha");
  // Iconic state is something a window manager grants, so without one no such window is made and
  // the id stays 0. CheckListingRules then expects that id to be absent from the list.
  s.minimised = withWm ? client.Window("window x=50 y=60 w=100 h=100 state=iconic title=Minimised") : 0;
  s.hidden = client.Window("window state=unmapped title=Hidden");
  s.dialog = client.Window("window x=80 y=90 w=120 h=80 owner=" + Id(s.alpha) + " title=Dialog");
  s.untitled = client.Window("window x=400 y=40 w=100 h=100");
  s.menu = client.Window("window x=600 y=40 w=100 h=100 override=1 title=Menu");
  s.twin1 = client.Window("window x=700 y=300 w=100 h=100 title=Twin");
  s.twin2 = client.Window("window x=820 y=300 w=100 h=100 title=Twin");
  s.longTitle = client.Window("window x=700 y=500 w=100 h=100 title=" + kLongTitle);
  s.unicode = client.Window("window x=900 y=500 w=100 h=100 title=" + kUnicodeTitle);
  s.latin1 = client.Window("window x=1100 y=500 w=100 h=100 name=wm title=caf\xC3\xA9");
  s.child = client.Window("child parent=" + Id(s.alpha) + " x=10 y=10 w=100 h=80 color=00ff00");
  s.grandchild = client.Window("child parent=" + Id(s.child) + " x=5 y=5 w=20 h=20 color=0000ff");
  return s;
}

// Runs on the windows from MakeScene, and withWm must have the same value in both calls, since it
// decides whether a minimised window exists to be listed.
void CheckListingRules(IWindows& windows, const Scene& s, bool withWm) {
  const auto list = Listed(windows);
  EXPECT_TRUE(IsListed(list, s.alpha));
  // A minimised window still counts as visible and stays in the list.
  EXPECT_EQ(IsListed(list, s.minimised), withWm);
  for (const WindowId w : {s.hidden, s.dialog, s.untitled, s.menu, s.child, s.grandchild}) {
    EXPECT_FALSE(IsListed(list, w)) << std::hex << w;
  }
  // Both twins must appear: an equal title does not merge two windows.
  EXPECT_TRUE(IsListed(list, s.twin1));
  EXPECT_TRUE(IsListed(list, s.twin2));
  EXPECT_EQ(windows.GetWindowText(s.longTitle, 254), kLongTitle.substr(0, 254));
  EXPECT_EQ(windows.GetWindowText(s.unicode, 254), kUnicodeTitle);
  EXPECT_EQ(windows.GetWindowText(s.latin1, 254), "caf\xC3\xA9");
  // Three characters, "Ünï", are five bytes here, so a limit counted in bytes would cut inside the
  // ï.
  EXPECT_EQ(windows.GetWindowText(s.unicode, 3), "\xC3\x9Cn\xC3\xAF");
}

// Walks the chain grandchild, child, Alpha and then no parent: a top-level window reports none
// instead of the root, and the desktop window itself has none either.
void CheckParents(IWindows& windows, const Scene& s) {
  EXPECT_EQ(windows.GetParent(s.grandchild), s.child);
  EXPECT_EQ(windows.GetParent(s.child), s.alpha);
  EXPECT_EQ(windows.GetParent(s.alpha), kNoWindow);
  EXPECT_EQ(windows.GetParent(s.dialog), s.alpha);  // a top-level window's parent is its owner
  EXPECT_EQ(windows.GetOwner(s.dialog), s.alpha);
  EXPECT_EQ(windows.GetOwner(s.alpha), kNoWindow);
  EXPECT_EQ(windows.GetParent(windows.GetDesktopWindow()), kNoWindow);
}

class WindowsWithWm : public testing::XServerFixture {
 protected:
  x11::X11Platform platform;
  TestClient client;
  XProbe probe;
  // Members are initialised in the order they are declared, so this reference must stay below
  // platform. Each test gets a new fixture object and so its own platform, client and probe.
  IWindows& windows = platform.Windows();
};

// The same members on a server with no window manager. Windows get no frame and stay where the
// client put them, so these tests can use fixed screen coordinates.
class WindowsWithoutWm : public testing::XServerNoWmFixture {
 protected:
  x11::X11Platform platform;
  TestClient client;
  XProbe probe;
  IWindows& windows = platform.Windows();
};

TEST_F(WindowsWithWm, ListingRulesHold) {
  const Scene s = MakeScene(client, true);
  CheckListingRules(windows, s, true);
  // Stacking order, top first: the last window mapped comes before the first.
  const auto all = windows.EnumWindows();
  // Index in the list, where 0 is the top. A missing window gives all.size(), so a missing latin1
  // would fail the comparison; a missing Alpha is caught by CheckListingRules above.
  const auto at = [&](WindowId w) { return std::find(all.begin(), all.end(), w) - all.begin(); };
  EXPECT_LT(at(s.latin1), at(s.alpha));
}

TEST_F(WindowsWithoutWm, ListingRulesHold) {
  const Scene s = MakeScene(client, false);
  CheckListingRules(windows, s, false);
}

TEST_F(WindowsWithWm, ParentsAndOwners) { CheckParents(windows, MakeScene(client, true)); }
TEST_F(WindowsWithoutWm, ParentsAndOwners) { CheckParents(windows, MakeScene(client, false)); }

TEST_F(WindowsWithWm, OuterRectangleIsTheFrame) {
  const WindowId w = client.Window("window x=300 y=200 w=320 h=240 title=Framed");
  // The probe gives a second reading of the frame and the client area, so the expected values
  // don't come from the service under test.
  const auto frame = probe.TopLevelRect(w);
  const auto clientArea = probe.ClientRect(w);
  ASSERT_TRUE(frame && clientArea);
  EXPECT_NE(*frame, *clientArea);  // openbox adds a title bar
  EXPECT_EQ(windows.GetWindowRect(w), frame);
}

TEST_F(WindowsWithoutWm, OuterRectangleIsTheWindowWithItsBorder) {
  const WindowId w = client.Window("window x=300 y=200 w=320 h=240 border=4 title=Bordered");
  // The border adds 4 pixels on each side: 320 + 8 = 328 and 240 + 8 = 248, while the outer corner
  // stays at 300,200.
  EXPECT_EQ(windows.GetWindowRect(w), RectFromSize(300, 200, 328, 248));
  const WindowId child = client.Window("child parent=" + Id(w) + " x=10 y=20 w=30 h=40");
  // A child's position counts from inside its parent's border: 300 + 4 + 10 = 314 and 200 + 4 + 20
  // = 224.
  EXPECT_EQ(windows.GetWindowRect(child), RectFromSize(314, 224, 30, 40));
  // The client area starts at 304,204, inside the border, so 305,206 becomes 1,2.
  EXPECT_EQ(windows.ScreenToClient(w, {305, 206}), (TPoint{1, 2}));
  EXPECT_EQ(windows.GetWindowRect(windows.GetDesktopWindow()), (TRect{0, 0, 1920, 1080}));
}

TEST_F(WindowsWithWm, ScreenToClientIsRelativeToTheClientArea) {
  const WindowId w = client.Window("window x=300 y=200 w=320 h=240 title=Framed");
  const auto area = probe.ClientRect(w);
  ASSERT_TRUE(area);
  // The area is measured first because the size of the frame depends on the window manager's
  // theme; the offsets 5 and 7 must come back whatever it is.
  EXPECT_EQ(windows.ScreenToClient(w, {area->Left + 5, area->Top + 7}), (TPoint{5, 7}));
}

// Placement: the exact outer rectangle, for plain and static-gravity windows,
// at negative positions too, raised, not topmost, never activated.
TEST_F(WindowsWithWm, SetWindowPosGivesTheExactOuterRectangle) {
  // Holds the focus throughout, so that a placement which activates its window shows up as a
  // change of the active window.
  const WindowId other = client.Window("window x=900 y=600 w=200 h=150 title=Other");
  const WindowId plain = client.Window("window x=100 y=100 w=200 h=150 title=Plain");
  const WindowId stat = client.Window("window x=100 y=400 w=200 h=150 gravity=static title=Static");
  client.Command("focus " + Id(other));
  ASSERT_EQ(probe.ActiveWindow(), other);
  // The second target starts left of and above the screen, and the third reaches x 2050 and y
  // 1150, beyond a 1920x1080 screen. Neither may be pulled back into view.
  const TRect targets[] = {RectFromSize(250, 180, 400, 300), RectFromSize(-40, -25, 300, 220),
                           RectFromSize(1700, 900, 350, 250)};
  for (const WindowId w : {plain, stat}) {
    for (const TRect& r : targets) {
      ASSERT_TRUE(windows.SetWindowPos(w, r.Left, r.Top, r.Width(), r.Height()));
      // The window manager carries out the move in its own time after the request, so the result
      // is polled for.
      EXPECT_TRUE(WaitUntil([&] { return windows.GetWindowRect(w) == r; }))
          << std::hex << w << std::dec << " at " << r.Left << "," << r.Top;
      EXPECT_EQ(probe.TopLevelRect(w), r);  // the frame itself, seen independently
      EXPECT_EQ(probe.ActiveWindow(), other);
    }
  }
  // Raised: the last placed window is on top of the stacking order.
  EXPECT_TRUE(WaitUntil([&] { const auto s = probe.Stacking(); return !s.empty() && s.back() == stat; }));
}

TEST_F(WindowsWithWm, SetWindowPosDropsTopmostShowsHiddenAndRestoresMinimised) {
  const WindowId other = client.Window("window x=900 y=600 w=200 h=150 title=Other");
  const WindowId above = client.Window("window x=100 y=100 w=200 h=150 title=Above");
  probe.MakeAbove(above);
  // Wait until the state is really set; otherwise the later check that it is gone could pass
  // before it had ever been there.
  ASSERT_TRUE(WaitUntil([&] {
    const auto s = probe.NetWmState(above);
    return std::find(s.begin(), s.end(), "_NET_WM_STATE_ABOVE") != s.end();
  }));
  const WindowId hidden = client.Window("window x=10 y=10 w=100 h=100 state=unmapped title=Hidden");
  const WindowId minimised = client.Window("window x=10 y=10 w=100 h=100 state=iconic title=Min");
  client.Command("focus " + Id(other));

  windows.SetWindowPos(above, 50, 60, 300, 200);
  EXPECT_TRUE(WaitUntil([&] {
    const auto s = probe.NetWmState(above);
    return std::find(s.begin(), s.end(), "_NET_WM_STATE_ABOVE") == s.end();
  }));
  // Placing a window that was never mapped and one that is iconic must both end in a visible
  // window in the normal state, with the focus still on Other.
  for (const WindowId w : {hidden, minimised}) {
    windows.SetWindowPos(w, 400, 300, 250, 180);
    EXPECT_TRUE(WaitUntil([&] { return windows.GetWindowRect(w) == RectFromSize(400, 300, 250, 180); }))
        << std::hex << w;
    EXPECT_TRUE(windows.IsWindowVisible(w));
    EXPECT_EQ(probe.WmState(w), 1);  // NormalState
    EXPECT_TRUE(WaitUntil([&] { return probe.ActiveWindow() == other; })) << std::hex << w;
  }
}

TEST_F(WindowsWithoutWm, SetWindowPosMovesAndShowsTheClient) {
  const WindowId w = client.Window("window x=100 y=100 w=200 h=150 border=2 title=Plain");
  // The 300 by 200 asked for is the outer size, border included, because GetWindowRect counts the
  // 2-pixel border as well.
  ASSERT_TRUE(windows.SetWindowPos(w, -30, 40, 300, 200));
  EXPECT_TRUE(WaitUntil([&] { return windows.GetWindowRect(w) == RectFromSize(-30, 40, 300, 200); }));
  const WindowId hidden = client.Window("window state=unmapped title=Hidden");
  ASSERT_TRUE(windows.SetWindowPos(hidden, 10, 20, 30, 40));
  // Mapping is waited for first; the rectangle is then read once.
  EXPECT_TRUE(WaitUntil([&] { return windows.IsWindowVisible(hidden); }));
  EXPECT_EQ(windows.GetWindowRect(hidden), RectFromSize(10, 20, 30, 40));
}

TEST_F(WindowsWithWm, SetForegroundWindowActivates) {
  const WindowId a = client.Window("window x=100 y=100 w=200 h=150 title=A");
  const WindowId b = client.Window("window x=400 y=100 w=200 h=150 title=B");
  // B starts with the focus, so A becoming active is a real change.
  client.Command("focus " + Id(b));
  EXPECT_TRUE(windows.SetForegroundWindow(a));
  EXPECT_TRUE(WaitUntil([&] { return probe.ActiveWindow() == a; }));
  EXPECT_FALSE(windows.SetForegroundWindow(kNoWindow));
  // An id that was valid a moment ago must be refused just like kNoWindow.
  client.Command("destroy " + Id(b));
  EXPECT_FALSE(windows.SetForegroundWindow(b));
}

TEST_F(WindowsWithWm, WindowFromPointFindsChildrenClientsAndSkipsOwnWindows) {
  const WindowId lower = client.Window("window x=100 y=100 w=400 h=300 title=Lower");
  const WindowId upper = client.Window("window x=200 y=150 w=300 h=200 title=Upper");
  const WindowId child = client.Window("child parent=" + Id(upper) + " x=20 y=30 w=60 h=40");
  // Covers the whole client area of Upper and is created after the child, so it lies above it. An
  // input-only window shows nothing, and the lookups below must see through it.
  client.Window("inputonly parent=" + Id(upper) + " x=0 y=0 w=300 h=200");
  const WindowId menu = client.Window("window x=700 y=100 w=100 h=100 override=1 title=Menu");
  // Openbox may keep a new window below the focused one; put Upper on top.
  client.Command("focus " + Id(upper));
  const auto area = probe.ClientRect(upper);
  const auto frame = probe.TopLevelRect(upper);
  ASSERT_TRUE(area && frame);

  // The child starts at 20,30 and is 60 by 40, so offset 25,35 is 5 pixels inside it. Offset
  // 150,150 is outside the child and falls to Upper.
  EXPECT_EQ(windows.WindowFromPoint({area->Left + 25, area->Top + 35}), child);
  EXPECT_EQ(windows.WindowFromPoint({area->Left + 150, area->Top + 150}), upper);
  // The title bar belongs to the frame, which stands for its client.
  EXPECT_EQ(windows.WindowFromPoint({area->Left + 40, frame->Top + 2}), upper);
  EXPECT_EQ(windows.WindowFromPoint({750, 150}), menu);
  EXPECT_EQ(windows.WindowFromPoint({1800, 1000}), kNoWindow);  // the bare desktop

  // Marking Upper as the own window takes its child out of the search too, so the same point now
  // finds Lower beneath. Clearing the mark brings the child back, which shows that nothing is kept
  // from the earlier lookup.
  windows.SetOwnWindow(upper);
  EXPECT_EQ(windows.WindowFromPoint({area->Left + 25, area->Top + 35}), lower);
  windows.SetOwnWindow(kNoWindow);
  EXPECT_EQ(windows.WindowFromPoint({area->Left + 25, area->Top + 35}), child);
}

TEST_F(WindowsWithoutWm, WindowFromPointFindsTheDeepestWindow) {
  const WindowId top = client.Window("window x=100 y=100 w=400 h=300 title=Top");
  const WindowId child = client.Window("child parent=" + Id(top) + " x=20 y=30 w=60 h=40");
  const WindowId inner = client.Window("child parent=" + Id(child) + " x=5 y=5 w=10 h=10");
  // Inner starts at 100 + 20 + 5 = 125 and 100 + 30 + 5 = 135, so 126,136 is just inside it. The
  // child starts at 120,130, so 121,131 hits the child before inner begins.
  EXPECT_EQ(windows.WindowFromPoint({126, 136}), inner);
  EXPECT_EQ(windows.WindowFromPoint({121, 131}), child);
  EXPECT_EQ(windows.WindowFromPoint({300, 300}), top);
  EXPECT_EQ(windows.WindowFromPoint({5, 5}), kNoWindow);
}

TEST_F(WindowsWithoutWm, CursorPosition) {
  probe.MovePointer(123, 456);
  EXPECT_EQ(windows.GetCursorPos(), (TPoint{123, 456}));
}

TEST_F(WindowsWithWm, VanishedWindowsFailQuietly) {
  const WindowId w = client.Window("window x=100 y=100 w=200 h=150 title=Gone");
  const WindowId child = client.Window("child parent=" + Id(w) + " x=1 y=1 w=5 h=5");
  client.Command("destroy " + Id(w));
  // Destroying a window destroys its children as well, so child is gone with w. The last id is one
  // that no window here was given.
  for (const WindowId gone : {w, child, WindowId{0x7fffff0}}) {
    EXPECT_FALSE(windows.GetWindowRect(gone).has_value());
    EXPECT_FALSE(windows.IsWindowVisible(gone));
    EXPECT_EQ(windows.GetWindowText(gone, 254), "");
    EXPECT_EQ(windows.GetParent(gone), kNoWindow);
    EXPECT_EQ(windows.GetOwner(gone), kNoWindow);
    EXPECT_FALSE(windows.ScreenToClient(gone, {0, 0}).has_value());
    EXPECT_FALSE(windows.SetWindowPos(gone, 0, 0, 10, 10));
  }
  // The connection is still good.
  EXPECT_TRUE(windows.GetCursorPos().has_value());
}

// A program that stops answering still has its window read and placed: the
// window manager moves the frame, the program need not take part.
TEST_F(WindowsWithWm, AFrozenProgramsWindowIsStillReadAndPlaced) {
  const WindowId w = client.Window("window x=100 y=100 w=200 h=150 title=Frozen");
  // From here the client handles no events, so the title must come from what the server holds and
  // the move from the window manager.
  client.Command("hang");
  EXPECT_EQ(windows.GetWindowText(w, 254), "Frozen");
  const TRect target = RectFromSize(500, 400, 320, 260);
  ASSERT_TRUE(windows.SetWindowPos(w, target.Left, target.Top, target.Width(), target.Height()));
  EXPECT_TRUE(WaitUntil([&] { return windows.GetWindowRect(w) == target; }));
  client.Command("resume");
}

// Object lookups are asked of the program that owns the window under the point.
TEST_F(WindowsWithWm, AccessibilityAsksTheProgramUnderThePoint) {
  const WindowId w = client.Window("window x=300 y=300 w=200 h=150 title=Pid");
  const WindowId child = client.Window("child parent=" + Id(w) + " x=10 y=10 w=50 h=50");
  // Has no process id to report, so a lookup over it must give nullopt, not a stale or zero id.
  client.Window("window x=700 y=300 w=200 h=150 pid=none title=NoPid");
  (void)child;
  // ProcessOfWindowAt is reached through the X11 class, hence the cast. On a reference,
  // dynamic_cast throws if the type is wrong, which fails the test.
  auto& a11y = dynamic_cast<x11::X11Accessibility&>(platform.Accessibility());
  const auto area = probe.ClientRect(w);
  ASSERT_TRUE(area);
  const auto expected = static_cast<std::uint32_t>(client.Pid());
  EXPECT_EQ(a11y.ProcessOfWindowAt({area->Left + 20, area->Top + 20}), expected);  // over the child
  EXPECT_EQ(a11y.ProcessOfWindowAt({area->Left + 100, area->Top + 100}), expected);
  // This point is inside NoPid, which spans 700 to 900 across; the next one is on the bare
  // desktop. Both give no process.
  EXPECT_EQ(a11y.ProcessOfWindowAt({750, 400}), std::nullopt);
  EXPECT_EQ(a11y.ProcessOfWindowAt({1900, 1070}), std::nullopt);
}

}  // namespace
}  // namespace snaplark
