/*
 * Keeps a desktop in memory: a map of windows, a stacking list, a pixel buffer and a pointer.
 * Tests build that state through the scripting methods, and the platform interface methods answer
 * from it or change it. Calls that can be made to fail pass their log entry on first and ask Fails
 * afterwards. The window map and the stacking list must hold the same ids, because the stacking
 * walks look windows up with at(), which throws on a missing id.
 */
#include "platform/fake/FakePlatform.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace snaplark {

namespace {

std::string PointText(TPoint point) {
  return "(" + std::to_string(point.X) + "," + std::to_string(point.Y) + ")";
}

// The calls Fail can make fail.
constexpr std::array<const char*, 6> kFailableCalls = {"GetWindowRect",       "ScreenToClient",
                                                       "SetWindowPos",        "SetForegroundWindow",
                                                       "CopyWindowArea",      "GetCursorPos"};

// Throws on an unlisted name, which would otherwise sit in failing_ without any call ever asking
// for it.
void CheckFailable(const std::string& call) {
  const bool known = std::any_of(kFailableCalls.begin(), kFailableCalls.end(),
                                 [&](const char* name) { return call == name; });
  if (!known) throw std::invalid_argument("FakePlatform cannot fail " + call);
}

}  // namespace

std::string FakeLogText(WindowId window, const TRect& rect) {
  return std::to_string(window) + " (" + std::to_string(rect.Left) + "," + std::to_string(rect.Top) +
         "," + std::to_string(rect.Right) + "," + std::to_string(rect.Bottom) + ")";
}

FakePlatform::FakePlatform(std::int32_t width, std::int32_t height) {
  screen_.SetSize(width, height);
}

FakePlatform::FakePlatform(std::vector<std::string>& log, std::int32_t width, std::int32_t height)
    : FakePlatform(width, height) {
  // Points the log at the caller's vector; ownLog_ then stays unused.
  log_ = &log;
}

// ---- scripting ----

WindowId FakePlatform::AddWindow(const Window& window, WindowId id) {
  // Ids chosen by the caller may already occupy the counter's next value, so taken ones are
  // stepped over: with 0x100 in use, the new window gets 0x101 and the counter moves to 0x102.
  if (id == kNoWindow) {
    while (windows_.count(nextId_) != 0 || nextId_ == kDesktop) ++nextId_;
    id = nextId_++;
  }
  // An id already in use is replaced, keeping its children.
  windows_[id] = window;
  // Taken out before being pushed, so a replaced id is listed once and on top: 5, 6, 7 with 5
  // added again becomes 6, 7, 5.
  stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), id), stacking_.end());
  stacking_.push_back(id);
  return id;
}

WindowId FakePlatform::AddWindow(WindowId id, const TRect& rect, WindowId parent) {
  Window w;
  w.rect = rect;
  w.parent = parent;
  return AddWindow(w, id);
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

// The pointer stays valid until that window is removed, since map entries do not move when others
// come and go. Null means an unknown id.
FakePlatform::Window* FakePlatform::Find(WindowId id) {
  const auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : &it->second;
}

void FakePlatform::RemoveWindow(WindowId id) {
  // Children are gathered first because the recursive calls erase from the map being walked. The
  // window itself is erased before the recursion, so two windows naming each other as parent still
  // come to an end. Only the parent link counts here; owned windows remain.
  std::vector<WindowId> children;
  for (const auto& [childId, w] : windows_) {
    if (w.parent == id && childId != id) children.push_back(childId);
  }
  windows_.erase(id);
  for (const auto child : children) RemoveWindow(child);
  stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), id), stacking_.end());
}

void FakePlatform::RaiseWindow(WindowId id) {
  if (Find(id) == nullptr) return;
  stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), id), stacking_.end());
  stacking_.push_back(id);
}

void FakePlatform::SetCursor(TPoint point) {
  cursor_ = point;
  pinned_.reset();
}

