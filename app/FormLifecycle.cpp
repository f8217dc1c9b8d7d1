// Start-up and shutdown of the main window: settings file and hot keys.
#include <QAbstractEventDispatcher>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QTabWidget>

#include "app/DirectoryTree.h"
#include "app/ErrorBox.h"
#include "app/TVireoForm1.h"
#include "controls/widgets/TMultiBaseEdit.h"
#include "platform/IniFile.h"

namespace snaplark {

void TVireoForm1::FormCreate() {
  std::string location;
  {
    TIniFile settings(settingsPath_);
    location = settings.ReadString("Save", "Location", QDir::currentPath().toStdString());
  }
  RefreshWindowList();
  PageControl1->setCurrentWidget(AboutPage);
  DirectoryName->setText(QString::fromStdString(location));
  DirectoryTree1->SetSelection(DirectoryName->text());
  SavePictureDialogInitialDir = DirectoryName->text();
  RadioButton1->setChecked(true);
  FHotKeyMode = false;
  LabeledEdit5->SetValue(5);
  FCaptureMode = 0;

  IHotKeys& hotKeys = platform_.HotKeys();
  holdsPause_ = hotKeys.RegisterHotKey(kHotKeyPause, HotKey::Pause);
  holdsPrintScreen_ = hotKeys.RegisterHotKey(kHotKeyPrint, HotKey::PrintScreen);
  TellHeldHotKeys();
  const int descriptor = hotKeys.EventDescriptor();
  if (descriptor >= 0 && hotKeyNotifier_ == nullptr) {
    hotKeyNotifier_ = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(hotKeyNotifier_, &QSocketNotifier::activated, this, Guarded(&TVireoForm1::ReadHotKeyPresses));
    // A press read from the connection while another call waited for its
    // reply sits in a queue and leaves the descriptor quiet: look each time
    // the loop is about to wait.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
      connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
              Guarded(&TVireoForm1::ReadHotKeyPresses));
    }
  }
}

void TVireoForm1::FormDestroy() {
  IHotKeys& hotKeys = platform_.HotKeys();
  if (hotKeyNotifier_ != nullptr) hotKeyNotifier_->setEnabled(false);
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    disconnect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, nullptr);
  hotKeys.UnregisterHotKey(kHotKeyPause);
  hotKeys.UnregisterHotKey(kHotKeyPrint);
  TIniFile settings(settingsPath_);
  settings.WriteString("Save", "Location", DirectoryName->text().toStdString());
}

}  // namespace snaplark
