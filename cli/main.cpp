#include "cli/CommandLine.h"
#include "cli/WindowModule.h"

int main(int argc, char** argv) {
  // A subcommand runs without a window; no arguments open the window.
  const int code = snaplark::RunCommandLine(argc, argv);
  if (code >= 0) return code;
  return snaplark::RunWindowFromModule(argc, argv);
}
