/*
 * Measures the visible widgets under a page and returns one text line for each way a caption is
 * cut. ClippedCaptions walks the descendants, CaptionNeed turns each into a Need, and
 * OutsideParent then climbs from that widget towards the page. The two tests are independent, so
 * one control can give two lines. Sizes are read as they stand, so the page must be shown and laid
 * out before the call.
 */
#include "CaptionCheck.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace snaplark::testing {

namespace {

struct Need {
  QString text;
  int needed = 0;
  int room = 0;
  const char* dimension = "wide";
};

// What the control's caption needs and what the control gives it; no text
// for a control without a caption.
Need CaptionNeed(const QWidget& widget) {
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    // A wrapped label can trade width for height, so what counts is the height its text takes at
    // the width it has now.
    if (label->wordWrap()) return {label->text(), label->heightForWidth(label->width()), label->height(), "high"};
    return {label->text(), label->sizeHint().width(), label->width()};
  }
  if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
    // Text, button margin and frame: the style's own wish for a wider button
    // (Fusion's 80 pixels) is no clipping.
    const QStyle* style = button->style();
    const int needed = button->fontMetrics().horizontalAdvance(button->text()) +
                       style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                       2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    return {button->text(), needed, button->width()};
  }
  if (const auto* box = qobject_cast<const QCheckBox*>(&widget)) {
    return {box->text(), box->sizeHint().width(), box->width()};
  }
  if (const auto* radio = qobject_cast<const QRadioButton*>(&widget)) {
    return {radio->text(), radio->sizeHint().width(), radio->width()};
  }
  if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
    return {group->title(), group->minimumSizeHint().width(), group->width()};
  }
  // The empty text makes ClippedCaptions skip the widget, so a plain container is looked at only
  // as the ancestor of a captioned control.
  return {};
}

QString Describe(const QWidget& widget, const QString& text) {
  return widget.objectName() + QStringLiteral(" \"") + text + QStringLiteral("\"");
}

// The first ancestor (or the control itself) below `page` that reaches
// outside its parent, as a line; empty when all lie inside.
QString OutsideParent(const QWidget& widget, const QWidget& page, const QString& caption) {
  for (const QWidget* w = &widget; w != &page && w->parentWidget() != nullptr; w = w->parentWidget()) {
    // A child's geometry is in its parent's coordinates, and so is the parent's rect, which starts
    // at 0,0; no mapping is needed. A child at x 90 and 20 wide ends at 109 and fails in a parent
    // 100 wide.
    const QRect parentRect = w->parentWidget()->rect();
    if (!parentRect.contains(w->geometry())) {
      return caption + QStringLiteral(": %1 at %2,%3 %4x%5 lies outside %6 (%7x%8)")
                           .arg(w->objectName())
                           .arg(w->x())
                           .arg(w->y())
                           .arg(w->width())
                           .arg(w->height())
                           .arg(w->parentWidget()->objectName())
                           .arg(parentRect.width())
                           .arg(parentRect.height());
    }
  }
  return {};
}

}  // namespace

QStringList ClippedCaptions(const QWidget& page) {
  QStringList clipped;
  for (const QWidget* widget : page.findChildren<QWidget*>()) {
    // Widgets on a tab that is not current count as invisible, so the caller has to switch to a
    // page before checking it.
    if (!widget->isVisible()) continue;
    const Need need = CaptionNeed(*widget);
    if (need.text.isEmpty()) continue;
    const QString caption = Describe(*widget, need.text);
    if (need.needed > need.room) {
      clipped << caption + QStringLiteral(": needs %1 pixels %2, has %3")
                               .arg(need.needed)
                               .arg(QString::fromLatin1(need.dimension))
                               .arg(need.room);
    }
    const QString outside = OutsideParent(*widget, page, caption);
    if (!outside.isEmpty()) clipped << outside;
  }
  return clipped;
}

}  // namespace snaplark::testing
