// The trigger-mode controls, the delay field, the page's show event and the
// hot keys another program may hold.
#include <climits>

#include "tests/sequence/SequenceFixture.h"

namespace snaplark::testing {
namespace {

TEST_F(SequenceTest, TriggerRadioButtonsSwitchModeAndDelayField) {
  // FakeView starts with the delay field enabled, so the hot-key button goes first; otherwise the
  // check after RadioButton1Click could pass without the click doing anything.
  sequencer.RadioButton2Click();
  EXPECT_TRUE(state.FHotKeyMode);
  EXPECT_FALSE(view.delayEnabled);
  sequencer.RadioButton1Click();
  EXPECT_FALSE(state.FHotKeyMode);
  EXPECT_TRUE(view.delayEnabled);
}

TEST_F(SequenceTest, DelayFieldNeverHoldsLessThanThree) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {5, 5}, {3, 3}, {2, 3}, {0, 3}, {-7, 3}, {INT_MIN, 3}, {INT_MAX, INT_MAX}};
  for (const auto& [typed, kept] : cases) {
    view.delay = typed;
    // Assigning view.delay raises no change event, so the handler is called by hand.
    sequencer.LabeledEdit5Change();
    EXPECT_EQ(view.delay, kept) << typed;
  }
}

TEST_F(SequenceTest, DelayIntervalIsHeldToWhatATimerTakes) {
  // Seconds times 1000, capped at INT_MAX: 2147483 gives 2147483000, which still fits, while
  // 2147484 would give 2147484000, above the limit of 2147483647.
  const std::pair<std::int32_t, int> cases[] = {
      {3, 3000}, {5, 5000}, {2147483, 2147483000}, {2147484, INT_MAX}, {INT_MAX, INT_MAX}};
  for (const auto& [seconds, interval] : cases) {
    EXPECT_EQ(TCaptureSequencer::DelayInterval(seconds), interval) << seconds;
  }
  view.delay = INT_MAX;
  sequencer.GrabWindowButtonClick();
  EXPECT_EQ(timer3.Interval(), INT_MAX);
}

TEST_F(SequenceTest, PageShowRefreshesFromTheSaveSettings) {
  struct Case {
    bool autoSaveTicked;
    bool hotKey;
  };
  for (const Case c : {Case{false, false}, Case{true, true}, Case{true, false}}) {
    view.autoSave = c.autoSaveTicked;
    // Ticked before each show, so that the later check tells the two outcomes apart: the tick
    // survives with auto-save on and is cleared with it off.
    view.multiple = true;
    state.FHotKeyMode = c.hotKey;
    state.FHighlightWindow = kMain;
    log.clear();
    sequencer.CapturePageShow();
    EXPECT_EQ(log, (std::vector<std::string>{"stop page timers", "format change"}));
    EXPECT_EQ(state.FAutoSave, c.autoSaveTicked);
    EXPECT_EQ(state.FHighlightWindow, kNoWindow);
    EXPECT_EQ(view.multiple, c.autoSaveTicked);
    EXPECT_EQ(view.saveButtonEnabled, !c.autoSaveTicked);
    EXPECT_EQ(view.delayEnabled, !c.hotKey);
  }
}

TEST_F(SequenceTest, OnlyAPageShowMakesTheSameTargetFlashAgain) {
  state.FHotKeyMode = true;
  sequencer.GrabRegionButtonClick();
  clock.Advance(300);
  sequencer.WMHotKey(kHotKeyPause);
  // One flash logs two frame entries, and the log is not cleared in this test. The count therefore
  // stays at 2 without a new flash and reaches 4 after the page show, which resets
  // FHighlightWindow.
  EXPECT_EQ(Count("frame"), 2);

  sequencer.GrabRegionButtonClick();  // same page, same target: no flash
  clock.Advance(300);
  sequencer.WMHotKey(kHotKeyPause);
  EXPECT_EQ(Count("frame"), 2);

  sequencer.CapturePageShow();
  sequencer.GrabRegionButtonClick();
  clock.Advance(300);
  EXPECT_EQ(Count("frame"), 4);
}

TEST_F(SequenceTest, WithoutPrintScreenTheHotKeyTriggerIsUnavailable) {
  // The first argument stands for Pause/Break, the second for Print Screen.
  sequencer.SetHeldHotKeys(true, false);
  EXPECT_FALSE(view.hotKeyTriggerAvailable);
  EXPECT_EQ(view.hotKeyToolTip, kPrintKeyBusyToolTip);
  sequencer.SetHeldHotKeys(true, true);
  EXPECT_TRUE(view.hotKeyTriggerAvailable);
  EXPECT_TRUE(view.hotKeyToolTip.empty());
}

TEST_F(SequenceTest, WithoutPauseARepeatingCaptureIsRefused) {
  sequencer.SetHeldHotKeys(false, true);
  view.multiple = true;
  for (const bool hotKey : {false, true}) {
    state.FHotKeyMode = hotKey;
    log.clear();
    sequencer.GrabObjectClick();
    // The box is the sole entry: the refusal comes before the window is hidden or a timer starts,
    // yet the chosen mode is already stored.
    EXPECT_EQ(log, std::vector<std::string>{std::string("box Snaplark: ") + kPauseKeyBusyText});
    EXPECT_EQ(state.FCaptureMode, kCaptureObject);
    EXPECT_EQ(State(), SequenceState::Idle);
  }
  // A single capture ends by itself and is still allowed.
  view.multiple = false;
  state.FHotKeyMode = false;
  sequencer.GrabObjectClick();
  EXPECT_EQ(State(), SequenceState::ArmedByDelay);
}

}  // namespace
}  // namespace snaplark::testing
