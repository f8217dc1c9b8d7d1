// The real snaplark program on a private X server with openbox, real client
// windows, a Qt program on the accessibility bus, driven through xdotool:
// pointer captures by delay and by Print Screen, repeat until Pause/Break,
// automatic names and pixels, beeps, and saving into a read-only folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "SnaplarkDesktop.h"
#include "platform/atspi/AtspiObjectLocator.h"
#include "tests/atspi/DesktopSession.h"
#include "tests/support/TestClient.h"
#include "tests/support/XServer.h"
#include "tests/support/XwdCapture.h"

namespace snaplark::formcap {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TestClient;

ControlPlaces gPlaces;

// The X server and the session bus first, then Qt on them to read the form's layout.
class DesktopEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<testing::XServer>();
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("SNAPLARK_ATSPI_HELPER", SNAPLARK_ATSPI_QUERY, 1);
    atspi::testing::ShareDisplayWithSessionBus();
    app_ = std::make_unique<QApplication>(argc_, argv_);
    gPlaces = ReadControlPlaces();
  }
  void TearDown() override {
    app_.reset();
    server_.reset();
  }

 private:
  int argc_ = 1;
  char name_[24] = "formcap_x11_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<testing::XServer> server_;
  std::unique_ptr<QApplication> app_;
};
[[maybe_unused]] auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

TRect ParseGeometry(const std::string& text) {
  int x = 0, y = 0, w = 0, h = 0;
  if (std::sscanf(text.c_str(), "%d %d %d %d", &x, &y, &w, &h) != 4) throw std::runtime_error("geometry " + text);
  return TRect{x, y, x + w, y + h};
}

std::string LongName(int counter, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const char* ext) {
  char name[128];
  std::snprintf(name, sizeof name, "image_%04d_x%04d_y%04d_w%04d_h%04d%s", counter, x, y, w, h, ext);
  return name;
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/snaplark-formcap-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  std::set<std::string> Files(const std::string& in = {}) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(in.empty() ? folder : in))
      if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    return names;
  }

  // Auto Save on (and Multiple when asked), format BMP, then the Capture
  // Control page with the shortest delay.
  static void SetUpSaving(SnaplarkProgram& program, bool multiple) {
    program.ShowPage("SettingsPage");
    program.Click("AutoSave");
    if (multiple) program.Click("Multiple");
    program.ChooseFormat(0);
    program.ShowPage("CapturePage");
    program.TypeInto("LabeledEdit5", "3");
  }

  // The written picture equals what the screen shows at `rect`.
  static void ExpectScreenPixels(const std::string& file, const TRect& rect) {
    const QImage picture(QString::fromStdString(file));
    ASSERT_FALSE(picture.isNull()) << file;
    ASSERT_EQ(picture.width(), rect.Width());
    ASSERT_EQ(picture.height(), rect.Height());
    const testing::ScreenShot screen = testing::XwdRootCapture();
    int mismatches = 0;
    for (int y = 0; y < rect.Height(); ++y) {
      for (int x = 0; x < rect.Width(); ++x) {
        const std::uint32_t expected = screen.At(rect.Left + x, rect.Top + y) & 0xFFFFFFu;
        const std::uint32_t actual = picture.pixel(x, y) & 0xFFFFFFu;
        if (expected != actual && ++mismatches <= 3)
          ADD_FAILURE() << file << " differs at (" << x << ", " << y << ")";
      }
    }
    EXPECT_EQ(mismatches, 0);
  }

  // What the folder and the screen hold, for failure messages.
  std::string Listing(const SnaplarkProgram& program) const {
    std::string text = "\nfiles:";
    for (const std::string& name : Files()) text += " " + name;
    text += "\nmain window " + std::string(program.MainWindowVisible() ? "shown" : "hidden") + ", " +
            std::to_string(program.Boxes().size()) + " boxes";
    return text;
  }

  std::string folder;
};

