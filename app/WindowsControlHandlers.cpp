// The Windows Control page: the list of application windows, the live
// display of the chosen window's place and size, and Reposition/Resize.
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <optional>

#include "app/ErrorBox.h"
#include "app/TTimer.h"
#include "app/TVireoForm1.h"
#include "pages/WindowList.h"
#include "controls/widgets/TMultiBaseEdit.h"

namespace snaplark {

namespace {

// The item roles that carry an item's window and its place in the list.
constexpr int kWindowRole = Qt::UserRole;
constexpr int kOrderRole = Qt::UserRole + 1;

// An item of the sorted list. The refresh hands the items over in the list's
// order (titles without regard to case, equal titles in the system's order),
// the same order `snaplark list` prints; the list sorts by that place.
class WindowListEntry : public QListWidgetItem {
 public:
  WindowListEntry(const WindowListItem& entry, int place) : QListWidgetItem(QString::fromStdString(entry.title)) {
    setData(kWindowRole, QVariant::fromValue(entry.window));
    setData(kOrderRole, place);
  }
  bool operator<(const QListWidgetItem& other) const override {
    return data(kOrderRole).toInt() < other.data(kOrderRole).toInt();
  }
};

WindowId ItemWindow(const QListWidgetItem& item) { return item.data(kWindowRole).value<WindowId>(); }

// Writes a number into a field's text; an unchanged text is left alone, so
// it raises no change.
void ShowNumber(TMultiBaseEdit& field, std::int32_t value) {
  const QString text = QString::number(value);
  if (field.text() != text) field.setText(text);
}

// The minimum of the size fields: anything below 3 (an empty field reads 0)
// becomes 3. A text that does not convert raises the conversion error.
void KeepMinimumSize(TMultiBaseEdit& field) {
  if (field.Value() < kMinimumFieldSize) field.SetValue(kMinimumFieldSize);
}

}  // namespace

void TVireoForm1::ConnectWindowsControl() {
  // A click on an item, and a change of selection made by the user (the
  // keyboard); the refresh selects with the list's signals blocked.
  connect(ProcessList, &QListWidget::itemClicked, this, Guarded(&TVireoForm1::ProcessListClick));
  connect(ProcessList, &QListWidget::itemSelectionChanged, this, Guarded(&TVireoForm1::ProcessListClick));

  for (TMultiBaseEdit* field : {LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4})
    connect(field, &TMultiBaseEdit::Entered, this, Guarded(&TVireoForm1::LabeledEdit1Enter));
  connect(LabeledEdit3, &TMultiBaseEdit::Changed, this, Guarded(&TVireoForm1::LabeledEdit3Change));
  connect(LabeledEdit4, &TMultiBaseEdit::Changed, this, Guarded(&TVireoForm1::LabeledEdit4Change));

  connect(Button1, &QPushButton::clicked, this, Guarded(&TVireoForm1::Button3Click));
  connect(Button2, &QPushButton::clicked, this, Guarded(&TVireoForm1::Button3Click));

  // The main window is a pointer target like any other: after a repeat,
  // Print Screen takes what lies under the pointer, this window included.
}

void TVireoForm1::RefreshWindowList() {
  std::optional<WindowId> selectedWindow;
  const QList<QListWidgetItem*> selected = ProcessList->selectedItems();
  if (!selected.isEmpty()) selectedWindow = ItemWindow(*selected.front());

  const WindowListRefresh refresh =
      snaplark::RefreshWindowList(platform_.Windows(), selectedWindow, FTargetWindow);
  FTargetWindow = refresh.target;

  // Refill in one batch; choosing the target's item from here is no click.
  const QSignalBlocker quiet(ProcessList);
  ProcessList->setUpdatesEnabled(false);
  ProcessList->clear();
  for (std::size_t place = 0; place < refresh.items.size(); ++place)
    ProcessList->addItem(new WindowListEntry(refresh.items[place], static_cast<int>(place)));
  if (refresh.selected) ProcessList->setCurrentRow(static_cast<int>(*refresh.selected));
  ProcessList->setUpdatesEnabled(true);
}

void TVireoForm1::ProcessListClick() {
  const QList<QListWidgetItem*> selected = ProcessList->selectedItems();
  if (selected.isEmpty()) return;
  FTargetWindow = ItemWindow(*selected.front());
  Timer2->SetEnabled(true);
  Timer2Timer();
}

void TVireoForm1::Timer2Timer() {
  const WindowPlacement place = ReadWindowPlacement(platform_.Windows(), FTargetWindow);
  ShowNumber(*LabeledEdit1, place.top);
  ShowNumber(*LabeledEdit2, place.left);
  ShowNumber(*LabeledEdit3, place.width);
  ShowNumber(*LabeledEdit4, place.height);
}

void TVireoForm1::LabeledEdit1Enter() {
  // Numbers being typed are not overwritten by the live display.
  Timer2->SetEnabled(false);
}

void TVireoForm1::LabeledEdit3Change() { KeepMinimumSize(*LabeledEdit3); }

void TVireoForm1::LabeledEdit4Change() { KeepMinimumSize(*LabeledEdit4); }

void TVireoForm1::Button3Click() {
  const PlacementResult result =
      PlaceWindow(platform_.Windows(), FTargetWindow, LabeledEdit1->text().toStdString(),
                  LabeledEdit2->text().toStdString(), LabeledEdit3->text().toStdString(),
                  LabeledEdit4->text().toStdString());
  if (result == PlacementResult::EmptyField) return;
  // The fields show the window's real place and size again within a second.
  Timer2->SetEnabled(true);
}

}  // namespace snaplark
