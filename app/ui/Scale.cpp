/*
 * Keeps one scale factor for the whole program and applies it to layout coordinates at the moment
 * of each call. Changing the factor does not move widgets already placed, so they have to be built
 * again.
 */
#include "app/ui/Scale.h"

#include <QFontInfo>
#include <QWidget>
#include <cmath>

namespace snaplark {

namespace {
// The character height of the font the layout was drawn with.
constexpr double kLayoutFontPixels = 13.0;
double gScale = 1.0;
}  // namespace

double LayoutScaleForFont(const QFont& font) {
  // QFontInfo reports the font really in use, also when its size was set in points. A 16-pixel
  // font gives 16 / 13, about 1.23.
  const int pixels = QFontInfo(font).pixelSize();
  return pixels > 0 ? pixels / kLayoutFontPixels : 1.0;
}

void SetLayoutScale(double scale) {
  // Zero or a negative factor is ignored and the previous one stays.
  if (scale > 0) gScale = scale;
}

double LayoutScale() { return gScale; }

// Rounds to the nearest pixel: 33 at a scale of 1.25 is 41.25 and becomes 41.
int Scaled(int layoutPixels) { return static_cast<int>(std::lround(layoutPixels * gScale)); }

QRect ScaledRect(int x, int y, int width, int height) {
  return QRect(Scaled(x), Scaled(y), Scaled(width), Scaled(height));
}

void Place(QWidget* widget, int x, int y, int width, int height) {
  widget->setGeometry(ScaledRect(x, y, width, height));
}

void PlaceAutoSized(QWidget* widget, int x, int y) {
  widget->adjustSize();
  widget->move(Scaled(x), Scaled(y));
}

}  // namespace snaplark
