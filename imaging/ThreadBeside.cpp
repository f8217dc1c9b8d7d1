#include "imaging/ThreadBeside.h"

#include <cstddef>
#include <utility>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace snaplark {

std::thread StartThreadBeside(std::function<void()> work) {
  std::thread thread(std::move(work));
#if defined(__linux__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const int cpu = sched_getcpu();
  const auto here = static_cast<std::size_t>(cpu);
  if (cpu >= 0 && sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_ISSET(here, &allowed) &&
      CPU_COUNT(&allowed) > 1) {
    CPU_CLR(here, &allowed);
    // Only advice: where it is refused the thread runs wherever it is put.
    (void)pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
  }
#endif
  return thread;
}

}  // namespace snaplark
