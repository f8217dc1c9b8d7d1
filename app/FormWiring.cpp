// The wiring of the pages' controls to the page logic's handlers. Every slot
// runs its handler guarded: an error shows the error box and the loop goes on.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <utility>

#include "app/DirectoryTree.h"
#include "app/ErrorBox.h"
#include "app/TVireoForm1.h"
#include "controls/widgets/TMultiBaseEdit.h"

namespace snaplark {

namespace {

// Hands a control's events to a handler of the form without subclassing it.
class EventHook : public QObject {
 public:
  EventHook(QObject* target, std::function<void(QEvent*)> onEvent)
      : QObject(target), onEvent_(std::move(onEvent)) {
    setObjectName(QString::fromLatin1(kEventHookName));
    target->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    onEvent_(event);
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(QEvent*)> onEvent_;
};

}  // namespace

void TVireoForm1::ConnectWindowsControl() {
  // A click on an item, and a change of selection made by the user (the
  // keyboard); the refresh selects with the list's signals blocked.
  connect(ProcessList, &QListWidget::itemClicked, this, Guarded(&TVireoFormLogic::ProcessListClick));
  connect(ProcessList, &QListWidget::itemSelectionChanged, this, Guarded(&TVireoFormLogic::ProcessListClick));

  for (TMultiBaseEdit* field : {LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4})
    connect(field, &TMultiBaseEdit::Entered, this, Guarded(&TVireoFormLogic::LabeledEdit1Enter));
  connect(LabeledEdit3, &TMultiBaseEdit::Changed, this, Guarded(&TVireoFormLogic::LabeledEdit3Change));
  connect(LabeledEdit4, &TMultiBaseEdit::Changed, this, Guarded(&TVireoFormLogic::LabeledEdit4Change));

  connect(Button1, &QPushButton::clicked, this, Guarded(&TVireoFormLogic::Button3Click));
  connect(Button2, &QPushButton::clicked, this, Guarded(&TVireoFormLogic::Button3Click));

  // The main window is a pointer target like any other: after a repeat,
  // Print Screen takes what lies under the pointer, this window included.
}

void TVireoForm1::ConnectSaveSettings() {
  connect(FileFormat, &QComboBox::currentIndexChanged, this, Guarded(&TVireoFormLogic::FileFormatChange));
  connect(AutoSave, &QCheckBox::toggled, this, Guarded(&TVireoFormLogic::AutoSaveClick));
  connect(SaveButton, &QPushButton::clicked, this, Guarded(&TVireoFormLogic::SaveButtonClick));
  connect(DirectoryTree1, &TDirectoryTree::Changed, this, Guarded(&TVireoFormLogic::DirectoryTree1Change));
  new EventHook(DirectoryName, [this](QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
      RunGuarded([this] { logic_->DirectoryNameExit(); });
    } else if (event->type() == QEvent::KeyRelease) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      RunGuarded([this, key] { logic_->DirectoryNameKeyUp(key == Qt::Key_Return || key == Qt::Key_Enter); });
    }
  });
  // The group box follows the strip it lies in, once that strip has its new size.
  new EventHook(Panel9, [this](QEvent* event) {
    if (event->type() == QEvent::Resize) RunGuarded([this] { SettingsPageResize(); });
  });
}

void TVireoForm1::ConnectCaptureControl() {
  connect(DesktopButton, &QPushButton::clicked, this, Guarded(&TVireoFormLogic::DesktopButtonClick));
  connect(CaptureCurrentButton, &QPushButton::clicked, this, Guarded(&TVireoFormLogic::CaptureCurrentButtonClick));
  connect(GrabWindowButton, &QPushButton::clicked, this, Guarded(&TVireoFormLogic::GrabWindowButtonClick));
  connect(GrabRegionButton, &QPushButton::clicked, this, Guarded(&TVireoFormLogic::GrabRegionButtonClick));
  connect(GrabObject, &QPushButton::clicked, this, Guarded(&TVireoFormLogic::GrabObjectClick));
  // A radio button's OnClick also runs when it is ticked from code.
  connect(RadioButton1, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) RunGuarded([this] { logic_->RadioButton1Click(); });
  });
  connect(RadioButton2, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) RunGuarded([this] { logic_->RadioButton2Click(); });
  });
  connect(LabeledEdit5, &TMultiBaseEdit::Changed, this, Guarded(&TVireoFormLogic::LabeledEdit5Change));
}

}  // namespace snaplark
