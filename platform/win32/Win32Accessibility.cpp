/*
 * Finds the screen rectangle of the accessible object at a point by asking on a new detached
 * thread and waiting a limited time for the answer. Caller and worker share one Query, whose mutex
 * guards the result and the finished flag. An answer that comes after the deadline is dropped with
 * the Query.
 */
#include "platform/win32/Win32Accessibility.h"

#include "platform/win32/WindowHandle.h"

#include <objbase.h>
#include <oleacc.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace snaplark::win32 {

namespace {

// Shared by the caller and the worker, so a worker that outlives its caller
// writes into memory that is still there.
struct Query {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::optional<TRect> result;
};

std::optional<TRect> LocateObject(TPoint point) {
  IAccessible* object = nullptr;
  VARIANT child;
  ::VariantInit(&child);
  if (FAILED(::AccessibleObjectFromPoint(POINT{point.X, point.Y}, &object, &child)) || object == nullptr)
    return std::nullopt;
  long left = 0, top = 0, width = 0, height = 0;
  const HRESULT located = object->accLocation(&left, &top, &width, &height, child);
  object->Release();
  ::VariantClear(&child);
  // An object without any area counts as no object.
  if (FAILED(located) || width <= 0 || height <= 0) return std::nullopt;
  return TRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
               static_cast<std::int32_t>(left + width), static_cast<std::int32_t>(top + height)};
}

}  // namespace

std::optional<TRect> Win32Accessibility::ObjectRectAt(TPoint point) {
  auto query = std::make_shared<Query>();
  std::thread([query, point] {
    // COM is set up per thread, and only a successful call may be balanced by CoUninitialize.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::optional<TRect> rect = LocateObject(point);
    if (SUCCEEDED(com)) ::CoUninitialize();
    const std::lock_guard<std::mutex> lock(query->mutex);
    query->result = rect;
    query->finished = true;
    query->done.notify_one();
  }).detach();
  std::unique_lock<std::mutex> lock(query->mutex);
  // The predicate covers a worker that finishes before the wait begins, as well as spurious
  // wake-ups.
  if (!query->done.wait_for(lock, std::chrono::milliseconds(kDeadlineMilliseconds),
                            [&] { return query->finished; }))
    return std::nullopt;
  return query->result;
}

}  // namespace snaplark::win32
