#include <cstdio>

#include "cli/CommandLine.h"

int main(int argc, char** argv) {
  const int code = snaplark::RunCommandLine(argc, argv);
  if (code >= 0) return code;
  // The window arrives with the main-window work; until then show the usage.
  char help[] = "--help";
  char* helpArgs[] = {argv[0], help, nullptr};
  return snaplark::RunCommandLine(2, helpArgs);
}
