// The Save Settings page's handlers, the Save button's dialog and the
// automatic file names.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <utility>

#include "app/DirectoryTree.h"
#include "app/ErrorBox.h"
#include "pages/SaveDialogName.h"
#include "app/TTimer.h"
#include "app/TVireoForm1.h"
#include "saving/AutoFileName.h"
#include "saving/SaveGraphic.h"

namespace snaplark {

namespace {

// Hands a control's events to a handler of the form without subclassing it.
class EventHook : public QObject {
 public:
  // Parenting the hook to the watched control makes Qt delete it together with that control, so
  // the plain `new` calls below need keep no pointer.
  EventHook(QObject* target, std::function<void(QEvent*)> onEvent)
      : QObject(target), onEvent_(std::move(onEvent)) {
    target->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The callback sees events of every type before the control does, so callers test the type
    // first. It must not throw, which is why they wrap their work in RunGuarded. The base filter
    // returns false, so the event still reaches the control.
    onEvent_(event);
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(QEvent*)> onEvent_;
};

// "Windows Bitmap (*.bmp)|*.bmp" as the file dialog takes it.
QString DialogFilterText(const std::string& filter) {
  const QString text = QString::fromStdString(filter);
  const qsizetype bar = text.indexOf(QLatin1Char('|'));
  // Text without a bar passes through whole. "Windows Bitmap|*.bmp" becomes "Windows Bitmap
  // (*.bmp)"; a description that already holds a parenthesis is returned alone, so the pattern
  // does not appear twice.
  if (bar < 0) return text;
  const QString description = text.left(bar);
  if (description.contains(QLatin1Char('('))) return description;
  return description + QStringLiteral(" (") + text.mid(bar + 1) + QLatin1Char(')');
}

}  // namespace

void TVireoForm1::ConnectSaveSettingsHandlers() {
  connect(FileFormat, &QComboBox::currentIndexChanged, this, Guarded(&TVireoForm1::FileFormatChange));
  connect(AutoSave, &QCheckBox::toggled, this, Guarded(&TVireoForm1::AutoSaveClick));
  connect(SaveButton, &QPushButton::clicked, this, Guarded(&TVireoForm1::SaveButtonClick));
  connect(DirectoryTree1, &TDirectoryTree::Changed, this, Guarded(&TVireoForm1::DirectoryTree1Change));
  new EventHook(DirectoryName, [this](QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
      RunGuarded([this] { DirectoryNameExit(); });
    } else if (event->type() == QEvent::KeyRelease) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      RunGuarded([this, key] { DirectoryNameKeyUp(key); });
    }
  });
  // The group box follows the strip it lies in, once that strip has its new size.
  new EventHook(Panel9, [this](QEvent* event) {
    if (event->type() == QEvent::Resize) RunGuarded([this] { SettingsPageResize(); });
  });
}

void TVireoForm1::FileFormatChange() {
  // The index is -1 when nothing is selected, for example after the box is cleared; the last
  // format then stays in force, as it does for an item SaveFormatForItem does not know.
  if (FileFormat->currentIndex() < 0) return;
  if (const auto format = SaveFormatForItem(FileFormat->currentText().toStdString())) FSaveFormat = *format;
}

void TVireoForm1::SettingsPageShow() {
  Timer1->SetEnabled(false);
  Timer2->SetEnabled(false);
  Timer5->SetEnabled(false);
  // Read again on each show because toggled fires only on a change of state; this brings the flag
  // and the two dependent controls in line with the box.
  FAutoSave = AutoSave->isChecked();
  Multiple->setEnabled(FAutoSave);
  Information->setEnabled(FAutoSave);
  SettingsPageResize();
}

void TVireoForm1::AutoSaveClick() {
  FAutoSave = AutoSave->isChecked();
  Multiple->setEnabled(FAutoSave);
  Information->setEnabled(FAutoSave);
}

void TVireoForm1::SettingsPageResize() {
  // The group box must be resized first, since the edits are measured against its new inner width.
  // With a strip 400 wide the box becomes 396; if its inner width is also 396, an edit at x = 100
  // becomes 289 wide and ends 7 pixels before the inner edge.
  GroupBox3->resize(Panel9->contentsRect().width() - 4, GroupBox3->height());
  const int inner = GroupBox3->contentsRect().width();
  PrefixEdit->resize(inner - PrefixEdit->x() - 7, PrefixEdit->height());
  DirectoryName->resize(inner - DirectoryName->x() - 7, DirectoryName->height());
}

void TVireoForm1::DirectoryNameExit() { DirectoryTree1->SetSelection(DirectoryName->text()); }

void TVireoForm1::DirectoryNameKeyUp(int key) {
  // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) DirectoryTree1->SetSelection(DirectoryName->text());
}

void TVireoForm1::DirectoryTree1Change() {
  const QString selection = DirectoryTree1->GetSelection();
  // Setting the text from code causes neither the focus loss nor the key release that the hook on
  // this field waits for, so the tree's change does not loop back into SetSelection.
  DirectoryName->setText(selection);
  SavePictureDialogInitialDir = selection;
}

std::string TVireoForm1::MakeAutoFileName() {
  TAutoNameInput input;
  input.Folder = DirectoryName->text().toStdString();
  input.Prefix = PrefixEdit->text().toStdString();
  input.SaveFormat = FSaveFormat;
  input.AutoSave = FAutoSave;
  input.Information = Information->isChecked();
  input.CaptureLeft = FCaptureLeft;
  input.CaptureTop = FCaptureTop;
  input.PreviewWidth = previewBitmap_.Width();
  input.PreviewHeight = previewBitmap_.Height();
  // The namespace is required: inside this method the bare name would find the member itself and
  // hide the free function.
  return snaplark::MakeAutoFileName(input, FFileCounter, PathIsTaken);
}

void TVireoForm1::SaveButtonClick() {
  if (!FHaveCapture) return;
  QFileDialog dialog(this, QString(), SavePictureDialogInitialDir, DialogFilterText(SaveDialogFilter(FSaveFormat)));
  dialog.setObjectName(QStringLiteral("SavePictureDialog1"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The name is taken as typed: no extension added, no question before replacing.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Cancelling leaves the picture, the folder field and the dialog's next start folder as they
  // were.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;

  const std::string chosen = dialog.selectedFiles().constFirst().toStdString();
  const std::string fileName = WithSaveExtension(chosen, ExtensionForItem(FileFormat->currentText().toStdString()));
  // An exception here leaves the method at once and is shown by the Guarded connection, so the
  // notice and the folder updates below are skipped.
  SaveGraphic(previewBitmap_, fileName, FSaveFormat);
  if (FSaveFormat == kSaveFormatGif) ShowPreview();
  FileWritten(fileName, false);

  // Only a save that succeeded moves the folder field, the tree and the dialog.
  DirectoryName->setText(QString::fromStdString(FolderOfPath(fileName)));
  SavePictureDialogInitialDir = DirectoryName->text();
  DirectoryTree1->SetSelection(DirectoryName->text());
}

}  // namespace snaplark
