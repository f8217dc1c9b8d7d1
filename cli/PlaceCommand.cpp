/*
 * Moves and resizes one window from command line arguments, turning each outcome of the placement
 * into success, a UsageError for bad arguments or an Exception for a window that is absent or
 * refused.
 */
#include <string>

#include "pages/WindowList.h"
#include "cli/Subcommand.h"
#include "cli/WindowIdArgument.h"
#include "imaging/Exceptions.h"
#include "platform/Platform.h"

namespace snaplark {

// snaplark place <id> <left> <top> <width> <height>: what Reposition/Resize does.
int RunPlaceCommand(int argc, char** argv) {
  if (argc != 5) throw UsageError("place needs a window id, left, top, width and height");
  const std::optional<WindowId> window = ParseWindowId(argv[0]);
  if (!window) throw UsageError("'" + std::string(argv[0]) + "' is not a window id (0x hexadecimal or decimal)");
  // The argument count and id are checked before the platform is created, so a mistyped command
  // fails without it.
  std::unique_ptr<Platform> platform = CreatePlatform();
  IWindows& windows = platform->Windows();
  if (!windows.GetWindowRect(*window))
    throw Exception("No window " + std::string(argv[0]) + " on this display");
  // PlaceWindow is given top before left, the reverse of the command line, hence argv[2] ahead of
  // argv[1].
  switch (PlaceWindow(windows, *window, argv[2], argv[1], argv[3], argv[4])) {
    case PlacementResult::EmptyField:
    case PlacementResult::ConversionError:
      throw UsageError("left, top, width and height must be decimal integers");
    case PlacementResult::NoWindow:
      throw UsageError("no window given");
    case PlacementResult::Refused:
      throw Exception("Cannot place window " + std::string(argv[0]) + " at left " + argv[1] + ", top " +
                      argv[2] + ", width " + argv[3] + ", height " + argv[4] +
                      ": the display cannot hold these values (X11: left and top from -32768 to "
                      "32767, width and height from 1 to 65535)");
    case PlacementResult::Placed:
      break;
  }
  // Has to run before the return, which destroys the platform.
  platform->System().Flush();
  return 0;
}

}  // namespace snaplark
