// The window on a real X server with a window manager: the desktop capture
// against an independent capture, and the Print Screen hot key while another
// program has the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "WaitUntil.h"
#include "app/MainWindowLifetime.h"
#include "app/TApplication.h"
#include "app/TTimer.h"
#include "app/DirectoryTree.h"
#include "app/TVireoForm1.h"
#include "controls/widgets/TMultiBaseEdit.h"
#include "ModalCloser.h"
#include "imaging/Exceptions.h"
#include "tests/support/Subprocess.h"
#include "tests/support/TestClient.h"
#include "tests/support/TestPattern.h"
#include "tests/support/QtAppOnXServer.h"
#include "tests/support/XServer.h"
#include "tests/support/XwdCapture.h"

namespace snaplark {
namespace {

using testing::ScreenShot;
using testing::TestClient;
using testing::XwdRootCapture;

[[maybe_unused]] auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new testing::QtAppOnXServer());

class X11MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    platform = CreatePlatform();
    form = CreateMainWindow(*platform, folder.filePath("snaplark.INI").toStdString());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    DestroyMainWindow(std::move(form));
    platform.reset();
  }
  void HideAndSettle() {
    form->hide();
    QApplication::processEvents();
    QTest::qWait(300);
  }

  QTemporaryDir folder;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<TVireoForm1> form;
};

// Where the client area of a test client's window lies on the screen.
QPoint ClientOrigin(TestClient& client, std::uint32_t window) {
  int x = 0, y = 0, w = 0, h = 0;
  const std::string geometry = client.Command("geometry " + std::to_string(window));
  EXPECT_EQ(std::sscanf(geometry.c_str(), "%d %d %d %d", &x, &y, &w, &h), 4);
  return {x, y};
}

void ExpectKnownPicture(const QImage& picture, QPoint origin) {
  for (const QPoint p : {QPoint(0, 0), QPoint(17, 5), QPoint(333, 222)}) {
    EXPECT_EQ(picture.pixel(origin + p) & 0xFFFFFFu, testing::PatternPixel(p.x(), p.y())) << p.x() << "," << p.y();
  }
}

void ExpectSameAsScreen(const ScreenShot& screen, const QImage& picture, const char* what) {
  ASSERT_EQ(picture.width(), screen.width) << what;
  ASSERT_EQ(picture.height(), screen.height) << what;
  int mismatches = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const std::uint32_t expected = screen.At(x, y) & 0xFFFFFFu;
      const std::uint32_t actual = picture.pixel(x, y) & 0xFFFFFFu;
      if (expected != actual && ++mismatches <= 5)
        ADD_FAILURE() << what << " differs at (" << x << ", " << y << "): " << std::hex << actual << " instead of "
                      << expected;
    }
  }
  EXPECT_EQ(mismatches, 0) << what;
}

// The test windows stay clear of Snaplark's own (at 568, 236), so hiding it
// exposes only the root, which the server repaints by itself.
TEST_F(X11MainWindow, DesktopCaptureEqualsAnIndependentCapture) {
  TestClient client;
  const auto known = client.Window("window x=1120 y=80 w=700 h=900 pattern=1 title=Known picture");
  client.Window("window x=100 y=800 w=400 h=200 color=3060c0 title=Blue");
  form->PageControl1->setCurrentWidget(form->CapturePage);
  QTest::qWait(300);  // both windows painted
  QTest::mouseClick(form->DesktopButton, Qt::LeftButton);
  EXPECT_TRUE(form->isVisible());
  const QImage preview = form->PreviewImage->pixmap().toImage();

  HideAndSettle();  // the independent capture must see the same screen: without Snaplark
  const ScreenShot screen = XwdRootCapture();
  ExpectSameAsScreen(screen, preview, "preview");
  ExpectKnownPicture(preview, ClientOrigin(client, known));
}

