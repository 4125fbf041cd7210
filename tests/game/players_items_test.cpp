// The item runner: the ground step of the items in use, the half-power marker
// that keeps its y, the kinds without a routine, and where new items go.
#include <gtest/gtest.h>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "support/on_fiber.h"
#include "support/ships_rom.h"

namespace players_items_test {

constexpr u32 task57 = 0x100E42;

class Items : public testing::Test {
 protected:
  void SetUp() override {
    rom.put8(0x3C98 + 1, 0x11);  // the life item's first random byte, not 0
    on_fiber::start(rom);
  }
  // An entry with every byte numbered, its flags word and y given.
  static void fill(u32 i, u16 flags, u16 y) {
    const u32 e = item_pool.at(i);
    for (u32 o = 0; o < 32; o += 2) ram_write16(e + o, static_cast<u16>(0x4400 + o));
    ram_write16(e, flags);
    ram_write16(e + 8, y);
  }
  static void spawn(u16 kind, u32 record) {
    on_fiber::run([=] {
      ItemRegisters regs{};
      regs.d0 = kind;
      spawn_item<version_us>(regs, record);
    });
  }
  ships_rom::Rom rom;
};

TEST_F(Items, EveryEntryInUseMovesWithTheGroundButAMarkerInFlight) {
  struct Entry {
    u16 flags, y, y_after;
  };
  const Entry entries[] = {
      {0x8000, 0x2000, 0x1FC0},  // power-up item
      {0x8021, 0x2000, 0x2000},  // bit 5: a marker in flight keeps its y
      {0x8040, 0x2000, 0x1FC0},  // a caption moves
      {0x0000, 0x2000, 0x2000},  // free, with old data
      {0x8104, 0x0020, 0xFFE0},  // no routine for kind 4; the step wraps
      {0x801F, 0x2000, 0x1FC0},  // kind 15
      {0x8003, 0x2000, 0x1FC0},  // life item
  };
  for (u32 i = 0; i < 7; i++) fill(i, entries[i].flags, entries[i].y);
  wr(scroll_base_step, u16{0x0040});
  wr(random_state, u16{0});
  wr(objects_frozen, u16{1});  // the kind routines then move nothing themselves
  on_fiber::run([] { run_items<version_us>(task57); });
  for (u32 i = 0; i < 7; i++) {
    SCOPED_TRACE(i);
    const u32 e = item_pool.at(i);
    EXPECT_EQ(ram_read16(e + 8), entries[i].y_after);
    // The rest of an entry with a kind routine is that routine's.
    const u16 kind = entries[i].flags & item_kind_bits;
    if (entries[i].flags != 0 && kind <= item_life) continue;
    EXPECT_EQ(ram_read16(e), entries[i].flags);
    for (u32 o = 2; o < 32; o += 2) {
      if (o == 8) continue;
      EXPECT_EQ(ram_read16(e + o), 0x4400 + o) << o;
    }
  }
}

// Kinds 4 to 15 drift with the ground frame after frame and are never changed
// otherwise, nor drawn.
TEST_F(Items, KindsWithoutARoutineDriftForever) {
  fill(9, 0x800C, 0x3000);
  wr(scroll_base_step, u16{0x0100});
  wr(stage_start_hold, u16{1});  // the task's HUD sprites held: only the items could draw
  const u32 sprites = rd(sprite_write_pointer);
  for (int frame = 0; frame < 3; frame++) on_fiber::run([] { items_and_bullets_task<version_us>(task57); });
  EXPECT_EQ(ram_read16(item_pool.at(9) + 8), 0x2D00);
  EXPECT_EQ(ram_read16(item_pool.at(9)), 0x800C);
  EXPECT_EQ(rd(sprite_write_pointer), sprites);
  EXPECT_EQ(rd(draw_lists_done), 1);
}

TEST_F(Items, ANewItemTakesTheLowestFreeEntryAndAFullPoolLosesIt) {
  const u32 dropper = 0x103814;
  ram_write16(dropper + 6, 0x1234);
  ram_write16(dropper + 8, 0x2345);
  for (u32 i = 0; i < 10; i++) fill(i, 0x8000, 0x1000);
  spawn(2, dropper);
  for (u32 i = 0; i < 10; i++) EXPECT_EQ(ram_read16(item_pool.at(i) + 6), 0x4406) << i;  // nothing written

  ram_write16(item_pool.at(3), 0);
  ram_write16(item_pool.at(6), 0);
  spawn(2, dropper);
  const u32 e = item_pool.at(3);
  EXPECT_EQ(ram_read16(e), 0x8002);
  EXPECT_EQ(ram_read16(e + 2), ships_rom::item_word(2, 0));
  EXPECT_EQ(ram_read16(e + 4), ships_rom::item_word(2, 1));
  EXPECT_EQ(ram_read16(e + 6), 0x1234);
  EXPECT_EQ(ram_read16(e + 8), 0x2345);
  for (u32 w = 2; w < 9; w++) EXPECT_EQ(ram_read16(e + 10 + 2 * (w - 2)), ships_rom::item_word(2, w)) << w;
  EXPECT_EQ(ram_read16(e + 24), 0x4418);  // the kind routine sets these up
  EXPECT_EQ(ram_read16(item_pool.at(6)), 0);
}

}  // namespace players_items_test
