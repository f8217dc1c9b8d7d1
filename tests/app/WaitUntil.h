#pragma once
// Runs the event loop (a real, blocking one, as the program's) until the
// condition holds or the time is up; returns the condition.
#include <QEventLoop>
#include <QTimer>

namespace snaplark::testing {

template <typename Condition>
bool WaitUntil(Condition condition, int milliseconds) {
  if (condition()) return true;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (condition()) loop.quit();
  });
  poll.start(10);
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
  return condition();
}

}  // namespace snaplark::testing
