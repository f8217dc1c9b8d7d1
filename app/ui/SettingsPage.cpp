// The Save Settings page: format, prefix, folder and automatic saving.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/DirectoryTree.h"
#include "app/ui/Scale.h"
#include "app/ui/TVireoControls.h"
#include "app/ui/Widgets.h"
#include "pages/SaveDialogName.h"

namespace snaplark {

namespace {

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, bool checked, int x, int y,
                        int width) {
  auto* box = Named(new QCheckBox(caption, parent), name);
  box->setChecked(checked);
  Place(box, x, y, width, 17);
  return box;
}

}  // namespace

// Nests the page as Panel3 holding a strip of fixed height, Panel5, above the directory tree. The
// strip is split into Panel9 on the left and Panel2 on the right, each with one group box placed
// by hand.
void BuildSettingsPage(TVireoControls& c) {
  auto* pageLayout = new QVBoxLayout(c.SettingsPage);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  c.Panel3 = MakePanel(c.SettingsPage, "Panel3");
  c.Panel3->setMinimumWidth(Scaled(300));
  pageLayout->addWidget(c.Panel3);

  auto* panel3Layout = new QVBoxLayout(c.Panel3);
  panel3Layout->setContentsMargins(0, 0, 0, 0);
  panel3Layout->setSpacing(0);
  c.Panel5 = MakePanel(c.Panel3, "Panel5");
  // Leaves 6 below the group boxes, which are 129 high. The tree gets the remaining height.
  c.Panel5->setFixedHeight(Scaled(135));
  panel3Layout->addWidget(c.Panel5);

  auto* strip = new QHBoxLayout(c.Panel5);
  strip->setContentsMargins(0, 0, 0, 0);
  strip->setSpacing(0);
  c.Panel9 = MakePanel(c.Panel5, "Panel9");
  c.Panel2 = MakePanel(c.Panel5, "Panel2");
  // Holds GroupBox1, which runs from 7 to 288, with 8 to spare. Panel9 has the stretch, so it
  // takes up every change in the window's width.
  c.Panel2->setFixedWidth(Scaled(296));
  strip->addWidget(c.Panel9, 1);
  strip->addWidget(c.Panel2);

  // The empty title makes the caption check skip the box itself, but the check boxes and labels
  // inside it are still measured.
  c.GroupBox1 = MakeGroupBox(c.Panel2, "GroupBox1", QString(), 7, 0, 281, 129);
  QWidget* g1 = c.GroupBox1;
  c.AutoSave = MakeCheckBox(g1, "AutoSave", QStringLiteral("Auto Save"), false, 16, 24, 85);
  c.Label15 = MakeWrappedLabel(g1, "Label15", QStringLiteral("Automatically save captured images"), 104, 16, 169, 33);
  // The only one of the three options that starts switched on.
  c.Information = MakeCheckBox(g1, "Information", QStringLiteral("Information"), true, 16, 56, 85);
  c.Label16 = MakeWrappedLabel(g1, "Label16", QStringLiteral("Add location and size information to filename"), 104,
                               48, 169, 33);
  c.Multiple = MakeCheckBox(g1, "Multiple", QStringLiteral("Multiple"), false, 16, 93, 73);
  c.Label6 = MakeWrappedLabel(g1, "Label6", QStringLiteral("Capture repeatedly until the Break/Pause  key is pressed"),
                              104, 88, 169, 33);

  c.GroupBox3 = MakeGroupBox(c.Panel9, "GroupBox3", QString(), 0, 0, 321, 129);
  QWidget* g3 = c.GroupBox3;
  // Each caption starts 3 lower than its field (27 against 24, 59 against 56, 96 against 93),
  // which brings the text lines level.
  c.Label1 = MakeLabel(g3, "Label1", QStringLiteral("Save as:"), 8, 27);
  c.FileFormat = Named(new QComboBox(g3), "FileFormat");
  for (const char* item : kFileFormatItems) c.FileFormat->addItem(QString::fromLatin1(item));
  // The items must be in the box before this, since an index can only be chosen once its item
  // exists.
  c.FileFormat->setCurrentIndex(kInitialFileFormatIndex);
  // Only the place and width are scaled. The height is the one the style asks for, so the box is
  // not cut off where a style draws it taller.
  c.FileFormat->setGeometry(Scaled(72), Scaled(24), Scaled(145), c.FileFormat->sizeHint().height());
  c.Label2 = MakeLabel(g3, "Label2", QStringLiteral("Default Prefix:"), 8, 59);
  c.PrefixEdit = Named(new QLineEdit(QStringLiteral("image"), g3), "PrefixEdit");
  Place(c.PrefixEdit, 96, 56, 121, 21);
  c.Label3 = MakeLabel(g3, "Label3", QStringLiteral("Save To:"), 8, 96);
  c.DirectoryName = Named(new QLineEdit(g3), "DirectoryName");
  Place(c.DirectoryName, 72, 93, 241, 21);

  c.DirectoryTree1 = Named(new TDirectoryTree(c.Panel3), "DirectoryTree1");
  // Set by hand because the indentation is not part of the geometry that Place or a layout scales.
  c.DirectoryTree1->setIndentation(Scaled(19));
  // The stretch gives the tree all the height below the strip.
  panel3Layout->addWidget(c.DirectoryTree1, 1);
}

}  // namespace snaplark
