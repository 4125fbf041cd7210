// The Japanese program's bomb start on a Japanese ROM: debug mode refills the
// stock at every bomb, also at one that only counts toward the next slot, and
// the bomb's sounds come from the Japanese program's two tables.
#include <gtest/gtest.h>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/bomb_rom.h"
#include "support/action_program.h"
#include "support/sound_requests.h"

namespace jp_bomb_start_test {

using game_rom::text_cell;

constexpr u32 p1_slot = 0x100082;
constexpr u32 full_slot_cell = 0xFD00070C;
constexpr u32 empty_slot_cell = 0xFD000712;
constexpr u32 slot_frame_cell = 0xFD000718;  // beyond the maximum
// The Japanese program's sound tables: a plain bomb's, then a laser bomb's.
constexpr u32 sound_tables[2] = {0x02CB34, 0x02CB4C};

u32 stock_cell(u32 slot) { return 0x400008 + 0x200 * slot; }

class JapaneseBombStart : public testing::Test {
 protected:
  void SetUp() override {
    for (u32 table = 0; table < 2; table++)
      for (u32 w = 0; w < 12; w++)
        rom.put16(sound_tables[table] + 2 * w, static_cast<u16>((w < 6 ? 0x2050 : 0x3050) + 0x10 * table + w));
    action_program::start_jp(rom);
    for (u32 o = 0; o < bomb_pool.size; o += 2) ram_write16(bomb_pool.address + o, 0);
    sound_requests::clear();
    wr(stage, u16{1});
    wr(stage_progress, u16{0});
    wr(ship_task_player, p1_slot, u8{0});
    for (u32 s = 0; s < 8; s++) bus_write32(stock_cell(s), 0);
  }
  // Player 1's ship in play: type 1, the stock, 3 slots with the progress.
  static void put_ship(u16 bombs, u8 progress, u8 laser_on) {
    for (u32 o = 0; o < ship_record_size; o += 2) ram_write16(p1_ship + o, 0);
    wr(ship_flags, p1_ship, u16{0x8000});
    wr(ship_type, p1_ship, u16{1});
    wr(ship_bombs, p1_ship, bombs);
    wr(ship_bomb_limit, p1_ship, u16{3});
    wr(ship_laser_on, p1_ship, laser_on);
    wr(p1_bomb_slots, u8{3});
    ram_write8(p1_bomb_slots.address + 1, progress);
    wr(low_byte(p1_controls), u8{0x20});
  }
  // The debug flags as the frame leaves them, then the bomb start.
  static void run_start(u8 debug = 0) {
    action_program::run([debug] {
      wr(debug_flags, debug);
      ship_bomb_start<version_jp>(p1_slot, p1_ship, p1_bomb_slots.address);
    });
  }
  bomb_rom::Rom rom{version_jp};
};

struct DebugCase {
  const char* name;
  u8 debug;
  u8 progress;
  // Expected.
  u16 bombs;
  u8 slots, progress_after;
  u32 cells[4];  // stock slots 0 to 3 on the text layer
};

constexpr DebugCase debug_cases[] = {
    {"debug, progress 0 to 1", 4, 0, 3, 3, 1, {full_slot_cell, full_slot_cell, full_slot_cell, slot_frame_cell}},
    {"debug, progress 1 to 2", 4, 1, 3, 3, 2, {full_slot_cell, full_slot_cell, full_slot_cell, slot_frame_cell}},
    {"debug, progress 2 grows", 4, 2, 4, 4, 0, {full_slot_cell, full_slot_cell, full_slot_cell, full_slot_cell}},
    {"no debug, progress 0 to 1", 0, 0, 2, 3, 1, {0, 0, empty_slot_cell, 0}},
    {"no debug, progress 2 grows", 0, 2, 2, 4, 0, {0, 0, empty_slot_cell, empty_slot_cell}},
};

TEST_F(JapaneseBombStart, DebugModeRefillsTheStockAtEveryBomb) {
  for (const DebugCase& c : debug_cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    put_ship(3, c.progress, 0);
    run_start(c.debug);
    EXPECT_EQ(rd(ship_bombs, p1_ship), c.bombs);
    EXPECT_EQ(rd(p1_bomb_slots), c.slots);
    EXPECT_EQ(ram_read8(p1_bomb_slots.address + 1), c.progress_after);
    EXPECT_EQ(rd(ship_bomb_limit, p1_ship), c.slots);
    EXPECT_EQ(rd(bomb_flags), 0x8000);
    for (u32 s = 0; s < 4; s++) EXPECT_EQ(text_cell(stock_cell(s)), c.cells[s]) << s;
  }
}

// Player 1's ship type 1 takes word 1 of a table, on channel 2, and word 7
// (12 bytes on), on channel 3.
TEST_F(JapaneseBombStart, SoundsFromTheJapaneseTables) {
  for (u8 laser = 0; laser < 2; laser++) {
    SCOPED_TRACE(static_cast<int>(laser));
    SetUp();
    put_ship(3, 0, laser);
    run_start();
    EXPECT_EQ(sound_requests::code(2), 0x2051 + 0x10 * laser);
    EXPECT_EQ(sound_requests::code(3), 0x3057 + 0x10 * laser);
  }
}

}  // namespace jp_bomb_start_test
