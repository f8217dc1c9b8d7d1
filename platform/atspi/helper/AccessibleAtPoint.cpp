/*
 * Finds the accessible object at a screen point by asking applications through libatspi.
 * FindObjectAt lists the applications, narrows them by process id, takes the first shown window
 * containing the point and lets DeepestAt walk down from it before reading the extents. Errors are
 * not passed up: a failed count reads as zero children, a failed test as false, failed extents as
 * nullopt.
 */
#include "platform/atspi/helper/AccessibleAtPoint.h"

#include <atspi/atspi.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace snaplark::atspi {

namespace {

// The libatspi getters wrapped in the types below hand their caller a reference, which has to be
// dropped exactly once.
struct Unref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
using Accessible = std::unique_ptr<AtspiAccessible, Unref>;
using Component = std::unique_ptr<AtspiComponent, Unref>;
using StateSet = std::unique_ptr<AtspiStateSet, Unref>;

// Holds the error of one call and frees it.
class ErrorSlot {
 public:
  ErrorSlot() = default;
  ~ErrorSlot() { g_clear_error(&error_); }
  ErrorSlot(const ErrorSlot&) = delete;
  ErrorSlot& operator=(const ErrorSlot&) = delete;
  // GLib expects the error pointer to be null when a call begins, so an earlier error is cleared
  // first. Ask Failed() only after the call that was given this slot.
  GError** Out() {
    g_clear_error(&error_);
    return &error_;
  }
  bool Failed() const { return error_ != nullptr; }

 private:
  GError* error_ = nullptr;
};

// Deeper than any real widget tree; stops a tree that points back at itself.
constexpr int kMaxDepth = 64;
// Top-level windows or frame children looked at per object.
constexpr int kMaxChildren = 256;

int ChildCount(AtspiAccessible* object) {
  ErrorSlot error;
  const gint count = atspi_accessible_get_child_count(object, error.Out());
  if (error.Failed()) return 0;
  // The limit holds for the desktop's applications as well: of 300 children, those at index 256
  // and above are not visited. A negative count becomes 0.
  return std::clamp(count, 0, kMaxChildren);
}

Accessible ChildAt(AtspiAccessible* object, int index) {
  ErrorSlot error;
  return Accessible(atspi_accessible_get_child_at_index(object, index, error.Out()));
}

bool IsShowing(AtspiAccessible* object) {
  const StateSet states(atspi_accessible_get_state_set(object));
  return states && atspi_state_set_contains(states.get(), ATSPI_STATE_SHOWING);
}

bool Contains(AtspiAccessible* object, int x, int y) {
  const Component component(atspi_accessible_get_component_iface(object));
  // An object without the component interface has no screen area to test, so it cannot match.
  if (!component) return false;
  ErrorSlot error;
  const gboolean inside =
      atspi_component_contains(component.get(), x, y, ATSPI_COORD_TYPE_SCREEN, error.Out());
  return inside && !error.Failed();
}

bool IsWindowLike(AtspiAccessible* object) {
  ErrorSlot error;
  const AtspiRole role = atspi_accessible_get_role(object, error.Out());
  if (error.Failed()) return false;
  return role == ATSPI_ROLE_FRAME || role == ATSPI_ROLE_WINDOW || role == ATSPI_ROLE_DIALOG;
}

// The first shown child of `object` that contains the point.
Accessible ShownChildContaining(AtspiAccessible* object, int x, int y) {
  const int count = ChildCount(object);
  for (int index = 0; index < count; ++index) {
    Accessible child = ChildAt(object, index);
    // Where shown children overlap at the point, the lowest index wins; stacking order is not
    // consulted.
    if (child && IsShowing(child.get()) && Contains(child.get(), x, y)) return child;
  }
  return nullptr;
}

// One step down: the child the object names at the point. A frame or window
// that names none (some toolkits answer only below their windows) is entered
// through its shown child at the point.
Accessible ChildAtPoint(AtspiAccessible* object, int x, int y) {
  const Component component(atspi_accessible_get_component_iface(object));
  if (component) {
    ErrorSlot error;
    Accessible child(atspi_component_get_accessible_at_point(component.get(), x, y,
                                                             ATSPI_COORD_TYPE_SCREEN, error.Out()));
    // The error is not examined: a null child, whether from a failure or an honest "none", leads
    // to the fallback below.
    if (child) return child;
  }
  // Limiting the scan to windows matters for time, since it may make several calls for each of up
  // to 256 children.
  if (IsWindowLike(object)) return ShownChildContaining(object, x, y);
  return nullptr;
}

// Owns the current object and releases it on each step down. When nothing lies below the starting
// object, that object itself is the result.
Accessible DeepestAt(Accessible object, int x, int y) {
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    Accessible child = ChildAtPoint(object.get(), x, y);
    // Some objects may name themselves at the point, which ends the walk at once; a longer cycle
    // runs until kMaxDepth.
    if (!child || child.get() == object.get()) break;
    object = std::move(child);
  }
  return object;
}

std::optional<ObjectExtents> ExtentsOf(AtspiAccessible* object) {
  const Component component(atspi_accessible_get_component_iface(object));
  if (!component) return std::nullopt;
  ErrorSlot error;
  AtspiRect* rect = atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN,
                                                error.Out());
  if (rect == nullptr) return std::nullopt;
  // Copying the values first lets the rectangle be freed before either return below.
  const ObjectExtents extents{rect->x, rect->y, rect->width, rect->height};
  g_free(rect);
  if (error.Failed()) return std::nullopt;
  return extents;
}

std::vector<Accessible> Applications() {
  std::vector<Accessible> applications;
  const Accessible desktop(atspi_get_desktop(0));
  if (!desktop) return applications;
  const int count = ChildCount(desktop.get());
  for (int index = 0; index < count; ++index) {
    // Null children are dropped here, so FindObjectAt can use each entry without a check.
    if (Accessible application = ChildAt(desktop.get(), index)) {
      applications.push_back(std::move(application));
    }
  }
  return applications;
}

bool HasProcessId(AtspiAccessible* application, std::uint32_t pid) {
  ErrorSlot error;
  const guint owner = atspi_accessible_get_process_id(application, error.Out());
  return !error.Failed() && owner == pid;
}

}  // namespace

std::optional<ObjectExtents> FindObjectAt(int x, int y, std::optional<std::uint32_t> pid) {
  const std::vector<Accessible> applications = Applications();
  // These pointers are borrowed, so `applications` must stay alive and unchanged while they are
  // used.
  std::vector<AtspiAccessible*> candidates;
  if (pid) {
    for (const auto& application : applications) {
      if (HasProcessId(application.get(), *pid)) candidates.push_back(application.get());
    }
  }
  // This covers both a missing pid and one that no application reports. If an application does
  // match but has no window at the point, the others are not tried and the result is nullopt.
  if (candidates.empty()) {
    for (const auto& application : applications) candidates.push_back(application.get());
  }
  for (AtspiAccessible* application : candidates) {
    Accessible window = ShownChildContaining(application, x, y);
    if (!window) continue;
    const Accessible deepest = DeepestAt(std::move(window), x, y);
    // The first application with a window at the point decides. If its deepest object has no
    // extents, later candidates are not asked.
    return ExtentsOf(deepest.get());
  }
  return std::nullopt;
}

}  // namespace snaplark::atspi
