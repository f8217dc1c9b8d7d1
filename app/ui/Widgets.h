#pragma once
// Small makers for the page builders: a control with its object name, text
// and scaled place.
#include <QString>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace snaplark {

template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// A label sized to its text at (x, y).
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y);
// A right-aligned label in a fixed box.
QLabel* MakeRightLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int width,
                       int height);
// A word-wrapped label in a fixed box.
QLabel* MakeWrappedLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int width,
                         int height);
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int x, int y,
                        int width = 75, int height = 25);
QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& caption, int x, int y, int width,
                        int height);
// A panel without bevel.
QFrame* MakePanel(QWidget* parent, const char* name);

}  // namespace snaplark