TEST_F(X11MainWindow, CaptureCommandEqualsAnIndependentCapture) {
  TestClient client;
  const auto known = client.Window("window x=1120 y=100 w=700 h=800 pattern=1 title=Known picture");
  HideAndSettle();
  const QString bmp = folder.filePath("x.bmp");
  const std::string command = std::string(SNAPLARK_PROGRAM) + " capture desktop -o " + bmp.toStdString();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const ScreenShot screen = XwdRootCapture();
  QImage written(bmp);
  ASSERT_FALSE(written.isNull());
  ExpectSameAsScreen(screen, written, "capture desktop -o x.bmp");
  ExpectKnownPicture(written, ClientOrigin(client, known));
}

TEST_F(X11MainWindow, PrintScreenReachesTheWindowWhileAnotherProgramHasTheFocus) {
  ASSERT_TRUE(form->HoldsPrintScreenKey());
  TestClient client;
  const auto other = client.Window("window x=400 y=300 w=300 h=200 color=808080 title=Other program");
  HideAndSettle();
  client.Command("focus " + std::to_string(other));
  client.Sync();
  // The other program has the keyboard: an ordinary key reaches it.
  ASSERT_EQ(std::system("xdotool key a"), 0);
  QTest::qWait(200);
  client.Sync();
  const std::vector<std::string> before = client.TakeEvents();
  ASSERT_FALSE(before.empty());
  EXPECT_NE(before.back().find("key"), std::string::npos) << before.back();

  ASSERT_EQ(std::system("xdotool key Print"), 0);
  EXPECT_TRUE(testing::WaitUntil([&] { return form->isVisible(); }, 5000));
  client.Sync();
  for (const std::string& event : client.TakeEvents()) {
    EXPECT_EQ(event.find("Print"), std::string::npos) << "the other program got the key: " << event;
  }
}

// The logo is the window's icon, as the desktop sees it.
TEST_F(X11MainWindow, TheLogoIsTheWindowIcon) {
  const std::string command = "xprop -id " + std::to_string(form->winId()) + " _NET_WM_ICON | head -c 200";
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
  }
  EXPECT_NE(text.find("_NET_WM_ICON(CARDINAL)"), std::string::npos) << text;
  EXPECT_FALSE(form->windowIcon().isNull());
  EXPECT_EQ(form->windowIcon().pixmap(QSize(255, 255)).toImage().height(), 255);
}

// A real Delete key press on X11 carries the text 0x7F; it edits the numeric
// fields like any key that types no character.
TEST_F(X11MainWindow, DeleteEditsTheNumericFields) {
  form->activateWindow();
  ASSERT_TRUE(testing::WaitUntil([&] { return form->isActiveWindow(); }, 5000));
  const std::pair<QWidget*, TMultiBaseEdit*> fields[] = {
      {form->ProcessPage, form->LabeledEdit1}, {form->ProcessPage, form->LabeledEdit2},
      {form->ProcessPage, form->LabeledEdit3}, {form->ProcessPage, form->LabeledEdit4},
      {form->CapturePage, form->LabeledEdit5}};
  for (const auto& [page, field] : fields) {
    form->PageControl1->setCurrentWidget(page);
    form->Timer1->SetEnabled(false);  // the live display would rewrite the placement fields
    field->setText(QStringLiteral("1234"));
    field->setFocus();
    field->setCursorPosition(0);
    ASSERT_TRUE(testing::WaitUntil([&] { return field->hasFocus(); }, 5000));
    ASSERT_EQ(std::system("xdotool key Delete"), 0);
    EXPECT_TRUE(testing::WaitUntil([&] { return field->text() == QStringLiteral("234"); }, 5000))
        << field->objectName().toStdString() << ": " << field->text().toStdString();
  }
}

