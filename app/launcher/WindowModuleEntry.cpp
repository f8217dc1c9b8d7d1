// The window module's entry: the Qt-free `snaplark` looks this function up
// when it opens the window or needs Qt to read a picture.
#include "app/QtImageReader.h"
#include "app/TApplication.h"
#include "pages/WindowModuleInterface.h"

extern "C" __attribute__((visibility("default"))) const snaplark::WindowModuleInterface*
snaplark_window_module() noexcept {
  static const snaplark::WindowModuleInterface entries{&snaplark::RunApplication,
                                                       &snaplark::ReadImageWithQt};
  return &entries;
}
