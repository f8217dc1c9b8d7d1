// The Windows Control page of the real window on a private X server, with
// real client windows, the real backend and the real `snaplark` program.
// Built twice: with openbox (FORMWIN_WITH_WM=1) and without a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainWindowLifetime.h"
#include "app/TApplication.h"
#include "app/TTimer.h"
#include "app/TVireoForm1.h"
#include "controls/widgets/TMultiBaseEdit.h"
#include "tests/app/ModalCloser.h"
#include "tests/app/WaitUntil.h"
#include "tests/platform/XProbe.h"
#include "tests/support/TestClient.h"
#include "tests/support/QtAppOnXServer.h"
#include "tests/support/XServer.h"

#ifndef FORMWIN_WITH_WM
#error "FORMWIN_WITH_WM must say whether openbox runs"
#endif

namespace snaplark {

// Reads the window's state record.
struct TVireoForm1Probe {
  // A reference and not a copy, so each read gives the form's present state. The probe must not
  // outlive the form.
  TVireoForm1& form;
  WindowId TargetWindow() const { return form.State().FTargetWindow; }
};

namespace {

using testing::TestClient;
using testing::WaitUntil;

// Turning the macro into a constant lets plain if statements choose, so the code for both builds
// is compiled in each of them.
constexpr bool kWithWm = FORMWIN_WITH_WM != 0;

std::string Id(WindowId w) { return std::to_string(w); }

// The call runs while static objects are initialised, before any test starts. GoogleTest takes
// ownership of the environment and deletes it; the variable exists just to make the call happen.
[[maybe_unused]] auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new testing::QtAppOnXServer(testing::XServerOptions{.windowManager = kWithWm}));

struct ListEntry {
  WindowId window = kNoWindow;
  std::string title;
  bool operator==(const ListEntry&) const = default;
};

// Lets a failed comparison print readable entries. The stream goes back to decimal so that numbers
// printed later are not in hexadecimal.
std::ostream& operator<<(std::ostream& out, const ListEntry& e) {
  return out << "0x" << std::hex << e.window << std::dec << " '" << e.title << "'";
}

class WindowsControl : public ::testing::Test {
 protected:
  void SetUp() override {
    platform = CreatePlatform();
    // The settings file lies in a temporary folder of this test, so settings do not pass from one
    // test to the next.
    form = CreateMainWindow(*platform, folder.filePath("snaplark.INI").toStdString());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The list and its fields are on this page; it has to be in front before mouse clicks can
    // reach them.
    form->PageControl1->setCurrentWidget(form->ProcessPage);
    QApplication::processEvents();
  }
  void TearDown() override {
    // The form was built on the platform and has to go first.
    DestroyMainWindow(std::move(form));
    platform.reset();
  }

  TVireoForm1Probe State() { return {*form}; }
  IWindows& Windows() { return platform->Windows(); }