// A window with a child window showing the known picture, clear of Snaplark's.
struct ParentAndChild {
  TestClient client;
  std::uint32_t parent = client.Window("window x=1320 y=120 w=520 h=400 color=204060 title=Parent");
  std::uint32_t child = static_cast<std::uint32_t>(std::stoul(
      client.Command("child parent=" + std::to_string(parent) + " x=60 y=50 w=300 h=200 pattern=1"), nullptr, 0));
  TRect ChildRect() { return ParseGeometry(client.Command("geometry " + std::to_string(child))); }
};

TEST_F(EndToEnd, DelayedRegionCaptureSavesTheChildWindowUnderItsPositionAndSize) {
  ParentAndChild windows;
  const TRect child = windows.ChildRect();
  SnaplarkProgram program(gPlaces, {folder, {}});
  SetUpSaving(program, false);
  BellCounter bells;
  program.Click("GrabRegionButton");
  ASSERT_TRUE(WaitFor([&] { return !program.MainWindowVisible(); }, 10s));
  MovePointer(child.Left + 150, child.Top + 100);

  const std::string expected = LongName(0, child.Left, child.Top, child.Width(), child.Height(), ".bmp");
  ASSERT_TRUE(WaitFor([&] { return Files().count(expected) == 1; }, 10s)) << expected << Listing(program);
  EXPECT_TRUE(WaitFor([&] { return program.MainWindowVisible(); }, 10s));
  EXPECT_EQ(Files().size(), 1u);
  EXPECT_EQ(bells.Count(), 1);  // delay, single: one beep before the capture
  ExpectScreenPixels(folder + "/" + expected, child);
}

TEST_F(EndToEnd, ObjectCaptureOfAQtButtonByPrintScreenSavesExactlyTheButton) {
  atspi::testing::QtAccessibleClient qt(1340, 600);
  const atspi::testing::QtButton& alpha = qt.Buttons().at(0);
  const TPoint centre = atspi::testing::Centre(alpha.screenRect);
  {
    // The Qt program joins the accessibility bus a little after it shows.
    AtspiObjectLocator locator(3s);
    ASSERT_TRUE(WaitFor([&] { return locator.ObjectRectAt(centre, qt.Pid()) == alpha.screenRect; }, 30s));
  }
  SnaplarkProgram program(gPlaces, {folder, {}});
  SetUpSaving(program, false);
  program.Click("RadioButton2");  // Hot Key
  BellCounter bells;
  program.Click("GrabObject");
  ASSERT_TRUE(WaitFor([&] { return !program.MainWindowVisible(); }, 10s));
  MovePointer(centre.X, centre.Y);
  std::this_thread::sleep_for(300ms);
  Key("Print");

  const TRect& r = alpha.screenRect;
  const std::string expected = LongName(0, r.Left, r.Top, r.Width(), r.Height(), ".bmp");
  ASSERT_TRUE(WaitFor([&] { return Files().count(expected) == 1; }, 10s)) << expected;
  EXPECT_TRUE(WaitFor([&] { return program.MainWindowVisible(); }, 10s));
  EXPECT_EQ(bells.Count(), 0);  // hot key, single: silent
  // The pointer still rests on the button, as when it was captured.
  ExpectScreenPixels(folder + "/" + expected, r);
}

