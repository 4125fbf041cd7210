#include "support/cycle_count.h"

#include <cctype>

#include "support/action_program.h"
#include "support/on_fiber.h"

namespace cycle_count {

namespace {
// The cycles fn charged, run on the program fiber by the runner.
template <typename Runner>
u64 measured(Runner run, const std::function<void()>& fn) {
  u64 cycles = 0;
  run([&] {
    const u64 before = m68k_cycles;
    fn();
    cycles = m68k_cycles - before;
  });
  return cycles;
}
}  // namespace

u64 of(const std::function<void()>& fn) { return on_fiber::cycles(fn); }

u64 in_action(const std::function<void()>& fn) { return measured(action_program::run, fn); }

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

std::string row_name(size_t index, const char* name) {
  std::string out = std::to_string(index) + "_";
  for (const char* c = name; *c != 0; c++) out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return out;
}

}  // namespace cycle_count
