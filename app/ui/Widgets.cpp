/*
 * Creates the small controls the page builders are made of, each under the given parent and with
 * its object name set through Named. Positions and sizes arrive in layout pixels and are scaled on
 * the way in. Apart from MakeLabel and MakePanel, the helpers give a control a fixed box that does
 * not follow its text; CaptionGrowthNeeded later measures whether the text fits.
 */
#include "app/ui/Widgets.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "app/ui/Scale.h"

namespace snaplark {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
  auto* label = Named(new QLabel(text, parent), name);
  // The label is as wide as its text, so it can only ask for growth by reaching past its parent's
  // edge.
  PlaceAutoSized(label, x, y);
  return label;
}

QLabel* MakeRightLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int width,
                       int height) {
  auto* label = Named(new QLabel(text, parent), name);
  // The text ends at x + width whatever its length, which keeps a column of captions flush with
  // the fields beside it.
  label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  Place(label, x, y, width, height);
  return label;
}

QLabel* MakeWrappedLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int width,
                         int height) {
  auto* label = Named(new QLabel(text, parent), name);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Place(label, x, y, width, height);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int width,
                        int height) {
  auto* button = Named(new QPushButton(caption, parent), name);
  // In a dialog, Enter would otherwise press an auto-default button.
  button->setAutoDefault(false);
  Place(button, x, y, width, height);
  return button;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& caption, int x, int y, int width,
                        int height) {
  auto* box = Named(new QGroupBox(caption, parent), name);
  Place(box, x, y, width, height);
  return box;
}

QFrame* MakePanel(QWidget* parent, const char* name) {
  auto* panel = Named(new QFrame(parent), name);
  // Gets no place or size here; the caller's layout provides them.
  panel->setFrameShape(QFrame::NoFrame);
  return panel;
}

}  // namespace snaplark