  // Reads the rows from top to bottom. The window comes from the item's data and not from its
  // text, because two windows may share a title.
  std::vector<ListEntry> Items() {
    std::vector<ListEntry> items;
    for (int row = 0; row < form->ProcessList->count(); ++row) {
      const QListWidgetItem* item = form->ProcessList->item(row);
      items.push_back({item->data(Qt::UserRole).value<WindowId>(), item->text().toStdString()});
    }
    return items;
  }
  int RowOf(WindowId window) {
    // Gives -1 for a window that is not listed, which the tests use to see that a closed window
    // has left the list.
    const auto items = Items();
    const auto it = std::find_if(items.begin(), items.end(), [&](const ListEntry& e) { return e.window == window; });
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
  }
  // The window of the selected item, 0 when none is selected.
  WindowId SelectedWindow() {
    const auto selected = form->ProcessList->selectedItems();
    return selected.isEmpty() ? kNoWindow : selected.front()->data(Qt::UserRole).value<WindowId>();
  }
  // A real mouse click on the window's item.
  void ClickItem(WindowId window) {
    form->Logic().Timer1Timer();  // the list knows every window made so far
    const int row = RowOf(window);
    ASSERT_GE(row, 0) << "0x" << std::hex << window << " is not listed";
    QListWidgetItem* item = form->ProcessList->item(row);
    // An item outside the visible part could not be hit, so it is scrolled into view first. The
    // click goes to the viewport because visualItemRect() gives its rectangle in the viewport's
    // coordinates.
    form->ProcessList->scrollToItem(item);
    QTest::mouseClick(form->ProcessList->viewport(), Qt::LeftButton, {},
                      form->ProcessList->visualItemRect(item).center());
  }
  std::vector<std::string> Fields() {
    return {form->LabeledEdit1->text().toStdString(), form->LabeledEdit2->text().toStdString(),
            form->LabeledEdit3->text().toStdString(), form->LabeledEdit4->text().toStdString()};
  }
  static std::vector<std::string> FieldsFor(const TRect& r) {
    // The fields run top, left, width, height, which is not the order of RectFromSize.
    // RectFromSize(250, 180, 400, 300) reads as 180, 250, 400, 300.
    return {std::to_string(r.Top), std::to_string(r.Left), std::to_string(r.Width()), std::to_string(r.Height())};
  }
  // Entering a field, as the focus moving into it does.
  static void Enter(TMultiBaseEdit* field) {
    // The event is sent straight to the field, so the result does not depend on the window having
    // the keyboard focus. The tests rely on it to pause the display by stopping Timer2.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(field, &focusIn);
  }
  void TypeFields(const TRect& r) {
    // Pauses the display first, so that a tick cannot overwrite the fields during typing.
    Enter(form->LabeledEdit1);
    const auto texts = FieldsFor(r);
    TMultiBaseEdit* fields[] = {form->LabeledEdit1, form->LabeledEdit2, form->LabeledEdit3, form->LabeledEdit4};
    for (int i = 0; i < 4; ++i) {
      fields[i]->selectAll();
      // Keys arrive one by one and the size fields enforce their minimum of 3 on each change.
      // Widths and heights given here must therefore begin with 3 or more: 200 would pass through
      // 2, which turns into 3, and the check below would fail.
      QTest::keyClicks(fields[i], QString::fromStdString(texts[static_cast<std::size_t>(i)]));
      ASSERT_EQ(fields[i]->text().toStdString(), texts[static_cast<std::size_t>(i)]);
    }
  }
  // Runs the event loop for a while (timers tick as they would).
  static void Pause(int milliseconds) { QTest::qWait(milliseconds); }

