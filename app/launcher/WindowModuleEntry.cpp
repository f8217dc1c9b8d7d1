// The window module's entry: the Qt-free `snaplark` loads this module and
// calls it when it opens the window.
#include "app/TApplication.h"

extern "C" __attribute__((visibility("default"))) int snaplark_run_window(int argc, char** argv) {
  return snaplark::RunApplication(argc, argv);
}
