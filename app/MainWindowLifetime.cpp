/*
 * Builds the window and tears it down, running its start-up and shutdown steps under a guard so
 * that an exception in them is shown and not passed on.
 */
#include "app/MainWindowLifetime.h"

#include "app/ErrorBox.h"
#include "app/TVireoForm1.h"
#include "platform/SettingsPath.h"

namespace snaplark {

std::string DefaultSettingsPath(const char* argv0) { return SettingsPath(argv0); }

std::unique_ptr<TVireoForm1> CreateMainWindow(Platform& platform, const std::string& settingsPath) {
  auto form = std::make_unique<TVireoForm1>(platform, settingsPath);
  RunGuarded([&] { form->FormCreate(); });
  return form;
}

void DestroyMainWindow(std::unique_ptr<TVireoForm1> form) {
  if (!form) return;
  RunGuarded([&] { form->FormDestroy(); });
  form.reset();
}

}  // namespace snaplark
