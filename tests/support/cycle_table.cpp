/*
 * Arranges and counts each case within one run on the fiber, handing only call to the clock; a
 * differing count is reported and the later rows still run.
 */
#include "support/cycle_table.h"

#include "support/on_fiber.h"

namespace cycle_table {

u64 cycles_of(const std::function<void()>& arrange, const std::function<void()>& call) {
  u64 cycles = 0;
  on_fiber::run([&] {
    if (arrange) arrange();
    cycles = on_fiber::clock_across(call);
  });
  return cycles;
}

void check(std::initializer_list<Row> rows, const std::function<void()>& fresh) {
  for (const Row& row : rows) {
    if (fresh) fresh();
    EXPECT_EQ(cycles_of(row.arrange, row.call), row.cycles) << row.routine << ": " << row.case_name;
  }
}

}  // namespace cycle_table
