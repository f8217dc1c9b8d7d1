/*
 * Decides which part of the screen a desktop capture takes, and copies it. ParseMonitorChoice only
 * checks the form of the word; whether a numbered monitor exists is settled in ChosenMonitorArea,
 * against the list read at capture time. CaptureMonitor passes the resulting screen rectangle on
 * in the desktop window's own coordinates.
 */
#include "cli/MonitorChoice.h"

#include <charconv>

#include "capture/WindowAreaCapture.h"
#include "imaging/Exceptions.h"

namespace snaplark {

std::optional<MonitorChoice> ParseMonitorChoice(const std::string& word) {
  if (word == "primary") return MonitorChoice{MonitorChoice::Kind::kPrimary, 0};
  if (word == "all") return MonitorChoice{MonitorChoice::Kind::kAll, 0};
  std::size_t number = 0;
  const char* last = word.data() + word.size();
  const auto [end, error] = std::from_chars(word.data(), last, number);
  // from_chars stops at the first character that is not a digit, so "1x" fails on end != last; a
  // number too large for size_t sets error.
  if (word.empty() || error != std::errc() || end != last) return std::nullopt;
  return MonitorChoice{MonitorChoice::Kind::kNumber, number};
}

TRect ChosenMonitorArea(const std::vector<TMonitor>& monitors, const MonitorChoice& choice,
                        const TRect& desktopArea) {
  switch (choice.kind) {
    case MonitorChoice::Kind::kNumber:
      // Numbers start at 0, so with two monitors 1 is the last valid one.
      if (choice.number >= monitors.size())
        throw Exception("There is no monitor " + std::to_string(choice.number) +
                        " ('snaplark monitors' lists them)");
      return monitors[choice.number].Rect;
    case MonitorChoice::Kind::kPrimary:
      // When no primary monitor is found, the whole desktop area stands in.
      if (const TMonitor* primary = PrimaryOf(monitors)) return primary->Rect;
      return desktopArea;
    case MonitorChoice::Kind::kAll:
      return monitors.empty() ? desktopArea : BoundsOf(monitors);
  }
  return desktopArea;
}

void CaptureMonitor(IWindows& windows, IScreenCapture& screen, const MonitorChoice& choice,
                    TBitmap& picture) {
  const WindowId desktop = windows.GetDesktopWindow();
  const std::optional<TRect> desktopArea = windows.GetWindowRect(desktop);
  if (!desktopArea) throw Exception("Cannot capture the desktop");
  const TRect area = ChosenMonitorArea(windows.GetMonitors(), choice, *desktopArea);
  // The screen copies relative to the desktop window's own corner.
  const TRect source = WindowAreaCapture::WindowRelative(windows, desktop, area);
  if (!screen.CopyWindowArea(desktop, source, picture)) throw Exception("Cannot capture the desktop");
}

}  // namespace snaplark
