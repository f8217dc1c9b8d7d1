#pragma once

namespace snaplark {

// The window (and Qt with it) lives in libsnaplark_window.so, loaded only when
// the window opens or a picture needs Qt's reader, so that the subcommands
// start without loading Qt. The module is taken from beside the executable,
// else from the build's own app folder, both by absolute path.

// The named symbol of the module; loads the module on first use. Raises
// Exception with the loader's reason when the module or symbol is missing.
void* WindowModuleSymbol(const char* name);

// Opens the window through the module: its exit code, or 1 with a message on
// stderr when the module cannot be loaded.
int RunWindowFromModule(int argc, char** argv);

}  // namespace snaplark
