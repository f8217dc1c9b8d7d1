#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace snaplark::x11 {

// A helper program meant to outlive this process: started with posix_spawn
// in a session of its own (no terminal signals reach it), in "/", with one
// socket as its standard input and output, standard error on /dev/null and
// nothing else of ours open. Writing never raises SIGPIPE; nothing waits past
// the given deadline. Unless Release() is called, the helper is killed and
// reaped when this object goes.
class DetachedHelper {
 public:
  using Clock = std::chrono::steady_clock;

  // Raises Exception "Cannot start <path> (<reason>)".
  explicit DetachedHelper(const std::string& path);
  ~DetachedHelper();
  DetachedHelper(const DetachedHelper&) = delete;
  DetachedHelper& operator=(const DetachedHelper&) = delete;

  pid_t Pid() const { return pid_; }
  // All of the bytes; false when the helper stopped reading or the deadline passed.
  bool Send(const void* bytes, std::size_t size, Clock::time_point deadline);
  // Ends the helper's standard input (it reads end of file).
  void FinishSending();
  enum class ReadResult { Line, Timeout, Closed };
  // The first line the helper writes, without its line feed (at most 1000
  // characters).
  ReadResult ReadLine(std::string& line, Clock::time_point deadline);
  // Leaves the helper running; it is reaped by a later start once it ends.
  void Release();

 private:
  pid_t pid_ = -1;
  int socket_ = -1;
  bool released_ = false;
};

}  // namespace snaplark::x11
