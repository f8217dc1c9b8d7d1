// snaplark-atspi-query: answers "which accessible object is at this point"
// for AtspiObjectLocator, one line per query on standard input and output
// (the protocol is in AtspiProtocol.h). It runs in its own process because
// libatspi may wait forever or abort when the accessibility bus is missing or
// stuck; the locator kills it when it does not answer in time.
//
//   snaplark-atspi-query [--parent PID] [--timeout-ms N]
//
// --parent: the process that started it; the helper ends with it.
// --timeout-ms: the longest a single AT-SPI call may wait.
#include <atspi/atspi.h>
#include <glib-unix.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/atspi/AtspiProtocol.h"
#include "platform/atspi/helper/AccessibleAtPoint.h"

namespace {

using namespace snaplark::atspi;

struct Settings {
  long parent = 0;
  long timeoutMs = 0;
};

bool ParseSettings(int argc, char** argv, Settings& settings) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(argv[++i], &end, 10);
    if (errno != 0 || end == argv[i] || *end != '\0' || value < 0) return false;
    if (name == "--parent") {
      settings.parent = value;
    } else if (name == "--timeout-ms") {
      settings.timeoutMs = value;
    } else {
      return false;
    }
  }
  return true;
}

bool WriteAll(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string Answer(std::string_view line) {
  const auto request = ParseRequest(line);
  if (!request) return FormatNoneAnswer();
  const auto extents = FindObjectAt(request->point.X, request->point.Y, request->pid);
  if (!extents) return FormatNoneAnswer();
  return FormatAnswer(extents->left, extents->top, extents->width, extents->height);
}

struct Session {
  GMainLoop* loop = nullptr;
  std::string pending;
};

// Reads what the locator sent and answers every complete line. Ends the loop
// at end of input, on a read error, or on a line far longer than any request.
gboolean OnInput(gint fd, GIOCondition, gpointer data) {
  auto* session = static_cast<Session*>(data);
  char chunk[512];
  const ssize_t got = read(fd, chunk, sizeof chunk);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return G_SOURCE_CONTINUE;
  if (got <= 0) {
    g_main_loop_quit(session->loop);
    return G_SOURCE_REMOVE;
  }
  session->pending.append(chunk, static_cast<std::size_t>(got));
  std::size_t end;
  while ((end = session->pending.find('\n')) != std::string::npos) {
    const std::string line = session->pending.substr(0, end);
    session->pending.erase(0, end + 1);
    if (!WriteAll(Answer(line))) {
      g_main_loop_quit(session->loop);
      return G_SOURCE_REMOVE;
    }
  }
  if (session->pending.size() > 256) {
    g_main_loop_quit(session->loop);
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!ParseSettings(argc, argv, settings)) {
    const char usage[] = "usage: snaplark-atspi-query [--parent PID] [--timeout-ms N]\n";
    if (write(STDERR_FILENO, usage, sizeof usage - 1) < 0) return 2;
    return 2;
  }
  if (settings.parent > 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != static_cast<pid_t>(settings.parent)) return 1;
  }
  // A vanished locator must end this process, not leave it writing forever.
  std::signal(SIGPIPE, SIG_DFL);

  if (atspi_init() != 0) return 3;  // no accessibility bus
  // A bus that goes away (its launcher restarted it) ends this helper, so the
  // locator starts a new one that connects to the new bus, instead of this
  // one answering "none" forever.
  if (DBusConnection* bus = atspi_get_a11y_bus()) {
    dbus_connection_set_exit_on_disconnect(bus, TRUE);
  }
  if (settings.timeoutMs > 0) {
    atspi_set_timeout(static_cast<gint>(settings.timeoutMs), 0);
  }
  if (!WriteAll(std::string(kReadyLine) + '\n')) return 1;

  // The main loop keeps handling the bus's messages between queries, so
  // libatspi's view stays current and nothing piles up.
  Session session;
  session.loop = g_main_loop_new(nullptr, FALSE);
  g_unix_fd_add(STDIN_FILENO, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInput,
                &session);
  g_main_loop_run(session.loop);
  g_main_loop_unref(session.loop);
  return 0;
}
