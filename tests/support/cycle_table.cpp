#include "support/cycle_table.h"

#include "support/on_fiber.h"

namespace cycle_table {

u64 cycles_of(const std::function<void()>& arrange, const std::function<void()>& call) {
  u64 cycles = 0;
  on_fiber::run([&] {
    if (arrange) arrange();
    const u64 before = m68k_cycles;
    call();
    cycles = m68k_cycles - before;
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