TEST_F(EndToEnd, RepeatByHotKeyWritesOneFilePerPrintScreenUntilPause) {
  TestClient client;
  const std::uint32_t target = client.Window("window x=1340 y=150 w=400 h=300 pattern=1 title=Target");
  const TRect area = ParseGeometry(client.Command("geometry " + std::to_string(target)));
  SnaplarkProgram program(gPlaces, {folder, {}});
  SetUpSaving(program, true);
  program.Click("RadioButton2");
  BellCounter bells;
  program.Click("GrabWindowButton");
  // "Multiple Capture Mode Enabled" comes first; the window hides once it is closed.
  ASSERT_TRUE(program.CloseBoxWithEnter());
  ASSERT_TRUE(WaitFor([&] { return !program.MainWindowVisible(); }, 10s));
  MovePointer(area.Left + 200, area.Top + 150);
  for (std::size_t taken = 1; taken <= 3; ++taken) {
    Key("Print");
    ASSERT_TRUE(WaitFor([&] { return Files().size() == taken; }, 5s)) << taken;
    EXPECT_FALSE(program.MainWindowVisible());
  }
  Key("Pause");
  EXPECT_TRUE(WaitFor([&] { return program.MainWindowVisible(); }, 10s));
  EXPECT_EQ(bells.Count(), 3);  // hot key, repeating: one beep after each capture
  std::this_thread::sleep_for(500ms);
  const std::set<std::string> files = Files();
  ASSERT_EQ(files.size(), 3u);
  int counter = 0;
  for (const std::string& name : files) {
    // Window captures record no position; the size is the window with its frame.
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "image_%04d_x0000_y0000_w", counter++);
    EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(name.c_str() + std::strlen(prefix), "%d_h%d", &w, &h), 2) << name;
    const QImage picture(QString::fromStdString(folder + "/" + name));
    EXPECT_EQ(picture.size(), QSize(w, h)) << name;
    EXPECT_GE(w, area.Width());
    EXPECT_GE(h, area.Height());
  }
}

TEST_F(EndToEnd, DelayedRepeatBeepsBeforeAndAfterEachCapture) {
  ParentAndChild windows;
  const TRect child = windows.ChildRect();
  SnaplarkProgram program(gPlaces, {folder, {}});
  SetUpSaving(program, true);
  BellCounter bells;
  program.Click("GrabRegionButton");
  ASSERT_TRUE(program.CloseBoxWithEnter());
  MovePointer(child.Left + 150, child.Top + 100);
  ASSERT_TRUE(WaitFor([&] { return Files().size() == 1; }, 10s));
  Key("Pause");
  EXPECT_TRUE(WaitFor([&] { return program.MainWindowVisible(); }, 10s));
  EXPECT_EQ(bells.Count(), 2);
  std::this_thread::sleep_for(4s);  // past the next delay: nothing more
  EXPECT_EQ(Files().size(), 1u);
}

TEST_F(EndToEnd, PauseWhileArmedByDelayCancelsAndWritesNothing) {
  ParentAndChild windows;
  const TRect child = windows.ChildRect();
  SnaplarkProgram program(gPlaces, {folder, {}});
  SetUpSaving(program, false);
  BellCounter bells;
  program.Click("GrabRegionButton");
  ASSERT_TRUE(WaitFor([&] { return !program.MainWindowVisible(); }, 10s));
  MovePointer(child.Left + 150, child.Top + 100);
  std::this_thread::sleep_for(1s);
  Key("Pause");
  EXPECT_TRUE(WaitFor([&] { return program.MainWindowVisible(); }, 10s));
  std::this_thread::sleep_for(3500ms);  // past the delay
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(bells.Count(), 0);
}

TEST_F(EndToEnd, DesktopCaptureWithAutoSaveWritesNothing) {
  SnaplarkProgram program(gPlaces, {folder, {}});
  SetUpSaving(program, false);
  program.Click("DesktopButton");
  EXPECT_TRUE(WaitFor([&] { return program.MainWindowVisible(); }, 10s));
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(Files().empty());
}

