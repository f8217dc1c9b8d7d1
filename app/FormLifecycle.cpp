// Start-up and shutdown of the main window: the page logic's own sequences,
// and the reading of hot-key presses from the desktop while the keys are held.
#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

#include "app/ErrorBox.h"
#include "app/TVireoForm1.h"

namespace snaplark {

void TVireoForm1::FormCreate() {
  logic_->FormCreate();
  const int descriptor = platform_.HotKeys().EventDescriptor();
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
  if (hotKeyNotifier_ != nullptr) hotKeyNotifier_->setEnabled(false);
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    disconnect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, nullptr);
  logic_->FormDestroy();
}

}  // namespace snaplark
