// Arming a pointer capture, the delay and hot-key triggers, repeat mode and
// Pause/Break: the rows of the sequencing state table.
#include "tests/sequence/SequenceFixture.h"

namespace snaplark::testing {
namespace {

// FakeView puts "box", the caption and a colon before the text, so this constant checks the
// caption as well.
const std::string kMultipleBox =
    "box Snaplark: Multiple Capture Mode Enabled\n\nPress Pause/Break Key to finish";

using ArmButton = void (TCaptureSequencer::*)();
// A pointer to member lets one table drive the three button handlers through the same checks.
struct ButtonCase {
  ArmButton press;
  std::uint8_t mode;
};
const ButtonCase kPointerButtons[] = {
    {&TCaptureSequencer::GrabWindowButtonClick, kCaptureWindow},
    {&TCaptureSequencer::GrabRegionButtonClick, kCaptureRegion},
    {&TCaptureSequencer::GrabObjectClick, kCaptureObject},
};

TEST_F(SequenceTest, PointerButtonsArmByDelay) {
  for (const ButtonCase& button : kPointerButtons) {
    log.clear();
    (sequencer.*button.press)();
    EXPECT_EQ(state.FCaptureMode, button.mode);
    EXPECT_EQ(State(), SequenceState::ArmedByDelay) << StateName(State());
    EXPECT_EQ(log, (std::vector<std::string>{"hide", "Timer3 interval 5000", "Timer3 on",
                                             "Timer4 on"}));
    // Back to Idle before the next button: SteppedTimer logs "on" only when its state changes, so
    // timers left running would make the next log come out short.
    sequencer.WMHotKey(kHotKeyPause);
  }
}

// The low value is assigned straight to the field, without the change handler that would raise it
// to 3, so arming has to refuse it by itself. The mode is stored all the same, but there is no
// box, no hiding and no correction of the field.
TEST_F(SequenceTest, ADelayBelowThreeSecondsArmsNothing) {
  for (const std::int32_t delay : {2, 0, -5}) {
    view.delay = delay;
    for (const ButtonCase& button : kPointerButtons) {
      log.clear();
      (sequencer.*button.press)();
      EXPECT_EQ(state.FCaptureMode, button.mode);
      EXPECT_TRUE(log.empty()) << delay;
      EXPECT_EQ(State(), SequenceState::Idle);
    }
  }
}

TEST_F(SequenceTest, PointerButtonsArmByHotKey) {
  state.FHotKeyMode = true;
  for (const ButtonCase& button : kPointerButtons) {
    log.clear();
    (sequencer.*button.press)();
    EXPECT_EQ(state.FCaptureMode, button.mode);
    EXPECT_EQ(State(), SequenceState::ArmedByHotKey) << StateName(State());
    // Timer3 is neither set nor started here; Timer4 alone runs, for the tracking.
    EXPECT_EQ(log, (std::vector<std::string>{"hide", "Timer4 on"}));
    sequencer.WMHotKey(kHotKeyPause);
  }
}

TEST_F(SequenceTest, RepeatModeBoxComesBeforeHidingAndTimersAtEveryArming) {
  view.multiple = true;
  sequencer.GrabRegionButtonClick();
  EXPECT_EQ(log, (std::vector<std::string>{kMultipleBox, "hide", "Timer3 interval 5000",
                                           "Timer3 on", "Timer4 on"}));
  sequencer.WMHotKey(kHotKeyPause);
  log.clear();
  sequencer.RadioButton2Click();
  sequencer.GrabRegionButtonClick();
  // The second arming shows the box again, and its exact log also proves that switching the
  // trigger left no entry of its own.
  EXPECT_EQ(log, (std::vector<std::string>{kMultipleBox, "hide", "Timer4 on"}));
}

TEST_F(SequenceTest, DelayedSingleCaptureFiresOnceAndEnds) {
  sequencer.GrabRegionButtonClick();
  // One millisecond short of the 5000 set by the default delay of 5, so the next single step has
  // to fire the capture.
  clock.Advance(4999);
  EXPECT_EQ(Count("capture"), 0);
  log.clear();
  clock.Advance(1);
  EXPECT_EQ(Only({"Timer3", "Timer4", "beep", "capture", "save", "show", "hide"}),
            (std::vector<std::string>{"Timer3 off", "beep", "capture 11", "save at 120,80",
                                      "show", "Timer4 off"}));
  EXPECT_EQ(State(), SequenceState::Idle);
  clock.Advance(60000);
  EXPECT_EQ(Count("capture"), 1);
}

TEST_F(SequenceTest, TrackingRunsWhileArmed) {
  // The window spans 100,50 to 700,450, and the frame is given relative to its own corner: 700 -
  // 100 = 600 wide and 450 - 50 = 400 high.
  sequencer.GrabWindowButtonClick();
  clock.Advance(1000);
  // Ten ticks over one resting target: one flash of the top-level window.
  EXPECT_EQ(Only({"frame"}),
            (std::vector<std::string>{"frame 10 (0,0,600,400)", "frame 10 (0,0,600,400)"}));
  // The pointer is over child 11, but window mode records the top-level window.
  EXPECT_EQ(state.FHighlightWindow, kMain);
}

TEST_F(SequenceTest, DelayedRepeatCapturesEveryDelayUntilPause) {
  view.multiple = true;
  sequencer.GrabRegionButtonClick();
  // Stops between the third tick at 15000 and the fourth at 20000. Each round beeps before and
  // after its capture, hence six beeps for three captures.
  clock.Advance(16000);
  EXPECT_EQ(Count("capture"), 3);  // at 5, 10 and 15 seconds
  EXPECT_EQ(Count("save"), 3);
  EXPECT_EQ(Count("beep"), 6);
  EXPECT_EQ(State(), SequenceState::ArmedByDelay);
  sequencer.WMHotKey(kHotKeyPause);
  EXPECT_EQ(State(), SequenceState::Idle);
  clock.Advance(60000);
  EXPECT_EQ(Count("capture"), 3);
}

TEST_F(SequenceTest, PrintScreenWhileArmedByDelayCapturesAtOnceAndEndsASingleSequence) {
  sequencer.GrabRegionButtonClick();
  clock.Advance(2000);
  sequencer.WMHotKey(kHotKeyPrint);
  EXPECT_EQ(Only({"beep", "capture", "save"}),
            (std::vector<std::string>{"beep", "capture 11", "save at 120,80"}));
  EXPECT_EQ(State(), SequenceState::Idle);
  // Runs far past the tick that was due at 5000, to show that ending the sequence also cancelled
  // the delay.
  clock.Advance(60000);
  EXPECT_EQ(Count("capture"), 1);
}

TEST_F(SequenceTest, PrintScreenInDelayedRepeatLeavesTheDelayItsPeriod) {
  view.multiple = true;
  sequencer.GrabRegionButtonClick();
  clock.Advance(3000);
  sequencer.WMHotKey(kHotKeyPrint);
  EXPECT_EQ(Count("capture"), 1);
  EXPECT_EQ(Count("beep"), 2);  // delay trigger: beeps although Print fired
  EXPECT_EQ(State(), SequenceState::ArmedByDelay);
  // The key press at 3000 must not restart Timer3. A restart would move its next tick to 8000, and
  // the count would still be 1 here.
  clock.Advance(2000);  // the delay's own tick, 5 s after arming
  EXPECT_EQ(Count("capture"), 2);
}

TEST_F(SequenceTest, HotKeySingleCaptureIsSilentAndEnds) {
  state.FHotKeyMode = true;
  sequencer.GrabRegionButtonClick();
  // Without a key press no amount of time triggers a capture in hot-key mode.
  clock.Advance(60000);
  EXPECT_EQ(Count("capture"), 0);
  log.clear();
  sequencer.WMHotKey(kHotKeyPrint);
  // There is no "Timer3 off" because that timer was never on, and no beep because the trigger is
  // the hot key and the capture does not repeat.
  EXPECT_EQ(Only({"Timer3", "Timer4", "beep", "capture", "save", "show"}),
            (std::vector<std::string>{"capture 11", "save at 120,80", "show", "Timer4 off"}));
  EXPECT_EQ(State(), SequenceState::Idle);
}

TEST_F(SequenceTest, HotKeyRepeatTakesOneCapturePerPrintScreenUntilPause) {
  state.FHotKeyMode = true;
  view.multiple = true;
  sequencer.GrabRegionButtonClick();
  for (int press = 1; press <= 3; ++press) {
    clock.Advance(700);
    sequencer.WMHotKey(kHotKeyPrint);
    EXPECT_EQ(Count("capture"), press);
    EXPECT_EQ(State(), SequenceState::ArmedByHotKey);
  }
  sequencer.WMHotKey(kHotKeyPause);
  EXPECT_EQ(State(), SequenceState::Idle);
  EXPECT_EQ(Count("capture"), 3);
}

TEST_F(SequenceTest, BeepsFollowTriggerModeAndRepeat) {
  struct Case {
    bool hotKey;
    bool multiple;
    std::vector<std::string> expected;
  };
  // The two beeps have separate conditions: the one before the capture depends on the delay
  // trigger, the one after it on repeat mode. Print Screen fires all four rows, so the trigger
  // mode decides and not the event that caused the capture.
  const Case cases[] = {
      {false, false, {"beep", "capture 11"}},
      {false, true, {"beep", "capture 11", "beep"}},
      {true, false, {"capture 11"}},
      {true, true, {"capture 11", "beep"}},
  };
  for (const Case& c : cases) {
    state.FHotKeyMode = c.hotKey;
    view.multiple = c.multiple;
    sequencer.GrabRegionButtonClick();
    log.clear();
    sequencer.WMHotKey(kHotKeyPrint);
    EXPECT_EQ(Only({"beep", "capture"}), c.expected) << c.hotKey << c.multiple;
    // Needed for the repeating rows, which are still armed; in the single rows the sequence has
    // already ended.
    sequencer.WMHotKey(kHotKeyPause);
  }
}

TEST_F(SequenceTest, PauseWhileArmedCancelsWithoutCapturing) {
  for (const bool hotKey : {false, true}) {
    state.FHotKeyMode = hotKey;
    sequencer.GrabObjectClick();
    // Stops 2000 short of the delay, so the key press comes while the capture is still pending.
    clock.Advance(3000);
    log.clear();
    sequencer.WMHotKey(kHotKeyPause);
    // Timer3 only runs when armed by delay; the log records changes.
    const std::vector<std::string> expected =
        hotKey ? std::vector<std::string>{"show", "Timer4 off"}
               : std::vector<std::string>{"Timer3 off", "show", "Timer4 off"};
    EXPECT_EQ(Only({"Timer3", "Timer4", "show"}), expected);
    EXPECT_EQ(State(), SequenceState::Idle);
    // Long enough for many delays of 5 seconds, so a Timer3 left running would show up as a
    // capture.
    clock.Advance(60000);
    EXPECT_EQ(Count("capture"), 0);
    EXPECT_EQ(Count("save"), 0);
    EXPECT_EQ(Count("beep"), 0);
  }
}

TEST_F(SequenceTest, InIdleModeZeroBothKeysOnlyShowTheWindow) {
  for (const int id : {kHotKeyPrint, kHotKeyPause}) {
    log.clear();
    sequencer.WMHotKey(id);
    // The whole log is compared: the timers are already off, so stopping them again would leave no
    // entry, and a capture or beep would fail the check.
    EXPECT_EQ(log, (std::vector<std::string>{"show"}));
  }
  // Also after an Application capture.
  sequencer.CaptureCurrentButtonClick();
  log.clear();
  sequencer.WMHotKey(kHotKeyPrint);
  EXPECT_EQ(log, (std::vector<std::string>{"show"}));
}

// The region mode outlives the sequence that used it, so Print Screen takes another capture
// without a new arming and without hiding the window.
TEST_F(SequenceTest, AfterASequencePrintScreenCapturesAtOnceWithTheWindowShown) {
  state.FHotKeyMode = true;
  sequencer.GrabRegionButtonClick();
  sequencer.WMHotKey(kHotKeyPrint);
  ASSERT_EQ(State(), SequenceState::Idle);
  log.clear();
  // Back to the delay trigger, which is why the next capture is preceded by a beep; under the
  // hot-key trigger it would be silent.
  sequencer.RadioButton1Click();
  sequencer.WMHotKey(kHotKeyPrint);
  EXPECT_EQ(Only({"beep", "capture", "save", "hide"}),
            (std::vector<std::string>{"beep", "capture 11", "save at 120,80"}));
  EXPECT_EQ(State(), SequenceState::Idle);
  // Pause in Idle with a pointer mode: shown, timers stopped, nothing else.
  log.clear();
  sequencer.WMHotKey(kHotKeyPause);
  EXPECT_EQ(Only({"capture", "beep", "save", "hide"}), std::vector<std::string>{});
  EXPECT_EQ(State(), SequenceState::Idle);
}

TEST_F(SequenceTest, UnknownHotKeyIdsDoNothing) {
  sequencer.GrabRegionButtonClick();
  log.clear();
  // Sent while armed, so the check covers both that nothing is captured and that the running
  // sequence is not ended.
  sequencer.WMHotKey(12345);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(State(), SequenceState::ArmedByDelay);
}

}  // namespace
}  // namespace snaplark::testing
