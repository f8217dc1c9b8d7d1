// The locator's dealings with its helper process, against small shell
// scripts that play a helper which answers, lies, hangs or dies.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/atspi/AtspiObjectLocator.h"
#include "platform/atspi/HelperLocation.h"
#include "platform/HelperProcess.h"
#include "tests/atspi/ProcessChecks.h"

namespace snaplark::atspi {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Reaped;
using testing::ScopedEnv;
using testing::ZombieChildren;
using Clock = std::chrono::steady_clock;

// Well below the 0.6 s that one script sleeps before its first answer, so that answer is certain
// to miss the deadline.
constexpr auto kDeadline = 200ms;
// Generous: these bounds only show that a call does not hang.
constexpr auto kSlack = 2s;

// A helper played by /bin/sh. Each start appends the process id to a log, so
// the test sees how many were started and can check that each was reaped.
class FakeHelper {
 public:
  // Has to be built inside a running test, since current_test_info() is null outside one, and
  // before the locator that is to start the script. The process id and test name in the folder
  // keep parallel runs apart.
  explicit FakeHelper(const std::string& body)
      : folder_(fs::temp_directory_path() /
                ("snaplark-fake-helper-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        env_(kQueryHelperVariable, (folder_ / "helper").string()) {
    // A log left by an interrupted run would add to the count of starts.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream script(folder_ / "helper");
    // The log line precedes the body, so even a script that exits at once is counted. `$$` is the
    // shell's own pid, and a body that ends in `exec sleep` keeps it, so the logged pid remains
    // that of the process to be reaped.
    script << "#!/bin/sh\necho $$ >> '" << (folder_ / "starts").string() << "'\n" << body << '\n';
    // Closing writes the text out, and Linux refuses to execute a file that is still open for
    // writing.
    script.close();
    fs::permissions(folder_ / "helper", fs::perms::owner_all);
  }
  ~FakeHelper() { fs::remove_all(folder_); }

  std::vector<pid_t> Starts() const {
    std::vector<pid_t> pids;
    std::ifstream log(folder_ / "starts");
    // Reading ends at the first failed extraction, so a missing log, with no helper started, gives
    // an empty list.
    for (pid_t pid = 0; log >> pid;) pids.push_back(pid);
    return pids;
  }
  fs::path Folder() const { return folder_; }

 private:
  // Must stay declared before env_, whose initial value is built from this path.
  fs::path folder_;
  ScopedEnv env_;
};

// The locator's own clock: the steady clock moved on by the test, so the
// restart pause and the warm-up pass without sleeping.
class SteppedClock {
 public:
  AtspiObjectLocator::Now Now() {
    // The function keeps a pointer to this object, so the clock has to outlive the locator; the
    // tests declare it first. Real time still runs on beneath the offset.
    return [this] { return Clock::now() + offset_; };
  }
  void Advance(Clock::duration by) { offset_ += by; }

