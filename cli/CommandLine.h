#pragma once

namespace snaplark {

// Runs a `snaplark` subcommand (convert, capture, list, place, --help, --version).
// Returns the process exit code: 0 success, 1 failure (message on stderr),
// 2 usage error; or -1 when there are no arguments and the window should open.
int RunCommandLine(int argc, char** argv);

}  // namespace snaplark
