/*
 * Runs a child program with one socket as its standard input and output and exchanges lines or raw
 * bytes with it. Start makes the socket pair, lets SpawnSettings describe the child and keeps one
 * end; the send calls write to that end, while ReadLine gathers what arrives in buffer_ until a
 * line feed completes a line. The destructor closes the socket and kills the child, unless it was
 * released. Process ids that could not be collected at once wait in pendingChildren, shared under
 * pendingMutex, until a later Start finds them ended.
 */
#include "platform/HelperProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <mutex>
#include <thread>

extern char** environ;

namespace snaplark {

namespace {

// Children that were killed but had not ended within the short wait of
// KillAndReap, and released children; collected once they have ended, at the
// next start, so none stays a zombie.
std::mutex pendingMutex;
std::vector<pid_t> pendingChildren;

// True once `pid` has ended and been collected (or is no child of ours).
bool TryReap(pid_t pid) {
  while (true) {
    const pid_t result = waitpid(pid, nullptr, WNOHANG);
    if (result == pid) return true;
    if (result == 0) return false;
    if (errno == EINTR) continue;
    return true;  // ECHILD: already collected, e.g. SIGCHLD is ignored
  }
}

void ReapPendingChildren() {
  std::lock_guard lock(pendingMutex);
  std::erase_if(pendingChildren, TryReap);
}

// Sends SIGKILL, then checks up to 50 times with 200 microseconds between, about 10 ms, before
// handing the id to pendingChildren.
void KillAndReap(pid_t pid) {
  kill(pid, SIGKILL);
  // A killed process ends at once; give it a few milliseconds, never more.
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (TryReap(pid)) return;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  std::lock_guard lock(pendingMutex);
  pendingChildren.push_back(pid);
}

// A descriptor above the standard three, so the child's dup2 onto 0 and 1
// always makes a fresh, inheritable copy.
int AboveStandardDescriptors(int fd) {
  if (fd > 2) return fd;
  // Picks the lowest free number from 3 up, or -1 on failure; the old descriptor is closed in both
  // cases.
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

// The wait left until the deadline, for poll.
int MillisecondsUntil(HelperProcess::Clock::time_point deadline) {
  // Rounded up, so 0.4 ms left waits 1 ms instead of turning into 0 and a timeout too early.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - HelperProcess::Clock::now());
  // A passed deadline gives 0, a check without waiting; a negative number would make poll wait
  // forever.
  return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, std::numeric_limits<int>::max()));
}

// Holds the posix_spawn settings for one start. Prepare must return 0 before they are used, and
// the object must outlive the posix_spawn call, since Actions and Attributes point into it.
class SpawnSettings {
 public:
  SpawnSettings() {
    ok_ = posix_spawn_file_actions_init(&actions_) == 0;
    ok_ = posix_spawnattr_init(&attributes_) == 0 && ok_;
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  // 0, or the error number of the step that failed.
  int Prepare(int childSocket, const HelperProcess::Options& options) {
    if (!ok_) return ENOMEM;
    // File actions run in the child in the order added, so the socket is copied to 0 and 1 before
    // everything from 3 up is closed.
    for (const int result : {posix_spawn_file_actions_adddup2(&actions_, childSocket, 0),
                             posix_spawn_file_actions_adddup2(&actions_, childSocket, 1)}) {
      if (result != 0) return result;
    }
    if (!options.keepStderr) {
      if (const int result = posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0)) return result;
    }
    // Nothing else of ours (the display connection, open files) goes along.
    if (const int result = posix_spawn_file_actions_addclosefrom_np(&actions_, 3)) return result;
    if (options.ownSession) {
      if (const int result = posix_spawn_file_actions_addchdir_np(&actions_, "/")) return result;
    }
    // The child starts with no blocked signals and default actions for those
    // this process may ignore or catch (SIGPIPE above all).
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) {
      sigaddset(&defaults, signal);
    }
    const short flags = static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                           (options.ownSession ? POSIX_SPAWN_SETSID : 0));
    for (const int result : {posix_spawnattr_setsigmask(&attributes_, &none),
                             posix_spawnattr_setsigdefault(&attributes_, &defaults),
                             posix_spawnattr_setflags(&attributes_, flags)}) {
      if (result != 0) return result;
    }
    return 0;
  }

  const posix_spawn_file_actions_t* Actions() const { return &actions_; }
  const posix_spawnattr_t* Attributes() const { return &attributes_; }

 private:
  bool ok_ = false;
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
};

}  // namespace

