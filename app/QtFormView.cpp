/*
 * Carries out the page logic's requests on the form's Qt controls and converts between std::string
 * and QString on the way. Enum values pick the control through FieldOf and BoxOf, window ids
 * travel inside list items, and the message box and save dialog block until closed. Setters can
 * make Qt controls emit their change signals, which may lead back into the page logic; the refill
 * of the window list is the one place here that blocks them.
 */
#include "app/QtFormView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include "app/DirectoryTree.h"
#include "app/TTimer.h"
#include "app/TVireoForm1.h"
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
    // SelectedListWindow reads this back as a WindowId; value() gives a default value if the
    // stored type cannot be converted, so both ends must use the same type.
    setData(kWindowRole, QVariant::fromValue(entry.window));
    setData(kOrderRole, place);
  }
  bool operator<(const QListWidgetItem& other) const override {
    // Compares numbers, so place 9 comes before place 10, which text order would reverse.
    return data(kOrderRole).toInt() < other.data(kOrderRole).toInt();
  }
};

// "Windows Bitmap (*.bmp)|*.bmp" as the file dialog takes it.
QString DialogFilterText(const std::string& filter) {
  const QString text = QString::fromStdString(filter);
  // Three cases: "Bitmap" stays as it is, "Bitmap (*.bmp)|*.bmp" is cut to "Bitmap (*.bmp)", and
  // "Bitmap|*.bmp" is rebuilt as "Bitmap (*.bmp)".
  const qsizetype bar = text.indexOf(QLatin1Char('|'));
  if (bar < 0) return text;
  const QString description = text.left(bar);
  if (description.contains(QLatin1Char('('))) return description;
  return description + QStringLiteral(" (") + text.mid(bar + 1) + QLatin1Char(')');
}

TMultiBaseEdit& FieldOf(TVireoForm1& form, TNumberField field) {
  switch (field) {
    case TNumberField::LabeledEdit1: return *form.LabeledEdit1;
    case TNumberField::LabeledEdit2: return *form.LabeledEdit2;
    case TNumberField::LabeledEdit3: return *form.LabeledEdit3;
    case TNumberField::LabeledEdit4: return *form.LabeledEdit4;
    // Leaves the switch for the shared return below, which also gives a value outside the enum a
    // valid control.
    case TNumberField::LabeledEdit5: break;
  }
  return *form.LabeledEdit5;
}

QCheckBox& BoxOf(TVireoForm1& form, TCheckBoxControl box) {
  switch (box) {
    case TCheckBoxControl::AutoSave: return *form.AutoSave;
    case TCheckBoxControl::Information: return *form.Information;
    case TCheckBoxControl::Multiple: break;
  }
  // Reached for Multiple and for a value that matches no case.
  return *form.Multiple;
}

}  // namespace

ITimer& TQtFormView::Timer1() { return *form_.Timer1; }
ITimer& TQtFormView::Timer2() { return *form_.Timer2; }
ITimer& TQtFormView::Timer3() { return *form_.Timer3; }
ITimer& TQtFormView::Timer4() { return *form_.Timer4; }
ITimer& TQtFormView::Timer5() { return *form_.Timer5; }

void TQtFormView::SetActivePage(TVireoPage page) {
  // Starting value, so ProcessPage and a value that matches no case both end on this page.
  QWidget* widget = form_.ProcessPage;
  switch (page) {
    case TVireoPage::ProcessPage: break;
    case TVireoPage::SettingsPage: widget = form_.SettingsPage; break;
    case TVireoPage::CapturePage: widget = form_.CapturePage; break;
    case TVireoPage::AboutPage: widget = form_.AboutPage; break;
  }
  form_.PageControl1->setCurrentWidget(widget);
}

void TQtFormView::SetMainWindowVisible(bool visible) { form_.SetMainWindowVisible(visible); }

WindowId TQtFormView::OwnWindow() { return static_cast<WindowId>(form_.winId()); }

void TQtFormView::ShowMessageBox(const std::string& text, const std::string& caption) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok, &form_);
  box.exec();
}

void TQtFormView::AboutPageResize() { form_.AboutPageResize(); }

void TQtFormView::SettingsPageResize() { form_.SettingsPageResize(); }

