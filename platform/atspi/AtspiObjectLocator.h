#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "imaging/TRect.h"

namespace snaplark {

class HelperProcess;

// The accessible object (a button, a field …) at a screen point, located over
// AT-SPI. libatspi can wait forever or abort its process when the
// accessibility bus is missing or stuck, so the lookups run in a helper
// process, snaplark-atspi-query (found as FindQueryHelper in HelperLocation.h
// describes), and every query here waits for its answer at most `deadline`.
//
// No answer in time, a malformed answer, a helper that died or cannot start,
// or no bus: the query yields nullopt, the helper is killed and reaped, and a
// new one is started by the first query at least one second later (queries
// before then yield nullopt at once), so a missing bus does not cost a process
// start per query. A freshly started helper is given a warm-up of
// kWarmUpAllowance to connect and answer its first query: only the query that
// started it waits for it, later ones take a late answer if one has come and
// otherwise yield nullopt at once; a helper still silent after the warm-up is
// ended like any other.
//
// Use one locator from one long-lived thread: the helper is told to end when
// the thread that started it ends.
class AtspiObjectLocator {
 public:
  using Clock = std::chrono::steady_clock;
  // The time the restart pause and the warm-up are measured on (the steady
  // clock; tests move it on instead of sleeping). Waits for the helper's
  // answers always take real time.
  using Now = std::function<Clock::time_point()>;

  explicit AtspiObjectLocator(std::chrono::milliseconds deadline = std::chrono::milliseconds(300),
                              Now now = &Clock::now);
  ~AtspiObjectLocator();
  AtspiObjectLocator(const AtspiObjectLocator&) = delete;
  AtspiObjectLocator& operator=(const AtspiObjectLocator&) = delete;

  // The screen rectangle of the deepest accessible object at `point`, or
  // nullopt when no object can be had in time. It is looked for in the
  // application whose process id is `pid` (the owner of the window under the
  // point); without a pid, or when no application has it (a sandboxed program
  // registers under another pid), in every application with a shown window
  // containing the point. A pid of 0 counts as none.
  std::optional<TRect> ObjectRectAt(TPoint point, std::optional<std::uint32_t> pid);

  // The running helper's process id, or 0 when none runs.
  int HelperPid() const;

  // How long a failed helper rests before the next start, and how long a new
  // helper may take to connect and answer its first query.
  static constexpr std::chrono::milliseconds kRestartPause{1000};
  static constexpr std::chrono::milliseconds kWarmUpAllowance{3000};

 private:
  bool StartHelper();
  bool CollectOwedLines(Clock::time_point until);
  void Fail();

  std::chrono::milliseconds deadline_;
  Now now_;
  std::unique_ptr<HelperProcess> helper_;
  Clock::time_point startedAt_{};
  Clock::time_point restartAfter_{};
  int owedLines_ = 0;           // the ready line and late answers not yet read
  bool awaitingReady_ = false;  // the first owed line is the ready line
  bool warm_ = false;           // it has answered a query
};

}  // namespace snaplark
