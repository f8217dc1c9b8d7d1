#include "platform/x11/X11Clipboard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "imaging/Exceptions.h"
#include "platform/HelperProcess.h"
#include "platform/ProgramFiles.h"
#include "platform/x11/ClipboardFraming.h"

namespace snaplark::x11 {

namespace {

// From start to "ready": reading a few megabytes and one round trip to the
// X server take milliseconds; a stuck server must not hold the caller long.
constexpr auto kHelperDeadline = std::chrono::seconds(5);

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

[[noreturn]] void Refuse(const std::string& reason) { throw Exception("Cannot take the clipboard: " + reason); }

}  // namespace

std::optional<std::string> FindClipboardHelper() {
  const char* variable = std::getenv(kClipboardHelperVariable);
  const std::string path = variable != nullptr && variable[0] != '\0' ? std::string(variable)
                                                                       : PrivateProgramFile(kClipboardHelperName);
  if (path.empty() || path.front() != '/' || !IsExecutableFile(path)) return std::nullopt;
  return path;
}

void X11Clipboard::SetClipboard(const std::vector<ClipboardItem>& items) {
  const std::optional<std::string> path = FindClipboardHelper();
  if (!path) Refuse(std::string("its helper program ") + kClipboardHelperName + " is missing");
  // The helper keeps the clipboard after this process ends: in a session of
  // its own, released below once it holds the selection.
  int error = 0;
  const std::unique_ptr<HelperProcess> started =
      HelperProcess::Start(*path, {}, HelperProcess::Options{false, true}, &error);
  if (!started) Refuse("Cannot start " + *path + " (" + std::strerror(error) + ")");
  HelperProcess& helper = *started;
  const auto deadline = HelperProcess::Clock::now() + kHelperDeadline;
  bool sent = true;
  for (const ClipboardItem& item : items) {
    const std::string header = ClipboardItemHeader(item);
    sent = sent && helper.SendAll(header.data(), header.size(), deadline) &&
           helper.SendAll(item.bytes.data(), item.bytes.size(), deadline);
  }
  sent = sent && helper.SendAll(kClipboardEndLine.data(), kClipboardEndLine.size(), deadline);
  helper.FinishSending();
  // A helper that stopped reading says why on its standard output.
  std::string line;
  switch (helper.ReadLine(line, deadline)) {
    case HelperProcess::ReadResult::Line:
      if (line == "ready" && sent) {
        helper.Release();
        return;
      }
      if (line.starts_with("error ")) Refuse(line.substr(6));
      Refuse("its helper gave an unexpected answer");
    case HelperProcess::ReadResult::Timeout:
      Refuse("its helper did not answer within " + std::to_string(kHelperDeadline.count()) + " seconds");
    case HelperProcess::ReadResult::Closed:
      break;
  }
  Refuse("its helper ended without taking it");
}

}  // namespace snaplark::x11
