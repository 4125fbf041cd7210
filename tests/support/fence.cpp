/*
 * Fills chosen byte runs with a value computed from each byte's own address and later recomputes
 * it to find the changes. The runs are filled as soon as a fence is made or extended, so that must
 * happen before the routine under test runs, and intact() after it.
 */
#include "support/fence.h"

#include <sstream>

namespace fence {

// The cast keeps the low eight bits: 0x100000 gives 0xA5 and 0x100001 gives 0x9E. As only the
// address counts, overlapping runs agree on their shared bytes.
u8 pattern(u32 address) { return static_cast<u8>(0xA5 ^ (address * 0x3B) ^ (address >> 8)); }

Fence Fence::around(u32 first, u32 length, u32 margin) {
  Fence f;
  f.also(first - margin, margin);
  f.also(first + length, margin);
  return f;
}

Fence Fence::over(u32 first, u32 length) {
  Fence f;
  f.also(first, length);
  return f;
}

Fence& Fence::also(u32 first, u32 length) {
  runs_.push_back(Run{first, length});
  for (u32 a = first; a < first + length; a++) mem_write8(a, pattern(a));
  return *this;
}

testing::AssertionResult Fence::intact() const {
  std::ostringstream out;
  u32 changed = 0;
  for (const Run& r : runs_) {
    for (u32 a = r.first; a < r.first + r.length; a++) {
      const u8 v = mem_read8(a);
      if (v == pattern(a)) continue;
      // int{v} prints a number where a bare u8 would print as a character.
      if (changed < 8) out << std::hex << " 0x" << a << "=0x" << int{v};
      changed++;
    }
  }
  if (changed == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << std::dec << changed << " fenced byte(s) changed:" << out.str();
}

}  // namespace fence
