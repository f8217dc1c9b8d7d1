/*
 * Checks on a live Qt event loop that ticks follow from the enabled flag and the interval
 * together: enabling again leaves a pending tick alone, and a timer runs only while it is enabled
 * with a nonzero interval.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "app/TTimer.h"

using namespace snaplark;

namespace {

TEST(TTimer, SwitchingOnARunningTimerDoesNotRestartIt) {
  int ticks = 0;
  TTimer timer("T", 200, true, [&] { ++ticks; }, nullptr);
  QElapsedTimer clock;
  clock.start();
  // Switching it on again and again must not push the tick back.
  while (ticks == 0 && clock.elapsed() < 2000) {
    timer.SetEnabled(true);
    // The 20 ms step is far below the 200 ms interval, so a restart on each enabling would hold
    // ticks at 0 until the limit.
    QTest::qWait(20);
  }
  EXPECT_EQ(ticks, 1);
}

TEST(TTimer, StateFollowsEnabledAndInterval) {
  int ticks = 0;
  TTimer timer("T", 1000, false, [&] { ++ticks; }, nullptr);
  EXPECT_FALSE(timer.Enabled());
  EXPECT_FALSE(timer.IsRunning());
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.IsRunning());
  timer.SetInterval(0);  // enabled but never ticks
  EXPECT_TRUE(timer.Enabled());
  EXPECT_FALSE(timer.IsRunning());
  timer.SetInterval(30);
  EXPECT_TRUE(timer.IsRunning());
  QTest::qWait(100);
  EXPECT_GE(ticks, 1);
  timer.SetEnabled(false);
  const int stoppedAt = ticks;
  QTest::qWait(100);
  EXPECT_EQ(ticks, stoppedAt);
}

}  // namespace
