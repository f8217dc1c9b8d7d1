#pragma once
// The main window's capture logic wired as the form wires it, over a fake
// desktop, a fake form and two timers on a stepped clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "capture/sequence/CaptureSequencer.h"
#include "capture/sequence/CaptureTexts.h"
#include "capture/targeting/PointerTracker.h"
#include "platform/fake/FakePlatform.h"
#include "tests/sequence/FakeForm.h"
#include "tests/sequence/SteppedClock.h"

namespace snaplark::testing {

enum class SequenceState { Idle, ArmedByDelay, ArmedByHotKey, Inconsistent };

inline const char* StateName(SequenceState state) {
  switch (state) {
    case SequenceState::Idle: return "Idle";
    case SequenceState::ArmedByDelay: return "Armed by delay";
    case SequenceState::ArmedByHotKey: return "Armed by hot key";
    default: return "inconsistent";
  }
}

class SequenceTest : public ::testing::Test {
 protected:
  static constexpr WindowId kMain = 10;    // an application's top-level window
  static constexpr WindowId kButton = 11;  // a child window of it
  static constexpr WindowId kChosen = 30;  // the window chosen on the Windows Control page

  SequenceTest() {
    desktop.AddWindow(kMain, TRect{100, 50, 700, 450});
    desktop.AddWindow(kButton, TRect{120, 80, 170, 105}, kMain);
    desktop.AddWindow(kChosen, TRect{0, 0, 800, 600});
    desktop.AddWindow(view.ownWindow, TRect{568, 236, 1208, 836});
    desktop.PointAt({130, 90}, kButton);
    desktop.OnSleep = [this](int ms) { clock.Pass(ms); };
    timer3.onTick = [this] { sequencer.Timer3Timer(); };
    timer4.SetInterval(100);
    timer4.onTick = [this] { tracker.Timer4Timer(); };
    log.clear();
  }

  SequenceState State() const {
    const bool t3 = timer3.Enabled();
    const bool t4 = timer4.Enabled();
    if (view.visible && !t3 && !t4) return SequenceState::Idle;
    if (!view.visible && t3 && t4) return SequenceState::ArmedByDelay;
    if (!view.visible && !t3 && t4) return SequenceState::ArmedByHotKey;
    return SequenceState::Inconsistent;
  }

  // The log entries that start with one of the prefixes, in order.
  std::vector<std::string> Only(std::initializer_list<const char*> prefixes) const {
    std::vector<std::string> kept;
    for (const std::string& entry : log) {
      if (std::any_of(prefixes.begin(), prefixes.end(),
                      [&](const char* p) { return entry.rfind(p, 0) == 0; })) {
        kept.push_back(entry);
      }
    }
    return kept;
  }
  long Count(const char* prefix) const {
    return static_cast<long>(Only({prefix}).size());
  }

  // The state record, as the form holds it.
  TMainWindowState state = [] {
    TMainWindowState initial;
    initial.FAutoSave = true;
    initial.FTargetWindow = kChosen;
    return initial;
  }();

  std::vector<std::string> log;
  FakePlatform desktop{log};
  FakeView view{log};
  FakeSteps steps{log, state.FCaptureLeft, state.FCaptureTop};
  SteppedClock clock;
  SteppedTimer timer3{"Timer3", clock, log};
  SteppedTimer timer4{"Timer4", clock, log};
  TPointerTracker tracker{desktop, state};
  TCaptureSequencer sequencer{desktop, state, view, steps, timer3, timer4};
};

}  // namespace snaplark::testing
