#include "app/ui/CaptionFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <algorithm>

#include "app/ui/Scale.h"
#include "app/ui/TVireoControls.h"

namespace snaplark {

namespace {

bool LayoutHolds(const QLayout& layout, const QWidget& widget) {
  for (int i = 0; i < layout.count(); ++i) {
    QLayoutItem* item = layout.itemAt(i);
    if (item->widget() == &widget) return true;
    if (item->layout() != nullptr && LayoutHolds(*item->layout(), widget)) return true;
  }
  return false;
}

bool SizedByLayout(const QWidget& widget) {
  const QWidget* parent = widget.parentWidget();
  return parent != nullptr && parent->layout() != nullptr && LayoutHolds(*parent->layout(), widget);
}

// The width a push button's caption needs: text, the style's button margin and
// frame (without the style's preferred minimum width for buttons).
int PushButtonCaptionWidth(const QPushButton& button) {
  const QStyle* style = button.style();
  return button.fontMetrics().horizontalAdvance(button.text()) + style->pixelMetric(QStyle::PM_ButtonMargin) +
         2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

double Ratio(int needed, int room) {
  if (needed <= room) return 1.0;
  return room > 0 ? static_cast<double>(needed) / room : 2.0;
}

// A wrapped caption gains room in both directions as the layout grows: the
// smallest growth, in steps of 1%, at which its lines fit its height.
double WrappedLabelGrowth(const QLabel& label) {
  constexpr double kStep = 0.01;
  constexpr double kMostGrowth = 4.0;
  double growth = 1.0;
  while (growth < kMostGrowth &&
         label.heightForWidth(static_cast<int>(label.width() * growth)) > static_cast<int>(label.height() * growth)) {
    growth += kStep;
  }
  return growth;
}

// The growth a control's caption needs within the control itself; 0 for a
// control without a caption.
double GrowthWithinControl(const QWidget& widget) {
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    if (label->text().isEmpty()) return 0;
    if (label->wordWrap()) return WrappedLabelGrowth(*label);
    return Ratio(label->sizeHint().width(), label->width());
  }
  if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
    return button->text().isEmpty() ? 0 : Ratio(PushButtonCaptionWidth(*button), button->width());
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
    return button->text().isEmpty() ? 0 : Ratio(button->sizeHint().width(), button->width());
  }
  if (const auto* box = qobject_cast<const QGroupBox*>(&widget)) {
    return box->title().isEmpty() ? 0 : Ratio(box->minimumSizeHint().width(), box->width());
  }
  return 0;
}

// The growth that brings a control inside its parent. A parent's width or
// height that a layout gives it from the window is not known yet, and grows
// with the window anyway: only placed or fixed sides count.
double GrowthWithinParent(const QWidget& widget) {
  const QRect place = widget.geometry();
  double growth = 1.0;
  if (place.x() < 0) growth = std::max(growth, Ratio(place.width(), place.right() + 1));
  if (place.y() < 0) growth = std::max(growth, Ratio(place.height(), place.bottom() + 1));
  const QWidget* parent = widget.parentWidget();
  if (parent == nullptr) return growth;
  const bool placed = !SizedByLayout(*parent);
  if (placed || parent->minimumWidth() == parent->maximumWidth()) {
    growth = std::max(growth, Ratio(place.right() + 1, parent->width()));
  }
  if (placed || parent->minimumHeight() == parent->maximumHeight()) {
    growth = std::max(growth, Ratio(place.bottom() + 1, parent->height()));
  }
  return growth;
}

}  // namespace

double CaptionGrowthNeeded(const QWidget& root) {
  double growth = 1.0;
  for (const QWidget* widget : root.findChildren<QWidget*>()) {
    if (SizedByLayout(*widget)) continue;
    const double own = GrowthWithinControl(*widget);
    if (own == 0) continue;
    growth = std::max({growth, own, GrowthWithinParent(*widget)});

  }
  return growth;
}

void BuildPageControlToFit(TVireoControls& c, QWidget* form) {
  // Each pass lands on the largest ratio found, so one or two passes settle it;
  // the cap only guards against a style whose needs grow with the layout.
  constexpr int kMostPasses = 6;
  for (int pass = 1;; ++pass) {
    BuildPageControl(c, form);
    const double growth = CaptionGrowthNeeded(*c.PageControl1);
    if (growth <= 1.0 || pass == kMostPasses) return;
    delete c.PageControl1;  // with its pages and their controls
    // At least 1% more: a ratio just above 1 may round back to the same pixels.
    SetLayoutScale(LayoutScale() * std::max(growth, 1.01));
  }
}

}  // namespace snaplark
