/*
 * Measures the cycles a routine charges, alone on the fiber or inside a running program, and
 * compares versions case by case.
 */
#include "support/cycle_count.h"

#include "support/action_program.h"
#include "support/cycle_table.h"
#include "support/on_fiber.h"

namespace cycle_count {

u64 of(const std::function<void()>& fn) { return on_fiber::cycles(fn); }

u64 in_action(const std::function<void()>& fn) {
  u64 cycles = 0;
  action_program::run([&] { cycles = on_fiber::clock_across(fn); });
  return cycles;
}

// Each version gets a fresh ROM and program start, and its set-up action finishes before the
// measured run, so set-up cycles stay out.
std::array<u64, 2> in_each_version(const VersionCase& c) {
  std::array<u64, 2> cycles{};
  for (const int v : {version_us, version_jp}) {
    GameRom rom(v);
    c.put(rom);
    action_program::start_version(rom, v);
    action_program::run([&] { c.start(v); });
    cycles[v] = c.run(v);
  }
  return cycles;
}

std::string row_name(size_t index, const char* name) { return std::to_string(index) + "_" + cycle_test_name(name); }

}  // namespace cycle_count
