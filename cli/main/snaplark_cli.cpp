// The command line without the window: for headless machines and builds
// without the GUI. With no arguments it prints the usage.
#include "cli/CommandLine.h"

int main(int argc, char** argv) {
  const int code = snaplark::RunCommandLine(argc, argv);
  if (code >= 0) return code;
  char help[] = "--help";
  char* helpArgs[] = {argv[0], help, nullptr};
  snaplark::RunCommandLine(2, helpArgs);
  return 2;
}
