/*
 * Starts a helper process joined to this one by a socket pair, and kills it or leaves it running
 * when the object goes. The constructor collects ended helpers, then spawns the new one; Send and
 * ReadLine talk with it up to a deadline, and FinishSending ends its input. Release only changes
 * what the destructor does: the pid then goes into releasedHelpers, guarded by releasedMutex, for
 * ReapEndedHelpers to collect at a later start.
 */
#include "platform/x11/DetachedHelper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "imaging/Exceptions.h"

extern char** environ;

namespace snaplark::x11 {

namespace {

constexpr std::size_t kMaxLine = 1000;

// Helpers left running; each is collected once it has ended, so none stays a
// zombie of a long-running program (the window) for longer than until the
// next start.
std::mutex releasedMutex;
std::vector<pid_t> releasedHelpers;

bool Ended(pid_t pid) {
  while (true) {
    // WNOHANG gives 0 while the helper still runs, so a new start never waits for an old helper.
    const pid_t result = waitpid(pid, nullptr, WNOHANG);
    if (result == 0) return false;
    if (result < 0 && errno == EINTR) continue;
    return true;  // collected now, or already (ECHILD)
  }
}

void ReapEndedHelpers() {
  std::lock_guard lock(releasedMutex);
  std::erase_if(releasedHelpers, Ended);
}

int WaitMilliseconds(DetachedHelper::Clock::time_point deadline) {
  // Rounded up, or 0.4 ms left would become 0 and end the wait early. A passed deadline is raised
  // to 0, since poll takes a negative timeout as no limit.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - DetachedHelper::Clock::now());
  return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, std::numeric_limits<int>::max()));
}

// Standard input and output on the socket; standard error nowhere; in "/" so
// no mounted folder is kept busy; a new session; default signal handling.
class SpawnSettings {
 public:
  SpawnSettings() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  // Returns 0 or the first error number. The child carries out the file actions in the order they
  // are added: the socket must be copied onto 0 and 1 before everything from 3 up is closed, the
  // socket's own number included.
  int Prepare(int childSocket) {
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec and blocked ones stay blocked, hence this set and
    // the empty mask.
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&defaults, signal);
    const short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    for (int result : {posix_spawn_file_actions_adddup2(&actions_, childSocket, 0),
                       posix_spawn_file_actions_adddup2(&actions_, childSocket, 1),
                       posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0),
                       posix_spawn_file_actions_addclosefrom_np(&actions_, 3),
                       posix_spawn_file_actions_addchdir_np(&actions_, "/"),
                       posix_spawnattr_setsigmask(&attributes_, &none),
                       posix_spawnattr_setsigdefault(&attributes_, &defaults),
                       posix_spawnattr_setflags(&attributes_, flags)}) {
      if (result != 0) return result;
    }
    return 0;
  }
  const posix_spawn_file_actions_t* Actions() const { return &actions_; }
  const posix_spawnattr_t* Attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
};

}  // namespace

DetachedHelper::DetachedHelper(const std::string& path) {
  ReapEndedHelpers();
  int sockets[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
    throw Exception("Cannot start " + path + " (" + std::strerror(errno) + ")");
  // Above the standard three, so the child's dup2 onto 0 and 1 makes fresh,
  // inheritable copies.
  for (int& fd : sockets) {
    if (fd > 2) continue;
    // If this process runs with standard input closed, socketpair may return 0; the copy takes a
    // free number from 3 up. A failed copy leaves -1, which is caught below.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    fd = moved;
  }
  socket_ = sockets[0];
  int result = sockets[0] < 0 || sockets[1] < 0 ? EMFILE : 0;
  if (result == 0) {
    SpawnSettings settings;
    // posix_spawn wants non-const pointers but does not change the strings.
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    result = settings.Prepare(sockets[1]);
    if (result == 0) result = posix_spawn(&pid_, path.c_str(), settings.Actions(), settings.Attributes(), argv, environ);
  }
  // The child has its own copies. If this one stayed open, ReadLine would not see Closed after the
  // helper ended.
  if (sockets[1] >= 0) close(sockets[1]);
  if (result != 0) {
    // A constructor that throws gets no destructor call, so the socket is closed here.
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
    pid_ = -1;
    throw Exception("Cannot start " + path + " (" + std::strerror(result) + ")");
  }
}

DetachedHelper::~DetachedHelper() {
  if (socket_ >= 0) close(socket_);
  if (pid_ <= 0) return;
  if (released_) {
    std::lock_guard lock(releasedMutex);
    releasedHelpers.push_back(pid_);
    return;
  }
  // SIGKILL cannot be caught or ignored, so the blocking wait below does not depend on the
  // helper's cooperation.
  kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

bool DetachedHelper::Send(const void* bytes, std::size_t size, Clock::time_point deadline) {
  const auto* at = static_cast<const char*>(bytes);
  while (size > 0) {
    // MSG_DONTWAIT leaves the waiting to poll, which knows the deadline; a full socket buffer
    // shows as EAGAIN. MSG_NOSIGNAL turns a vanished reader into the error EPIPE.
    const ssize_t sent = send(socket_, at, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      at += sent;
      size -= static_cast<std::size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd waiting{socket_, POLLOUT, 0};
    const int ready = poll(&waiting, 1, WaitMilliseconds(deadline));
    // Some of the bytes may already have been sent by now.
    if (ready == 0) return false;
    if (ready < 0 && errno != EINTR) return false;
  }
  return true;
}

// Closes the sending direction only; ReadLine can still receive an answer.
void DetachedHelper::FinishSending() { shutdown(socket_, SHUT_WR); }

DetachedHelper::ReadResult DetachedHelper::ReadLine(std::string& line, Clock::time_point deadline) {
  line.clear();
  while (line.size() < kMaxLine) {
    pollfd waiting{socket_, POLLIN, 0};
    const int ready = poll(&waiting, 1, WaitMilliseconds(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return ReadResult::Closed;
    if (ready == 0) return ReadResult::Timeout;
    char c = 0;
    // One byte at a time, so nothing after the line feed is taken from the socket.
    const ssize_t got = recv(socket_, &c, 1, MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // Zero means the helper closed its end; what it wrote of an unfinished line stays in `line`.
    if (got <= 0) return ReadResult::Closed;
    if (c == '\n') return ReadResult::Line;
    line += c;
  }
  // A line of 1000 characters or more comes back as its first 1000; the rest, line feed included,
  // stays in the socket.
  return ReadResult::Line;
}

void DetachedHelper::Release() { released_ = true; }

}  // namespace snaplark::x11
