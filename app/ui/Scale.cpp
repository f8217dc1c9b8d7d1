#include "app/ui/Scale.h"

#include <QWidget>
#include <cmath>

namespace snaplark {

namespace {
constexpr double kLayoutDpi = 120.0;
double gScale = 1.0;
}  // namespace

void SetScreenDpi(double logicalDpi) {
  if (logicalDpi > 0) gScale = logicalDpi / kLayoutDpi;
}

int Scaled(int pixelsAt120Dpi) { return static_cast<int>(std::lround(pixelsAt120Dpi * gScale)); }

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
