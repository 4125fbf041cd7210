// The bomb start: when a press starts a bomb, what it takes from the stock and
// adds to the slots, the marks of the used and the new slot, the bomb's record
// and flags, its sounds, the laser bomb's clearing of the bullets and the ships
// made unhurtable.
#include <gtest/gtest.h>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/bomb_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace players_bomb_start_test {

using namespace bomb_rom;
using game_rom::text_cell;

constexpr u32 slots_of[2] = {0x100082, 0x1000C2};  // the ship tasks' slots
constexpr u32 ships[2] = {p1_ship, p2_ship};
constexpr RamByte bomb_slots_of[2] = {p1_bomb_slots, p2_bomb_slots};
constexpr RamWord controls_of[2] = {p1_controls, p2_controls};
constexpr u32 ship_place = 0x23451234;  // x 0x2345, y 0x1234
constexpr u32 empty_slot_cell = 0xFD000712;

// The text-layer address of a player's stock slot (0 nearest the edge).
u32 stock_cell(u32 player, u32 slot) { return player == 0 ? 0x400008 + 0x200 * slot : 0x401C08 - 0x200 * slot; }

class BombStart : public testing::Test {
 protected:
  void SetUp() override {
    start(rom);
    sound_requests::clear();
    wr(debug_flags, u8{0});
    wr(stage, u16{1});
    wr(stage_progress, u16{0});
    for (u32 p = 0; p < 2; p++) {
      wr(ship_task_player, slots_of[p], static_cast<u8>(p));
      put_ship(p, 0, 3, 3, 0);
      wr(controls_of[p], u16{0});
    }
    wr(bomb_countdown, laser_and_bomb_slot, u16{7});
    wr(draw_code, bomb_pool.address, u16{0x5555});
    clear_stock_cells();
  }
  // A ship in play at ship_place of the type, its stock and laser byte; the
  // player's slots byte and its progress.
  static void put_ship(u32 p, u16 type, u16 bombs, u8 slots, u8 laser_on, u8 progress = 0) {
    const u32 ship = ships[p];
    for (u32 o = 0; o < ship_record_size; o += 2) ram_write16(ship + o, 0);
    wr(ship_flags, ship, u16{0x8000});
    ram_write32(ship + 6, ship_place);
    wr(ship_type, ship, type);
    wr(ship_bombs, ship, bombs);
    wr(ship_bomb_limit, ship, u16{slots});
    wr(ship_laser_on, ship, laser_on);
    wr(bomb_slots_of[p], slots);
    ram_write8(bomb_slots_of[p].address + 1, progress);
  }
  static void clear_stock_cells() {
    for (u32 p = 0; p < 2; p++)
      for (u32 s = 0; s < 8; s++) bus_write32(stock_cell(p, s), 0);
  }
  static void press(u32 p) { wr(low_byte(controls_of[p]), u8{0x20}); }
  static void run_start(u32 p) {
    on_fiber::run([p] { ship_bomb_start<version_us>(slots_of[p], ships[p], bomb_slots_of[p].address); });
  }
  Rom rom;
};

struct StartCase {
  const char* name;
  u32 player;
  bool press;
  u16 bombs;
  u8 slots, progress;
  u8 debug;
  u16 stage, stage_progress;
  u8 laser;
  u16 flags_before;
  // Expected.
  bool started;
  u16 bombs_after;
  u8 slots_after, progress_after;
  u16 flags_after;
  bool marked;
};

