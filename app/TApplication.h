#pragma once
#include <QApplication>

namespace snaplark {

// The application object. Handlers are guarded where Qt calls them (TTimer's
// ticks, the form's event filter, the form's Guarded() connections), so no
// error of ours unwinds through Qt's code; notify() only shows, as a last
// resort, an error that escapes Qt's own event handling, and goes on.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// The window's whole run: application, main window, message loop, shutdown.
// Returns the process exit code.
int RunApplication(int argc, char** argv);

}  // namespace snaplark
