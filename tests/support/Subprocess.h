#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace snaplark::testing {

// A child process started with fork/exec. It is killed when this object is
// destroyed, and by the kernel when the test process dies first.
class Subprocess {
 public:
  struct Options {
    bool pipeStdin = false;
    bool pipeStdout = false;
    // Where the child's stderr goes: empty keeps ours, else a file (truncated).
    std::string stderrPath;
    // Passed to the child as descriptor 3 (for Xvfb's -displayfd).
    int passAsFd3 = -1;
  };

  Subprocess(const std::vector<std::string>& argv, const Options& options);
  ~Subprocess();
  Subprocess(const Subprocess&) = delete;
  Subprocess& operator=(const Subprocess&) = delete;

  pid_t Pid() const { return pid_; }
  int StdinFd() const { return stdin_; }
  int StdoutFd() const { return stdout_; }
  void CloseStdin();

  // True while the child has not exited.
  bool Running();
  // SIGTERM, then SIGKILL after `grace`; returns the wait status (or -1).
  int Terminate(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  int status_ = -1;
};

// Reads one line from `fd` (without the line feed), waiting at most `timeout`.
// `buffer` keeps what was read past the line. False on timeout or end of file.
bool ReadLine(int fd, std::string& buffer, std::string& line, std::chrono::milliseconds timeout);

}  // namespace snaplark::testing
