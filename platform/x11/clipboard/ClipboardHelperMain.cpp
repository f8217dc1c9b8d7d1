// snaplark-clipboard: keeps Snaplark's capture on the X clipboard after the
// program that made it has ended, as X keeps a selection only while its owner
// lives. Started by the X11 backend in a session of its own:
//   standard input   the items (platform/x11/ClipboardFraming.h), then end of file
//   standard output  one line: "ready" once the server confirms the clipboard
//                    is ours, or "error <reason>"; then closed
// It then serves the clipboard until another program takes it, or the
// display goes away, and exits.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/x11/ClipboardFraming.h"
#include "platform/x11/clipboard/SelectionServer.h"

namespace {

// Standard input, as the items' reader takes it: 0 at its end or on an error.
std::size_t ReadInput(std::uint8_t* into, std::size_t size) {
  while (true) {
    const ssize_t got = read(STDIN_FILENO, into, size);
    if (got < 0 && errno == EINTR) continue;
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
}

void WriteLine(std::string line) {
  line += '\n';
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t sent = write(STDOUT_FILENO, rest.data(), rest.size());
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(sent));
  }
}

// Lets go of the starter's socket, so nothing it waits on stays open.
void CloseStandardStreams() {
  const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nothing < 0) return;
  dup2(nothing, STDIN_FILENO);
  dup2(nothing, STDOUT_FILENO);
  close(nothing);
}

int Fail(const std::string& reason) {
  WriteLine("error " + reason);
  return 1;
}

}  // namespace

int main() {
  // A starter that stopped listening must not end us by writing "ready".
  signal(SIGPIPE, SIG_IGN);
  std::vector<snaplark::ClipboardItem> items;
  const std::string readError = snaplark::x11::ReadClipboardItems(ReadInput, items);
  if (!readError.empty()) return Fail("bad items: " + readError);
  snaplark::x11::SelectionServer server(std::move(items));
  const std::string error = server.TakeSelection();
  if (!error.empty()) return Fail(error);
  WriteLine("ready");
  CloseStandardStreams();
  server.Serve();
  return 0;
}