  QTemporaryDir folder;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<TVireoForm1> form;
};

// What the list must hold: the visible, unowned, titled top-level windows,
// titles without regard to case, equal titles in the system's order.
std::vector<ListEntry> ExpectedList(IWindows& windows, const std::vector<ListEntry>& listed) {
  // Picks the listed windows in the order the system reports them. The stable sort below then
  // keeps that order between equal titles, which is the rule being tested.
  std::vector<ListEntry> expected;
  const auto order = windows.EnumWindows();  // the system's order
  for (const WindowId w : order) {
    const auto it = std::find_if(listed.begin(), listed.end(), [&](const ListEntry& e) { return e.window == w; });
    if (it != listed.end()) expected.push_back(*it);
  }
  std::stable_sort(expected.begin(), expected.end(), [](const ListEntry& a, const ListEntry& b) {
    return QString::fromStdString(a.title).compare(QString::fromStdString(b.title), Qt::CaseInsensitive) < 0;
  });
  return expected;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final line break adds no empty line: "a\nb\n" gives two lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string RunSnaplark(const std::string& arguments, int& status) {
  // popen() hands the text to a shell, so callers can add redirections such as 2>&1 to the
  // arguments.
  const std::string command = std::string(SNAPLARK_PROGRAM) + " " + arguments;
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char chunk[4096];
  std::size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
  // This is a wait status and not the exit code itself. Zero means a normal end with code 0; other
  // codes must be taken out with WIFEXITED and WEXITSTATUS. When popen() fails the status is left
  // as it was, which is why callers start it at -1.
  status = pclose(pipe);
  return output;
}

TEST_F(WindowsControl, ListsExactlyTheApplicationWindowsAndTheListCommandAgrees) {
  TestClient client;
  const WindowId alpha = client.Window("window x=20 y=40 w=300 h=200 title=alpha window");
  const WindowId bravo = client.Window("window x=340 y=40 w=200 h=150 title=Bravo");
  // The next five windows must stay off the list: one unmapped, one owned, one without a title,
  // one with override-redirect and one child.
  client.Window("window state=unmapped title=Hidden");
  client.Window("window x=80 y=90 w=120 h=80 owner=" + Id(alpha) + " title=Dialog");
  client.Window("window x=400 y=300 w=100 h=100");
  client.Window("window x=600 y=300 w=100 h=100 override=1 title=Menu");
  client.Window("child parent=" + Id(alpha) + " x=10 y=10 w=100 h=80 color=00ff00");
  const WindowId twin1 = client.Window("window x=1300 y=700 w=100 h=100 title=Twin");
  const WindowId twin2 = client.Window("window x=1450 y=700 w=100 h=100 title=Twin");
  const WindowId charlie = client.Window("window x=1600 y=700 w=100 h=100 title=charlie");
  std::vector<ListEntry> listed = {{alpha, "alpha window"}, {bravo, "Bravo"}, {twin1, "Twin"}, {twin2, "Twin"},
                                   {charlie, "charlie"}, {static_cast<WindowId>(form->winId()), "Snaplark"}};
  if (kWithWm) {
    // Starting minimised is something a window manager carries out, so this window is made in the
    // openbox build alone.
    const WindowId minimised = client.Window("window x=50 y=60 w=100 h=100 state=iconic title=Minimised");
    listed.push_back({minimised, "Minimised"});
  }
  client.Sync();

  // Windows of earlier tests' clients may take a moment to go.
  const std::vector<ListEntry> expected = ExpectedList(Windows(), listed);
  // The refresh is part of the condition, so the list is read anew on every try. The comparison
  // after it repeats the check to print both lists when they differ.
  EXPECT_TRUE(WaitUntil([&] { form->Logic().Timer1Timer(); return Items() == expected; }, 3000));
  const std::vector<ListEntry> items = Items();
  EXPECT_EQ(items, expected);
  // Duplicates appear twice; case does not decide the order.
  EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const ListEntry& e) { return e.title == "Twin"; }), 2);
  // Comparing bytes would put "Bravo" before "alpha", because capital letters have the lower
  // codes.
  EXPECT_LT(RowOf(alpha), RowOf(bravo));
  EXPECT_LT(RowOf(bravo), RowOf(charlie));

  int status = -1;
  const std::vector<std::string> lines = Lines(RunSnaplark("list", status));
  EXPECT_EQ(status, 0);
  ASSERT_EQ(lines.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TRect r = Windows().GetWindowRect(items[i].window).value_or(TRect{});
    char id[16];
    std::snprintf(id, sizeof id, "0x%x", items[i].window);
    std::ostringstream line;
    // A line is the id in hexadecimal, then left, top, width, height and title, such as "0x1a 20
    // 40 300 200 Bravo". The rows must come in the same order as in the window's own list.
    line << id << ' ' << r.Left << ' ' << r.Top << ' ' << r.Width() << ' ' << r.Height() << ' ' << items[i].title;
    EXPECT_EQ(lines[i], line.str());
  }
}

TEST_F(WindowsControl, ChosenDuplicateStaysChosenAcrossRefreshes) {
  TestClient client;
  const WindowId twin1 = client.Window("window x=1300 y=600 w=120 h=100 title=Twin");
  const WindowId twin2 = client.Window("window x=1450 y=600 w=140 h=110 title=Twin");
  client.Sync();
  ClickItem(twin1);
  EXPECT_EQ(State().TargetWindow(), twin1);
  EXPECT_EQ(SelectedWindow(), twin1);
  EXPECT_TRUE(form->Timer2->Enabled());
  EXPECT_EQ(Fields(), FieldsFor(*Windows().GetWindowRect(twin1)));

  // Pause the display; a refresh that selects the item again is no click.
  Enter(form->LabeledEdit2);
  // The paused timer serves as a detector. A click on an item starts Timer2, so if a refresh
  // counted as a click the timer would be found running after the loop.
  EXPECT_FALSE(form->Timer2->Enabled());
  // A third twin above the others changes the system's order and the rows.
  const int rowBefore = RowOf(twin1);
  const WindowId twin3 = client.Window("window x=1600 y=600 w=100 h=100 title=Twin");
  // Raising the other twin and adding a third one changes the system's order, and equal titles
  // follow that order, so the chosen twin ends up in another row.
  client.Command("raise " + Id(twin2));
  client.Sync();
  Pause(100);
  for (int refresh = 0; refresh < 3; ++refresh) {
    form->Logic().Timer1Timer();
    EXPECT_EQ(SelectedWindow(), twin1) << "refresh " << refresh;
    EXPECT_EQ(State().TargetWindow(), twin1);
  }
  EXPECT_NE(RowOf(twin1), rowBefore) << "the chosen twin's row did not move; the test proves nothing";
  EXPECT_GE(RowOf(twin3), 0);
  EXPECT_FALSE(form->Timer2->Enabled()) << "a refresh raised a click";

  // Choosing with the keyboard is a click too.
  form->ProcessList->setFocus();
  form->ProcessList->setCurrentRow(RowOf(twin1));
  // There is a row above to move to: the program's own window, "Snaplark", sorts before "Twin".
  QTest::keyClick(form->ProcessList, Qt::Key_Up);
  const WindowId next = SelectedWindow();
  EXPECT_NE(next, twin1);
  EXPECT_EQ(State().TargetWindow(), next);
  EXPECT_TRUE(form->Timer2->Enabled());
}

