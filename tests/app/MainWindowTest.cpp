/*
 * Drives the real main window against a fake platform with a 64 x 48 screen. The tests cover the
 * state after creation, the hot keys from registration to release, the page switches with the
 * timers they start and stop, the window's size and position, and the capture preview. Create only
 * builds the window, while CreateAndShow also shows it and lets pending events run, which the
 * first-showing logic and the layout need. Timer handlers may be called directly instead of
 * waiting for the tick.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include "FormFixture.h"
#include "WaitUntil.h"
#include "app/ui/Scale.h"
#include "capture/sequence/CaptureTexts.h"
#include "controls/widgets/TMultiBaseEdit.h"

using namespace snaplark;

namespace {

using MainWindow = FormFixture;

struct TimerState {
  bool t1, t2, t5;
};

// Reads whether the timers are switched on, not whether they have ticked.
TimerState Timers(const TVireoForm1& form) {
  return {form.Timer1->Enabled(), form.Timer2->Enabled(), form.Timer5->Enabled()};
}

TEST_F(MainWindow, ConstructorAndStartUpSetTheStateRecordAndControls) {
  Create();
  // Code 1 is JPEG, in step with the format box's selected item below.
  EXPECT_EQ(State().SaveFormat(), 1);
  EXPECT_EQ(State().TargetWindow(), kNoWindow);
  EXPECT_EQ(State().FileCounter(), 0);
  EXPECT_FALSE(State().HaveCapture());
  // Still true because the window has been created but not shown; the first showing clears it.
  EXPECT_TRUE(State().FirstShow());
  EXPECT_EQ(State().CaptureMode(), 0);
  EXPECT_FALSE(State().HotKeyMode());

  EXPECT_EQ(form->windowTitle(), "Snaplark");
  EXPECT_EQ(form->PageControl1->currentWidget(), form->AboutPage);
  EXPECT_EQ(form->StaticText5->text(), "Snaplark version 20030512a");
  EXPECT_EQ(form->LabeledEdit5->text(), "5");
  EXPECT_TRUE(form->RadioButton1->isChecked());
  EXPECT_FALSE(form->RadioButton2->isChecked());
  EXPECT_EQ(form->FileFormat->count(), 4);
  // The item's index equals its format code: index 3 is kSaveFormatPng.
  EXPECT_EQ(form->FileFormat->itemText(3), "PNG");
  // The box's own text has a trailing blank that itemText in the format table lacks, so a
  // comparison between the two has to trim it.
  EXPECT_EQ(form->FileFormat->currentText(), "JPG ");
  EXPECT_EQ(form->PrefixEdit->text(), "image");
  EXPECT_FALSE(form->AutoSave->isChecked());
  EXPECT_TRUE(form->Information->isChecked());
  EXPECT_FALSE(form->Multiple->isChecked());
  // Blanks count in this comparison: two stand before "key" here, and two lead the panel text
  // below.
  EXPECT_EQ(form->Label6->text(), "Capture repeatedly until the Break/Pause  key is pressed");
  EXPECT_EQ(form->Panel1->text(), "  Select the Application for capture from the list below");
  for (TMultiBaseEdit* edit : {form->LabeledEdit1, form->LabeledEdit2, form->LabeledEdit3, form->LabeledEdit4}) {
    EXPECT_EQ(edit->text(), "0");
    EXPECT_EQ(edit->Base(), bDEC);
  }
  EXPECT_TRUE(form->ProcessList->isSortingEnabled());

  const QStringList tabs = {"Windows Control", "Save Settings", "Capture Control", "About"};
  ASSERT_EQ(form->PageControl1->count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form->PageControl1->tabText(i), tabs[i]);

  // Every control can be found by its name.
  for (const char* name : {"ProcessPage", "SettingsPage", "CapturePage", "AboutPage", "Button1", "Button2",
                           "CaptureCurrentButton", "DesktopButton", "SaveButton", "GrabWindowButton",
                           "GrabRegionButton", "GrabObject", "ScrollBox1", "PreviewImage", "Image1",
                           "StaticText2", "DirectoryTree1", "DirectoryName", "LabeledEdit5"}) {
    // findChild searches by object name, so renaming a control's object fails here even if its
    // member keeps its name.
    EXPECT_NE(form->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  }
  EXPECT_EQ(form->DesktopButton->text(), "Desktop");
  EXPECT_EQ(form->GroupBox2->title(), "Mouse Capture");
  EXPECT_EQ(form->GroupBox4->title(), "Mode");
  EXPECT_EQ(form->Image1->pixmap().size(), QSize(139, 255));
  EXPECT_TRUE(form->Image1->pixmap().hasAlphaChannel());
}

TEST_F(MainWindow, StartUpRegistersBothHotKeysAndShutdownReleasesThem) {
  Create();
  // The order matters too: Pause is asked for first, then PrintScreen.
  EXPECT_EQ(HotKeyLog(), (std::vector<std::string>{"register 51657 Pause", "register 51658 PrintScreen"}));
  EXPECT_TRUE(form->HoldsPauseKey());
  EXPECT_TRUE(form->HoldsPrintScreenKey());
  Destroy();
  EXPECT_FALSE(HoldsAHotKey());
  // The last log entry shows only the PrintScreen release; HoldsAHotKey above covers both keys.
  // The platform belongs to the fixture and outlives the window, so it can still be asked.
  EXPECT_EQ(HotKeyLog().back(), "unregister 51658");
}

TEST_F(MainWindow, KeyHeldByAnotherProgramIsKnownAndStartUpGoesOn) {
  // Has to come before Create, because the window registers its keys while it is being created.
  platform.SetKeyHeldElsewhere(HotKey::PrintScreen, true);
  Create();
  EXPECT_TRUE(form->HoldsPauseKey());
  EXPECT_FALSE(form->HoldsPrintScreenKey());
  EXPECT_EQ(form->PageControl1->currentWidget(), form->AboutPage);
}

TEST_F(MainWindow, FirstShowingIsAboutAndTheFiveSecondSwitchGoesToWindowsControl) {
  CreateAndShow();
  EXPECT_EQ(form->PageControl1->currentWidget(), form->AboutPage);
  EXPECT_FALSE(State().FirstShow());
  EXPECT_TRUE(form->Timer5->IsRunning());
  EXPECT_EQ(form->Timer5->Interval(), 5000);
  EXPECT_FALSE(form->Timer1->Enabled());
  EXPECT_FALSE(form->Timer2->Enabled());

  // Calling the handler stands in for a five-second wait. It moves to the Windows Control page,
  // whose arrival turns Timer1 on, and Timer5 ends up off so the switch happens once.
  form->Logic().Timer5Timer();  // the tick five seconds later
  EXPECT_EQ(form->PageControl1->currentWidget(), form->ProcessPage);
  const TimerState t = Timers(*form);
  EXPECT_TRUE(t.t1);
  EXPECT_FALSE(t.t2);
  EXPECT_FALSE(t.t5);
}

// Leaving the About page turns Timer5 off, and coming back does not turn it on again, so a user
// who has already chosen a page is not moved away later.
TEST_F(MainWindow, AnotherPageFirstCancelsTheSwitchForGood) {
  CreateAndShow();
  form->PageControl1->setCurrentWidget(form->CapturePage);
  EXPECT_FALSE(form->Timer5->Enabled());
  form->PageControl1->setCurrentWidget(form->AboutPage);
  EXPECT_FALSE(form->Timer5->Enabled());
  // Gives queued events a chance to run; that the timer is off, checked above, is what rules out
  // the later switch.
  QTest::qWait(50);
  EXPECT_EQ(form->PageControl1->currentWidget(), form->AboutPage);
}

TEST_F(MainWindow, EachPageSwitchesTheTimers) {
  CreateAndShow();
  struct Case {
    QWidget* page;
    TimerState expected;
  };
  // ProcessPage comes before each of the other pages, so each of them is entered with Timer1
  // running and has to stop it. It also makes every step a real page change; setting the current
  // page again would signal nothing.
  const Case cases[] = {
      {form->ProcessPage, {true, false, false}},  {form->SettingsPage, {false, false, false}},
      {form->ProcessPage, {true, false, false}},  {form->CapturePage, {false, false, false}},
      {form->ProcessPage, {true, false, false}},  {form->AboutPage, {false, false, false}},
  };
  for (const Case& c : cases) {
    // Switched on before each change, so a false afterwards proves that this very change turned it
    // off.
    form->Timer2->SetEnabled(true);  // as a click in the window list would
    form->PageControl1->setCurrentWidget(c.page);
    const TimerState t = Timers(*form);
    EXPECT_EQ(t.t1, c.expected.t1) << c.page->objectName().toStdString();
    EXPECT_EQ(t.t2, c.expected.t2) << c.page->objectName().toStdString();
    EXPECT_EQ(t.t5, c.expected.t5) << c.page->objectName().toStdString();
  }
  EXPECT_FALSE(form->Timer3->Enabled());
  EXPECT_FALSE(form->Timer4->Enabled());
  EXPECT_EQ(form->Timer4->Interval(), 100);
}

TEST_F(MainWindow, VersionLabelKeepsThreePixelsFromTheBottomRightCorner) {
  CreateAndShow();
  // The window grows and shrinks in turn, so the label has to follow the corner both ways.
  for (const QSize size : {QSize(900, 700), QSize(700, 500), QSize(1200, 900)}) {
    form->resize(size);
    QApplication::processEvents();
    const QWidget* page = form->AboutPage;
    const QRect label = form->StaticText5->geometry();
    // QRect::right() is the last column inside the rectangle, hence the extra 1: on a page 700
    // wide a label ending at column 696 leaves 700 - 696 - 1 = 3.
    EXPECT_EQ(page->width() - label.right() - 1, 3);
    EXPECT_EQ(page->height() - label.bottom() - 1, 3);
  }
}

TEST_F(MainWindow, CannotBeMadeSmallerThanTheMinimum) {
  CreateAndShow();
  const QSize minimum = form->minimumSize();
  // Far below the minimum in both directions, so Qt has to hold the window at its limits.
  form->resize(100, 100);
  QApplication::processEvents();
  EXPECT_GE(form->width(), minimum.width());
  EXPECT_GE(form->height(), minimum.height());
  // 640 x 352 in layout pixels, scaled with the rest of the layout.
  EXPECT_EQ(minimum, QSize(Scaled(640), Scaled(352)));
}

// The stored position where the window fits there; else moved inside the
// screen's available area (this offscreen screen is smaller than the window
// at its stored place).
TEST_F(MainWindow, OpensAtItsStoredPositionOrInsideTheScreen) {
  CreateAndShow();
  QApplication::processEvents();
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  // The frame's size is used, title bar and borders included, because pos() is the frame's corner
  // as well.
  const QRect stored(QPoint(568, 236), form->frameGeometry().size());
  if (available.contains(stored)) {
    EXPECT_EQ(form->pos(), QPoint(568, 236));
  } else {
    // A window larger than the available area cannot lie inside it; then it is enough that their
    // top left corners meet.
    EXPECT_TRUE(available.contains(form->frameGeometry()) ||
                form->frameGeometry().topLeft() == available.topLeft());
  }
}

TEST_F(MainWindow, HotKeyInModeZeroShowsTheWindow) {
  CreateAndShow();
  form->hide();
  // The press is handled from the event loop, so the test waits up to two seconds for the window
  // instead of checking at once.
  platform.PressKey(HotKey::PrintScreen);
  EXPECT_TRUE(snaplark::testing::WaitUntil([&] { return form->isVisible(); }, 2000));
  form->hide();
  platform.PressKey(HotKey::Pause);
  EXPECT_TRUE(snaplark::testing::WaitUntil([&] { return form->isVisible(); }, 2000));
}

TEST_F(MainWindow, PressWaitingInTheQueueIsNotForgotten) {
  CreateAndShow();
  form->hide();
  // Nothing in the test prompts the window after this press; it has to find the waiting press by
  // itself within the two seconds.
  platform.PressQuietly(HotKey::PrintScreen);
  EXPECT_TRUE(snaplark::testing::WaitUntil([&] { return form->isVisible(); }, 2000));
}

TEST_F(MainWindow, OtherMessagesAreLeftAlone) {
  CreateAndShow();
  form->hide();
  TMessage message;
  // One below WM_HOTKEY, which is 786. Both messages carry the same WParam, so the message number
  // alone decides whether the window shows. Dispatch acts before it returns, so no waiting is
  // needed.
  message.Msg = 785;
  message.WParam = kHotKeyPrint;
  form->Dispatch(message);
  EXPECT_FALSE(form->isVisible());
  message.Msg = WM_HOTKEY;
  form->Dispatch(message);
  EXPECT_TRUE(form->isVisible());
}

TEST_F(MainWindow, DesktopButtonShowsTheWholeScreenInThePreview) {
  CreateAndShow();
  form->PageControl1->setCurrentWidget(form->CapturePage);
  // Drops the calls made at start-up, so the two sleeps counted below belong to this click.
  platform.ClearLog();
  QTest::mouseClick(form->DesktopButton, Qt::LeftButton);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(State().HaveCapture());
  EXPECT_EQ(State().CapturePosition(), (TPoint{0, 0}));
  // One picture pixel per window unit, which holds at a device pixel ratio of 1; at a ratio of 2
  // the same capture takes 32 x 24 units.
  EXPECT_EQ(form->PreviewImage->size(), QSize(64, 48));
  const QImage shown = form->PreviewImage->pixmap().toImage();
  ASSERT_EQ(shown.size(), QSize(64, 48));
  // The last pixel of the 64 x 48 screen would expose a shifted or cut-off copy. The mask drops
  // the top byte, alpha, and compares only the colour.
  EXPECT_EQ(shown.pixel(63, 47) & 0xFFFFFFu, snaplark::testing::ScreenPixel(63, 47) & 0xFFFFFFu);
  const auto& calls = platform.Log();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "sleep 100"), 2);
}

TEST_F(MainWindow, PreviewIsUnscaledTopLeftOnMoneyGreenAndScrollsWhenLarger) {
  CreateAndShow();
  form->PageControl1->setCurrentWidget(form->CapturePage);
  QApplication::processEvents();
  QTest::mouseClick(form->DesktopButton, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(form->PreviewImage->pos(), QPoint(0, 0));
  // Grabs the viewport, not the picture, so the background around the small capture is included.
  // The point two pixels in from the far corner lies beyond the 64 x 48 picture and has to show
  // the background colour.
  const QImage small = form->ScrollBox1->viewport()->grab().toImage();
  EXPECT_EQ(QColor(small.pixel(small.width() - 2, small.height() - 2)), QColor(192, 220, 192));
  EXPECT_EQ(small.pixel(10, 10) & 0xFFFFFFu, snaplark::testing::ScreenPixel(10, 10) & 0xFFFFFFu);

  // The same window now takes a second, larger capture, so the preview has to resize and bring up
  // both scroll bars.
  platform.Screen().SetSize(2000, 1500);  // a larger desktop
  QTest::mouseClick(form->DesktopButton, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(form->PreviewImage->size(), QSize(2000, 1500));
  EXPECT_TRUE(form->ScrollBox1->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(form->ScrollBox1->verticalScrollBar()->isVisible());
  // The range is the part that does not fit: with a viewport 600 wide it would be 2000 - 600 =
  // 1400.
  EXPECT_EQ(form->ScrollBox1->horizontalScrollBar()->maximum(), 2000 - form->ScrollBox1->viewport()->width());
}

}  // namespace
