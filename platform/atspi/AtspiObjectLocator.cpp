#include "platform/atspi/AtspiObjectLocator.h"

#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "platform/atspi/AtspiProtocol.h"
#include "platform/atspi/HelperLocation.h"
#include "platform/HelperProcess.h"

namespace snaplark {

using atspi::AnswerKind;

AtspiObjectLocator::AtspiObjectLocator(std::chrono::milliseconds deadline, Now now)
    : deadline_(deadline), now_(std::move(now)) {}

AtspiObjectLocator::~AtspiObjectLocator() = default;

int AtspiObjectLocator::HelperPid() const { return helper_ ? helper_->Pid() : 0; }

std::optional<TRect> AtspiObjectLocator::ObjectRectAt(TPoint point,
                                                      std::optional<std::uint32_t> pid) {
  const auto now = Clock::now();
  const auto deadline = now + deadline_;
  bool justStarted = false;
  if (!helper_) {
    if (now_() < restartAfter_) return std::nullopt;
    if (!StartHelper()) {
      Fail();
      return std::nullopt;
    }
    justStarted = true;
  }

  // Only the query that started the helper waits for it to connect; later
  // ones look at what has arrived and move on, so a helper that cannot reach
  // the bus costs one deadline, not one per query.
  if (!CollectOwedLines(justStarted ? deadline : now)) return std::nullopt;
  if (owedLines_ > 0) {
    if (now_() - startedAt_ > kWarmUpAllowance) Fail();
    return std::nullopt;
  }

  if (pid == 0u) pid.reset();  // no process has id 0: treat it as unknown
  if (!helper_->Send(atspi::FormatRequest({point, pid}))) {
    Fail();
    return std::nullopt;
  }
  std::string line;
  switch (helper_->ReadLine(line, deadline)) {
    case HelperProcess::ReadResult::Line:
      break;
    case HelperProcess::ReadResult::Timeout:
      if (warm_ || now_() - startedAt_ > kWarmUpAllowance) {
        Fail();
      } else {
        owedLines_ = 1;  // still warming up: the next query collects the late answer
      }
      return std::nullopt;
    case HelperProcess::ReadResult::Closed:
      Fail();
      return std::nullopt;
  }
  const atspi::Answer answer = atspi::ParseAnswer(line);
  if (answer.kind == AnswerKind::Rect || answer.kind == AnswerKind::None) {
    warm_ = true;
    if (answer.kind == AnswerKind::Rect) return answer.rect;
    return std::nullopt;
  }
  Fail();
  return std::nullopt;
}

bool AtspiObjectLocator::StartHelper() {
  const auto path = atspi::FindQueryHelper();
  if (!path) return false;
  const char* debug = std::getenv("SNAPLARK_ATSPI_DEBUG");
  helper_ = HelperProcess::Start(
      *path,
      {"--parent", std::to_string(getpid()), "--timeout-ms", std::to_string(deadline_.count())},
      debug != nullptr && debug[0] != '\0');
  if (!helper_) return false;
  startedAt_ = now_();
  owedLines_ = 1;
  awaitingReady_ = true;
  warm_ = false;
  return true;
}

// Reads the lines the helper owes (waiting for them until `until`) and makes
// sure nothing else is waiting: a line nobody asked for, a line out of place,
// or the helper's end means it is out of step, and it is failed.
bool AtspiObjectLocator::CollectOwedLines(Clock::time_point until) {
  while (true) {
    std::string line;
    const auto result = helper_->ReadLine(line, owedLines_ > 0 ? until : Clock::now());
    if (result == HelperProcess::ReadResult::Timeout) return true;
    if (result == HelperProcess::ReadResult::Closed || owedLines_ == 0) {
      Fail();
      return false;
    }
    const AnswerKind kind = atspi::ParseAnswer(line).kind;
    const bool fits = awaitingReady_ ? kind == AnswerKind::Ready
                                     : kind == AnswerKind::Rect || kind == AnswerKind::None;
    if (!fits) {
      Fail();
      return false;
    }
    if (!awaitingReady_) warm_ = true;
    awaitingReady_ = false;
    --owedLines_;
  }
}

void AtspiObjectLocator::Fail() {
  helper_.reset();  // kills and reaps it
  restartAfter_ = now_() + kRestartPause;
  owedLines_ = 0;
  awaitingReady_ = false;
  warm_ = false;
}

}  // namespace snaplark