TEST_F(WindowsControl, ClosingTheChosenWindowEmptiesTheSelectionAndTheFieldsRead0033) {
  // Its own client, held by pointer, so that its connection can be killed in the middle of the
  // test.
  auto doomed = std::make_unique<TestClient>();
  const WindowId window = doomed->Window("window x=1200 y=500 w=220 h=160 title=Doomed");
  doomed->Sync();
  ClickItem(window);
  ASSERT_EQ(SelectedWindow(), window);
  ASSERT_EQ(Fields(), FieldsFor(*Windows().GetWindowRect(window)));
  doomed->Kill();
  // The timers run as on the desktop: within a second or two both have ticked.
  EXPECT_TRUE(WaitUntil([&] { return RowOf(window) < 0; }, 3000));
  EXPECT_EQ(SelectedWindow(), kNoWindow);
  EXPECT_EQ(form->ProcessList->selectedItems().size(), 0);
  // A window that is gone reads as an empty rectangle. The position becomes 0,0, and the size
  // fields raise their 0 to the minimum of 3.
  EXPECT_TRUE(WaitUntil([&] { return Fields() == std::vector<std::string>{"0", "0", "3", "3"}; }, 3000))
      << Fields()[0] << " " << Fields()[1] << " " << Fields()[2] << " " << Fields()[3];
  EXPECT_EQ(State().TargetWindow(), window) << "the stale handle stays until another window is chosen";
}

TEST_F(WindowsControl, RepositionAndResizePutTheOuterRectangleWhereTheFieldsSay) {
  TestClient client;
  testing::XProbe probe;
  const WindowId other = client.Window("window x=1500 y=800 w=200 h=150 title=Other");
  const WindowId plain = client.Window("window x=100 y=100 w=200 h=150 title=Plain");
  // With static gravity a window manager may take a requested position as the content's and not
  // the frame's. The result must still be the same outer rectangle as for the plain window.
  const WindowId gravity = client.Window("window x=100 y=400 w=200 h=150 gravity=static title=Static");
  client.Sync();
  struct Case {
    TRect rect;
    QPushButton* button;
  };
  // The cases cover a normal place, negative coordinates and a place far to the right and down.
  // Both buttons appear, and the same result is expected of either.
  const Case cases[] = {{RectFromSize(250, 180, 400, 300), form->Button1},
                        {RectFromSize(-40, -25, 300, 330), form->Button2},
                        {RectFromSize(1700, 900, 350, 350), form->Button1}};
  for (const WindowId w : {plain, gravity}) {
    ClickItem(w);
    ASSERT_EQ(State().TargetWindow(), w);
    if (kWithWm) {
      // Another window is made active beforehand, so that a placement which also activates its
      // target would be noticed.
      client.Command("focus " + Id(other));
      ASSERT_TRUE(testing::WaitUntil([&] { return probe.ActiveWindow() == other; }));
    }
    for (const Case& c : cases) {
      SCOPED_TRACE("0x" + std::to_string(w) + " to " + std::to_string(c.rect.Left) + "," + std::to_string(c.rect.Top));
      TypeFields(c.rect);
      // Confirms that typing left the display paused, so the running timer after the click is the
      // button's doing.
      ASSERT_FALSE(form->Timer2->Enabled());
      QTest::mouseClick(c.button, Qt::LeftButton);
      EXPECT_TRUE(form->Timer2->Enabled());
      EXPECT_TRUE(WaitUntil([&] { return Windows().GetWindowRect(w) == c.rect; }, 3000));
      EXPECT_EQ(probe.TopLevelRect(w), c.rect);  // the frame itself, seen independently
      if (kWithWm) {
        EXPECT_EQ(probe.ActiveWindow(), other) << "placing activated the window";
      }
      // A tick by hand shows the new rectangle at once instead of waiting for the timer's
      // interval.
      form->Logic().Timer2Timer();
      EXPECT_EQ(Fields(), FieldsFor(c.rect));
    }
  }
}

