#pragma once
// Grows the layout until every caption fits its control.

class QWidget;

namespace snaplark {

struct TVireoControls;

// How much larger the layout must become for every caption under `root` to
// fit: 1 when all fit, else the largest ratio of the room a caption needs to
// the room it has (its control's size, and its control inside its parent).
// Controls a layout sizes are left out: they follow the window.
double CaptionGrowthNeeded(const QWidget& root);

// Builds the pages at the current layout scale and, while some caption does
// not fit (the window's font may be wider than the one the layout was drawn
// with), rebuilds them at the scale that makes it fit.
void BuildPageControlToFit(TVireoControls& c, QWidget* form);

}  // namespace snaplark
