#pragma once
// The main window's five message timers as the stored layout has them; each
// shell creates its timers from these and forwards their ticks to the logic's
// TimerNTimer.
namespace snaplark {

struct TTimerSetting {
  const char* name;
  int interval;  // milliseconds
  bool enabled;
};

inline constexpr TTimerSetting kTimer1Setting{"Timer1", 1000, true};   // the window list
inline constexpr TTimerSetting kTimer2Setting{"Timer2", 1000, true};   // the chosen window's place and size
inline constexpr TTimerSetting kTimer3Setting{"Timer3", 1000, false};  // the delayed pointer capture
inline constexpr TTimerSetting kTimer4Setting{"Timer4", 100, false};   // the pointer tracking
inline constexpr TTimerSetting kTimer5Setting{"Timer5", 5000, false};  // About to Windows Control

}  // namespace snaplark
