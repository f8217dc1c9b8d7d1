// Under a scale factor of 2 (this program runs with QT_SCALE_FACTOR=2) the
// preview shows the capture one picture pixel on one device pixel: not
// enlarged, not blurred.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QTabWidget>

#include "FormFixture.h"

namespace snaplark {
namespace {

class PreviewAtScaleTwo : public FormFixture {};

TEST_F(PreviewAtScaleTwo, ThePreviewShowsTheCaptureOnePixelToOneDevicePixel) {
  CreateAndShow();
  ASSERT_DOUBLE_EQ(form->devicePixelRatioF(), 2.0) << "run with QT_SCALE_FACTOR=2";
  form->PageControl1->setCurrentWidget(form->CapturePage);
  QApplication::processEvents();
  form->Logic().DesktopButtonClick();
  const TBitmap& picture = form->PreviewBitmap();
  ASSERT_EQ(picture.Width(), 64);
  // 64 x 48 device pixels are 32 x 24 of the window's units.
  EXPECT_EQ(form->PreviewImage->size(), QSize(32, 24));
  const QImage shown = form->PreviewImage->grab().toImage();
  ASSERT_EQ(shown.size(), QSize(64, 48));
  int differing = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      if ((shown.pixel(x, y) & 0xFFFFFFu) != (picture.ScanLine(y)[x] & 0xFFFFFFu)) ++differing;
  EXPECT_EQ(differing, 0);
}

// The stored position (568, 236) with the size scaled by 2 would run off the
// offscreen screen: the window is moved inside it instead.
TEST_F(PreviewAtScaleTwo, AWindowThatWouldRunOffTheScreenIsMovedOntoIt) {
  CreateAndShow();
  QApplication::processEvents();
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect frame = form->frameGeometry();
  EXPECT_GE(frame.left(), available.left());
  EXPECT_GE(frame.top(), available.top());
  if (frame.width() <= available.width()) {
    EXPECT_LE(frame.right(), available.right());
  }
  EXPECT_NE(frame.topLeft(), QPoint(568, 236));
}

}  // namespace
}  // namespace snaplark
