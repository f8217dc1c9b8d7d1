/*
 * Drives captures from buttons, timers and hot keys. Arming stores the mode, hides the main window
 * and starts the tracking timer, plus the delay timer unless Print Screen is the trigger. A delay
 * tick or Print Screen then reaches CaptureAtPointer, which resolves the target, captures it,
 * saves it if auto-save is on, and disarms unless Multiple is ticked. The mode and options live in
 * the shared state record, so they must be set before the capture that reads them.
 */
#include "capture/sequence/CaptureSequencer.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "capture/sequence/CaptureTexts.h"
#include "capture/targeting/PointerTarget.h"

namespace snaplark {

TCaptureSequencer::TCaptureSequencer(Platform& platform, TMainWindowState& state,
                                     ICaptureView& view, ICaptureSteps& steps, ITimer& timer3,
                                     ITimer& timer4)
    : platform_(platform),
      state_(state),
      view_(view),
      steps_(steps),
      timer3_(timer3),
      timer4_(timer4) {}

void TCaptureSequencer::SetHeldHotKeys(bool pauseHeld, bool printHeld) {
  pauseHeld_ = pauseHeld;
  printHeld_ = printHeld;
  // Only the Print Screen result goes to the view; pauseHeld_ is consulted later, when a repeating
  // sequence is about to be armed.
  view_.SetHotKeyTriggerAvailable(printHeld_, printHeld_ ? "" : kPrintKeyBusyToolTip);
}

void TCaptureSequencer::CaptureCurrentButtonClick() {
  IWindows& windows = platform_.Windows();
  state_.FCaptureMode = kCaptureApplication;
  view_.HideMainWindow();
  // Nothing chosen, or a window that refuses to come forward: no capture.
  if (state_.FTargetWindow != kNoWindow && windows.SetForegroundWindow(state_.FTargetWindow)) {
    // Gives the window time to come forward and repaint, since the capture copies on-screen
    // pixels.
    platform_.System().Sleep(kForegroundWaitMilliseconds);
    steps_.CaptureWindow(state_.FTargetWindow);
    if (state_.FAutoSave) {
      state_.FCaptureLeft = 0;
      state_.FCaptureTop = 0;
      steps_.AutoSave();
    }
  }
  view_.ShowMainWindow();
  windows.SetForegroundWindow(view_.OwnWindow());
}

void TCaptureSequencer::ArmPointerCapture(std::uint8_t mode) {
  state_.FCaptureMode = mode;
  if (state_.FHotKeyMode) {
    ArmHotKeyCapture();
  } else {
    ArmDelayedCapture();
  }
}

bool TCaptureSequencer::ConfirmRepeatMode() {
  if (!view_.MultipleChecked()) return true;
  // Pause/Break is the key that ends a repeating sequence, so arming is refused when it is not
  // held.
  if (!pauseHeld_) {
    view_.ShowMessageBox(kPauseKeyBusyText, kMessageCaption);
    return false;
  }
  view_.ShowMessageBox(kMultipleModeText, kMessageCaption);
  return true;
}

int TCaptureSequencer::DelayInterval(std::int32_t seconds) {
  // Multiplied in 64 bits because the product can pass a 32-bit int: 2,147,484 seconds makes
  // 2,147,484,000 ms, which is clamped to 2,147,483,647. A negative delay becomes 0.
  const std::int64_t milliseconds = std::int64_t{seconds} * 1000;
  return static_cast<int>(
      std::clamp<std::int64_t>(milliseconds, 0, std::numeric_limits<int>::max()));
}

void TCaptureSequencer::ArmDelayedCapture() {
  // Both checks come before the window is hidden, so a delay of 2 seconds or a refused repeat
  // leaves the window and timers as they were.
  if (view_.DelayValue() < kMinimumDelaySeconds) return;
  if (!ConfirmRepeatMode()) return;
  view_.HideMainWindow();
  // Setting the interval also restarts a Timer3 that is still running, which enabling alone would
  // not do, so a delay of 5 counts a fresh 5000 ms.
  timer3_.SetInterval(DelayInterval(view_.DelayValue()));
  timer3_.SetEnabled(true);
  timer4_.SetEnabled(true);
}

void TCaptureSequencer::ArmHotKeyCapture() {
  if (!ConfirmRepeatMode()) return;
  view_.HideMainWindow();
  // Stops a delay left from an earlier arming, which would otherwise fire a capture without the
  // key.
  timer3_.SetEnabled(false);
  timer4_.SetEnabled(true);
}

void TCaptureSequencer::CaptureAtPointer() {
  ISystem& system = platform_.System();
  // Stopped before the steps that can throw, so a failed single capture is not repeated by the
  // next tick.
  if (!view_.MultipleChecked()) timer3_.SetEnabled(false);
  // The beeps follow the trigger mode, not what fired: in delay mode a Print
  // Screen capture beeps too.
  if (!state_.FHotKeyMode) system.MessageBeep();

  // Resolved afresh: the pointer may have moved since the last tracking tick.
  const std::optional<TPointerTarget> target = ResolvePointerTarget(
      platform_.Windows(), platform_.Accessibility(), state_.FCaptureMode);
  if (target) {
    if (state_.FCaptureMode == kCaptureObject && target->ObjectLocated) {
      steps_.CaptureWindowArea(target->Window, target->Rect);
    } else {
      // Also taken in object mode when no object was located: the whole window under the pointer
      // is captured instead.
      steps_.CaptureWindow(target->Window);
    }
    if (state_.FAutoSave) steps_.AutoSave();
  }

  if (view_.MultipleChecked()) {
    // A repeating delay capture thus beeps before and after each round, a repeating hot-key
    // capture only after it.
    system.MessageBeep();
  } else {
    view_.ShowMainWindow();
    timer4_.SetEnabled(false);
  }
}

void TCaptureSequencer::EndSequence() {
  timer3_.SetEnabled(false);
  view_.ShowMainWindow();
  timer4_.SetEnabled(false);
}

void TCaptureSequencer::WMHotKey(int hotKeyId) {
  // After an Application or Desktop capture, and at start, either key only
  // brings the window back.
  if (state_.FCaptureMode == kCaptureApplication) {
    view_.ShowMainWindow();
    return;
  }
  if (hotKeyId == kHotKeyPause) {
    EndSequence();
  } else if (hotKeyId == kHotKeyPrint) {
    CaptureAtPointer();
  }
}

void TCaptureSequencer::RadioButton1Click() {
  state_.FHotKeyMode = false;
  view_.SetDelayEnabled(true);
}

void TCaptureSequencer::RadioButton2Click() {
  state_.FHotKeyMode = true;
  view_.SetDelayEnabled(false);
}

void TCaptureSequencer::LabeledEdit5Change() {
  // An emptied field reads as 0 and becomes 3. If that raises another change event, the second
  // pass stops because 3 is not below the minimum.
  if (view_.DelayValue() < kMinimumDelaySeconds) view_.SetDelayValue(kMinimumDelaySeconds);
}

void TCaptureSequencer::CapturePageShow() {
  view_.StopOtherPageTimers();
  // Captures test this copy, not the check box itself.
  state_.FAutoSave = view_.AutoSaveChecked();
  // The next tracking tick flashes its target even if it was flashed last.
  state_.FHighlightWindow = kNoWindow;
  // A repeating sequence is only ever armed with auto-save on.
  if (!state_.FAutoSave) view_.SetMultipleChecked(false);
  view_.SetDelayEnabled(!state_.FHotKeyMode);
  view_.SetSaveButtonEnabled(!state_.FAutoSave);
  view_.FileFormatChange();
}

}  // namespace snaplark