TEST_F(EndToEnd, SaveIntoAReadOnlyFolderShowsTheErrorAndTheNextCaptureStillWorks) {
  // The read-only mount is made in a private mount namespace (affecting nothing outside it).
  if (std::system("unshare -m sh -c 'mount --bind /tmp /tmp && mount -o remount,bind,ro /tmp /tmp' 2>/dev/null") != 0)
    GTEST_SKIP() << "no private mount namespaces with read-only bind mounts here";
  ParentAndChild windows;
  const TRect child = windows.ChildRect();
  const std::string readOnly = folder + "/read-only";
  const std::string writable = folder + "/writable";
  fs::create_directories(readOnly);
  fs::create_directories(writable);
  // The program sees `read-only` as a read-only mount of its own; this test does not.
  SnaplarkProgram program(gPlaces, {readOnly, readOnly});
  SetUpSaving(program, false);
  program.Click("RadioButton2");
  program.Click("GrabRegionButton");
  ASSERT_TRUE(WaitFor([&] { return !program.MainWindowVisible(); }, 10s));
  MovePointer(child.Left + 150, child.Top + 100);
  std::this_thread::sleep_for(300ms);
  Key("Print");
  // The error box; nothing written, not even a partial file.
  ASSERT_TRUE(program.CloseBoxWithEnter());
  EXPECT_TRUE(Files(readOnly).empty());
  // The failed step left the sequence armed: Pause/Break ends it.
  EXPECT_FALSE(program.MainWindowVisible());
  Key("Pause");
  ASSERT_TRUE(WaitFor([&] { return program.MainWindowVisible(); }, 10s));

  program.ShowPage("SettingsPage");
  program.TypeInto("DirectoryName", writable);
  program.ShowPage("CapturePage");
  program.Click("GrabRegionButton");
  ASSERT_TRUE(WaitFor([&] { return !program.MainWindowVisible(); }, 10s));
  MovePointer(child.Left + 150, child.Top + 100);
  std::this_thread::sleep_for(300ms);
  Key("Print");
  // The failed save used counter 0; the next name goes on from there.
  const std::string expected = LongName(1, child.Left, child.Top, child.Width(), child.Height(), ".bmp");
  ASSERT_TRUE(WaitFor([&] { return Files(writable).count(expected) == 1; }, 10s)) << expected;
  EXPECT_TRUE(Files(readOnly).empty());
  ExpectScreenPixels(writable + "/" + expected, child);
}

// The command line's pointer captures: the same resolution and capture code.
int CapturePointer(const std::string& words) {
  const std::string command = std::string(SNAPLARK_PROGRAM) + " capture pointer " + words;
  return std::system(command.c_str());
}

TEST_F(EndToEnd, CommandLinePointerCapturesTheRegionOrItsTopLevelWindow) {
  ParentAndChild windows;
  const TRect child = windows.ChildRect();
  const TRect parent = ParseGeometry(windows.client.Command("geometry " + std::to_string(windows.parent)));
  MovePointer(child.Left + 150, child.Top + 100);
  ASSERT_EQ(CapturePointer("region -o " + folder + "/region.bmp"), 0);
  ExpectScreenPixels(folder + "/region.bmp", child);

  // Without a word, and with "window": the top-level window, frame included.
  for (const std::string name : {"-o top.bmp", "window -f bmp -o top"}) {
    const std::string words = name.substr(0, name.rfind(' ') + 1);
    const std::string file = folder + "/" + name.substr(name.rfind(' ') + 1);
    ASSERT_EQ(CapturePointer(words + file), 0) << words;
    const QImage picture(QString::fromStdString(file));
    EXPECT_GT(picture.width(), parent.Width()) << words;
    EXPECT_GT(picture.height(), parent.Height()) << words;
    std::filesystem::remove(file);
  }
}

TEST_F(EndToEnd, CommandLineObjectCaptureOfAQtButtonIsExactlyTheButton) {
  atspi::testing::QtAccessibleClient qt(1340, 600);
  const atspi::testing::QtButton& beta = qt.Buttons().at(1);
  const TPoint centre = atspi::testing::Centre(beta.screenRect);
  {
    AtspiObjectLocator locator(3s);
    ASSERT_TRUE(WaitFor([&] { return locator.ObjectRectAt(centre, qt.Pid()) == beta.screenRect; }, 30s));
  }
  MovePointer(centre.X, centre.Y);
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(CapturePointer("object -o " + folder + "/beta.bmp"), 0);
  ExpectScreenPixels(folder + "/beta.bmp", beta.screenRect);
}

}  // namespace
}  // namespace snaplark::formcap
