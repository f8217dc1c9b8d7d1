#include "cli/CaptureCommand.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "capture/WindowAreaCapture.h"
#include "capture/targeting/PointerTarget.h"
#include "cli/OutputFormat.h"
#include "cli/Subcommand.h"
#include "imaging/Exceptions.h"
#include "imaging/TBitmap.h"
#include "platform/Platform.h"

namespace snaplark {

namespace {

constexpr int kMaximumDelaySeconds = 24 * 60 * 60;

struct CaptureRequest {
  std::vector<std::string> target;  // "desktop", or "window" and its id
  std::string output;
  std::string formatOption;
  int delaySeconds = 0;
};

int ParseDelay(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const long seconds = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || seconds < 0 || seconds > kMaximumDelaySeconds)
    throw UsageError("-d needs a whole number of seconds from 0 to 86400");
  return static_cast<int>(seconds);
}

CaptureRequest ParseRequest(int argc, char** argv) {
  CaptureRequest request;
  bool haveOutput = false;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto value = [&](const char* what) -> std::string {
      if (i + 1 >= argc) throw UsageError(argument + " needs " + what);
      return argv[++i];
    };
    if (argument == "-o") {
      request.output = value("a file name (or - for standard output)");
      haveOutput = !request.output.empty();
    } else if (argument == "-f") {
      request.formatOption = value("a format (bmp, jpg or gif)");
    } else if (argument == "-d") {
      request.delaySeconds = ParseDelay(value("a number of seconds"));
    } else if (argument.size() > 1 && argument[0] == '-') {
      throw UsageError("unknown option '" + argument + "'");
    } else {
      request.target.push_back(argument);
    }
  }
  if (!haveOutput) throw UsageError("-o FILE is required");
  if (request.target.empty()) throw UsageError("say what to capture: desktop, window <id> or pointer");
  return request;
}

}  // namespace

std::optional<std::uint8_t> PointerCaptureMode(const std::string& word) {
  if (word.empty() || word == "window") return kCaptureWindow;
  if (word == "region") return kCaptureRegion;
  if (word == "object") return kCaptureObject;
  return std::nullopt;
}

int RunCaptureCommand(int argc, char** argv) {
  const CaptureRequest request = ParseRequest(argc, argv);
  const std::string& kind = request.target[0];
  if (kind != "desktop" && kind != "window" && kind != "pointer")
    throw UsageError("unknown target '" + kind + "': desktop, window <id> or pointer");
  if (kind == "desktop" && request.target.size() != 1) throw UsageError("desktop takes no further argument");
  std::optional<WindowId> window;
  if (kind == "window") {
    if (request.target.size() != 2) throw UsageError("window needs one window id");
    window = ParseWindowId(request.target[1]);
    if (!window || *window == kNoWindow)
      throw UsageError("'" + request.target[1] + "' is not a window id (0x hexadecimal or decimal)");
  }
  std::uint8_t captureMode = kCaptureApplication;
  if (kind == "pointer") {
    if (request.target.size() > 2) throw UsageError("pointer takes at most one of window, region or object");
    const std::optional<std::uint8_t> mode = PointerCaptureMode(request.target.size() == 2 ? request.target[1] : "");
    if (!mode) throw UsageError("unknown pointer target '" + request.target[1] + "': window, region or object");
    captureMode = *mode;
  }
  const std::uint8_t format = ChooseSaveFormat(request.formatOption, request.output);

  const std::unique_ptr<Platform> platform = CreatePlatform();
  IWindows& windows = platform->Windows();
  if (request.delaySeconds > 0) platform->System().Sleep(request.delaySeconds * 1000);

  // The same capture as the window's buttons: Desktop and Application take the
  // whole window by its own rectangle in mode 0; the pointer captures resolve
  // what lies under the pointer now and record its position by their mode.
  TMainWindowState state;
  state.FCaptureMode = captureMode;
  TBitmap picture;
  WindowAreaCapture capture(state, windows, platform->Capture(), picture);
  if (kind == "pointer") {
    const std::optional<TPointerTarget> target =
        ResolvePointerTarget(windows, platform->Accessibility(), captureMode);
    if (!target) throw Exception("No window lies under the pointer");
    if (captureMode == kCaptureObject && target->ObjectLocated) {
      capture.CaptureWindowArea(target->Window, target->Rect);
    } else {
      capture.CaptureWindow(target->Window);
    }
    if (!state.FHaveCapture) throw Exception("The window under the pointer has closed");
  } else {
    capture.CaptureWindow(window ? *window : windows.GetDesktopWindow());
    if (!state.FHaveCapture) throw Exception("Window " + request.target.back() + " does not exist or has closed");
  }
  SaveToOutput(picture, request.output, format);
  return 0;
}

}  // namespace snaplark