// Right after the "Reposition" cases, so the command line meets the same
// desktop as the buttons did.
TEST_F(WindowsControl, ThePlaceCommandMovesAsResizeDoesAndTheDisplayShowsIt) {
  TestClient client;
  const WindowId w = client.Window("window x=300 y=300 w=200 h=150 title=Placed");
  client.Sync();
  ClickItem(w);
  const TRect target = RectFromSize(-30, 45, 420, 310);
  char id[16];
  // The program is given the id in the hexadecimal form that its list command prints.
  std::snprintf(id, sizeof id, "0x%x", w);
  int status = -1;
  // The position is partly negative on purpose: a value beginning with a minus must be taken as a
  // number and not as an option.
  const std::string output = RunSnaplark(std::string("place ") + id + " -30 45 420 310", status);
  EXPECT_EQ(status, 0) << output;
  // Once the command has ended its placement is not lost (a window manager
  // may take a moment to carry it out).
  EXPECT_TRUE(WaitUntil([&] { return Windows().GetWindowRect(w) == target; }, 3000));
  form->Logic().Timer2Timer();
  EXPECT_EQ(Fields(), FieldsFor(target));
}

// Values X11 cannot hold are refused with a message, never wrapped to 16
// bits (100000 wide would become 34464); the window stays where it was.
TEST_F(WindowsControl, ThePlaceCommandRefusesValuesTheDisplayCannotHold) {
  TestClient client;
  const WindowId w = client.Window("window x=300 y=300 w=200 h=150 title=Unwrapped");
  client.Sync();
  const TRect before = *Windows().GetWindowRect(w);
  char id[16];
  std::snprintf(id, sizeof id, "0x%x", w);
  // X11 holds positions in signed and sizes in unsigned 16-bit numbers. Wrapped, 40000 would
  // become -25536 and -40000 would become 25536, both of which look like ordinary positions. Every
  // row has at least one value outside its range.
  for (const char* values : {"10 10 100000 200", "40000 10 200 200", "10 -40000 200 200",
                             "10 10 -2147483648 -2147483648", "2147483647 10 200 200"}) {
    int status = -1;
    // Standard error is joined to the output, so the message is found whichever stream it is
    // written to.
    const std::string output = RunSnaplark(std::string("place ") + id + " " + values + " 2>&1", status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << values << ": " << output;
    EXPECT_NE(output.find("the display cannot hold these values"), std::string::npos) << values << ": " << output;
  }
  // Gives a move that was sent by mistake time to take effect before the rectangle is compared.
  Pause(300);
  EXPECT_EQ(Windows().GetWindowRect(w), before);
}

// A title with a line break or other control characters is listed escaped,
// so that one window is one line.
TEST_F(WindowsControl, TheListCommandEscapesControlCharactersInTitles) {
  TestClient client;
  const WindowId w = client.Window("window x=300 y=300 w=200 h=150 title=placeholder");
  client.Sync();
  testing::XProbe probe;
  const std::string title = "Two\nLines\tand a \\ backslash\x01";
  probe.SetNetWmName(w, title);
  char id[16];
  // The space at the end belongs to the match. Without it the id 0x1a would also match the line of
  // a window 0x1ab.
  std::snprintf(id, sizeof id, "0x%x ", w);
  int status = -1;
  const std::vector<std::string> lines = Lines(RunSnaplark("list", status));
  EXPECT_EQ(status, 0);
  std::vector<std::string> ours;
  for (const std::string& line : lines)
    if (line.starts_with(id)) ours.push_back(line);
  ASSERT_EQ(ours.size(), 1u) << "the window is not one line";
  // The backslash itself is doubled, so a real line break and a title that contains a backslash
  // followed by n stay distinguishable in the output.
  EXPECT_TRUE(ours[0].ends_with(" Two\\nLines\\tand a \\\\ backslash\\x01")) << ours[0];
  // Looks at the start of the lines only. An unescaped break would leave the rest of the title as
  // a line of its own beginning with "Lines".
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("Lines", 0), std::string::npos) << line;
}

