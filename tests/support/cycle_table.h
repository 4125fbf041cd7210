// What routines charge, case by case: each row sets up its case and calls the
// routine on the program fiber (tests/support/on_fiber.h), and the cycles that
// the call alone charged are compared with the row's. The frame has no deadline
// there (slowdown off), so no interrupt enters the call and its cycles are the
// routine's own.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "board/m68k_prelude.h"

namespace cycle_table {

struct Row {
  const char* routine;
  const char* case_name;
  std::function<void()> arrange;  // on the fiber, before the count (may be empty)
  std::function<void()> call;     // what is counted
  u64 cycles;
};

// The cycles that call charges, run on the fiber after arrange.
u64 cycles_of(const std::function<void()>& arrange, const std::function<void()>& call);

// Each row after fresh() (the fixture anew, on the host), as a failure naming
// the routine and the case where the count differs.
void check(std::initializer_list<Row> rows, const std::function<void()>& fresh);

}  // namespace cycle_table
