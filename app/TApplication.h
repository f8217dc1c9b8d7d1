#pragma once
#include <QApplication>

namespace snaplark {

// The application object. Every event Qt delivers (clicks, key presses, timer
// ticks, socket notifications, page shows) passes through notify(), so an
// exception escaping any handler is caught here, shown in the error box, and
// the event loop goes on.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// The window's whole run: application, main window, message loop, shutdown.
// Returns the process exit code.
int RunApplication(int argc, char** argv);

}  // namespace snaplark
