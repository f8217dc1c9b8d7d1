#include <cstdio>

#include "cli/Subcommand.h"
#include "platform/Platform.h"

namespace snaplark {

// snaplark monitors: one monitor a line, numbered as --monitor takes them.
int RunMonitorsCommand(int argc, char** /*argv*/) {
  if (argc != 0) throw UsageError("monitors takes no arguments");
  const std::unique_ptr<Platform> platform = CreatePlatform();
  const std::vector<TMonitor> monitors = platform->Windows().GetMonitors();
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const TMonitor& m = monitors[i];
    std::printf("%zu %s %d %d %d %d %s\n", i, m.Name.empty() ? "-" : m.Name.c_str(), m.Rect.Left,
                m.Rect.Top, m.Rect.Width(), m.Rect.Height(), m.Primary ? "primary" : "-");
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace snaplark
