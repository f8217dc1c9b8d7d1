/*
 * Drives the number field as a user would, with simulated keys, and as a program would, through
 * its setters. Typed characters pass a key handler and then the filter of the current base, while
 * text set or inserted directly skips that filter and is judged only when its value is read.
 * Changing the base reads the text in the old base and writes it in the new one. The widgets need
 * a QApplication, so a global test environment creates one before the first test and deletes it
 * after the last.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "controls/widgets/TMultiBaseEdit.h"
#include "imaging/Exceptions.h"

using namespace snaplark;

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { app_ = new QApplication(argc_, argv_); }
  void TearDown() override { delete app_; }

 private:
  // QApplication keeps references to argc and argv for its whole life, so they are members that
  // outlive it and not locals of SetUp.
  int argc_ = 1;
  char name_[16] = "controls_tests";
  char* argv_[2] = {name_, nullptr};
  QApplication* app_ = nullptr;
};
// Runs during static initialisation, which registers the environment before the tests start.
// GoogleTest takes ownership of the object and deletes it.
[[maybe_unused]] auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

TEST(TMultiBaseEdit, NewFieldShowsZeroInDecimal) {
  TMultiBaseEdit edit;
  EXPECT_EQ(edit.text(), "0");
  EXPECT_EQ(edit.Value(), 0);
  EXPECT_EQ(edit.Base(), bDEC);
}

TEST(TMultiBaseEdit, TypingFilterPerBase) {
  struct Case {
    TBase base;
    const char* typed;
    const char* shown;
  };
  // In "12ab-3" the letters are dropped, and the '-' is too, because the cursor then stands after
  // "12"; the 3 still goes in. In "--1" the first '-' moves the cursor to 1, where the second is
  // refused.
  const Case cases[] = {
      {bDEC, "12ab-3", "123"},
      {bDEC, "-12", "-12"},
      {bDEC, "--1", "-1"},
      {bHEX, "aAfFg-9z", "aAfF9"},
      {bBIN, "0120x1", "0101"},
  };
  for (const Case& c : cases) {
    TMultiBaseEdit edit;
    edit.SetBase(c.base);
    // A new field already holds a zero, which would otherwise mix with the typed characters.
    edit.clear();
    QTest::keyClicks(&edit, c.typed);
    EXPECT_EQ(edit.text().toStdString(), c.shown) << "typed " << c.typed;
  }
}

TEST(TMultiBaseEdit, MinusOnlyBeforeTheFirstCharacter) {
  TMultiBaseEdit edit;
  edit.setText("12");
  edit.setCursorPosition(1);
  QTest::keyClick(&edit, '-');
  EXPECT_EQ(edit.text(), "12");
  edit.setCursorPosition(0);
  QTest::keyClick(&edit, '-');
  EXPECT_EQ(edit.text(), "-12");
  edit.setCursorPosition(0);
  QTest::keyClick(&edit, '-');  // in front of an existing '-' it is not refused
  EXPECT_EQ(edit.text(), "--12");
  // A selection that starts at 0 counts as being before the first character.
  edit.setText("34");
  edit.setSelection(0, 2);
  QTest::keyClick(&edit, '-');
  EXPECT_EQ(edit.text(), "-");
}

TEST(TMultiBaseEdit, BackspaceAndCursorKeysWorkInEveryBase) {
  for (const TBase base : {bDEC, bHEX, bBIN}) {
    TMultiBaseEdit edit;
    edit.SetBase(base);
    // These digits are valid in all three bases, so one text serves every pass.
    edit.setText("101");
    edit.setCursorPosition(3);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "10");
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), "0");
  }
}

TEST(TMultiBaseEdit, KeyPressHandlerSeesTheCharacterFirst) {
  TMultiBaseEdit edit;
  edit.clear();
  // The handler gets the key by reference and can replace it before the filter looks: 'x' becomes
  // an accepted 7, and setting the key to 0 drops the 5.
  edit.OnKeyPress = [](char32_t& key) {
    if (key == 'x') key = '7';
    if (key == '5') key = 0;
  };
  QTest::keyClicks(&edit, "x5x");
  EXPECT_EQ(edit.text(), "77");
}

TEST(TMultiBaseEdit, SwitchingBaseKeepsTheNumber) {
  TMultiBaseEdit edit;
  edit.setText("255");
  edit.SetBase(bHEX);
  EXPECT_EQ(edit.text(), "000000FF");
  edit.SetBase(bBIN);
  // 255 takes eight binary digits, so 24 zeros pad it to 32.
  EXPECT_EQ(edit.text(), QString(24, '0') + "11111111");
  edit.SetBase(bDEC);
  EXPECT_EQ(edit.text(), "255");
  edit.SetValue(-1);
  edit.SetBase(bHEX);
  EXPECT_EQ(edit.text(), "FFFFFFFF");
  EXPECT_EQ(edit.Value(), -1);
}

TEST(TMultiBaseEdit, ChangeFiresOnlyWhenTheTextDiffers) {
  TMultiBaseEdit edit;
  QSignalSpy changed(&edit, &TMultiBaseEdit::Changed);
  // The field already shows "0", so writing 0 leaves the text as it was and no signal follows.
  edit.SetValue(0);
  EXPECT_EQ(changed.count(), 0);
  edit.SetValue(12);
  EXPECT_EQ(changed.count(), 1);
  edit.SetValue(12);
  EXPECT_EQ(changed.count(), 1);
  QTest::keyClick(&edit, '3');
  EXPECT_EQ(changed.count(), 2);
}

TEST(TMultiBaseEdit, PastedTextIsNotFilteredButReadStrictly) {
  TMultiBaseEdit edit;
  edit.clear();
  edit.insert("1a");  // text put in by other means than typing
  EXPECT_EQ(edit.text(), "1a");
  EXPECT_THROW(edit.Value(), EConvertError);
  EXPECT_THROW(edit.SetBase(bBIN), EConvertError);  // reading in decimal fails first
  // The failed switch leaves the old base in place, so the text and the base still belong
  // together.
  EXPECT_EQ(edit.Base(), bDEC);
}

TEST(TMultiBaseEdit, EnteringTheFieldIsReported) {
  QWidget window;
  // The window owns both fields and deletes them when it goes out of scope.
  auto* first = new QLineEdit(&window);
  auto* edit = new TMultiBaseEdit(&window);
  window.show();
  // Focus starts on another field, so that moving to the edit is a real change of focus.
  first->setFocus();
  QSignalSpy entered(edit, &TMultiBaseEdit::Entered);
  QApplication::setActiveWindow(&window);
  edit->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  // At least one report is required, not exactly one, so a repeated focus event does not fail the
  // test.
  EXPECT_GE(entered.count(), 1);
}

}  // namespace
