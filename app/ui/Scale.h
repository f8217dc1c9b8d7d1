#pragma once
#include <QRect>

class QWidget;

namespace snaplark {

// The window is laid out in pixels at 120 pixels per inch; these scale such
// positions and sizes to the screen's logical density.
void SetScreenDpi(double logicalDpi);
int Scaled(int pixelsAt120Dpi);
QRect ScaledRect(int x, int y, int width, int height);

// Puts a child at a scaled place and size.
void Place(QWidget* widget, int x, int y, int width, int height);
// Puts a child at a scaled place, sized to its content.
void PlaceAutoSized(QWidget* widget, int x, int y);

}  // namespace snaplark
