#pragma once
#include <QRect>

class QFont;
class QWidget;

namespace snaplark {

// The window is laid out in pixels for a 13-pixel font; one factor scales
// every such position and size to the font the window really uses.
double LayoutScaleForFont(const QFont& font);
void SetLayoutScale(double scale);
double LayoutScale();
int Scaled(int layoutPixels);
QRect ScaledRect(int x, int y, int width, int height);

// Puts a child at a scaled place and size.
void Place(QWidget* widget, int x, int y, int width, int height);
// Puts a child at a scaled place, sized to its content.
void PlaceAutoSized(QWidget* widget, int x, int y);

}  // namespace snaplark