// A page's show handler runs when the page becomes the visible one, not when
// the hidden main window (hidden by a pointer capture) is shown again: arming
// again over the same target does not flash it again.
TEST_F(X11MainWindow, ShowingTheWindowAgainRunsNoPageShow) {
  form->PageControl1->setCurrentWidget(form->CapturePage);
  QApplication::processEvents();
  const WindowId flashed = 0x1234;
  form->State().FHighlightWindow = flashed;
  form->SetMainWindowVisible(false);
  form->SetMainWindowVisible(true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_EQ(form->State().FHighlightWindow, flashed);

  form->PageControl1->setCurrentWidget(form->ProcessPage);
  form->PageControl1->setCurrentWidget(form->CapturePage);
  QApplication::processEvents();
  EXPECT_EQ(form->State().FHighlightWindow, kNoWindow) << "a page show forgets the flashed target";
}

// The preview image takes the picture's size, an empty picture's too.
TEST_F(X11MainWindow, AnEmptyCaptureLeavesAnEmptyPreview) {
  form->Logic().DesktopButtonClick();
  ASSERT_GT(form->PreviewImage->width(), 0);
  const WindowId root = platform->Windows().GetDesktopWindow();
  form->Logic().CaptureWindowArea(root, TRect{10, 10, 10, 10});
  EXPECT_TRUE(form->PreviewBitmap().Empty());
  EXPECT_EQ(form->PreviewImage->size(), QSize(0, 0));
}

// The save folder, chosen before the Save Settings page was ever shown, is
// selected and in view once the page shows, though the tree fills its
// folders in the background and earlier siblings push it down as they come.
TEST_F(X11MainWindow, TheFolderTreeShowsTheSaveFolderTheFirstTimeThePageShows) {
  // A folder deep below the root among many siblings, as a user's might be.
  QDir docs(QStringLiteral("/usr/share/doc"));
  const QStringList entries = docs.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  ASSERT_GT(entries.size(), 50);
  const QString wanted = docs.filePath(entries[entries.size() * 4 / 5]);
  form->DirectoryTree1->SetSelection(wanted);
  form->PageControl1->setCurrentWidget(form->SettingsPage);
  TDirectoryTree* tree = form->DirectoryTree1;
  const auto selectedInView = [&] {
    const QModelIndex current = tree->currentIndex();
    return current.isValid() && tree->GetSelection() == wanted &&
           tree->viewport()->rect().contains(tree->visualRect(current));
  };
  // In view once the folders have come in, and still in view a little later.
  ASSERT_TRUE(testing::WaitUntil(selectedInView, 5000)) << tree->GetSelection().toStdString();
  QTest::qWait(1500);
  EXPECT_TRUE(selectedInView());
}

// The real desktop, except that registering a hot key fails with an error.
class HotKeysThatThrow : public IHotKeys {
 public:
  bool RegisterHotKey(int, HotKey) override { throw Exception("No keyboard grab for you"); }
  void UnregisterHotKey(int) override {}
  int EventDescriptor() override { return -1; }
  std::vector<int> TakeHotKeyPresses() override { return {}; }
};
class PlatformWithFailingHotKeys : public Platform {
 public:
  explicit PlatformWithFailingHotKeys(Platform& real) : real_(real) {}
  IWindows& Windows() override { return real_.Windows(); }
  IScreenCapture& Capture() override { return real_.Capture(); }
  IHighlight& Highlight() override { return real_.Highlight(); }
  IHotKeys& HotKeys() override { return hotKeys_; }
  IAccessibility& Accessibility() override { return real_.Accessibility(); }
  ISystem& System() override { return real_.System(); }
  IClipboard& Clipboard() override { return real_.Clipboard(); }

 private:
  Platform& real_;
  HotKeysThatThrow hotKeys_;
};

// An error escaping start-up is shown in the error box, and start-up goes on
// with the window as far as it got.
TEST(X11StartUp, AnErrorEscapingStartUpIsShownAndTheWindowOpens) {
  const std::unique_ptr<Platform> real = CreatePlatform();
  PlatformWithFailingHotKeys platform(*real);
  QTemporaryDir folder;
  testing::ModalCloser closer;
  std::unique_ptr<TVireoForm1> form = CreateMainWindow(platform, folder.filePath("snaplark.INI").toStdString());
  ASSERT_EQ(closer.boxes.size(), 1u);
  EXPECT_EQ(closer.boxes[0].caption, QStringLiteral("Snaplark"));
  EXPECT_EQ(closer.boxes[0].text, QStringLiteral("No keyboard grab for you."));
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_EQ(form->PageControl1->currentWidget(), form->AboutPage);
  EXPECT_EQ(form->LabeledEdit5->Value(), 5);
  DestroyMainWindow(std::move(form));
}

}  // namespace
}  // namespace snaplark
