// Waiting for an updater thread to leave a state.
#pragma once
#include "support/wait_until.h"
#include "updater/updater.h"

namespace forge {

// The state once it is no longer `during`, or still `during` at the deadline
// that only a hang reaches.
inline UpdaterState updater_state_after(UpdaterState during) {
  wait_until([during] { return updater_state() != during; }, hang_deadline, std::chrono::milliseconds(1));
  return updater_state();
}

}  // namespace forge
