#include "platform/fake/FakePlatform.h"

#include <algorithm>
#include <cstdio>

namespace snaplark {

std::string FakeLogText(WindowId window, const TRect& rect) {
  char text[96];
  std::snprintf(text, sizeof text, "0x%x (%d,%d,%d,%d)", window, rect.Left, rect.Top, rect.Right,
                rect.Bottom);
  return text;
}

FakePlatform::FakePlatform(std::int32_t width, std::int32_t height) {
  screen_.SetSize(width, height);
}

WindowId FakePlatform::AddWindow(const Window& window) {
  const WindowId id = nextId_++;
  windows_[id] = window;
  stacking_.push_back(id);
  return id;
}

WindowId FakePlatform::AddTopLevel(const TRect& rect, const std::string& title, WindowId owner,
                                   bool visible) {
  Window w;
  w.rect = rect;
  w.title = title;
  w.owner = owner;
  w.visible = visible;
  return AddWindow(w);
}

WindowId FakePlatform::AddChild(WindowId parent, const TRect& rect) {
  Window w;
  w.rect = rect;
  w.parent = parent;
  return AddWindow(w);
}

FakePlatform::Window* FakePlatform::Find(WindowId id) {
  const auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : &it->second;
}

void FakePlatform::RemoveWindow(WindowId id) {
  std::vector<WindowId> children;
  for (const auto& [childId, w] : windows_) {
    if (w.parent == id) children.push_back(childId);
  }
  for (const auto child : children) RemoveWindow(child);
  windows_.erase(id);
  stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), id), stacking_.end());
}

void FakePlatform::RaiseWindow(WindowId id) {
  if (Find(id) == nullptr) return;
  stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), id), stacking_.end());
  stacking_.push_back(id);
}

void FakePlatform::PressKey(HotKey key) {
  for (const auto& [id, registered] : registered_) {
    if (registered == key) presses_.push_back(id);
  }
}

bool FakePlatform::IsRegistered(HotKey key) const {
  return std::any_of(registered_.begin(), registered_.end(),
                     [&](const auto& entry) { return entry.second == key; });
}

std::vector<WindowId> FakePlatform::EnumWindows() {
  std::vector<WindowId> out;
  for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
    if (windows_.at(*it).parent == kNoWindow) out.push_back(*it);
  }
  return out;
}

bool FakePlatform::IsWindowVisible(WindowId window) {
  const Window* w = Find(window);
  return w != nullptr && w->visible;
}

WindowId FakePlatform::GetParent(WindowId window) {
  const Window* w = Find(window);
  if (w == nullptr) return kNoWindow;
  return w->parent != kNoWindow ? w->parent : w->owner;
}

WindowId FakePlatform::GetOwner(WindowId window) {
  const Window* w = Find(window);
  return w == nullptr ? kNoWindow : w->owner;
}

std::string FakePlatform::GetWindowText(WindowId window, std::size_t maxChars) {
  const Window* w = Find(window);
  return w == nullptr ? std::string() : w->title.substr(0, maxChars);
}

std::optional<TRect> FakePlatform::GetWindowRect(WindowId window) {
  if (window == kDesktop) return TRect{0, 0, screen_.Width(), screen_.Height()};
  const Window* w = Find(window);
  if (w == nullptr) return std::nullopt;
  return w->rect;
}

std::optional<TPoint> FakePlatform::ScreenToClient(WindowId window, TPoint point) {
  const auto rect = GetWindowRect(window);
  if (!rect) return std::nullopt;
  const Window* w = Find(window);
  const TPoint offset = w != nullptr ? w->clientOffset : TPoint{};
  return TPoint{point.X - rect->Left - offset.X, point.Y - rect->Top - offset.Y};
}

bool FakePlatform::SetWindowPos(WindowId window, std::int32_t x, std::int32_t y,
                                std::int32_t width, std::int32_t height) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  w->rect = RectFromSize(x, y, width, height);
  w->visible = true;
  RaiseWindow(window);
  log_.push_back("place " + FakeLogText(window, w->rect));
  return true;
}

bool FakePlatform::SetForegroundWindow(WindowId window) {
  if (Find(window) == nullptr) return false;
  foreground_ = window;
  RaiseWindow(window);
  log_.push_back("foreground " + FakeLogText(window, windows_.at(window).rect));
  return true;
}

bool FakePlatform::Contains(WindowId id, TPoint point) {
  const Window* w = Find(id);
  return w != nullptr && w->visible && point.X >= w->rect.Left && point.X < w->rect.Right &&
         point.Y >= w->rect.Top && point.Y < w->rect.Bottom;
}

WindowId FakePlatform::WindowFromPoint(TPoint point) {
  // The topmost visible top-level window at the point, then its deepest child.
  WindowId found = kNoWindow;
  for (auto it = stacking_.rbegin(); it != stacking_.rend() && found == kNoWindow; ++it) {
    if (*it != own_ && windows_.at(*it).parent == kNoWindow && Contains(*it, point)) found = *it;
  }
  for (bool deeper = found != kNoWindow; deeper;) {
    deeper = false;
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
      if (windows_.at(*it).parent == found && Contains(*it, point)) {
        found = *it;
        deeper = true;
        break;
      }
    }
  }
  return found;
}

bool FakePlatform::CopyWindowArea(WindowId window, const TRect& source, TBitmap& into) {
  const auto rect = GetWindowRect(window);
  if (!rect) return false;
  const std::int32_t width = std::max(0, source.Width());
  const std::int32_t height = std::max(0, source.Height());
  into.SetSize(width, height);
  into.SetPixelFormat(TPixelFormat::pfDevice);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::int32_t sy = rect->Top + source.Top + y;
    if (sy < 0 || sy >= screen_.Height()) continue;
    for (std::int32_t x = 0; x < width; ++x) {
      const std::int32_t sx = rect->Left + source.Left + x;
      if (sx >= 0 && sx < screen_.Width()) into.ScanLine(y)[x] = screen_.Pixel(sx, sy) & 0xFFFFFFu;
    }
  }
  return true;
}

void FakePlatform::DrawInvertedFrame(WindowId window, const TRect& rect) {
  const auto outer = GetWindowRect(window);
  if (!outer) return;
  const TRect r{rect.Left + outer->Left, rect.Top + outer->Top, rect.Right + outer->Left,
                rect.Bottom + outer->Top};
  log_.push_back("frame " + FakeLogText(window, rect));
  for (std::int32_t y = std::max(r.Top, 0); y < std::min(r.Bottom, screen_.Height()); ++y) {
    for (std::int32_t x = std::max(r.Left, 0); x < std::min(r.Right, screen_.Width()); ++x) {
      const bool inBand = x < r.Left + 3 || x >= r.Right - 3 || y < r.Top + 3 || y >= r.Bottom - 3;
      if (inBand) screen_.SetPixel(x, y, screen_.Pixel(x, y) ^ 0xFFFFFFu);
    }
  }
}

bool FakePlatform::RegisterHotKey(int id, HotKey key) {
  registered_.erase(id);
  if (heldElsewhere_[key] || IsRegistered(key)) return false;
  registered_[id] = key;
  return true;
}

void FakePlatform::UnregisterHotKey(int id) { registered_.erase(id); }

std::vector<int> FakePlatform::TakeHotKeyPresses() {
  std::vector<int> out;
  out.swap(presses_);
  return out;
}

}  // namespace snaplark
