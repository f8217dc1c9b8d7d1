#pragma once
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace snaplark {

// A helper program of Snaplark's (the accessibility query, the clipboard's
// keeper) that talks over one socket, which is both its standard input and
// its standard output. Writing never raises SIGPIPE in this process, nothing
// waits past the given deadline, and unless Release() is called the child is
// killed and reaped when this object goes, so it leaves no zombie.
class HelperProcess {
 public:
  using Clock = std::chrono::steady_clock;
  enum class ReadResult { Line, Timeout, Closed };

  struct Options {
    bool keepStderr = false;  // else its standard error goes to /dev/null
    // In a session of its own (no terminal's signals reach it) and in "/"
    // (no mounted folder kept busy): a helper meant to outlive this process.
    bool ownSession = false;
  };

  // Starts `path` with `arguments` (argv[0] is the path) in this process's
  // environment. nullptr when it cannot be started; then `*error` (when
  // given) holds the reason's error number.
  static std::unique_ptr<HelperProcess> Start(const std::string& path,
                                              const std::vector<std::string>& arguments,
                                              const Options& options, int* error = nullptr);
  static std::unique_ptr<HelperProcess> Start(const std::string& path,
                                              const std::vector<std::string>& arguments,
                                              bool keepStderr) {
    return Start(path, arguments, Options{keepStderr, false});
  }
  ~HelperProcess();
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // Sends the whole line at once; false when the child is gone or not reading.
  bool Send(std::string_view line);
  // Sends all of the bytes, waiting while the child reads them; false when it
  // stopped reading or the deadline passed.
  bool SendAll(const void* bytes, std::size_t size, Clock::time_point deadline);
  // Ends the child's standard input: it reads end of file.
  void FinishSending();
  // The next line, without its line feed, if one arrives before `deadline`.
  // A line longer than kMaxLine is returned cut, so it reads as malformed.
  ReadResult ReadLine(std::string& line, Clock::time_point deadline);

  // Leaves the child running when this object goes; it is reaped by a
  // later Start once it has ended.
  void Release() { released_ = true; }

  static constexpr std::size_t kMaxLine = 256;

 private:
  HelperProcess(pid_t pid, int socket) : pid_(pid), socket_(socket) {}
  bool TakeBufferedLine(std::string& line);

  pid_t pid_;
  int socket_;
  std::string buffer_;
  bool released_ = false;
};

}  // namespace snaplark
