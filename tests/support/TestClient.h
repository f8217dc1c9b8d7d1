#pragma once
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/Subprocess.h"

namespace snaplark::testing {

// Drives one x11_test_client process on the current DISPLAY (see the command
// list at the top of x11_test_client.cpp). Its windows vanish with it.
class TestClient {
 public:
  TestClient();
  ~TestClient();

  // Sends one command and returns what follows "ok" in the reply (trimmed);
  // raises std::runtime_error on "err ..." or when no reply comes in time.
  std::string Command(const std::string& line);
  // A command that creates a window: returns its id.
  std::uint32_t Window(const std::string& line);
  // Waits until the client has handled every event so far.
  void Sync() { Command("sync"); }
  // The "event ..." lines received so far (without "event "); clears them.
  std::vector<std::string> TakeEvents();
  pid_t Pid() const { return process_->Pid(); }
  // Ends the process (its windows go with it).
  void Kill();

 private:
  std::unique_ptr<Subprocess> process_;
  std::string buffer_;
  std::vector<std::string> events_;
};

// The path of the x11_test_client program.
std::string TestClientPath();

}  // namespace snaplark::testing
