#include "support/twin_outcome.h"

#include <gtest/gtest.h>

#include <iterator>

#include "board/m68k.h"
#include "board/m68k_prelude.h"

TwinOutcome capture_twin_outcome(const RegisterLog& log) {
  TwinOutcome o;
  for (u32 a = 0x100000; a < 0x110000; a += 2) o.ram.push_back(ram_read16(a));
  o.sprites.assign(std::begin(board_memory.sprite_ram), std::end(board_memory.sprite_ram));
  o.writes = log.all();
  o.clock = m68k_clock();
  return o;
}

void expect_same_outcome(const TwinOutcome& us, const TwinOutcome& jp) {
  EXPECT_EQ(us.clock, jp.clock);
  ASSERT_EQ(us.writes.size(), jp.writes.size());
  for (u32 k = 0; k < us.writes.size(); k++) {
    ASSERT_EQ(us.writes[k], jp.writes[k]) << k;
    ASSERT_EQ(us.writes[k].time, jp.writes[k].time) << k;
  }
  u32 differing = 0;
  for (u32 k = 0; k < us.ram.size(); k++)
    if (us.ram[k] != jp.ram[k] && differing++ < 4)
      ADD_FAILURE() << std::hex << "work RAM " << 0x100000 + 2 * k << ": " << us.ram[k] << " / " << jp.ram[k];
  differing = 0;
  for (u32 k = 0; k < us.sprites.size(); k++)
    if (us.sprites[k] != jp.sprites[k] && differing++ < 4)
      ADD_FAILURE() << std::hex << "sprite RAM word " << k << ": " << us.sprites[k] << " / " << jp.sprites[k];
}
