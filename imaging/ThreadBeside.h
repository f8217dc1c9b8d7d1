#pragma once
#include <functional>
#include <thread>

namespace snaplark {

// Starts `work` on a new thread kept off the processor the calling thread is
// on, where the process may run on more than one. Left to itself the
// scheduler often queues a fresh thread behind its creator for milliseconds,
// and the two halves of a pass split between them then run one after the
// other. Throws std::system_error as std::thread does.
std::thread StartThreadBeside(std::function<void()> work);

}  // namespace snaplark
