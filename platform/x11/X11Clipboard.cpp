#include "platform/x11/X11Clipboard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "imaging/Exceptions.h"
#include "platform/ProgramFiles.h"
#include "platform/x11/ClipboardFraming.h"
#include "platform/x11/DetachedHelper.h"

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
  std::unique_ptr<DetachedHelper> started;
  try {
    started = std::make_unique<DetachedHelper>(*path);
  } catch (const Exception& e) {
    Refuse(e.what());
  }
  DetachedHelper& helper = *started;
  const auto deadline = DetachedHelper::Clock::now() + kHelperDeadline;
  bool sent = true;
  for (const ClipboardItem& item : items) {
    const std::string header = ClipboardItemHeader(item);
    sent = sent && helper.Send(header.data(), header.size(), deadline) &&
           helper.Send(item.bytes.data(), item.bytes.size(), deadline);
  }
  sent = sent && helper.Send(kClipboardEndLine.data(), kClipboardEndLine.size(), deadline);
  helper.FinishSending();
  // A helper that stopped reading says why on its standard output.
  std::string line;
  switch (helper.ReadLine(line, deadline)) {
    case DetachedHelper::ReadResult::Line:
      if (line == "ready" && sent) {
        helper.Release();
        return;
      }
      if (line.starts_with("error ")) Refuse(line.substr(6));
      Refuse("its helper gave an unexpected answer");
    case DetachedHelper::ReadResult::Timeout:
      Refuse("its helper did not answer within " + std::to_string(kHelperDeadline.count()) + " seconds");
    case DetachedHelper::ReadResult::Closed:
      break;
  }
  Refuse("its helper ended without taking it");
}

}  // namespace snaplark::x11
