// The main window's logic over a fake shell and a fake desktop: start-up and
// shutdown, the pages' timers, the Windows Control and Save Settings pages,
// and the captures and saves that go through the preview.
#include "pages/VireoFormLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "capture/sequence/CaptureTexts.h"
#include "imaging/Exceptions.h"
#include "platform/IniFile.h"
#include "platform/fake/FakePlatform.h"
#include "tests/capture/ScreenPattern.h"
#include "tests/pages/FakeVireoFormView.h"
#include "tests/platform/TempFolder.h"

namespace snaplark {
namespace {

using testing::FakeVireoFormView;

// Runs the real logic between a fake desktop and a fake view. Tests call the logic's handlers
// directly, or change a page, a field or the clock and let the hooks call them. FormCreate is not
// called here, so a test that leaves it out works with an empty dialog folder and no hot keys
// held.
class VireoFormLogicTest : public ::testing::Test {
 protected:
  // The members are complete by the time this body runs, so the logic was constructed with no
  // hooks set and no settings path.
  VireoFormLogicTest() {
    testing::PaintCoordinatePattern(desktop);
    view.settingsPath = folder / "snaplark.INI";
    // The shell's wiring: a page that becomes active runs its show handler,
    // a changed field its change handler.
    view.onPageShown = [this](TVireoPage page) {
      switch (page) {
        case TVireoPage::ProcessPage: logic.ProcessPageShow(); break;
        case TVireoPage::SettingsPage: logic.SettingsPageShow(); break;
        case TVireoPage::CapturePage: logic.CapturePageShow(); break;
        case TVireoPage::AboutPage: logic.AboutPageShow(); break;
      }
    };
    // LabeledEdit1 and LabeledEdit2 have no change handler wired, so texts set there pass
    // unaltered.
    view.onFieldChanged = [this](TNumberField field) {
      if (field == TNumberField::LabeledEdit3) logic.LabeledEdit3Change();
      if (field == TNumberField::LabeledEdit4) logic.LabeledEdit4Change();
      if (field == TNumberField::LabeledEdit5) logic.LabeledEdit5Change();
    };
    // Only these three timers get a handler; Timer3 and Timer4 are left without one.
    view.timer5.onTick = [this] { logic.Timer5Timer(); };
    view.timer1.onTick = [this] { logic.Timer1Timer(); };
    view.timer2.onTick = [this] { logic.Timer2Timer(); };
  }

  // Compares whole lines, so the expected entry must match to the last blank.
  bool Logged(const std::string& entry) const { return std::count(log.begin(), log.end(), entry) > 0; }
  // Picks the hot key lines out of the desktop's own log, which is separate from the view's. Both
  // prefixes are tested at position 0, as "unregister " does not start with "register ".
  std::vector<std::string> HotKeyLog() const {
    std::vector<std::string> entries;
    for (const std::string& entry : desktop.Log())
      if (entry.rfind("register ", 0) == 0 || entry.rfind("unregister ", 0) == 0) entries.push_back(entry);
    return entries;
  }

