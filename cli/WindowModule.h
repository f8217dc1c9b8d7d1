#pragma once
#include "pages/WindowModuleInterface.h"

namespace snaplark {

// The window (and Qt with it) lives in libsnaplark_window.so, loaded only when
// the window opens or a picture needs Qt's reader, so that the subcommands
// start without loading Qt. The module is taken from the running program's
// private folder (lib/snaplark/ beside its bin/), by absolute path.

// The module's entries; loads the module on first use. Raises Exception with
// the loader's reason when the module is missing or unusable.
const WindowModuleInterface& WindowModule();

// Opens the window through the module: its exit code, or 1 with a message on
// stderr when the module cannot be loaded.
int RunWindowFromModule(int argc, char** argv);

}  // namespace snaplark