std::unique_ptr<HelperProcess> HelperProcess::Start(const std::string& path,
                                                    const std::vector<std::string>& arguments,
                                                    const Options& options, int* error) {
  ReapPendingChildren();
  const auto fail = [&](int reason) -> std::unique_ptr<HelperProcess> {
    if (error != nullptr) *error = reason;
    return nullptr;
  };
  int sockets[2] = {-1, -1};
  // SOCK_CLOEXEC keeps both ends out of other programs started here; the child's dup2 copies do
  // not carry the flag.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return fail(errno);
  const int ours = AboveStandardDescriptors(sockets[0]);
  const int theirs = AboveStandardDescriptors(sockets[1]);
  if (ours < 0 || theirs < 0) {
    if (ours >= 0) close(ours);
    if (theirs >= 0) close(theirs);
    return fail(EMFILE);
  }

  std::vector<char*> argv;
  // posix_spawn does not change the strings, and path and arguments outlive the call, so the
  // pointers can be borrowed.
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  SpawnSettings settings;
  pid_t pid = -1;
  int failure = settings.Prepare(theirs, options);
  if (failure == 0)
    failure = posix_spawn(&pid, path.c_str(), settings.Actions(), settings.Attributes(), argv.data(), environ);
  // Closed even after success: while this process held the child's end, the child's exit would not
  // show as end of file.
  close(theirs);
  if (failure != 0) {
    close(ours);
    return fail(failure);
  }
  return std::unique_ptr<HelperProcess>(new HelperProcess(pid, ours));
}

HelperProcess::~HelperProcess() {
  close(socket_);
  if (!released_) {
    KillAndReap(pid_);
    return;
  }
  std::lock_guard lock(pendingMutex);
  pendingChildren.push_back(pid_);
}

bool HelperProcess::Send(std::string_view line) {
  while (true) {
    // MSG_NOSIGNAL turns a broken connection into an EPIPE error, and with MSG_DONTWAIT a full
    // socket buffer fails at once.
    const ssize_t sent = send(socket_, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno == EINTR) continue;
    // A partial send counts as failure: 5 of 8 bytes gives false.
    return sent == static_cast<ssize_t>(line.size());
  }
}

bool HelperProcess::SendAll(const void* bytes, std::size_t size, Clock::time_point deadline) {
  const auto* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t sent = send(socket_, at, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      at += sent;
      size -= static_cast<std::size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd waiting{socket_, POLLOUT, 0};
    const int ready = poll(&waiting, 1, MillisecondsUntil(deadline));
    if (ready == 0) return false;
    if (ready < 0 && errno != EINTR) return false;
  }
  return true;
}

// Shuts only the sending side, so ReadLine can still fetch the answer.
void HelperProcess::FinishSending() { shutdown(socket_, SHUT_WR); }

bool HelperProcess::TakeBufferedLine(std::string& line) {
  const std::size_t end = buffer_.find('\n');
  if (end == std::string::npos) {
    // Below 256 bytes the line may still be growing; from there on the first 256 are returned and
    // the rest of the buffer is dropped.
    if (buffer_.size() < kMaxLine) return false;
    line = buffer_.substr(0, kMaxLine);
    buffer_.clear();
    return true;
  }
  line = buffer_.substr(0, end);
  buffer_.erase(0, end + 1);
  return true;
}

HelperProcess::ReadResult HelperProcess::ReadLine(std::string& line, Clock::time_point deadline) {
  while (true) {
    // Checked before the deadline, since one recv can bring several lines: "a\nb\n" serves two
    // calls.
    if (TakeBufferedLine(line)) return ReadResult::Line;
    pollfd waiting{socket_, POLLIN, 0};
    const int ready = poll(&waiting, 1, MillisecondsUntil(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return ReadResult::Closed;
    }
    if (ready == 0) return ReadResult::Timeout;
    char chunk[512];
    const ssize_t got = recv(socket_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return ReadResult::Closed;
    }
    // Text left without a line feed is not returned.
    if (got == 0) return ReadResult::Closed;
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace snaplark
