#pragma once
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace snaplark::atspi {

// A child program that talks in lines over one socket, which is both its
// standard input and its standard output. Writing never raises SIGPIPE in
// this process, reading never waits past the given deadline, and the child is
// killed and reaped when this object goes, so it leaves no zombie.
class HelperProcess {
 public:
  using Clock = std::chrono::steady_clock;
  enum class ReadResult { Line, Timeout, Closed };

  // Starts `path` with `arguments` (argv[0] is the path) in this process's
  // environment. Its standard error goes to /dev/null unless `keepStderr`.
  // nullptr when it cannot be started.
  static std::unique_ptr<HelperProcess> Start(const std::string& path,
                                              const std::vector<std::string>& arguments,
                                              bool keepStderr);
  ~HelperProcess();
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // Sends the whole line at once; false when the child is gone or not reading.
  bool Send(std::string_view line);
  // The next line, without its line feed, if one arrives before `deadline`.
  // A line longer than kMaxLine is returned cut, so it reads as malformed.
  ReadResult ReadLine(std::string& line, Clock::time_point deadline);

  static constexpr std::size_t kMaxLine = 256;

 private:
  HelperProcess(pid_t pid, int socket) : pid_(pid), socket_(socket) {}
  bool TakeBufferedLine(std::string& line);

  pid_t pid_;
  int socket_;
  std::string buffer_;
};

}  // namespace snaplark::atspi