void TQtFormView::SetWindowListItems(const std::vector<WindowListItem>& items, std::optional<std::size_t> selected) {
  // Refill in one batch; choosing the target's item from here is no click.
  QListWidget& list = *form_.ProcessList;
  const QSignalBlocker quiet(&list);
  // Painting stays off until the list is full again, so a refresh does not flicker through its
  // empty state.
  list.setUpdatesEnabled(false);
  list.clear();
  for (std::size_t place = 0; place < items.size(); ++place)
    list.addItem(new WindowListEntry(items[place], static_cast<int>(place)));
  // Items sort by place, so place and row number agree: the item at place 3 is row 3.
  if (selected) list.setCurrentRow(static_cast<int>(*selected));
  list.setUpdatesEnabled(true);
}

std::optional<WindowId> TQtFormView::SelectedListWindow() {
  const QList<QListWidgetItem*> selected = form_.ProcessList->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return selected.front()->data(kWindowRole).value<WindowId>();
}

std::string TQtFormView::NumberFieldText(TNumberField field) { return FieldOf(form_, field).text().toStdString(); }

void TQtFormView::SetNumberFieldText(TNumberField field, const std::string& text) {
  FieldOf(form_, field).setText(QString::fromStdString(text));
}

void TQtFormView::SetNumberFieldEnabled(TNumberField field, bool enabled) { FieldOf(form_, field).setEnabled(enabled); }

bool TQtFormView::Checked(TCheckBoxControl box) { return BoxOf(form_, box).isChecked(); }

// A real change emits toggled, which for AutoSave runs the page logic's AutoSaveClick; repeating
// the current state emits nothing.
void TQtFormView::SetChecked(TCheckBoxControl box, bool checked) { BoxOf(form_, box).setChecked(checked); }

void TQtFormView::SetCheckBoxEnabled(TCheckBoxControl box, bool enabled) { BoxOf(form_, box).setEnabled(enabled); }

std::optional<std::string> TQtFormView::FileFormatItem() {
  // An index of -1 means nothing is chosen; the caller gets nullopt and not an empty string.
  if (form_.FileFormat->currentIndex() < 0) return std::nullopt;
  return form_.FileFormat->currentText().toStdString();
}

std::string TQtFormView::PrefixText() { return form_.PrefixEdit->text().toStdString(); }

std::string TQtFormView::DirectoryNameText() { return form_.DirectoryName->text().toStdString(); }

void TQtFormView::SetDirectoryNameText(const std::string& text) {
  // The form's event hook on this field reacts to focus loss and key releases, so setting the text
  // from here does not run its handlers.
  form_.DirectoryName->setText(QString::fromStdString(text));
}

void TQtFormView::SetFolderTreeSelection(const std::string& path) {
  form_.DirectoryTree1->SetSelection(QString::fromStdString(path));
}

std::string TQtFormView::FolderTreeSelection() { return form_.DirectoryTree1->GetSelection().toStdString(); }

// Ticking the button emits toggled and so runs RadioButton1Click, unless it was ticked already.
void TQtFormView::CheckTimerTrigger() { form_.RadioButton1->setChecked(true); }

void TQtFormView::SetHotKeyTriggerAvailable(bool available, const std::string& toolTip) {
  form_.RadioButton2->setEnabled(available);
  form_.RadioButton2->setToolTip(QString::fromStdString(toolTip));
}

void TQtFormView::SetSaveButtonEnabled(bool enabled) { form_.SaveButton->setEnabled(enabled); }

void TQtFormView::PreviewChanged() { form_.ShowPreview(); }

std::optional<std::string> TQtFormView::ExecuteSaveDialog(const std::string& initialDir, const std::string& filter) {
  QFileDialog dialog(&form_, QString(), QString::fromStdString(initialDir), DialogFilterText(filter));
  dialog.setObjectName(QStringLiteral("SavePictureDialog1"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The name is taken as typed: no extension added, no question before replacing.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // Uses Qt's own dialog in place of the desktop's; the options are set before exec shows it.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Cancelling gives nullopt, so the caller can tell it from a chosen name.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst().toStdString();
}

std::string TQtFormView::SettingsFilePath() { return form_.SettingsPath(); }

void TQtFormView::FileWritten(const std::string& fileName, bool partOfRepeat) {
  // partOfRepeat reaches the notifier as the wish to replace the previous notice.
  form_.FileWritten(fileName, partOfRepeat);
}

}  // namespace snaplark
