// Waiting for an updater thread to leave a state, within a bound.
#pragma once
#include <chrono>
#include <thread>

#include "updater/updater.h"

namespace forge {

// The state once it is no longer `during`, or still `during` after `bound`.
inline UpdaterState updater_state_after(UpdaterState during, std::chrono::seconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (updater_state() == during && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return updater_state();
}

}  // namespace forge