void FakePlatform::PointAt(TPoint point, WindowId under) {
  cursor_ = point;
  pinned_ = std::make_pair(point, under);
}

void FakePlatform::Fail(const std::string& call, WindowId window) {
  CheckFailable(call);
  failing_.emplace(call, window);
}

void FakePlatform::Restore(const std::string& call, WindowId window) {
  CheckFailable(call);
  failing_.erase({call, window});
}

// An entry under kNoWindow matches every window, so restoring a single window does not lift a
// failure set for all of them.
bool FakePlatform::Fails(const char* call, WindowId window) const {
  return failing_.count({call, window}) != 0 || failing_.count({call, kNoWindow}) != 0;
}

void FakePlatform::RecordQuery(std::string entry) {
  if (recordQueries_) Record(std::move(entry));
}

std::optional<TRect> FakePlatform::RectOf(WindowId window) {
  // The desktop answers from the screen buffer's size and needs no entry in the window map.
  if (window == kDesktop) return TRect{0, 0, screen_.Width(), screen_.Height()};
  const Window* w = Find(window);
  if (w == nullptr) return std::nullopt;
  return w->rect;
}

// ---- IWindows ----

std::vector<WindowId> FakePlatform::EnumWindows() {
  std::vector<WindowId> out;
  // Walked backwards, so the topmost window comes first. Hidden and owned windows are included;
  // only children are left out.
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
  // A child answers with its parent and a top-level window with its owner, as the Windows call of
  // this name does; GetOwner tells the two apart.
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
  RecordQuery("rect " + std::to_string(window));
  if (Fails("GetWindowRect", window)) return std::nullopt;
  return RectOf(window);
}

std::optional<TPoint> FakePlatform::ScreenToClient(WindowId window, TPoint point) {
  RecordQuery("to client " + std::to_string(window) + " " + PointText(point));
  const auto rect = RectOf(window);
  if (!rect || Fails("ScreenToClient", window)) return std::nullopt;
  const Window* w = Find(window);
  // The desktop normally has no Window entry, so its client area starts at its outer corner.
  const TPoint offset = w != nullptr ? w->clientOffset : TPoint{};
  // With the window at (100,50) and a client offset of (8,30), screen point (150,100) becomes
  // (42,20).
  return TPoint{point.X - rect->Left - offset.X, point.Y - rect->Top - offset.Y};
}

bool FakePlatform::SetWindowPos(WindowId window, std::int32_t x, std::int32_t y,
                                std::int32_t width, std::int32_t height) {
  const TRect rect = RectFromSize(x, y, width, height);
  Record("place " + FakeLogText(window, rect));
  Window* w = Find(window);
  if (w == nullptr || Fails("SetWindowPos", window)) return false;
  // A successful placement also shows and raises the window, so a hidden one becomes visible. A
  // refused call returns earlier and changes nothing.
  w->rect = rect;
  w->visible = true;
  RaiseWindow(window);
  return true;
}

bool FakePlatform::SetForegroundWindow(WindowId window) {
  Record("foreground " + std::to_string(window));
  if (Find(window) == nullptr || Fails("SetForegroundWindow", window)) return false;
  foreground_ = window;
  RaiseWindow(window);
  return true;
}

std::optional<TPoint> FakePlatform::GetCursorPos() {
  RecordQuery("pointer");
  if (Fails("GetCursorPos", kNoWindow)) return std::nullopt;
  return cursor_;
}

// Right and bottom edges are exclusive: a window from 0 to 100 holds 99 but not 100, so windows
// side by side never both claim a point.
bool FakePlatform::Contains(WindowId id, TPoint point) {
  const Window* w = Find(id);
  return w != nullptr && w->visible && point.X >= w->rect.Left && point.X < w->rect.Right &&
         point.Y >= w->rect.Top && point.Y < w->rect.Bottom;
}

