/*
 * Polls a condition with sleeps between, and looks once more past the deadline, so a state reached
 * during the last sleep counts.
 */
#include "support/wait_until.h"

#include <thread>

namespace forge {

bool wait_until(const std::function<bool()>& holds, std::chrono::milliseconds deadline,
                std::chrono::milliseconds step) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (holds()) return true;
    if (std::chrono::steady_clock::now() >= until) return holds();
    std::this_thread::sleep_for(step);
  }
}

}  // namespace forge
