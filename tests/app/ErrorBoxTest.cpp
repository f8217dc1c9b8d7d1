/*
 * Checks the text and look of the error box, and that exceptions thrown in handlers end up in such
 * a box while the event loop keeps running. The boxes are modal, so a ModalCloser made at the
 * start of a test records and closes them from its timer; without it the test would hang at the
 * first box.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "ModalCloser.h"
#include "app/ErrorBox.h"
#include "imaging/Exceptions.h"

using namespace snaplark;
using snaplark::testing::ModalCloser;

namespace {

TEST(ErrorBox, FullStopRule) {
  // All cases agree with one rule: a full stop is added when the last character sorts after '.'
  // (0x2E). So '/' (0x2F) and '5' (0x35) get one, while '!', ')', ',' and '-' sort before it and
  // do not. Empty text stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"abc", "abc."},   {"abc.", "abc."}, {"abc!", "abc!"}, {"", ""},           {"Cannot create file x", "Cannot create file x."},
      {"a,", "a,"},      {"a-", "a-"},     {"a/", "a/."},     {"value 5", "value 5."}, {"end)", "end)"},
      {"über", "über."},
  };
  for (const auto& [message, shown] : cases) {
    EXPECT_EQ(ErrorBoxText(QString::fromUtf8(message)), QString::fromUtf8(shown)) << message;
  }
}

TEST(ErrorBox, ShowsCaptionIconAndOneOkButton) {
  ModalCloser closer;
  ShowErrorBox(QStringLiteral("Stream write error"));
  ASSERT_EQ(closer.boxes.size(), 1u);
  EXPECT_EQ(closer.boxes[0].caption, "Snaplark");
  EXPECT_EQ(closer.boxes[0].text, "Stream write error.");
  EXPECT_EQ(closer.boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(closer.boxes[0].buttons, 1);
  EXPECT_TRUE(closer.boxes[0].okButton);
}

// The click throws at once, the single-shot timer after 20 ms, and the repeating timer ends the
// loop at its third tick, about 180 ms in. Reaching that tick shows that neither exception ended
// the loop.
TEST(ErrorBox, ExceptionEscapingAHandlerIsShownAndTheLoopGoesOn) {
  ModalCloser closer;
  QEventLoop loop;
  int ticksAfterError = 0;

  QPushButton button(QStringLiteral("Throw"));
  QObject::connect(&button, &QPushButton::clicked, [] { throw EConvertError("'x' is not a valid integer value"); });
  QTimer failingTick;
  failingTick.setSingleShot(true);
  QObject::connect(&failingTick, &QTimer::timeout, [] { throw std::runtime_error("Unable to write to /x"); });
  QTimer laterTick;
  QObject::connect(&laterTick, &QTimer::timeout, [&] {
    if (++ticksAfterError == 3) loop.quit();
  });

  button.show();
  QTimer::singleShot(0, [&] { QTest::mouseClick(&button, Qt::LeftButton); });
  failingTick.start(20);
  laterTick.start(60);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);  // a safety net, never the expected way out
  loop.exec();

  EXPECT_EQ(ticksAfterError, 3);
  ASSERT_EQ(closer.boxes.size(), 2u);
  EXPECT_EQ(closer.boxes[0].text, "'x' is not a valid integer value.");
  EXPECT_EQ(closer.boxes[1].text, "Unable to write to /x.");
  EXPECT_EQ(closer.boxes[1].caption, "Snaplark");
}

TEST(ErrorBox, NonExceptionObjectShowsAnEmptyMessage) {
  ModalCloser closer;
  // An int carries no message, so the text is empty, and empty text gets no full stop.
  RunGuarded([] { throw 42; });
  ASSERT_EQ(closer.boxes.size(), 1u);
  EXPECT_EQ(closer.boxes[0].text, "");
}

}  // namespace
