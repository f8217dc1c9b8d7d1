#include "app/TApplication.h"

#include "app/ErrorBox.h"

namespace snaplark {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(kApplicationTitle);
  // The program ends when the main window closes, not when the last window
  // does: the main window hides itself while captures are armed.
  setQuitOnLastWindowClosed(false);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCurrentException();
  }
  return false;
}

}  // namespace snaplark
