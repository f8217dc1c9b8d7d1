#pragma once
// Finds captions that the window cuts: a caption wider (or, wrapped, taller)
// than its control, or a control that reaches outside its parent.
#include <QString>
#include <QStringList>

class QWidget;

namespace snaplark::testing {

// One line per cut caption among the visible controls under `page`, naming
// the control, its text, and the room it needs and has.
QStringList ClippedCaptions(const QWidget& page);

}  // namespace snaplark::testing