  // The order matters: the view refers to the log, and the logic is built from the desktop and the
  // view, so each is constructed before its user and destroyed after it.
  testing::TempFolder folder;
  std::vector<std::string> log;
  FakePlatform desktop{64, 48};
  FakeVireoFormView view{log};
  TVireoFormLogic logic{desktop, view};
};

TEST_F(VireoFormLogicTest, TheConstructorSetsItsFieldsAndNothingElse) {
  const TMainWindowState& state = logic.State();
  EXPECT_EQ(state.FSaveFormat, 1);
  EXPECT_EQ(state.FTargetWindow, kNoWindow);
  EXPECT_EQ(state.FFileCounter, 0);
  EXPECT_FALSE(state.FHaveCapture);
  EXPECT_TRUE(state.FFirstShow);
  // The view clears its own set-up lines before the logic is built, so any line here would come
  // from the logic's constructor.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(HotKeyLog().empty());
}

TEST_F(VireoFormLogicTest, StartUpWithoutSettingsTakesTheCurrentFolderShowsAboutAndHoldsBothKeys) {
  // The temporary folder holds no settings file, so the save location falls back to the process's
  // current folder.
  logic.FormCreate();
  const std::string current = std::filesystem::current_path().string();
  EXPECT_EQ(view.directoryName, current);
  EXPECT_TRUE(Logged("tree select " + current));
  EXPECT_EQ(logic.SavePictureDialogInitialDir(), current);
  EXPECT_EQ(view.activePage, TVireoPage::AboutPage);
  EXPECT_TRUE(view.timerTriggerChecked);
  EXPECT_EQ(view.Field(TNumberField::LabeledEdit5), "5");
  EXPECT_FALSE(logic.State().FHotKeyMode);
  EXPECT_EQ(logic.State().FCaptureMode, 0);
  EXPECT_EQ(HotKeyLog(), (std::vector<std::string>{"register 51657 Pause", "register 51658 PrintScreen"}));
  EXPECT_TRUE(logic.HoldsPauseKey());
  EXPECT_TRUE(logic.HoldsPrintScreenKey());
  EXPECT_FALSE(std::filesystem::exists(view.settingsPath));  // reading creates no file
}

TEST_F(VireoFormLogicTest, StartUpReadsTheStoredFolderAndAKeyHeldElsewhereIsKnown) {
  // Written to disk before FormCreate so that start-up reads it back. The test never creates this
  // folder: the stored text goes into the field as it is.
  TIniFile(view.settingsPath).WriteString("Save", "Location", "/stored/shots");
  // One key being taken must not cost the other: Pause is still registered, and the view is told
  // that the print key is busy.
  desktop.SetKeyHeldElsewhere(HotKey::PrintScreen, true);
  logic.FormCreate();
  EXPECT_EQ(view.directoryName, "/stored/shots");
  EXPECT_EQ(logic.SavePictureDialogInitialDir(), "/stored/shots");
  EXPECT_TRUE(logic.HoldsPauseKey());
  EXPECT_FALSE(logic.HoldsPrintScreenKey());
  EXPECT_TRUE(Logged("hot key trigger off " + std::string(kPrintKeyBusyToolTip)));
}

TEST_F(VireoFormLogicTest, ShutdownReleasesTheKeysThenWritesTheFolderFieldEveryTime) {
  logic.FormCreate();
  // Set without any handler running, so the value can reach the file only if FormDestroy reads the
  // field itself.
  view.directoryName = "/home/ann/Shots";
  logic.FormDestroy();
  EXPECT_EQ(HotKeyLog(), (std::vector<std::string>{"register 51657 Pause", "register 51658 PrintScreen",
                                                   "unregister 51657", "unregister 51658"}));
  EXPECT_EQ(TIniFile(view.settingsPath).ReadString("Save", "Location", ""), "/home/ann/Shots");
}

TEST_F(VireoFormLogicTest, AFailedSettingsWriteIsRaisedAfterTheKeysAreReleased) {
  // A file where the settings file's folder should be: no write can succeed.
  { std::ofstream(folder / "blocker") << "x"; }
  view.settingsPath = folder / "blocker/snaplark.INI";
  // Start-up reads from the same impossible path and has to carry on with its defaults, as only
  // FormDestroy is expected to throw.
  logic.FormCreate();
  EXPECT_THROW(logic.FormDestroy(), EIniFileException);
  EXPECT_FALSE(desktop.IsRegistered(HotKey::Pause));
  EXPECT_FALSE(desktop.IsRegistered(HotKey::PrintScreen));
}

// The About page is left out because its effect on Timer5 depends on whether it has been shown
// before; the two tests that follow cover it.
TEST_F(VireoFormLogicTest, EachPageSettlesTheTimersAsItsRowSays) {
  struct Row {
    TVireoPage page;
    bool timer1, timer2, timer5;
  };
  const Row rows[] = {
      {TVireoPage::ProcessPage, true, false, false},
      {TVireoPage::SettingsPage, false, false, false},
      {TVireoPage::CapturePage, false, false, false},
  };
  for (const Row& row : rows) {
    // Each timer first gets the opposite of what its row expects, so a handler that did nothing
    // would fail. The log is cleared after this, to keep these changes out of it.
    view.timer1.SetEnabled(!row.timer1);
    view.timer2.SetEnabled(true);
    view.timer5.SetEnabled(true);
    log.clear();
    // With no active page the next SetActivePage counts as a change and runs the page's show
    // handler.
    view.activePage.reset();
    view.SetActivePage(row.page);
    EXPECT_EQ(view.timer1.Enabled(), row.timer1) << static_cast<int>(row.page);
    EXPECT_EQ(view.timer2.Enabled(), row.timer2) << static_cast<int>(row.page);
    EXPECT_EQ(view.timer5.Enabled(), row.timer5) << static_cast<int>(row.page);
    if (row.page == TVireoPage::ProcessPage) {
      // The list is refreshed first, then Timer2, Timer1, Timer5.
      EXPECT_EQ(log, (std::vector<std::string>{"page 0", "list 0", "Timer2 off", "Timer1 on", "Timer5 off"}));
    } else if (row.page == TVireoPage::SettingsPage) {
      EXPECT_TRUE(Logged("settings resize"));
    }
  }
}

TEST_F(VireoFormLogicTest, TheFirstAboutPageHandsOverToWindowsControlAfterFiveSeconds) {
  desktop.AddTopLevel({0, 0, 20, 20}, "editor");
  logic.FormCreate();
  // FormCreate has already shown the About page through the hook, and that used up the first show.
  EXPECT_FALSE(logic.State().FFirstShow);
  EXPECT_FALSE(view.timer1.Enabled());
  EXPECT_FALSE(view.timer2.Enabled());
  EXPECT_TRUE(view.timer5.Enabled());
  EXPECT_TRUE(Logged("about resize"));
  // The fake sets Timer5 to 5000 ms: at 4999 nothing may happen yet, and one more millisecond
  // makes the switch.
  view.clock.Advance(4999);
  EXPECT_EQ(view.activePage, TVireoPage::AboutPage);
  view.clock.Advance(1);
  EXPECT_EQ(view.activePage, TVireoPage::ProcessPage);
  EXPECT_FALSE(view.timer5.Enabled());
  EXPECT_TRUE(view.timer1.Enabled());
  ASSERT_EQ(view.listItems.size(), 1u);
  EXPECT_EQ(view.listItems[0].title, "editor");
}

TEST_F(VireoFormLogicTest, LeavingTheAboutPageEarlyCancelsTheSwitchForGood) {
  logic.FormCreate();
  view.clock.Advance(2000);
  view.SetActivePage(TVireoPage::SettingsPage);
  EXPECT_FALSE(view.timer5.Enabled());
  // FFirstShow is false by now, so coming back to the page does not start Timer5 again and the ten
  // seconds below pass without a switch.
  view.SetActivePage(TVireoPage::AboutPage);
  EXPECT_FALSE(view.timer5.Enabled());
  view.clock.Advance(10000);
  EXPECT_EQ(view.activePage, TVireoPage::AboutPage);
}

// --- Windows Control page ------------------------------------------------------

class WindowsControlLogicTest : public VireoFormLogicTest {
 protected:
  // Runs after the base constructor, so the hooks are in place. The refresh fills the view's list,
  // which Select searches by title.
  WindowsControlLogicTest() {
    editor = desktop.AddTopLevel({10, 20, 110, 70}, "editor");
    desktop.AddTopLevel({0, 0, 30, 30}, "browser");
    logic.RefreshWindowList();
    log.clear();
  }
  // Only marks the item, as the list control would; the test calls ProcessListClick itself. A
  // title that is not in the list leaves the selection as it was.
  void Select(const std::string& title) {
    for (std::size_t i = 0; i < view.listItems.size(); ++i)
      if (view.listItems[i].title == title) view.listSelection = i;
  }
  WindowId editor = kNoWindow;
};

TEST_F(WindowsControlLogicTest, AClickChoosesTheWindowAndShowsItsPlaceAtOnce) {
  // The fake starts with Timer2 enabled, so it is switched off to show that only a click on a real
  // item starts it.
  view.timer2.SetEnabled(false);
  logic.ProcessListClick();  // nothing selected: nothing happens
  EXPECT_EQ(logic.State().FTargetWindow, kNoWindow);
  EXPECT_FALSE(view.timer2.Enabled());

  // The editor's rectangle is left 10, top 20, right 110, bottom 70, which gives a width of 110 -
  // 10 = 100 and a height of 70 - 20 = 50.
  Select("editor");
  logic.ProcessListClick();
  EXPECT_EQ(logic.State().FTargetWindow, editor);
  EXPECT_TRUE(view.timer2.Enabled());
  // Top, Left, Width, Height.
  EXPECT_EQ(view.fields[0], "20");
  EXPECT_EQ(view.fields[1], "10");
  EXPECT_EQ(view.fields[2], "100");
  EXPECT_EQ(view.fields[3], "50");
  // The next tick leaves unchanged texts alone, so no change is raised.
  log.clear();
  // The fake logs every SetNumberFieldText, even with the same text, so an empty log means that
  // the logic compares before it writes.
  logic.Timer2Timer();
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty log.
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(WindowsControlLogicTest, TheRefreshKeepsTheChoiceByWindow) {
  Select("editor");
  logic.ProcessListClick();
  desktop.AddTopLevel({0, 0, 30, 30}, "a new window");
  logic.Timer1Timer();
  ASSERT_TRUE(view.listSelection);
  // Checked by window and not by index, since a new window may move the others in the list.
  EXPECT_EQ(view.listItems[*view.listSelection].window, editor);
}

TEST_F(WindowsControlLogicTest, EnteringAFieldStopsTheLiveDisplay) {
  // Timer2 is what rewrites the fields from the window's position; left running, it would
  // overwrite what the user types.
  logic.LabeledEdit1Enter();
  EXPECT_FALSE(view.timer2.Enabled());
}

TEST_F(WindowsControlLogicTest, SizeFieldsKeepAMinimumOfThreeAndRefuseNonNumbers) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  for (const Case& c : {Case{"1", "3"}, Case{"", "3"}, Case{"-40", "3"}, Case{"3", "3"}, Case{"250", "250"}}) {
    // Goes through the setter so that the change hook runs and writes "3" back before the call
    // returns. An empty text and a negative number are treated as below the minimum, not as
    // errors.
    view.SetNumberFieldText(TNumberField::LabeledEdit3, c.typed);
    view.SetNumberFieldText(TNumberField::LabeledEdit4, c.typed);
    EXPECT_EQ(view.Field(TNumberField::LabeledEdit3), c.shown) << c.typed;
    EXPECT_EQ(view.Field(TNumberField::LabeledEdit4), c.shown) << c.typed;
  }
  // Stored directly to bypass the hook, so that the exception arises inside EXPECT_THROW. The bad
  // text stays for the user to correct.
  view.fields[2] = "12a";
  EXPECT_THROW(logic.LabeledEdit3Change(), EConvertError);
  EXPECT_EQ(view.fields[2], "12a");
}

TEST_F(WindowsControlLogicTest, RepositionPlacesTheWindowAndRestartsTheLiveDisplayUnlessAFieldIsEmpty) {
  Select("editor");
  logic.ProcessListClick();
  logic.LabeledEdit1Enter();
  // The order is top, left, width, height. The empty width alone cancels the whole move, so the
  // new top and left are not applied either.
  view.fields = {"5", "7", "", "40", "5"};
  logic.Button3Click();
  EXPECT_FALSE(view.timer2.Enabled());
  EXPECT_EQ(desktop.Find(editor)->rect, (TRect{10, 20, 110, 70}));

  // Top 5, left 7, width 60 and height 40 make the rectangle 7, 5, 7 + 60 = 67, 5 + 40 = 45.
  view.fields = {"5", "7", "60", "40", "5"};
  logic.Button3Click();
  EXPECT_TRUE(view.timer2.Enabled());
  EXPECT_EQ(desktop.Find(editor)->rect, (TRect{7, 5, 67, 45}));
}

// --- Save Settings page and saving ---------------------------------------------

TEST_F(VireoFormLogicTest, TheFormatItemSetsTheSaveFormat) {
  struct Case {
    std::optional<std::string> item;
    std::uint8_t format;
  };
  // The cases run in order on one logic object. GIF sets 2, and the unknown "TIF" and the missing
  // item then have to leave that 2 alone, so moving these rows changes their meaning.
  const Case cases[] = {{"GIF", 2}, {"TIF", 2}, {std::nullopt, 2}, {"BMP", 0}, {"PNG", 3}, {"JPG ", 1}};
  for (const Case& c : cases) {
    view.formatItem = c.item;
    logic.FileFormatChange();
    EXPECT_EQ(logic.State().FSaveFormat, c.format) << c.item.value_or("(none)");
  }
}

TEST_F(VireoFormLogicTest, AutoSaveEnablesItsTwoOptionsAndIsReadWhenThePageShows) {
  view.checked[TCheckBoxControl::AutoSave] = true;
  logic.AutoSaveClick();
  EXPECT_TRUE(logic.State().FAutoSave);
  EXPECT_TRUE(view.boxEnabled[TCheckBoxControl::Multiple]);
  EXPECT_TRUE(view.boxEnabled[TCheckBoxControl::Information]);
  // Unticked without a click, so the state can change only if SettingsPageShow reads the box
  // again.
  view.checked[TCheckBoxControl::AutoSave] = false;
  logic.SettingsPageShow();
  EXPECT_FALSE(logic.State().FAutoSave);
  EXPECT_FALSE(view.boxEnabled[TCheckBoxControl::Multiple]);
  EXPECT_FALSE(view.boxEnabled[TCheckBoxControl::Information]);
}

TEST_F(VireoFormLogicTest, TheFolderFieldAndTheTreeFollowEachOther) {
  view.directoryName = "/typed/folder";
  // The argument decides whether the typed text goes to the tree: false leaves the tree alone,
  // true hands it over, and leaving the field does so too.
  logic.DirectoryNameKeyUp(false);
  EXPECT_FALSE(Logged("tree select /typed/folder"));
  logic.DirectoryNameKeyUp(true);
  EXPECT_TRUE(Logged("tree select /typed/folder"));
  log.clear();
  logic.DirectoryNameExit();
  EXPECT_TRUE(Logged("tree select /typed/folder"));

  // The other direction: a choice in the tree replaces the field's text and also becomes the save
  // dialog's starting folder.
  view.treeSelection = "/from/the/tree";
  logic.DirectoryTree1Change();
  EXPECT_EQ(view.directoryName, "/from/the/tree");
  EXPECT_EQ(logic.SavePictureDialogInitialDir(), "/from/the/tree");
}

TEST_F(VireoFormLogicTest, TheDesktopButtonCapturesTheWholeScreenBehindTheHiddenWindow) {
  logic.DesktopButtonClick();
  EXPECT_TRUE(logic.State().FHaveCapture);
  EXPECT_EQ(logic.PreviewBitmap().Width(), 64);
  EXPECT_EQ(logic.PreviewBitmap().Height(), 48);
  // The mask keeps the three colour bytes and ignores the top one, which the screen pattern does
  // not define.
  EXPECT_EQ(logic.PreviewBitmap().Pixels().Pixel(5, 7) & 0xFFFFFFu, testing::ScreenPixel(5, 7));
  // Positions in the log stand for time, so the preview has to change after the window is hidden
  // and before it comes back.
  const auto hide = std::find(log.begin(), log.end(), "hide");
  const auto preview = std::find(log.begin(), log.end(), "preview");
  const auto show = std::find(log.begin(), log.end(), "show");
  EXPECT_TRUE(hide < preview && preview < show);
}

TEST_F(VireoFormLogicTest, SaveAsksForANameAddsTheExtensionAndMovesTheFolderAfterASuccess) {
  logic.SaveButtonClick();  // no capture yet: no dialog
  // The two blanks come from the empty starting folder, as FormCreate has not run in this test.
  EXPECT_FALSE(Logged("dialog  JPEG (*.jpg)|*.jpg"));

  logic.DesktopButtonClick();
  view.dialogAnswer.reset();  // Cancel
  logic.SaveButtonClick();
  EXPECT_TRUE(Logged("dialog  JPEG (*.jpg)|*.jpg"));

  std::filesystem::create_directory(folder / "shots");
  // The name has no extension, and the save format is still the initial 1, so the file becomes
  // desk.jpg. The folder field, the tree and the dialog's folder then all move to "shots".
  view.dialogAnswer = folder / "shots/desk";
  logic.SaveButtonClick();
  const std::string written = folder / "shots/desk.jpg";
  EXPECT_TRUE(std::filesystem::exists(written));
  EXPECT_TRUE(Logged("written " + written));
  EXPECT_EQ(view.directoryName, folder / "shots");
  EXPECT_EQ(logic.SavePictureDialogInitialDir(), folder / "shots");
  EXPECT_TRUE(Logged("tree select " + (folder / "shots")));
}

TEST_F(VireoFormLogicTest, AFailedSaveLeavesTheFolderFieldAndTheDialogAlone) {
  logic.DesktopButtonClick();
  view.directoryName = "/kept";
  // The folder does not exist, so writing the file fails. The field and the dialog's folder may
  // therefore change only after the write has succeeded.
  view.dialogAnswer = folder / "no such folder/desk.jpg";
  EXPECT_THROW(logic.SaveButtonClick(), Exception);
  EXPECT_EQ(view.directoryName, "/kept");
  EXPECT_EQ(logic.SavePictureDialogInitialDir(), "");
}

TEST_F(VireoFormLogicTest, AutomaticSavesCountOnAndAGifSaveShowsTheReducedPreview) {
  view.directoryName = folder.Path().string();
  view.prefix = "shot";
  view.checked[TCheckBoxControl::AutoSave] = true;
  logic.AutoSaveClick();
  logic.DesktopButtonClick();
  // The counter starts at 0 and gives shot_0000, then moves on by one for each save, so it stands
  // at 2 after the GIF below.
  logic.AutoSave();
  EXPECT_TRUE(std::filesystem::exists(folder / "shot_0000.jpg"));
  EXPECT_TRUE(Logged("written " + (folder / "shot_0000.jpg")));

  view.formatItem = "GIF";
  logic.FileFormatChange();
  view.checked[TCheckBoxControl::Multiple] = true;
  log.clear();
  logic.AutoSave();
  EXPECT_TRUE(std::filesystem::exists(folder / "shot_0001.gif"));
  // The preview is redrawn before the file is reported, because a GIF save reduces the colours of
  // the picture shown. The ending "repeat" comes from the Multiple box.
  EXPECT_EQ(log, (std::vector<std::string>{"preview", "written " + (folder / "shot_0001.gif") + " repeat"}));
  EXPECT_EQ(logic.State().FFileCounter, 2);
  // With Information ticked the name also tells position and size.
  view.checked[TCheckBoxControl::Information] = true;
  // The capture covers the whole 64 x 48 desktop from 0,0, and each number is padded to four
  // digits.
  EXPECT_EQ(logic.MakeAutoFileName(), folder / "shot_0002_x0000_y0000_w0064_h0048.gif");
}

}  // namespace
}  // namespace snaplark
