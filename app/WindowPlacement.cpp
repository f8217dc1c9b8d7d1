#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include "app/TVireoForm1.h"
#include "pages/WindowPlacement.h"

namespace snaplark {

namespace {

TRect RectOf(const QRect& rect) { return TRect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}; }

}  // namespace

void TVireoForm1::PlaceOnPrimaryMonitor() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  // Screen positions count from the primary monitor's corner, which is the
  // screen's origin on Windows; on X11 it may lie anywhere on the root.
  const QPoint origin = primary != nullptr ? primary->geometry().topLeft() : QPoint(0, 0);
  // Before the first show the frame is not known: the window's own size
  // stands for it. Afterwards the window stays where it is if it fits.
  const QRect outer =
      placedWithFrame_ ? frameGeometry() : QRect(origin + QPoint(568, 236), size());
  if (primary == nullptr) {
    if (!placedWithFrame_) move(outer.topLeft());
    return;
  }
  const TRect placed = KeepOnScreen(RectOf(outer), RectOf(primary->availableGeometry()));
  if (placedWithFrame_ && placed == RectOf(outer)) return;  // shown, and it fits where it is
  move(QPoint(placed.Left, placed.Top));  // the frame's corner, as frameGeometry's
}

void TVireoForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placedWithFrame_) return;
  placedWithFrame_ = true;
  // The frame is known once the window manager has put it around the window.
  QTimer::singleShot(0, this, [this] { PlaceOnPrimaryMonitor(); });
}

}  // namespace snaplark
