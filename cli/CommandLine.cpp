#include "cli/CommandLine.h"

#include <cstdio>
#include <cstring>

namespace snaplark {

namespace {
constexpr const char* kUsage =
    "Usage: snaplark [COMMAND]\n"
    "  (no command)   open the Snaplark window\n"
    "  --version      print the version\n"
    "  --help         print this help\n";
}

int RunCommandLine(int argc, char** argv) {
  if (argc < 2) return -1;
  if (std::strcmp(argv[1], "--version") == 0) {
    std::puts("Snaplark version 20030512a");
    return 0;
  }
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::fprintf(stderr, "snaplark: unknown command '%s'\n%s", argv[1], kUsage);
  return 2;
}

}  // namespace snaplark
