// The Windows Control page: the window list and the position and size fields.
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "app/ui/Scale.h"
#include "app/ui/TVireoControls.h"
#include "app/ui/Widgets.h"
#include "controls/widgets/TMultiBaseEdit.h"

namespace snaplark {

namespace {

TMultiBaseEdit* MakeNumberField(QWidget* parent, const char* name, int x, int y) {
  auto* edit = Named(new TMultiBaseEdit(parent), name);
  Place(edit, x, y, 40, 24);
  return edit;
}

}  // namespace

// Puts a caption line across the top and, below it, the list beside a strip of fixed width. Only
// the list grows with the window.
void BuildProcessPage(TVireoControls& c) {
  QWidget* page = c.ProcessPage;
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->setSpacing(0);

  c.Panel1 = Named(new QLabel(QStringLiteral("  Select the Application for capture from the list below"), page),
                   "Panel1");
  c.Panel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  c.Panel1->setFixedHeight(Scaled(33));
  pageLayout->addWidget(c.Panel1);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  // The body layout has no parent until this call. Its widgets are children of the page, and the
  // layout only arranges them.
  pageLayout->addLayout(body, 1);

  c.ProcessList = Named(new QListWidget(page), "ProcessList");
  c.ProcessList->setSelectionMode(QAbstractItemView::SingleSelection);
  // Items are ordered by WindowListEntry's comparison, which uses the place given at refresh. An
  // item's row therefore equals its place, and RefreshWindowList relies on that when it selects a
  // row.
  c.ProcessList->setSortingEnabled(true);
  c.ProcessList->setUniformItemSizes(true);
  body->addWidget(c.ProcessList, 1);

  c.Panel4 = MakePanel(page, "Panel4");
  // A fixed width lets GrowthWithinParent count right edges here: at scale 1 a label at 8 that is
  // 130 wide ends at 138, which asks for a growth of 138 / 128, about 1.08.
  c.Panel4->setFixedWidth(Scaled(128));
  body->addWidget(c.Panel4);
  // This layout holds only Panel7, kept at the left edge by the stretch. The fields and captions
  // below are children of Panel4 but not in the layout, so it never moves them.
  auto* strip = new QHBoxLayout(c.Panel4);
  strip->setContentsMargins(0, 0, 0, 0);
  c.Panel7 = MakePanel(c.Panel4, "Panel7");
  c.Panel7->setFixedWidth(Scaled(4));
  strip->addWidget(c.Panel7);
  strip->addStretch(1);

  QWidget* p = c.Panel4;
  c.Label13 = MakeLabel(p, "Label13", QStringLiteral("Application Position"), 8, 16);
  // Captions end at 52, 4 before the fields at 56, and start 4 lower than the field's top. The
  // size block repeats the position block 120 further down.
  c.Label8 = MakeRightLabel(p, "Label8", QStringLiteral("Top:"), 8, 44, 44, 16);
  c.LabeledEdit1 = MakeNumberField(p, "LabeledEdit1", 56, 40);
  c.Label9 = MakeRightLabel(p, "Label9", QStringLiteral("Left:"), 8, 76, 44, 16);
  c.LabeledEdit2 = MakeNumberField(p, "LabeledEdit2", 56, 72);
  c.Button1 = MakeButton(p, "Button1", QStringLiteral("Reposition"), 32, 104);
  c.Label14 = MakeLabel(p, "Label14", QStringLiteral("Application Size"), 8, 136);
  c.Label10 = MakeRightLabel(p, "Label10", QStringLiteral("Width:"), 8, 164, 44, 16);
  c.LabeledEdit3 = MakeNumberField(p, "LabeledEdit3", 56, 160);
  c.Label11 = MakeRightLabel(p, "Label11", QStringLiteral("Height:"), 8, 196, 44, 16);
  c.LabeledEdit4 = MakeNumberField(p, "LabeledEdit4", 56, 192);
  // Runs the same handler as Button1: either button hands all four fields to PlaceWindow, not just
  // the pair above it.
  c.Button2 = MakeButton(p, "Button2", QStringLiteral("Resize"), 32, 224);
}

}  // namespace snaplark
