#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "imaging/TBitmap.h"
#include "imaging/TRect.h"
#include "platform/Platform.h"

namespace snaplark {

// Which monitor `capture desktop --monitor` takes: one by its number in
// `snaplark monitors` (from 0), the primary one, or all of them.
struct MonitorChoice {
  enum class Kind { kNumber, kPrimary, kAll };
  Kind kind = Kind::kPrimary;
  std::size_t number = 0;
};

// "0", "1" …, "primary" or "all"; nothing for any other word.
std::optional<MonitorChoice> ParseMonitorChoice(const std::string& word);

// The chosen area in screen coordinates. Without monitors (the system
// describes none) every choice but a number is the desktop window's area.
// Raises Exception for a number no monitor has.
TRect ChosenMonitorArea(const std::vector<TMonitor>& monitors, const MonitorChoice& choice,
                        const TRect& desktopArea);

// Captures the chosen area of the screen into `picture`.
void CaptureMonitor(IWindows& windows, IScreenCapture& screen, const MonitorChoice& choice,
                    TBitmap& picture);

}  // namespace snaplark
