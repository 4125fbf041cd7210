#include "support/cycle_count.h"

#include <cctype>

#include "support/action_program.h"
#include "support/on_fiber.h"

namespace cycle_count {

u64 of(const std::function<void()>& fn) {
  u64 cycles = 0;
  on_fiber::run([&] {
    const u64 before = m68k_cycles;
    fn();
    cycles = m68k_cycles - before;
  });
  return cycles;
}

u64 in_action(const std::function<void()>& fn) {
  u64 cycles = 0;
  action_program::run([&] {
    const u64 before = m68k_cycles;
    fn();
    cycles = m68k_cycles - before;
  });
  return cycles;
}

std::string row_name(size_t index, const char* name) {
  std::string out = std::to_string(index) + "_";
  for (const char* c = name; *c != 0; c++) out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return out;
}

}  // namespace cycle_count