constexpr StartCase start_cases[] = {
    {"no press", 0, false, 3, 3, 0, 0, 1, 0, 0, 0, false, 3, 3, 0, 0, false},
    {"empty stock", 0, true, 0, 3, 0, 0, 1, 0, 0, 0, false, 0, 3, 0, 0, false},
    {"the other player's bomb going off", 0, true, 3, 3, 0, 0, 1, 0, 0, 0x8080, false, 3, 3, 0, 0x8080, false},
    {"plain bomb of player 1", 0, true, 3, 3, 0, 0, 1, 0, 0, 0, true, 2, 3, 1, 0x8000, true},
    {"plain bomb of player 2", 1, true, 3, 3, 0, 0, 1, 0, 0, 0, true, 2, 3, 1, 0x8080, true},
    {"laser bomb of player 1", 0, true, 3, 3, 1, 0, 1, 0, 1, 0, true, 2, 3, 2, 0x8001, true},
    {"laser bomb of player 2", 1, true, 3, 3, 1, 0, 1, 0, 1, 0, true, 2, 3, 2, 0x8101, true},
    {"slots 6 grow to 7", 0, true, 5, 6, 2, 0, 1, 0, 0, 0, true, 4, 7, 0, 0x8000, true},
    {"at 7 slots no progress", 1, true, 5, 7, 0, 0, 1, 0, 0, 0, true, 4, 7, 0, 0x8080, true},
    {"debug: progress 0 to 1, marked", 0, true, 3, 3, 0, 4, 1, 0, 0, 0, true, 2, 3, 1, 0x8000, true},
    {"debug: progress 1 to 2, marked", 0, true, 3, 3, 1, 4, 1, 0, 0, 0, true, 2, 3, 2, 0x8000, true},
    {"debug: progress 2 grows and refills", 0, true, 3, 3, 2, 4, 1, 0, 0, 0, true, 4, 4, 0, 0x8000, false},
    {"debug at 7 slots refills", 1, true, 3, 7, 0, 4, 1, 0, 0, 0, true, 7, 7, 0, 0x8080, false},
    {"first stage before the stock shows", 0, true, 3, 3, 0, 0, 0, 252, 0, 0, true, 2, 3, 1, 0x8000, false},
    {"first stage as the stock shows", 0, true, 3, 3, 0, 0, 0, 253, 0, 0, true, 2, 3, 1, 0x8000, true},
    {"first stage, progress 0x8000", 1, true, 3, 3, 0, 0, 0, 0x8000, 0, 0, true, 2, 3, 1, 0x8080, true},
};

TEST_F(BombStart, StockSlotsFlagsAndRecord) {
  for (const StartCase& c : start_cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const u32 p = c.player;
    const u32 ship = ships[p];
    const u16 type = static_cast<u16>(2 - p);
    put_ship(p, type, c.bombs, c.slots, c.laser, c.progress);
    wr(debug_flags, c.debug);
    wr(stage, c.stage);
    wr(stage_progress, c.stage_progress);
    wr(bomb_flags, c.flags_before);
    if (c.press) press(p);
    run_start(p);

    EXPECT_EQ(rd(ship_bombs, ship), c.bombs_after);
    EXPECT_EQ(rd(bomb_slots_of[p]), c.slots_after);
    EXPECT_EQ(ram_read8(bomb_slots_of[p].address + 1), c.progress_after);
    EXPECT_EQ(rd(ship_bomb_limit, ship), c.slots_after);
    EXPECT_EQ(rd(bomb_flags), c.flags_after);
    EXPECT_EQ(rd(ship_flags, ship) & ship_bombing, c.started ? ship_bombing : 0);
    EXPECT_EQ(rd(ship_flags, ship) & ship_pushed_back, c.started && c.laser != 0 ? ship_pushed_back : 0);
    EXPECT_EQ(rd(draw_code, bomb_pool.address), c.started ? 0 : 0x5555);
    EXPECT_EQ(rd(draw_position, bomb_pool.address), c.started ? ship_place : 0);
    EXPECT_EQ(rd(bomb_ship_type), c.started ? 4 * type : 0);
    EXPECT_EQ(rd(bomb_countdown, laser_and_bomb_slot), c.started ? 0 : 7);
    EXPECT_EQ(text_cell(stock_cell(p, c.bombs_after)) == empty_slot_cell, c.marked);
  }
}

