/*
 * Answers questions about windows, monitors and the pointer, and moves windows, by turning ids
 * into handles, calling user32 and turning the results back. A failed call shows as nullopt,
 * false, kNoWindow or an empty result. The two enumerations pass a vector through the callback's
 * LPARAM, and it is filled by the time the call returns.
 */
#include "platform/win32/Win32Windows.h"

#include <vector>

#include "imaging/win32/WideText.h"
#include "platform/win32/WindowHandle.h"

namespace snaplark::win32 {

namespace {

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  // The list is the caller's local vector, which outlives the enumeration because EnumWindows
  // calls back before it returns.
  reinterpret_cast<std::vector<WindowId>*>(list)->push_back(ToWindowId(window));
  return TRUE;
}

}  // namespace

std::vector<WindowId> Win32Windows::EnumWindows() {
  std::vector<WindowId> windows;
  ::EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

bool Win32Windows::IsWindowVisible(WindowId window) { return ::IsWindowVisible(ToHwnd(window)) != FALSE; }

WindowId Win32Windows::GetParent(WindowId window) { return ToWindowId(::GetParent(ToHwnd(window))); }

WindowId Win32Windows::GetOwner(WindowId window) { return ToWindowId(::GetWindow(ToHwnd(window), GW_OWNER)); }

std::string Win32Windows::GetWindowText(WindowId window, std::size_t maxChars) {
  if (maxChars == 0) return {};
  // The limit counts UTF-16 units, not UTF-8 bytes: for maxChars 5 the buffer has 6 places, the
  // last for the terminating null, and a longer title is cut to 5 units.
  std::wstring title(maxChars + 1, L'\0');
  const int length = ::GetWindowTextW(ToHwnd(window), title.data(), static_cast<int>(title.size()));
  // Zero means no title or a failed call; both give an empty string.
  title.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return Utf8FromWide(title);
}

std::optional<TRect> Win32Windows::GetWindowRect(WindowId window) {
  RECT rect{};
  if (window == kNoWindow || !::GetWindowRect(ToHwnd(window), &rect)) return std::nullopt;
  return TRect{rect.left, rect.top, rect.right, rect.bottom};
}

std::optional<TPoint> Win32Windows::ScreenToClient(WindowId window, TPoint point) {
  POINT p{point.X, point.Y};
  if (window == kNoWindow || !::ScreenToClient(ToHwnd(window), &p)) return std::nullopt;
  return TPoint{p.x, p.y};
}

bool Win32Windows::SetWindowPos(WindowId window, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height) {
  if (window == kNoWindow) return false;
  // HWND_NOTOPMOST takes a topmost window out of that state. SWP_NOACTIVATE shows the window
  // without activating it, which is left to SetForegroundWindow.
  return ::SetWindowPos(ToHwnd(window), HWND_NOTOPMOST, x, y, width, height,
                        SWP_SHOWWINDOW | SWP_NOACTIVATE) != FALSE;
}

bool Win32Windows::SetForegroundWindow(WindowId window) {
  return window != kNoWindow && ::SetForegroundWindow(ToHwnd(window)) != FALSE;
}

std::optional<TPoint> Win32Windows::GetCursorPos() {
  POINT p{};
  if (!::GetCursorPos(&p)) return std::nullopt;
  return TPoint{p.x, p.y};
}

WindowId Win32Windows::WindowFromPoint(TPoint point) {
  // This may be a child control. GA_ROOT below climbs to its top-level window, so the controls
  // inside own_ are recognised too.
  const HWND window = ::WindowFromPoint(POINT{point.X, point.Y});
  // Snaplark's own window is never a target: the point then has none.
  if (own_ != kNoWindow && window != nullptr && ::GetAncestor(window, GA_ROOT) == ToHwnd(own_)) return kNoWindow;
  return ToWindowId(window);
}

WindowId Win32Windows::GetDesktopWindow() { return ToWindowId(::GetDesktopWindow()); }

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFOEXW info{};
  // The size tells GetMonitorInfoW that it is given the larger MONITORINFOEXW, the one with
  // szDevice.
  info.cbSize = sizeof info;
  // A monitor that cannot be described is left out; TRUE lets the enumeration go on to the next.
  if (!::GetMonitorInfoW(monitor, &info)) return TRUE;
  auto* monitors = reinterpret_cast<std::vector<TMonitor>*>(data);
  // Virtual-screen coordinates can be negative: a 1920-wide monitor directly left of the primary
  // one runs from -1920 to 0.
  monitors->push_back(TMonitor{Utf8FromWide(info.szDevice),
                               TRect{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right,
                                     info.rcMonitor.bottom},
                               (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

}  // namespace

std::vector<TMonitor> Win32Windows::GetMonitors() {
  std::vector<TMonitor> monitors;
  ::EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

}  // namespace snaplark::win32