TEST_F(WindowsControl, AnEmptyFieldMovesNothingAndKeepsTheDisplayPaused) {
  TestClient client;
  const WindowId w = client.Window("window x=300 y=300 w=200 h=150 title=Stay");
  client.Sync();
  ClickItem(w);
  const TRect before = *Windows().GetWindowRect(w);
  // Just the two position fields are emptied. A size field cannot stay empty, because clearing it
  // puts its minimum of 3 back.
  for (TMultiBaseEdit* emptied : {form->LabeledEdit1, form->LabeledEdit2}) {
    TypeFields(RectFromSize(10, 20, 300, 300));
    emptied->clear();
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    EXPECT_FALSE(form->Timer2->Enabled());
    // Long enough for a wrongly sent move to arrive, so that the unchanged rectangle means
    // something.
    Pause(300);
    EXPECT_EQ(Windows().GetWindowRect(w), before);
    EXPECT_TRUE(emptied->text().isEmpty()) << "the paused display wrote into the fields";
  }
}

TEST_F(WindowsControl, TheDisplayWritesTopLeftWidthHeightInOrderAndOnlyWhatChanged) {
  TestClient client;
  const WindowId w = client.Window("window x=300 y=200 w=320 h=240 title=Watched");
  client.Sync();
  std::vector<std::string> changes;
  TMultiBaseEdit* fields[] = {form->LabeledEdit1, form->LabeledEdit2, form->LabeledEdit3, form->LabeledEdit4};
  const char* names[] = {"Top", "Left", "Width", "Height"};
  for (int i = 0; i < 4; ++i) {
    QObject::connect(fields[i], &TMultiBaseEdit::Changed, form.get(),
                     [&changes, &names, i] { changes.push_back(names[i]); });
  }
  ClickItem(w);
  // The fields start at 0 and the window's four values are all different from 0, so each field
  // changes once, in the order in which the display writes them.
  EXPECT_EQ(changes, (std::vector<std::string>{"Top", "Left", "Width", "Height"}));
  changes.clear();
  form->Logic().Timer2Timer();
  EXPECT_TRUE(changes.empty()) << "an unchanged text raised a change";
  // Only the width changes: only the width field hears of it.
  Windows().SetWindowPos(w, Windows().GetWindowRect(w)->Left, Windows().GetWindowRect(w)->Top, 400,
                         Windows().GetWindowRect(w)->Height());
  ASSERT_TRUE(WaitUntil([&] { return Windows().GetWindowRect(w)->Width() == 400; }, 3000));
  // The timer is running and may have ticked during the wait. The width is then already written
  // and this tick adds nothing, so one entry is expected either way.
  form->Logic().Timer2Timer();
  EXPECT_EQ(changes, (std::vector<std::string>{"Width"}));
  // The handlers refer to local variables of this test while the form lives on until TearDown().
  // They must be disconnected before those variables go.
  for (int i = 0; i < 4; ++i) QObject::disconnect(fields[i], &TMultiBaseEdit::Changed, form.get(), nullptr);
}

TEST_F(WindowsControl, TheMainWindowIsAPointerTargetLikeAnyOther) {
  TestClient client;
  // A window under Snaplark's, so something lies below the pointer.
  const WindowId below = client.Window("window x=500 y=200 w=900 h=800 color=808080 title=Below");
  client.Sync();
  // Brings the program's window above the other one; with both under the pointer, the stacking
  // order decides which is hit.
  form->raise();
  Pause(200);
  const QPoint centre = form->frameGeometry().center();
  const std::string move = "xdotool mousemove " + std::to_string(centre.x()) + " " + std::to_string(centre.y());
  ASSERT_EQ(std::system(move.c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return Windows().GetCursorPos() == (TPoint{centre.x(), centre.y()}); }, 3000));
  // What the pointer shows is what a capture takes: Snaplark's window, not
  // the one hidden below it (whose name would go with Snaplark's pixels).
  const WindowId hit = Windows().WindowFromPoint({centre.x(), centre.y()});
  EXPECT_EQ(hit, static_cast<WindowId>(form->winId()));
  EXPECT_NE(hit, below);
}