// The slot just added shows empty at once, beside the one of the bomb used.
TEST_F(BombStart, GrownSlotsMarkTheNewSlot) {
  for (u32 p = 0; p < 2; p++) {
    SCOPED_TRACE(p);
    SetUp();
    put_ship(p, 0, 5, 6, 0, 2);
    press(p);
    run_start(p);
    for (u32 s = 0; s < 8; s++) EXPECT_EQ(text_cell(stock_cell(p, s)) == empty_slot_cell, s == 4 || s == 6) << s;
    // The block's three runs of two cells: tiles 0x712 to 0x717.
    const u32 at = stock_cell(p, 6);
    EXPECT_EQ(text_cell(at + 0x100), 0xFD000713u);
    EXPECT_EQ(text_cell(at - 4), 0xFD000714u);
    EXPECT_EQ(text_cell(at - 8 + 0x100), 0xFD000717u);
  }
}

TEST_F(BombStart, DebugRefillRedrawsTheStock) {
  put_ship(0, 0, 3, 3, 0, 2);
  wr(debug_flags, u8{4});
  press(0);
  run_start(0);
  for (u32 s = 0; s < 4; s++) EXPECT_EQ(text_cell(stock_cell(0, s)), 0xFD00070Cu) << s;
}

// The first and second sounds of each table, player and ship type; a 0 word
// requests nothing.
TEST_F(BombStart, SoundsByTablePlayerAndType) {
  for (u32 table = 0; table < 2; table++) {
    for (u32 p = 0; p < 2; p++) {
      for (u16 type = 0; type < 3; type++) {
        SCOPED_TRACE(testing::Message() << "table " << table << " player " << p << " type " << type);
        SetUp();
        put_ship(p, type, 3, 3, static_cast<u8>(table));
        press(p);
        run_start(p);
        const u16 first = first_start_sound(table, p, type);
        const u16 second = second_start_sound(table, p, type);
        EXPECT_EQ(sound_requests::code(2), first);
        EXPECT_EQ(sound_requests::code(3), second);
      }
    }
  }
}

// Only the laser bomb clears every enemy bullet and the laser bomb's drawing
// words.
TEST_F(BombStart, LaserBombClearsTheBullets) {
  for (u8 laser = 0; laser < 2; laser++) {
    SCOPED_TRACE(static_cast<int>(laser));
    SetUp();
    for (u32 k = 0; k < enemy_bullets.count; k++) {
      wr(bullet_control, enemy_bullets.at(k), static_cast<u16>(0x8100 + k));
      ram_write16(enemy_bullets.at(k) + 6, 0x1234);
    }
    wr(laser_bomb_draw_offset, u16{0x0800});
    wr(bomb_flash_step, u16{16});
    put_ship(1, 0, 3, 3, laser);
    press(1);
    run_start(1);
    for (u32 k = 0; k < enemy_bullets.count; k++) {
      EXPECT_EQ(rd(bullet_control, enemy_bullets.at(k)), laser != 0 ? 0 : 0x8100 + k) << k;
      EXPECT_EQ(ram_read16(enemy_bullets.at(k) + 6), 0x1234);
    }
    EXPECT_EQ(rd(laser_bomb_draw_offset), laser != 0 ? 0 : 0x0800);
    EXPECT_EQ(rd(bomb_flash_step), laser != 0 ? 0 : 16);
  }
}

// Every ship in play shows its barrier and cannot be hurt, whoever fired; a
// ship out of play is left alone.
TEST_F(BombStart, ShipsInPlayBecomeUnhurtable) {
  for (u32 p = 0; p < 2; p++) {
    for (bool other_in_play : {true, false}) {
      SCOPED_TRACE(testing::Message() << p << " " << other_in_play);
      SetUp();
      const u32 other = ships[1 - p];
      if (!other_in_play) wr(ship_flags, other, u16{0x0100});
      wr(ship_overlay_step, other, u16{0xFFFF});
      press(p);
      run_start(p);
      EXPECT_EQ(rd(ship_flags, ships[p]), 0x8000 | ship_unhurtable | ship_bombing);
      EXPECT_EQ(rd(ship_overlay_step, ships[p]), 6);
      EXPECT_EQ(rd(ship_flags, other), other_in_play ? 0x8000 | ship_unhurtable : 0x0100);
      EXPECT_EQ(rd(ship_overlay_step, other), other_in_play ? 6 : 0xFFFF);
    }
  }
}

}  // namespace players_bomb_start_test
