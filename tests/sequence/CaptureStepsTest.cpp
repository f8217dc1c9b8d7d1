// The Application button, what a pointer capture takes, and how a failing
// capture or save ends its step.
#include "tests/sequence/SequenceFixture.h"

namespace snaplark::testing {
namespace {

TEST_F(SequenceTest, ApplicationCaptureBringsTheWindowForwardAndSavesAtZero) {
  state.FCaptureMode = kCaptureRegion;
  sequencer.CaptureCurrentButtonClick();
  EXPECT_EQ(state.FCaptureMode, kCaptureApplication);
  // FakeSteps leaves 120,80 behind after capturing a window, so a save at 0,0 shows that the
  // sequencer zeroes the position between the two steps.
  EXPECT_EQ(log, (std::vector<std::string>{"hide", "foreground 30", "sleep 500", "capture 30",
                                           "save at 0,0", "show", "foreground 99"}));
  EXPECT_EQ(clock.Now(), 500);
}

TEST_F(SequenceTest, ApplicationCaptureWithoutAutoSaveIsNotSaved) {
  state.FAutoSave = false;
  sequencer.CaptureCurrentButtonClick();
  EXPECT_EQ(Count("capture"), 1);
  EXPECT_EQ(Count("save"), 0);
  EXPECT_EQ(state.FCaptureLeft, 120);  // the position stays as the capture left it
}

TEST_F(SequenceTest, ApplicationWithoutAWindowThatComesForwardCapturesNothing) {
  for (const WindowId chosen : {kNoWindow, kChosen}) {
    state.FTargetWindow = chosen;
    desktop.Fail("SetForegroundWindow", kChosen);
    log.clear();
    sequencer.CaptureCurrentButtonClick();
    EXPECT_EQ(Only({"sleep", "capture", "save"}), std::vector<std::string>{});
    // Both causes end in the same tail: the main window is shown and its own id 99 brought
    // forward. The narrow prefix keeps an attempt on window 30 out of the comparison.
    EXPECT_EQ(Only({"show", "foreground 99"}),
              (std::vector<std::string>{"show", "foreground 99"}));
    EXPECT_TRUE(view.visible);
  }
}

TEST_F(SequenceTest, PointerCaptureTakesWhatTheModeResolves) {
  struct Case {
    std::uint8_t mode;
    bool objectFound;
    const char* expected;
  };
  // The pointer rests at 130,90 on child 11 of top-level window 10: window mode climbs to 10,
  // region mode stays on 11, and object mode takes the object's rectangle or falls back to 11 when
  // there is none.
  const Case cases[] = {
      {kCaptureWindow, false, "capture 10"},
      {kCaptureRegion, false, "capture 11"},
      {kCaptureObject, true, "capture area 11 125,85,160,100"},
      {kCaptureObject, false, "capture 11"},
  };
  for (const Case& c : cases) {
    // Without this reset the rectangle of the third row would still be set in the fourth, which
    // expects no object.
    desktop.SetObjectRect(std::nullopt);
    if (c.objectFound) desktop.SetObjectRect(TRect{125, 85, 160, 100});
    state.FCaptureMode = c.mode;
    log.clear();
    sequencer.CaptureAtPointer();
    EXPECT_EQ(Only({"capture"}), std::vector<std::string>{c.expected});
  }
}

TEST_F(SequenceTest, ObjectCaptureSavesWithTheObjectsScreenPosition) {
  desktop.SetObjectRect(TRect{125, 85, 160, 100});
  sequencer.GrabObjectClick();
  clock.Advance(5000);
  // Unlike in an Application capture, the position is not zeroed: the left and top of the
  // rectangle reach the save.
  EXPECT_EQ(Only({"save"}), std::vector<std::string>{"save at 125,85"});
}

TEST_F(SequenceTest, NothingUnderThePointerSkipsTheCaptureButNotTheRest) {
  desktop.PointAt({5, 5}, kNoWindow);
  sequencer.GrabRegionButtonClick();
  clock.Advance(5000);
  EXPECT_EQ(Only({"beep", "capture", "save", "show"}), (std::vector<std::string>{"beep", "show"}));
  EXPECT_EQ(State(), SequenceState::Idle);

  // In repeat mode the empty round keeps both beeps, and the sequence stays armed with the window
  // hidden.
  view.multiple = true;
  sequencer.GrabRegionButtonClick();
  log.clear();
  clock.Advance(5000);
  EXPECT_EQ(Only({"beep", "capture", "save", "show"}), (std::vector<std::string>{"beep", "beep"}));
  EXPECT_EQ(State(), SequenceState::ArmedByDelay);
}

TEST_F(SequenceTest, FailingSingleCaptureLeavesTrackingUntilPause) {
  // Each failure counter drops to 0 when it throws, so the second pass fails in the save alone.
  for (const bool failInSave : {false, true}) {
    (failInSave ? steps.saveFailures : steps.captureFailures) = 1;
    sequencer.GrabRegionButtonClick();
    log.clear();
    EXPECT_THROW(clock.Advance(5000), Exception);
    EXPECT_EQ(Only({"beep", "capture", "save", "show"}),
              failInSave ? (std::vector<std::string>{"beep", "capture 11", "save at 120,80"})
                         : (std::vector<std::string>{"beep", "capture 11"}));
    // Timer3 was switched off before the capture, but the steps after the throw are skipped, so
    // the window stays hidden and Timer4 runs. State() would call this ArmedByHotKey although the
    // delay armed it.
    EXPECT_FALSE(timer3.Enabled());
    EXPECT_FALSE(view.visible);
    EXPECT_TRUE(timer4.Enabled());
    clock.Advance(60000);  // tracking goes on, no further capture
    EXPECT_EQ(Count("capture"), 1);
    sequencer.WMHotKey(kHotKeyPause);
    EXPECT_EQ(State(), SequenceState::Idle);
  }
}

TEST_F(SequenceTest, AfterAFailedCaptureAPrintScreenThatCompletesEndsTheSequence) {
  steps.captureFailures = 1;
  sequencer.GrabRegionButtonClick();
  EXPECT_THROW(clock.Advance(5000), Exception);
  sequencer.WMHotKey(kHotKeyPrint);
  // The failed round never reached its save, so the one counted belongs to the Print Screen press.
  EXPECT_EQ(Count("save"), 1);
  EXPECT_EQ(State(), SequenceState::Idle);
}

TEST_F(SequenceTest, FailingRepeatCaptureTriesAgainAtTheNextTick) {
  view.multiple = true;
  steps.saveFailures = 1;
  sequencer.GrabRegionButtonClick();
  EXPECT_THROW(clock.Advance(5000), Exception);
  EXPECT_EQ(Count("beep"), 1);  // the beep after the capture is not reached
  EXPECT_EQ(State(), SequenceState::ArmedByDelay);
  // Advance() sets the next due time before it calls the handler, so the throw does not cost
  // Timer3 its period: the second tick comes at 10000. It adds two beeps to the first one.
  clock.Advance(5000);
  EXPECT_EQ(Count("save"), 2);
  EXPECT_EQ(Count("beep"), 3);
  EXPECT_EQ(State(), SequenceState::ArmedByDelay);
}

TEST_F(SequenceTest, FailingApplicationCaptureEndsTheStepWhereItArose) {
  steps.captureFailures = 1;
  EXPECT_THROW(sequencer.CaptureCurrentButtonClick(), Exception);
  EXPECT_EQ(Count("save"), 0);
  EXPECT_FALSE(view.visible);
  sequencer.WMHotKey(kHotKeyPause);  // either key brings the window back
  EXPECT_TRUE(view.visible);
}

}  // namespace
}  // namespace snaplark::testing