TEST_F(WindowsControl, RepositionWithNoWindowChosenRestartsTheDisplayShowing0033) {
  ASSERT_EQ(State().TargetWindow(), kNoWindow);
  // The size fields may show 0 at first because the minimum is applied when a text changes, not
  // when the form is built.
  EXPECT_EQ(Fields(), (std::vector<std::string>{"0", "0", "0", "0"})) << "the minimum acts only on a change";
  TypeFields(RectFromSize(10, 20, 300, 300));
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  // The button starts the display again even though there is no window to place.
  EXPECT_TRUE(form->Timer2->Enabled());
  form->Logic().Timer2Timer();
  // The typed values are replaced by those of an empty rectangle: 0 for the position, and a size
  // of 0 raised to 3.
  EXPECT_EQ(Fields(), (std::vector<std::string>{"0", "0", "3", "3"}));
}

TEST_F(WindowsControl, AWindowRefusingAnExactSizeShowsItsRealSizeWithinASecond) {
  if (!kWithWm) GTEST_SKIP() << "size increments are the window manager's to enforce";
  TestClient client;
  // The client size may grow in steps of 16 from a base of 0. Without any frame, a width of 333
  // would come out as 320, which is 20 steps.
  const WindowId w = client.Window("window x=300 y=300 w=200 h=150 inc=16x16 base=0x0 title=Stepped");
  client.Sync();
  ClickItem(w);
  const TRect asked = RectFromSize(320, 310, 333, 355);
  TypeFields(asked);
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  ASSERT_TRUE(form->Timer2->Enabled());
  // The window manager rounds the client size down to whole steps.
  ASSERT_TRUE(WaitUntil([&] {
    const auto r = Windows().GetWindowRect(w);
    // The position is part of the condition because the old width of 200 is already below 333; the
    // width alone would end the wait before the window had moved.
    return r && r->Left == asked.Left && r->Top == asked.Top && r->Width() < asked.Width();
  }, 3000));
  const TRect real = *Windows().GetWindowRect(w);
  EXPECT_NE(real.Height(), asked.Height());
  // The display runs with its one-second interval, and its next tick shows
  // the real size.
  EXPECT_TRUE(form->Timer2->Enabled());
  EXPECT_EQ(form->Timer2->Interval(), 1000);
  form->Logic().Timer2Timer();
  EXPECT_EQ(Fields(), FieldsFor(real));
}

TEST_F(WindowsControl, SizeFieldsKeepTheirMinimumAndAStrayMinusIsReported) {
  // Stops the display, whose ticks would otherwise write into the fields being tested.
  Enter(form->LabeledEdit3);
  // Typing 1 into the emptied width field; clearing the height field.
  form->LabeledEdit3->clear();
  EXPECT_EQ(form->LabeledEdit3->text(), "3") << "an emptied field reads 0";
  form->LabeledEdit3->selectAll();
  QTest::keyClicks(form->LabeledEdit3, "1");
  EXPECT_EQ(form->LabeledEdit3->text(), "3");
  form->LabeledEdit4->setText("250");
  form->LabeledEdit4->selectAll();
  // Deleting the selected text empties the field, which counts as 0 and is raised to 3, just as
  // clear() does above.
  QTest::keyClick(form->LabeledEdit4, Qt::Key_Backspace);
  EXPECT_EQ(form->LabeledEdit4->text(), "3");
  // Positions have no minimum.
  form->LabeledEdit1->selectAll();
  // The text passes through a lone minus on its way to -1, and the position field leaves both as
  // typed.
  QTest::keyClicks(form->LabeledEdit1, "-1");
  EXPECT_EQ(form->LabeledEdit1->text(), "-1");

  // A '-' alone does not convert: the error box says so, and the text stays.
  testing::ModalCloser closer;
  form->LabeledEdit3->selectAll();
  QTest::keyClicks(form->LabeledEdit3, "-");
  ASSERT_TRUE(WaitUntil([&] { return !closer.boxes.empty(); }, 3000));
  EXPECT_EQ(closer.boxes.front().caption, "Snaplark");
  EXPECT_EQ(closer.boxes.front().text, "'-' is not a valid integer value.");
  // The minimum is not applied to a text that does not convert, so the user can go on typing the
  // number.
  EXPECT_EQ(form->LabeledEdit3->text(), "-");
  // Finishing the number puts things right.
  QTest::keyClicks(form->LabeledEdit3, "7");
  // The text becomes -7, which converts but lies below the minimum, so it is raised to 3. No
  // second box may appear for it.
  EXPECT_EQ(form->LabeledEdit3->text(), "3");
  EXPECT_EQ(closer.boxes.size(), 1u);
}

}  // namespace
}  // namespace snaplark
