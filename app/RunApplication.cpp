#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/ErrorBox.h"
#include "app/MainWindowLifetime.h"
#include "app/TApplication.h"
#include "app/TVireoForm1.h"
#include "pages/ErrorText.h"
#include "platform/Platform.h"

namespace snaplark {

int RunApplication(int argc, char** argv) {
  // The desktop first: without one Qt could not start either, and would end
  // the process with its own abort. Nothing could show an error box then.
  std::unique_ptr<Platform> platform;
  try {
    platform = CreatePlatform();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "snaplark: %s\n", ErrorBoxText(std::string(error.what())).c_str());
    return 1;
  }
  TApplication application(argc, argv);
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
