#include <memory>

#include "app/ErrorBox.h"
#include "app/MainWindowLifetime.h"
#include "app/TApplication.h"
#include "app/TVireoForm1.h"
#include "platform/Platform.h"

namespace snaplark {

int RunApplication(int argc, char** argv) {
  TApplication application(argc, argv);
  std::unique_ptr<Platform> platform;
  try {
    platform = CreatePlatform();
  } catch (...) {
    // Without a desktop backend there is nothing the window could do.
    ShowCurrentException();
    return 1;
  }
  std::unique_ptr<TVireoForm1> form;
  RunGuarded([&] { form = CreateMainWindow(*platform, DefaultSettingsPath(argv[0])); });
  if (!form) return 0;
  RunGuarded([&] {
    form->show();
    QApplication::exec();
  });
  DestroyMainWindow(std::move(form));
  return 0;
}

}  // namespace snaplark
