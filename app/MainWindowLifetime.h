#pragma once
#include <memory>
#include <string>

namespace snaplark {

class Platform;
class TVireoForm1;

// The settings file for the program at `argv0`: beside the executable with
// the extension ".INI", or the per-user fallback when that folder is read-only.
std::string DefaultSettingsPath(const char* argv0);

// Constructs the main window and runs its start-up sequence; an error in the
// start-up is shown in the error box and the window goes on as far as it got.
std::unique_ptr<TVireoForm1> CreateMainWindow(Platform& platform, const std::string& settingsPath);

// Runs the shutdown sequence (errors shown in the error box, shutdown goes
// on) and destroys the window.
void DestroyMainWindow(std::unique_ptr<TVireoForm1> form);

}  // namespace snaplark