 private:
  Clock::duration offset_{};
};

struct Timed {
  std::optional<TRect> rect;
  Clock::duration took;
};

Timed Query(AtspiObjectLocator& locator, TPoint point, std::optional<std::uint32_t> pid) {
  // Measures real time even when the locator runs on a SteppedClock, so it shows how long the
  // caller was truly held up.
  const auto start = Clock::now();
  const auto rect = locator.ObjectRectAt(point, pid);
  return {rect, Clock::now() - start};
}

TEST(AtspiObjectLocator, AnswersBecomeScreenRectangles) {
  // The whole protocol in one line: "ready" once after the start, then one line of answer for each
  // line of request.
  FakeHelper helper("echo ready; while read line; do echo '10 20 30 40'; done");
  AtspiObjectLocator locator(kDeadline);
  // The answer holds left, top, width and height, while TRect holds edges: 10 + 30 = 40 on the
  // right, 20 + 40 = 60 at the bottom.
  EXPECT_EQ(locator.ObjectRectAt({15, 25}, 100u), (TRect{10, 20, 40, 60}));
  EXPECT_EQ(locator.ObjectRectAt({16, 26}, std::nullopt), (TRect{10, 20, 40, 60}));
  EXPECT_EQ(helper.Starts().size(), 1u) << "one helper serves every query";
}

TEST(AtspiObjectLocator, RequestCarriesPointAndProcessId) {
  // Echoes the request back as a rectangle: left = x, top = y, height = pid.
  FakeHelper helper(
      "echo ready; while read x y pid; do [ \"$pid\" = - ] && pid=7; echo \"$x $y 1 $pid\"; done");
  AtspiObjectLocator locator(kDeadline);
  EXPECT_EQ(locator.ObjectRectAt({-5, 6}, 99u), RectFromSize(-5, 6, 1, 99));
  // With no pid the request carries "-", which the script turns into 7; a height of 7 thus shows
  // that the dash was sent.
  EXPECT_EQ(locator.ObjectRectAt({8, 9}, std::nullopt), RectFromSize(8, 9, 1, 7));
  EXPECT_EQ(locator.ObjectRectAt({8, 9}, 0u), RectFromSize(8, 9, 1, 7)) << "pid 0 is no pid";
}

TEST(AtspiObjectLocator, NoneMeansNoObjectAndKeepsTheHelper) {
  FakeHelper helper("echo ready; while read line; do echo none; done");
  AtspiObjectLocator locator(kDeadline);
  EXPECT_EQ(locator.ObjectRectAt({1, 1}, std::nullopt), std::nullopt);
  // "none" is a proper answer, so the same process must still be there after the second query.
  const int pid = locator.HelperPid();
  EXPECT_NE(pid, 0);
  EXPECT_EQ(locator.ObjectRectAt({2, 2}, std::nullopt), std::nullopt);
  EXPECT_EQ(locator.HelperPid(), pid);
  EXPECT_EQ(helper.Starts().size(), 1u);
}

// Every way a helper can fail one query: the query yields nothing within its
// deadline, the helper is killed and reaped, and no new one is started
// before the restart pause.
TEST(AtspiObjectLocator, FailingHelpersAreEndedAndNotRestartedAtOnce) {
  struct Case {
    const char* what;
    const char* body;
  };
  // In the last case 5000 sevens arrive with no newline, and the sleep then keeps the pipe open,
  // so neither a line end nor an end of file comes to finish the read.
  const Case cases[] = {
      {"garbled answer", "echo ready; while read line; do echo banana; done"},
      {"rectangle without area", "echo ready; while read line; do echo '1 2 0 4'; done"},
      {"dies during the query", "echo ready; read line; exit 1"},
      {"ends before it is ready (no bus)", "exit 3"},
      {"garbled instead of ready", "echo hello; while read line; do echo '1 2 3 4'; done"},
      {"over-long line", "echo ready; read line; head -c 5000 /dev/zero | tr '\\0' 7; exec sleep 30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilt for each case, which empties the log, so that one start is the right count every
    // time.
    FakeHelper helper(c.body);
    AtspiObjectLocator locator(kDeadline);
    const Timed first = Query(locator, {1, 1}, 42u);
    EXPECT_EQ(first.rect, std::nullopt);
    EXPECT_LT(first.took, kDeadline + kSlack);
    EXPECT_EQ(locator.HelperPid(), 0);
    // Falls within the restart pause, so it must give nothing without starting a second process.
    EXPECT_EQ(locator.ObjectRectAt({1, 1}, 42u), std::nullopt);
    const auto starts = helper.Starts();
    ASSERT_EQ(starts.size(), 1u) << "restarted without a pause";
    EXPECT_TRUE(Reaped(starts[0]));
  }
  EXPECT_TRUE(ZombieChildren().empty());
}

TEST(AtspiObjectLocator, RestartsAfterThePauseAndRecovers) {
  FakeHelper helper("");
  const fs::path healthy = helper.Folder() / "healthy";
  {
    // The path of the marker file is known only once the folder exists, so the real body is
    // appended to an empty script. It exits with 3 until the marker appears.
    std::ofstream script(helper.Folder() / "helper", std::ios::app);
    script << "[ -e '" << healthy.string()
           << "' ] || exit 3\necho ready; while read line; do echo '1 2 3 4'; done\n";
  }
  SteppedClock clock;
  AtspiObjectLocator locator(kDeadline, clock.Now());
  EXPECT_EQ(locator.ObjectRectAt({1, 1}, std::nullopt), std::nullopt);
  // Creates the marker; the temporary stream is closed by the end of the statement. From here a
  // new helper would work, so an empty answer next can only be due to the pause.
  std::ofstream(healthy).put('\n');
  EXPECT_EQ(locator.ObjectRectAt({1, 1}, std::nullopt), std::nullopt) << "still resting";
  EXPECT_EQ(helper.Starts().size(), 1u);
  clock.Advance(AtspiObjectLocator::kRestartPause + 100ms);
  EXPECT_EQ(locator.ObjectRectAt({1, 1}, std::nullopt), RectFromSize(1, 2, 3, 4));
  EXPECT_EQ(helper.Starts().size(), 2u);
}

TEST(AtspiObjectLocator, WarmHelperThatStopsAnsweringIsKilledAtTheDeadline) {
  // The first answer makes the helper warm. It then swallows the second request and sleeps, and
  // being warm it gets no further allowance beyond the deadline.
  FakeHelper helper("echo ready; read line; echo '1 2 3 4'; read line; exec sleep 30");
  AtspiObjectLocator locator(kDeadline);
  ASSERT_EQ(locator.ObjectRectAt({1, 1}, std::nullopt), RectFromSize(1, 2, 3, 4));
  const Timed second = Query(locator, {1, 1}, std::nullopt);
  EXPECT_EQ(second.rect, std::nullopt);
  EXPECT_LT(second.took, kDeadline + kSlack);
  EXPECT_EQ(locator.HelperPid(), 0);
  EXPECT_TRUE(Reaped(helper.Starts().at(0)));
  EXPECT_TRUE(ZombieChildren().empty());
}

TEST(AtspiObjectLocator, LateFirstAnswerIsCollectedByTheNextQuery) {
  FakeHelper helper(
      "echo ready; read line; sleep 0.6; echo '1 2 3 4'; while read line; do echo '5 6 7 8'; done");
  AtspiObjectLocator locator(kDeadline);
  const Timed first = Query(locator, {1, 1}, std::nullopt);
  EXPECT_EQ(first.rect, std::nullopt);
  EXPECT_LT(first.took, kDeadline + kSlack);
  EXPECT_NE(locator.HelperPid(), 0) << "a helper still warming up is kept";
  // The first query gave up at about 0.2 s and the late line comes at about 0.6 s. After this
  // sleep, at about 1.1 s, it is waiting in the pipe.
  std::this_thread::sleep_for(900ms);
  // The waiting "1 2 3 4" belongs to the earlier request and must be dropped; taking it would
  // leave every later answer one request behind.
  EXPECT_EQ(locator.ObjectRectAt({1, 1}, std::nullopt), RectFromSize(5, 6, 7, 8));
  EXPECT_EQ(helper.Starts().size(), 1u);
}

TEST(AtspiObjectLocator, HelperThatNeverAnswersIsEndedAfterTheWarmUp) {
  FakeHelper helper("echo ready; read line; exec sleep 30");
  SteppedClock clock;
  AtspiObjectLocator locator(kDeadline, clock.Now());
  const Timed first = Query(locator, {1, 1}, std::nullopt);
  EXPECT_EQ(first.rect, std::nullopt);
  EXPECT_LT(first.took, kDeadline + kSlack);
  // Later queries during the warm-up do not wait.
  const Timed waiting = Query(locator, {1, 1}, std::nullopt);
  EXPECT_EQ(waiting.rect, std::nullopt);
  EXPECT_LT(waiting.took, kDeadline + kSlack);
  // Steps just past the allowance without sleeping. The query that follows is the one to find the
  // helper overdue and end it.
  clock.Advance(AtspiObjectLocator::kWarmUpAllowance + 1ms);
  EXPECT_EQ(locator.ObjectRectAt({1, 1}, std::nullopt), std::nullopt);
  EXPECT_EQ(locator.HelperPid(), 0);
  EXPECT_TRUE(Reaped(helper.Starts().at(0)));
}

TEST(AtspiObjectLocator, HelperThatNeverGetsReadyIsEndedAfterTheWarmUp) {
  FakeHelper helper("exec sleep 30");  // like a helper stuck connecting to the bus
  SteppedClock clock;
  AtspiObjectLocator locator(kDeadline, clock.Now());
  const Timed first = Query(locator, {1, 1}, std::nullopt);
  EXPECT_EQ(first.rect, std::nullopt);
  EXPECT_LT(first.took, kDeadline + kSlack);
  // The same allowance covers a helper that has not even said "ready", so a stuck start is not
  // waited on forever.
  clock.Advance(AtspiObjectLocator::kWarmUpAllowance + 1ms);
  EXPECT_EQ(locator.ObjectRectAt({1, 1}, std::nullopt), std::nullopt);
  EXPECT_EQ(locator.HelperPid(), 0);
  EXPECT_TRUE(Reaped(helper.Starts().at(0)));
}

TEST(AtspiObjectLocator, StrayLinesPutTheHelperOutOfStep) {
  FakeHelper helper("echo ready; while read line; do echo '1 2 3 4'; echo '9 9 9 9'; done");
  AtspiObjectLocator locator(kDeadline);
  EXPECT_EQ(locator.ObjectRectAt({1, 1}, std::nullopt), RectFromSize(1, 2, 3, 4));
  // Lets the second line arrive before the next query. No request is open at that point, unlike
  // with a late first answer, so the line matches nothing and the helper can no longer be relied
  // on to be in step.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(locator.ObjectRectAt({1, 1}, std::nullopt), std::nullopt);
  EXPECT_EQ(locator.HelperPid(), 0);
}

TEST(AtspiObjectLocator, HelperThatCannotBeFoundGivesNoObject) {
  for (const char* path : {"/nonexistent/snaplark-atspi-query", "relative/helper"}) {
    ScopedEnv env(kQueryHelperVariable, std::string(path));
    AtspiObjectLocator locator(kDeadline);
    EXPECT_EQ(locator.ObjectRectAt({1, 1}, std::nullopt), std::nullopt) << path;
    EXPECT_EQ(locator.HelperPid(), 0);
  }
}

TEST(AtspiObjectLocator, DestroyingTheLocatorEndsItsHelper) {
  FakeHelper helper("echo ready; while read line; do echo '1 2 3 4'; done");
  {
    AtspiObjectLocator locator(kDeadline);
    // The helper is healthy and idle when the block ends, so its end and its reaping are the
    // destructor's work.
    ASSERT_TRUE(locator.ObjectRectAt({1, 1}, std::nullopt));
  }
  EXPECT_TRUE(Reaped(helper.Starts().at(0)));
  EXPECT_TRUE(ZombieChildren().empty());
}

// Writing to a helper that is gone must fail, not raise SIGPIPE here.
TEST(HelperProcess, SendingToAHelperThatClosedItsEndFails) {
  // The shell closes its input first and its output second, then stays alive as sleep. Once the
  // read below reports Closed, the input is therefore closed too, and Send cannot be too early.
  auto helper = HelperProcess::Start("/bin/sh", {"-c", "exec 0<&- 1>&-; exec sleep 30"}, false);
  ASSERT_TRUE(helper);
  std::string line;
  EXPECT_EQ(helper->ReadLine(line, Clock::now() + 5s), HelperProcess::ReadResult::Closed);
  EXPECT_FALSE(helper->Send("1 2 -\n"));
  // Taken before the reset, which destroys the object that knows it.
  const pid_t pid = helper->Pid();
  helper.reset();
  EXPECT_TRUE(Reaped(pid));
}

TEST(HelperProcess, HelperInheritsNoOtherDescriptors) {
  const int null = open("/dev/null", O_RDONLY);
  // F_DUPFD gives the lowest free descriptor from 50 up and leaves close-on-exec off, so the child
  // would have it unless Start prevents that.
  const int stray = fcntl(null, F_DUPFD, 50);  // inheritable on purpose
  close(null);
  ASSERT_GE(stray, 50);
  const std::string fd = "/proc/$$/fd/" + std::to_string(stray);
  auto helper = HelperProcess::Start(
      "/bin/sh", {"-c", "if [ -e " + fd + " ]; then echo inherited; else echo clean; fi"}, false);
  // Closed only after Start, since the descriptor must be open while the child is being made.
  close(stray);
  ASSERT_TRUE(helper);
  std::string line;
  ASSERT_EQ(helper->ReadLine(line, Clock::now() + 5s), HelperProcess::ReadResult::Line);
  EXPECT_EQ(line, "clean");
}

TEST(HelperProcess, ReadingStopsAtTheDeadline) {
  auto helper = HelperProcess::Start("/bin/sh", {"-c", "exec sleep 30"}, false);
  ASSERT_TRUE(helper);
  std::string line;
  const auto start = Clock::now();
  // The sleeping child keeps its output open, so the result is Timeout and not Closed.
  EXPECT_EQ(helper->ReadLine(line, start + 100ms), HelperProcess::ReadResult::Timeout);
  EXPECT_LT(Clock::now() - start, kSlack);
}

TEST(HelperProcess, ProgramThatCannotStartGivesNothing) {
  // A program that cannot be executed is reported by Start itself as null, not later as a child
  // whose output has closed.
  EXPECT_EQ(HelperProcess::Start("/nonexistent/program", {}, false), nullptr);
}

}  // namespace
}  // namespace snaplark::atspi
