#pragma once
#include <cstdint>

#include "capture/sequence/ICaptureSteps.h"
#include "capture/sequence/ICaptureView.h"
#include "capture/sequence/ITimer.h"
#include "capture/MainWindowState.h"
#include "platform/Platform.h"

namespace snaplark {

// The Capture Control page at work: the capture buttons, the trigger mode
// (delay or Print Screen), repeat until Pause/Break, and the hot keys.
//
// States, read off the main window and the two timers:
//   Idle             window shown,  Timer3 off,        Timer4 off
//   Armed by delay   window hidden, Timer3 the delay,  Timer4 tracking
//   Armed by hot key window hidden, Timer3 off,        Timer4 tracking
// The Multiple box decides whether an armed state survives a capture.
//
// The form hands over its state record, implements ICaptureView and
// ICaptureSteps, hands over Timer3 and Timer4, and forwards its handlers:
// Timer3's tick to Timer3Timer, Timer4's to TPointerTracker::Timer4Timer,
// each hot-key id it reads to WMHotKey, and after registering the hot keys
// tells SetHeldHotKeys which of them it holds.
class TCaptureSequencer {
 public:
  static constexpr int kForegroundWaitMilliseconds = 500;
  static constexpr std::int32_t kMinimumDelaySeconds = 3;

  TCaptureSequencer(Platform& platform, TMainWindowState& state, ICaptureView& view,
                    ICaptureSteps& steps, ITimer& timer3, ITimer& timer4);

  // Which hot keys the form could register; a key another program holds
  // cannot trigger or end anything. Both count as held until told otherwise.
  void SetHeldHotKeys(bool pauseHeld, bool printHeld);

  // "Application": bring the chosen window forward, wait, capture, auto-save.
  void CaptureCurrentButtonClick();
  // "Window", "Region", "Object": arm a pointer capture in mode 1, 2 or 3.
  void GrabWindowButtonClick() { ArmPointerCapture(kCaptureWindow); }
  void GrabRegionButtonClick() { ArmPointerCapture(kCaptureRegion); }
  void GrabObjectClick() { ArmPointerCapture(kCaptureObject); }

  void ArmDelayedCapture();
  void ArmHotKeyCapture();
  // One pointer capture: beeps by trigger mode and Multiple, capture,
  // auto-save; a single sequence then ends.
  void CaptureAtPointer();
  void Timer3Timer() { CaptureAtPointer(); }

  // A hot-key press, by id.
  void WMHotKey(int hotKeyId);

  void RadioButton1Click();  // "Timer"
  void RadioButton2Click();  // "Hot Key"
  void LabeledEdit5Change();
  void CapturePageShow();

  // The delay in seconds as a timer interval in milliseconds, held to what a
  // timer can take.
  static int DelayInterval(std::int32_t seconds);

 private:
  void ArmPointerCapture(std::uint8_t mode);
  // With Multiple ticked: the box that says how to finish, or, when Pause/Break
  // is held by another program, the box that refuses. False when refused.
  bool ConfirmRepeatMode();
  void EndSequence();

  Platform& platform_;
  TMainWindowState& state_;
  ICaptureView& view_;
  ICaptureSteps& steps_;
  ITimer& timer3_;
  ITimer& timer4_;
  bool pauseHeld_ = true;
  bool printHeld_ = true;
};

}  // namespace snaplark
