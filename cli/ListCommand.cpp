/*
 * Prints the id, position, size and title of each listed window, reading the placement separately
 * for every entry.
 */
#include <cstdio>

#include "cli/EscapedTitle.h"
#include "cli/Subcommand.h"
#include "cli/WindowIdArgument.h"
#include "pages/WindowList.h"
#include "platform/Platform.h"

namespace snaplark {

// snaplark list: the windows the Windows Control page lists, in its order.
int RunListCommand(int argc, char** /*argv*/) {
  if (argc != 0) throw UsageError("list takes no arguments");
  std::unique_ptr<Platform> platform = CreatePlatform();
  IWindows& windows = platform->Windows();
  for (const WindowListItem& item : ListTopLevelWindows(windows)) {
    const WindowPlacement place = ReadWindowPlacement(windows, item.window);
    // The title comes last because it may contain spaces; escaping keeps it on one line.
    std::printf("%s %d %d %d %d %s\n", FormatWindowId(item.window).c_str(), place.left, place.top,
                place.width, place.height, EscapeControlCharacters(item.title).c_str());
  }
  // Output is buffered, so a write error may appear only at this flush.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace snaplark
