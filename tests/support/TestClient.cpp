/*
 * Talks to the client program over its stdin and stdout, one command line out and one reply line
 * back. Event lines can arrive ahead of a reply, so Command sets them aside in events_ until
 * TakeEvents collects them, while buffer_ carries unread text from one command to the next.
 */
#include "tests/support/TestClient.h"

#include <unistd.h>

#include <chrono>
#include <stdexcept>

#ifndef SNAPLARK_X11_TEST_CLIENT
#error "SNAPLARK_X11_TEST_CLIENT must name the x11_test_client program"
#endif

namespace snaplark::testing {

std::string TestClientPath() { return SNAPLARK_X11_TEST_CLIENT; }

TestClient::TestClient() {
  Subprocess::Options o;
  o.pipeStdin = true;
  o.pipeStdout = true;
  process_ = std::make_unique<Subprocess>(std::vector<std::string>{TestClientPath()}, o);
}

TestClient::~TestClient() = default;

std::string TestClient::Command(const std::string& line) {
  const std::string text = line + "\n";
  if (process_->StdinFd() < 0 ||
      write(process_->StdinFd(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("x11_test_client is gone (command: " + line + ")");
  }
  std::string reply;
  for (;;) {
    // The 20 seconds apply to each line, so every event that arrives starts the wait afresh.
    if (!ReadLine(process_->StdoutFd(), buffer_, reply, std::chrono::seconds(20))) {
      throw std::runtime_error("x11_test_client gave no reply to: " + line);
    }
    if (reply.rfind("event ", 0) == 0) {
      events_.push_back(reply.substr(6));
      continue;
    }
    break;
  }
  if (reply == "ok") return "";
  if (reply.rfind("ok ", 0) == 0) return reply.substr(3);
  throw std::runtime_error("x11_test_client: " + reply + " (command: " + line + ")");
}

std::uint32_t TestClient::Window(const std::string& line) {
  const std::string id = Command(line);
  // Base 0 lets the prefix decide: "0x20" gives 32, and so does "32".
  return static_cast<std::uint32_t>(std::stoul(id, nullptr, 0));
}

std::vector<std::string> TestClient::TakeEvents() {
  std::vector<std::string> out;
  // The swap hands over the lines and leaves events_ empty for the next round.
  out.swap(events_);
  return out;
}

void TestClient::Kill() { process_->Terminate(); }

}  // namespace snaplark::testing
