/*
 * Forks and execs a child with optional pipes on its stdin and stdout, and reads line-based output
 * with a time limit. Until the child is reaped, pid_ holds its process id; Running and Terminate
 * reap it, store the wait status in status_ and set pid_ to -1, so that a number the kernel may
 * hand out again is not signalled later. The destructor goes through Terminate, which closes the
 * child's stdin before it sends a signal.
 */
#include "tests/support/Subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace snaplark::testing {

namespace {

// Both ends close on exec, so a child keeps only the copies dup2 makes, which lack that flag. A
// stray write end in another child would hold back end of file.
void MakePipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + strerror(errno));
}

}  // namespace

Subprocess::Subprocess(const std::vector<std::string>& argv, const Options& options) {
  if (argv.empty()) throw std::invalid_argument("Subprocess: empty command");
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  int inPipe[2] = {-1, -1};
  int outPipe[2] = {-1, -1};
  if (options.pipeStdin) MakePipe(inPipe);
  if (options.pipeStdout) MakePipe(outPipe);
  int errFd = -1;
  if (!options.stderrPath.empty()) {
    errFd = open(options.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  // Taken before the fork, so that the child has a value to compare getppid() with.
  const pid_t parent = getpid();

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + strerror(errno));
  if (pid_ == 0) {
    // Only async-signal-safe calls from here on.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that died before prctl took effect sends no death signal; the changed parent id
    // reveals that case.
    if (getppid() != parent) _exit(127);
    if (inPipe[0] >= 0) dup2(inPipe[0], 0);
    if (outPipe[1] >= 0) dup2(outPipe[1], 1);
    if (errFd >= 0) dup2(errFd, 2);
    if (options.passAsFd3 >= 0) {
      // dup2 onto the same number does nothing and would leave close-on-exec set, so the flag is
      // cleared directly.
      if (options.passAsFd3 == 3) {
        fcntl(3, F_SETFD, 0);
      } else {
        dup2(options.passAsFd3, 3);
      }
    }
    // Our own group, so a terminal's Ctrl+C reaches the test, which cleans up.
    setpgid(0, 0);
    execvp(args[0], args.data());
    // Reached only when exec fails: the caller sees exit status 127, not an exception. _exit skips
    // the exit handlers and stdio buffers copied from the parent.
    _exit(127);
  }
  // If the parent kept the write end of the child's stdout, reading would never reach end of file.
  if (inPipe[0] >= 0) close(inPipe[0]);
  if (outPipe[1] >= 0) close(outPipe[1]);
  if (errFd >= 0) close(errFd);
  stdin_ = inPipe[1];
  stdout_ = outPipe[0];
}

Subprocess::~Subprocess() {
  Terminate();
  if (stdout_ >= 0) close(stdout_);
}

void Subprocess::CloseStdin() {
  if (stdin_ >= 0) close(stdin_);
  stdin_ = -1;
}

bool Subprocess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  const pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    status_ = status;
    pid_ = -1;
    return false;
  }
  return r == 0;
}

int Subprocess::Terminate(std::chrono::milliseconds grace) {
  CloseStdin();
  if (pid_ <= 0) return status_;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (Running()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
      status_ = status;
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

bool ReadLine(int fd, std::string& buffer, std::string& line, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Buffered text is searched before any wait: after a read of "ok\nevent a\n" this call yields
    // "ok", and the next yields "event a" without touching fd.
    const auto newline = buffer.find('\n');
    if (newline != std::string::npos) {
      line = buffer.substr(0, newline);
      buffer.erase(0, newline + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(left.count()));
    // A signal does not extend the wait, since the time left is worked out again from the fixed
    // deadline.
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    char chunk[4096];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace snaplark::testing
