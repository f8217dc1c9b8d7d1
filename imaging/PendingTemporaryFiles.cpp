#include "imaging/PendingTemporaryFiles.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace snaplark {

namespace {

// Fixed storage: the signal handler may only read memory and call unlink.
// Initialised as constants (all zero: every slot free), so the slots take no
// start-up work and no memory until one is used.
constexpr int kSlots = 16;
constexpr std::size_t kPathBytes = 4096;
constexpr int kFree = 0, kFilling = 1, kReady = 2;

struct Slot {
  std::atomic<int> state{kFree};
  char path[kPathBytes]{};
};

constinit Slot g_slots[kSlots];

extern "C" void RemovePendingFilesAndDie(int signalNumber) {
  for (Slot& slot : g_slots) {
    if (slot.state.load(std::memory_order_acquire) == kReady) ::unlink(slot.path);
  }
  // Die of the same signal, so the parent sees how the process ended. The
  // signal is blocked inside its handler: it arrives on return.
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

void InstallHandlers() {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction handler {};
    handler.sa_handler = RemovePendingFilesAndDie;
    sigemptyset(&handler.sa_mask);
    ::sigaction(signalNumber, &handler, nullptr);
  }
}

}  // namespace

int RememberPendingTemporaryFile(const char* path) noexcept {
  static std::once_flag installed;
  try {
    std::call_once(installed, InstallHandlers);
  } catch (...) {
    return -1;
  }
  const std::size_t length = std::strlen(path);
  if (length >= kPathBytes) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!g_slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire))
      continue;
    std::memcpy(g_slots[i].path, path, length + 1);
    g_slots[i].state.store(kReady, std::memory_order_release);
    return i;
  }
  return -1;
}

void ForgetPendingTemporaryFile(int slot) noexcept {
  if (slot < 0 || slot >= kSlots) return;
  g_slots[slot].state.store(kFree, std::memory_order_release);
}

}  // namespace snaplark
