#include "imaging/ThreadBeside.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <future>
#include <thread>

namespace snaplark {
namespace {

// The work runs, and, where the process may use more than one processor, on
// a thread kept off the one its creator was on.
TEST(ThreadBeside, RunsTheWorkOffTheCreatorsProcessor) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  for (int round = 0; round < 3; ++round) {
    std::promise<void> checked;
    bool ran = false;
    std::thread helper = StartThreadBeside([&, done = checked.get_future().share()] {
      done.wait();  // alive until its placement is read
      ran = true;
    });
    cpu_set_t helperAllowed;
    CPU_ZERO(&helperAllowed);
    EXPECT_EQ(pthread_getaffinity_np(helper.native_handle(), sizeof helperAllowed, &helperAllowed), 0);
    checked.set_value();
    helper.join();
    EXPECT_TRUE(ran);
    if (CPU_COUNT(&allowed) > 1) {
      // All the creator's processors but one (the one it was on then).
      cpu_set_t both;
      CPU_AND(&both, &helperAllowed, &allowed);
      EXPECT_TRUE(CPU_EQUAL(&both, &helperAllowed));
      EXPECT_EQ(CPU_COUNT(&helperAllowed), CPU_COUNT(&allowed) - 1);
    } else {
      EXPECT_TRUE(CPU_EQUAL(&helperAllowed, &allowed));  // one processor: nothing to avoid
    }
  }
}

}  // namespace
}  // namespace snaplark
