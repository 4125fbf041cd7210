// The cycles a routine charges, for the tests that pin them: the routine is
// run on the program fiber at the start of a board frame, without slowdown,
// so that no interrupt enters inside it and the clock's advance is its own
// charges alone.
#pragma once
#include <functional>
#include <string>

#include "board/m68k_prelude.h"

namespace cycle_count {

// The cycles that fn charged.
u64 of(const std::function<void()>& fn);

// The same inside the program that action_program started (of either
// version), as one of its actions.
u64 in_action(const std::function<void()>& fn);

// A table row's test name: its index and its case in letters and digits.
std::string row_name(size_t index, const char* name);

}  // namespace cycle_count
