#include "cli/CaptureCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "capture/WindowAreaCapture.h"
#include "capture/targeting/PointerTarget.h"
#include "cli/ClipboardPicture.h"
#include "cli/DefaultOutputName.h"
#include "cli/DesktopBitmapFile.h"
#include "cli/MonitorChoice.h"
#include "cli/OptionParser.h"
#include "cli/OutputFormat.h"
#include "cli/Subcommand.h"
#include "imaging/Exceptions.h"
#include "imaging/TBitmap.h"
#include "platform/Platform.h"

namespace snaplark {

namespace {

constexpr int kMaximumDelaySeconds = 24 * 60 * 60;

constexpr OptionSpec kCaptureOptions[] = {
    {'d', "delay", "a number of seconds"},
    {'f', "format", "a format (bmp, jpg, gif or png)"},
    {'o', "output", "a file name (or - for standard output)"},
    {'m', "monitor", "a monitor (a number from 'snaplark monitors', primary or all)"},
    {'c', "clipboard", nullptr},
};

struct CaptureRequest {
  std::vector<std::string> target;  // "desktop", "window" and its id, or "pointer" and its kind
  std::string output;               // empty: a name made from the time
  std::string formatOption;
  std::string monitor;              // empty: the desktop window's own area
  int delaySeconds = 0;
  bool clipboard = false;           // put the picture on the clipboard too (alone without -o)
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
  const ParsedOptions options = ParseOptions(argc, argv, kCaptureOptions);
  CaptureRequest request;
  request.target = options.positional;
  request.output = options.Value("output");
  request.formatOption = options.Value("format");
  request.monitor = options.Value("monitor");
  request.clipboard = options.Has("clipboard");
  if (options.Has("delay")) request.delaySeconds = ParseDelay(options.Value("delay"));
  if (request.target.empty()) throw UsageError("say what to capture: desktop, window <id> or pointer");
  return request;
}

// Anything of that name, a dangling link included, or a name that cannot be
// checked, is taken.
bool NameTaken(const std::string& name) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(name, error);
  return error ? status.type() != std::filesystem::file_type::not_found : std::filesystem::exists(status);
}

// Snaplark_<date>_<time>.<ext> in the current folder, for the time now.
std::string OutputNameForNow(std::uint8_t format) {
  const std::time_t now = std::time(nullptr);
  const std::tm local = *std::localtime(&now);  // one thread: the static result is safe here
  return DefaultOutputName(local, FindSaveFormat(format)->extension, NameTaken);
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
  if (kind != "desktop" && !request.monitor.empty()) throw UsageError("--monitor goes with desktop only");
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
  std::optional<MonitorChoice> monitor;
  if (!request.monitor.empty()) {
    monitor = ParseMonitorChoice(request.monitor);
    if (!monitor) throw UsageError("unknown monitor '" + request.monitor + "': a number, primary or all");
  }
  const bool namedOutput = !request.output.empty();
  // Without a named output the format is chosen as for standard output: -f, else PNG.
  const std::uint8_t format = ChooseSaveFormat(request.formatOption, namedOutput ? request.output : "-");

  const std::unique_ptr<Platform> platform = CreatePlatform();
  IWindows& windows = platform->Windows();
  if (request.delaySeconds > 0) platform->System().Sleep(request.delaySeconds * 1000);

  // A desktop capture for a BMP file goes to the file band by band as the
  // screen hands them out, the picture never whole.
  if (kind == "desktop" && !monitor && format == kSaveFormatBmp && namedOutput && request.output != "-" &&
      !request.clipboard && CaptureDesktopToBitmapFile(windows, platform->Capture(), request.output))
    return std::fflush(stdout) == 0 ? 0 : 1;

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
  } else if (monitor) {
    CaptureMonitor(windows, platform->Capture(), *monitor, picture);
  } else {
    capture.CaptureWindow(window ? *window : windows.GetDesktopWindow());
    if (!state.FHaveCapture) throw Exception("Window " + request.target.back() + " does not exist or has closed");
  }
  // The clipboard's copies are made before the file is written, as a GIF
  // save reduces the picture's colours in place; the file is written before
  // the clipboard is taken, so a clipboard failure loses no file.
  std::vector<ClipboardItem> clipboardItems;
  if (request.clipboard) clipboardItems = ClipboardItemsOf(picture);
  if (namedOutput) {
    SaveToOutput(picture, request.output, format);
  } else if (!request.clipboard) {
    const std::string name = OutputNameForNow(format);
    SaveToOutput(picture, name, format);
    std::printf("%s\n", name.c_str());
  }
  if (request.clipboard) platform->Clipboard().SetClipboard(clipboardItems);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace snaplark