WindowId FakePlatform::WindowFromPoint(TPoint point) {
  RecordQuery("window at " + PointText(point));
  // The pin holds for its exact point only, and wins even over the exclusion of own_ below.
  if (pinned_ && pinned_->first == point) return pinned_->second;
  // The topmost visible top-level window at the point, then its deepest child.
  WindowId found = kNoWindow;
  for (auto it = stacking_.rbegin(); it != stacking_.rend() && found == kNoWindow; ++it) {
    // Passing over own_ here hides its children too, because the descent below starts from the
    // window found.
    if (*it != own_ && windows_.at(*it).parent == kNoWindow && Contains(*it, point)) found = *it;
  }
  // Each pass goes one level down, to the topmost visible child containing the point, and the
  // search ends when no child does. A child reaching outside its parent is found only where the
  // parent also contains the point.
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

// ---- IScreenCapture ----

bool FakePlatform::CopyWindowArea(WindowId window, const TRect& source, TBitmap& into) {
  Record("copy " + FakeLogText(window, source));
  const auto rect = RectOf(window);
  if (!rect || Fails("CopyWindowArea", window)) return false;
  // A reversed source rectangle counts as empty, giving a zero-sized bitmap and success.
  const std::int32_t width = std::max(0, source.Width());
  const std::int32_t height = std::max(0, source.Height());
  into.SetSize(width, height);
  into.SetPixelFormat(TPixelFormat::pfDevice);
  for (std::int32_t y = 0; y < height; ++y) {
    // Source coordinates are relative to the window's outer corner: window top 40, source top 10
    // and row 3 read screen row 53. Positions off the screen are skipped, leaving those pixels as
    // SetSize made them.
    const std::int32_t sy = rect->Top + source.Top + y;
    if (sy < 0 || sy >= screen_.Height()) continue;
    for (std::int32_t x = 0; x < width; ++x) {
      const std::int32_t sx = rect->Left + source.Left + x;
      // Windows have no pixels of their own; the copy takes what the screen buffer holds at that
      // place, with the top byte cleared.
      if (sx >= 0 && sx < screen_.Width()) into.ScanLine(y)[x] = screen_.Pixel(sx, sy) & 0xFFFFFFu;
    }
  }
  return true;
}

// ---- IHighlight ----

void FakePlatform::DrawInvertedFrame(WindowId window, const TRect& rect) {
  Record("frame " + FakeLogText(window, rect));
  const auto outer = RectOf(window);
  if (!outer) return;
  // The frame arrives relative to the window's corner and is moved to screen coordinates here.
  const TRect r{rect.Left + outer->Left, rect.Top + outer->Top, rect.Right + outer->Left,
                rect.Bottom + outer->Top};
  // Only the loops are clipped to the screen. The band is measured from the unclipped rectangle,
  // so a frame running off the screen gets no false edge along the border.
  for (std::int32_t y = std::max(r.Top, 0); y < std::min(r.Bottom, screen_.Height()); ++y) {
    for (std::int32_t x = std::max(r.Left, 0); x < std::min(r.Right, screen_.Width()); ++x) {
      // The band is three pixels wide and lies inside the rectangle: from 0 to 10, columns 0 to 2
      // and 7 to 9.
      const bool inBand = x < r.Left + 3 || x >= r.Right - 3 || y < r.Top + 3 || y >= r.Bottom - 3;
      // Inverting is its own undo, so drawing the same frame twice restores these colour bits.
      if (inBand) screen_.SetPixel(x, y, screen_.Pixel(x, y) ^ 0xFFFFFFu);
    }
  }
}

// ---- IAccessibility, ISystem ----

std::optional<TRect> FakePlatform::ObjectRectAt(TPoint point) {
  RecordQuery("object at " + PointText(point));
  return objectRect_;
}

void FakePlatform::Sleep(int milliseconds) {
  Record("sleep " + std::to_string(milliseconds));
  // Checked because calling an empty std::function throws.
  if (OnSleep) OnSleep(milliseconds);
}

}  // namespace snaplark
