// The Capture Control page: capture buttons, trigger mode and the preview.
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/ui/Scale.h"
#include "app/ui/TVireoControls.h"
#include "app/ui/Widgets.h"
#include "controls/widgets/TMultiBaseEdit.h"

namespace snaplark {

namespace {

const QColor kMoneyGreen(192, 220, 192);

// Qt makes radio buttons with the same parent exclusive, so checking one of the pair in GroupBox4
// clears the other without any handler.
QRadioButton* MakeRadioButton(QWidget* parent, const char* name, const QString& caption, bool checked, int x,
                              int y, int width) {
  auto* button = Named(new QRadioButton(caption, parent), name);
  button->setChecked(checked);
  Place(button, x, y, width, 17);
  return button;
}

}  // namespace

// Stacks a panel of fixed height over the scrolling preview. The controls in the panel are placed
// by hand, because Panel8 itself has no layout.
void BuildCapturePage(TVireoControls& c) {
  auto* pageLayout = new QVBoxLayout(c.CapturePage);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->setSpacing(0);

  c.Panel8 = MakePanel(c.CapturePage, "Panel8");
  // Leaves 8 below the group boxes, which are 137 high. Being fixed, this height also counts in
  // GrowthWithinParent, whereas the panel's width follows the window and does not.
  c.Panel8->setFixedHeight(Scaled(145));
  pageLayout->addWidget(c.Panel8);

  c.GroupBox5 = MakeGroupBox(c.Panel8, "GroupBox5", QString(), 0, 0, 105, 137);
  c.CaptureCurrentButton = MakeButton(c.GroupBox5, "CaptureCurrentButton", QStringLiteral("Application"), 16, 24);
  c.DesktopButton = MakeButton(c.GroupBox5, "DesktopButton", QStringLiteral("Desktop"), 16, 60);
  c.SaveButton = MakeButton(c.GroupBox5, "SaveButton", QStringLiteral("Save"), 16, 96);

  // The three boxes stand side by side with gaps of 7: the first ends at 105, this one runs from
  // 112 to 393 and the Mode box from 400 to 617.
  c.GroupBox2 = MakeGroupBox(c.Panel8, "GroupBox2", QStringLiteral("Mouse Capture"), 112, 0, 281, 137);
  QWidget* g2 = c.GroupBox2;
  c.GrabWindowButton = MakeButton(g2, "GrabWindowButton", QStringLiteral("Window"), 16, 24);
  // Each description starts 4 above its button (20 against 24, 56 against 60, 92 against 96), so
  // that its two lines sit level with the button.
  c.Label5 = MakeWrappedLabel(g2, "Label5", QStringLiteral("Capture Window under mouse pointer"), 104, 20, 169, 33);
  c.GrabRegionButton = MakeButton(g2, "GrabRegionButton", QStringLiteral("Region"), 16, 60);
  c.Label17 = MakeWrappedLabel(g2, "Label17", QStringLiteral("Capture child window or Region under mouse pointer"),
                               104, 56, 169, 33);
  c.GrabObject = MakeButton(g2, "GrabObject", QStringLiteral("Object"), 16, 96);
  c.Label18 = MakeWrappedLabel(g2, "Label18", QStringLiteral("Capture button or Object under mouse pointer"), 104,
                               92, 169, 33);

  c.GroupBox4 = MakeGroupBox(c.Panel8, "GroupBox4", QStringLiteral("Mode"), 400, 0, 217, 137);
  QWidget* g4 = c.GroupBox4;
  c.RadioButton2 = MakeRadioButton(g4, "RadioButton2", QStringLiteral("Hot Key"), false, 8, 32, 81);
  // The page opens in timer mode, with the delay of 5 set below.
  c.RadioButton1 = MakeRadioButton(g4, "RadioButton1", QStringLiteral("Timer"), true, 8, 64, 65);
  c.Label12 = MakeWrappedLabel(g4, "Label12",
                               QStringLiteral("Capture after when Print Screen key is pressed or a time delay"), 88,
                               24, 113, 73);
  c.Label7 = Named(new QLabel(QStringLiteral("Timer Delay"), g4), "Label7");
  c.Label7->setAlignment(Qt::AlignRight | Qt::AlignTop);
  // The size must be final before the move, which subtracts the width: at scale 1 a text 60 wide
  // starts at 36 and ends at 96, just short of the field at 100.
  c.Label7->adjustSize();
  // Right-aligned and sized to its text: its right edge stays where the
  // layout put it at 120 dpi.
  c.Label7->move(Scaled(96) - c.Label7->width(), Scaled(101));
  c.LabeledEdit5 = Named(new TMultiBaseEdit(g4), "LabeledEdit5");
  Place(c.LabeledEdit5, 100, 97, 33, 24);
  c.LabeledEdit5->SetValue(5);
  c.Label4 = MakeLabel(g4, "Label4", QStringLiteral("seconds"), 136, 101);

  c.ScrollBox1 = Named(new QScrollArea(c.CapturePage), "ScrollBox1");
  // The preview keeps its own size and scrollbars appear when it is larger than the view. With
  // resizing on, the area would stretch the label instead.
  c.ScrollBox1->setWidgetResizable(false);
  c.ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette green = c.ScrollBox1->palette();
  green.setColor(QPalette::Window, kMoneyGreen);
  // The colour goes to the viewport, the child widget that paints the area behind the preview. The
  // palette is a copy with only the Window colour changed.
  c.ScrollBox1->viewport()->setPalette(green);
  c.ScrollBox1->viewport()->setAutoFillBackground(true);
  c.ScrollBox1->viewport()->setBackgroundRole(QPalette::Window);
  // The stretch of 1 gives the preview all the height the fixed panel leaves.
  pageLayout->addWidget(c.ScrollBox1, 1);

  c.PreviewImage = Named(new QLabel, "PreviewImage");
  c.PreviewImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  c.PreviewImage->resize(Scaled(50), Scaled(50));
  // The scroll area becomes the owner of the label, which was made without a parent. setWidget
  // also turns the label's background fill on, so switching it off only works after this call.
  c.ScrollBox1->setWidget(c.PreviewImage);
  // The scroll area fills its widget's background; the preview shows the
  // money green around and behind the picture instead.
  c.PreviewImage->setAutoFillBackground(false);
}

}  // namespace snaplark
