// Beyond the pages' own controls: the capture to the clipboard (Ctrl+C on the
// Capture Control page, the preview's context menu) and the desktop
// notification after each file written, checked against a real notification
// server on this test's own session bus.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>

#include "../app/FormFixture.h"
#include "../app/WaitUntil.h"
#include "imaging/Stream.h"
#include "saving/BmpWriter.h"

namespace snaplark {
namespace {

using testing::WaitUntil;

class PreviewActions : public FormFixture {
 protected:
  // Goes through the same handler as the Desktop button. A failed assertion ends only this helper,
  // not the test that called it.
  void TakeCapture() {
    form->PageControl1->setCurrentWidget(form->CapturePage);
    QApplication::processEvents();
    form->Logic().DesktopButtonClick();
    ASSERT_TRUE(State().HaveCapture());
  }
  // Auto Save on into the test's folder, with plain names (image_0000.jpg …),
  // and a capture in the preview.
  void ShowWithAutoSaveAndACapture() {
    CreateAndShow();
    form->DirectoryName->setText(folder.path());
    form->AutoSave->click();
    // Unticked so that the names carry no more than the number, as the tests below expect.
    form->Information->setChecked(false);
    TakeCapture();
  }
  static const QMimeData* Clipboard() { return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard); }
  // The clipboard must offer the picture twice. The PNG is decoded and compared pixel by pixel;
  // the BMP must match, byte for byte, what the program's own bitmap writer makes of the preview.
  void ExpectClipboardHoldsThePreview() {
    const QMimeData* data = Clipboard();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasFormat(QStringLiteral("image/png")));
    const QImage png = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
    const TBitmap& preview = form->PreviewBitmap();
    ASSERT_EQ(png.size(), QSize(preview.Width(), preview.Height()));
    // The mask drops the top byte, so only the colours are compared and a differing alpha value
    // does not matter.
    for (int y = 0; y < png.height(); ++y)
      for (int x = 0; x < png.width(); ++x)
        ASSERT_EQ(png.pixel(x, y) & 0xFFFFFFu, preview.ScanLine(y)[x] & 0xFFFFFFu) << x << "," << y;
    TMemoryStream bmp;
    WriteBitmapFile(preview, bmp);
    const QByteArray bmpBytes = data->data(QStringLiteral("image/bmp"));
    EXPECT_TRUE(bmpBytes == QByteArray(reinterpret_cast<const char*>(bmp.Bytes().data()),
                                       static_cast<qsizetype>(bmp.Bytes().size())));
  }
};

TEST_F(PreviewActions, CtrlCOnTheCapturePagePutsTheCaptureOnTheClipboardAsPngAndBmp) {
  CreateAndShow();
  // Emptied first, so that a picture left from an earlier test cannot pass for this one.
  QGuiApplication::clipboard()->clear();
  TakeCapture();
  // As a user would: the window active, the focus on one of the page's buttons.
  QApplication::setActiveWindow(form.get());
  form->CaptureCurrentButton->setFocus();
  // The key is sent only once the button really has the focus, which the window system may grant
  // late.
  ASSERT_TRUE(WaitUntil([&] { return form->CaptureCurrentButton->hasFocus(); }, 2000));
  QTest::keyClick(form->CaptureCurrentButton, Qt::Key_C, Qt::ControlModifier);
  ExpectClipboardHoldsThePreview();
}

TEST_F(PreviewActions, ThePreviewsMenuCopiesAndSavesOnceThereIsACapture) {
  CreateAndShow();
  form->PageControl1->setCurrentWidget(form->CapturePage);
  QApplication::processEvents();
  QGuiApplication::clipboard()->clear();
  // The signal is sent directly in place of a right click on the preview.
  emit form->ScrollBox1->customContextMenuRequested(QPoint(5, 5));
  QMenu* menu = form->PreviewMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }, 2000));
  // These pointers are used again after the capture, so the form must keep one menu and its two
  // actions and only switch them on or off.
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0]->text(), QStringLiteral("Copy"));
  EXPECT_EQ(actions[1]->text(), QString::fromUtf8("Save…"));
  EXPECT_FALSE(actions[0]->isEnabled());  // nothing captured yet
  EXPECT_FALSE(actions[1]->isEnabled());
  // Hidden here so that the next wait proves a second opening.
  menu->hide();

  TakeCapture();
  emit form->ScrollBox1->customContextMenuRequested(QPoint(5, 5));
  ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }, 2000));
  EXPECT_TRUE(actions[0]->isEnabled());
  EXPECT_TRUE(actions[1]->isEnabled());
  actions[0]->trigger();
  menu->hide();
  ExpectClipboardHoldsThePreview();
}

// The recorder's lines, one per notification received.
QStringList Received(const QString& path) {
  QFile file(path);
  // The file may not exist until the first notification comes; the empty list then lets the waits
  // below simply go on.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(PreviewActions, EachFileWrittenIsAnnouncedOnceAndARepeatReplacesItsNotice) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) GTEST_SKIP() << "no session bus (run under dbus-run-session)";
  const QString record = folder.filePath(QStringLiteral("notifications.txt"));
  QProcess server;
  server.start(QStringLiteral(SNAPLARK_NOTIFICATION_RECORDER), {record});
  // The server needs time to take its name on the bus; a file saved earlier would be announced to
  // nobody.
  ASSERT_TRUE(WaitUntil(
      [&] { return bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")).value(); },
      5000));

  ShowWithAutoSaveAndACapture();
  // Each save waits for its line before the next one starts, so the order in the record is the
  // order of saving.
  form->Logic().AutoSave();  // a single capture: a notice of its own
  ASSERT_TRUE(WaitUntil([&] { return Received(record).size() == 1; }, 5000));
  form->Multiple->setChecked(true);
  form->Logic().AutoSave();  // a repeat: replaces the notice before it …
  ASSERT_TRUE(WaitUntil([&] { return Received(record).size() == 2; }, 5000));
  form->Logic().AutoSave();  // … and its own
  ASSERT_TRUE(WaitUntil([&] { return Received(record).size() == 3; }, 5000));

  const QStringList lines = Received(record);
  const QString first = folder.filePath(QStringLiteral("image_0000.jpg"));
  // The second field is the notice to be replaced, 0 for none, and the last is the number the
  // server gave. The first line thus goes from 0 to 1, and both repeats name 1 again instead of
  // opening new notices.
  EXPECT_EQ(lines[0], QStringLiteral("Snaplark|0|snaplark|Capture saved|%1|64x48|5000|1").arg(first));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Snaplark|1|"))) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral("|1"))) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Snaplark|1|"))) << lines[2].toStdString();
  // The numbering runs on through all three saves: 0000 for the single capture, then 0001 and 0002
  // for the repeats.
  EXPECT_TRUE(lines[2].contains(folder.filePath(QStringLiteral("image_0002.jpg")))) << lines[2].toStdString();
  server.terminate();
  server.waitForFinished();
}

TEST_F(PreviewActions, WithoutANotificationServerSavingStillWorks) {
  ShowWithAutoSaveAndACapture();
  form->Logic().AutoSave();
  // Leaves time for an error reply from the bus to arrive while the form is still alive.
  QTest::qWait(200);
  EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("image_0000.jpg"))));
}

}  // namespace
}  // namespace snaplark
