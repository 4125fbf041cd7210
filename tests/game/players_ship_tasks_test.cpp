// The ship tasks' first run and the ship record's set-up: the chain record's
// kept words, the templates and type tables, the place and power by mode, the
// stock and level pointers by the lost-since-start word, the shield by the
// ships' entry, and the texts printed.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/ships_rom.h"

namespace players_ship_tasks_test {

using namespace ships_rom;
using game_rom::text_cell;

// Fill pattern for the memory where the texts are drawn. A cell that still holds it was never
// written, so a check against it shows that something was drawn without naming the tile.
constexpr u32 untouched = 0x0BADCAFE;
constexpr u32 p1_lives_text = 0x400094;
constexpr u32 p2_lives_text = 0x401594;
constexpr u32 p1_first_life_icon = 0x40008C;
constexpr u32 p1_bomb_label = 0x400E08;
constexpr u32 p2_bomb_label = 0x400F08;

// Starts each test from a fresh ROM, with 0x400000-0x403FFF filled with the pattern and both lives
// words set.
class ShipTasks : public testing::Test {
 protected:
  void SetUp() override {
    on_fiber::start(rom);
    for (u32 a = 0x400000; a < 0x404000; a += 4) bus_write32(a, untouched);
    wr(p1_lives_word, u16{2});  // one icon shown
    wr(p2_lives_word, u16{8});
  }
  Rom rom;
};

// Calls the ship task's routine directly, without the scheduler, so the test alone decides how
// many times it runs after a start.
TEST_F(ShipTasks, SetUpRunsOncePerStartAndKeepsTheChainsShownCountAndBest) {
  wr(p1_ship_type, u16{2});
  wr(ships_entry_pending, u16{1});  // the ship routine stays idle
  // Each of the 15 words gets its own value. The two that survive, 0xC016 at offset 22 and 0xC01A
  // at offset 26, therefore also prove that nothing was moved.
  for (u32 o = 0; o < 30; o += 2) ram_write16(p1_chain + o, static_cast<u16>(0xC000 + o));
  on_fiber::run([] {
    EXPECT_FALSE(start_task(2, 0, 0, 0).flags.c);
    p1_ship_task<version_us>(p1_slot);
  });
  for (u32 o = 0; o < 30; o += 2) {
    const u16 expected = o == 22 || o == 26 ? static_cast<u16>(0xC000 + o) : 0;
    EXPECT_EQ(ram_read16(p1_chain + o), expected) << o;
  }
  EXPECT_EQ(rd(ship_type, p1_ship), 2);
  EXPECT_EQ(rd(p1_bee_value), 1);
  EXPECT_EQ(rd(ship_x, p1_ship), start_word(0, 6));
  EXPECT_EQ(rd(ship_code, p1_ship), code(2));

  // Later runs of the same task never set the ship up again.
  wr(ship_x, p1_ship, u16{0x1234});
  // Like the 0x1234 above, 7 differs from what the set-up writes. A second set-up would put back
  // the start position and the value 1.
  wr(p1_bee_value, u16{7});
  on_fiber::run([] {
    p1_ship_task<version_us>(p1_slot);
    p1_ship_task<version_us>(p1_slot);
  });
  EXPECT_EQ(rd(ship_x, p1_ship), 0x1234);
  EXPECT_EQ(rd(p1_bee_value), 7);

  // A new start does.
  on_fiber::run([] {
    // The task is ended before it is started again, so the next run counts as a first run and
    // overwrites both marker values.
    end_task(2);
    start_task(2, 0, 0, 0);
    p1_ship_task<version_us>(p1_slot);
  });
  EXPECT_EQ(rd(ship_x, p1_ship), start_word(0, 6));
  EXPECT_EQ(rd(p1_bee_value), 1);
}

// The mirror of player 1's set-up: task 3 is started with 1 where task 2 gets 0, and the results
// must land in player 2's record, pointers, laser and text.
TEST_F(ShipTasks, PlayerTwoTaskUsesItsOwnCells) {
  wr(p2_ship_type, u16{1});
  wr(p2_bomb_slots, u8{4});
  on_fiber::run([] {
    start_task(3, 1, 0, 0);
    p2_ship_task<version_us>(p2_slot);
  });
  EXPECT_EQ(rd(ship_flags, p2_ship), 0x8000);
  EXPECT_EQ(rd(ship_x, p2_ship), start_word(1, 6));
  EXPECT_EQ(rd(ship_colour, p2_ship), colour(1, 1));
  // The high byte comes from the template word and the low byte from the bomb slots, here 4.
  EXPECT_EQ(rd(ship_bombs, p2_ship), (common_word(0x22) & 0xFF00) | 4);
  EXPECT_EQ(rd(p2_shot_level_pointer), shot_levels(1));
  EXPECT_EQ(rd(p2_laser_level_pointer), laser_levels(1));
  EXPECT_EQ(rd(laser_word, p2_laser), 0x8000);
  EXPECT_EQ(text_cell(p2_lives_text), 0xC00009BCu);
  // Player 1's record must stay clear, which catches a set-up that writes to the wrong ship.
  EXPECT_EQ(rd(ship_flags, p1_ship), 0);
}

// One row of the set-up table: first the state written before the call, then the values expected
// in the record, the pointers and the texts.
struct SetUpCase {
  const char* name;
  u16 mode;
  bool attract;
  u16 lost;
  u16 entry;
  u16 stage_number;
  u16 progress;
  u32 player;
  // expected
  u16 power;
  u16 x, y;
  bool refilled;  // stock from the slots and the level pointers afresh
  u8 shield;
  bool lives_text;
  // Checked at player 1's first icon in the rows of both players, so it is separate from
  // lives_text, which follows the row's own player.
  bool lives_drawn;
  bool bomb_stock;
};

constexpr u16 play = 5;
// Power written into the record before the set-up. Only the attract row expects to find it again;
// the others expect the template's power or 4.
constexpr u16 kept_power = 3;
constexpr u8 slots = 5;
// Player 1's start position alone is enough, because the rows for play mode all use player 1; the
// ship select rows give their positions as plain numbers.
constexpr u16 tx1 = start_word(0, 6), ty1 = start_word(0, 8);
constexpr u16 template_power = common_word(0x20);
constexpr u8 template_shield = common_word(0x3E) >> 8;

// Neighbouring rows differ in few inputs, so a failure points at one condition. On the first stage
// the bomb stock appears from progress 253 on, compared as a signed word: 0x8000 is -32768 and
// draws nothing, while an unsigned compare would draw it. On a later stage progress 0 draws it
// too.
constexpr SetUpCase setup_cases[] = {
    {"first stage before 253", play, false, 0, 0, 0, 252, 0, template_power, tx1, ty1, true, 180, true, true, false},
    {"first stage at 253", play, false, 0, 0, 0, 253, 0, template_power, tx1, ty1, true, 180, true, true, true},
    {"progress 0x8000, negative, before 253", play, false, 0, 0, 0, 0x8000, 0, template_power, tx1, ty1, true, 180,
     true, true, false},
    {"later stage, ship lost", play, false, 1, 0, 1, 0, 0, template_power, tx1, ty1, false, 180, true, true, true},
    {"ships entering", play, false, 0, 1, 1, 0, 0, template_power, tx1, ty1, true, template_shield, false, false,
     true},
    {"attract play keeps its power", play, true, 0, 0, 0, 252, 0, kept_power, tx1, ty1, true, 180, true, true, false},
    {"ship select, player 1", mode_ship_select, false, 0, 0, 1, 0, 0, 4, 0x0D00, 0x0B00, false, template_shield,
     false, true, false},
    {"ship select, player 2", mode_ship_select, false, 0, 0, 1, 0, 1, 4, 0x2700, 0x3100, false, template_shield,
     false, true, false},
    {"ship select while entering", mode_ship_select, false, 0, 1, 1, 0, 0, 4, 0x0D00, 0x0B00, false,
     template_shield, false, false, false},
};

// Runs the set-up once for each row, on a record filled with junk, and compares the whole outcome
// with the row.
TEST_F(ShipTasks, InitShipRecordByModeLossEntryAndStage) {
  for (const SetUpCase& c : setup_cases) {
    SCOPED_TRACE(c.name);
    // The pattern is laid again for each row, since texts drawn by an earlier row would otherwise
    // pass for this row's.
    for (u32 a = 0x400000; a < 0x404000; a += 4) bus_write32(a, untouched);
    const u32 ship = c.player == 0 ? p1_ship : p2_ship;
    const u32 laser = c.player == 0 ? p1_laser : p2_laser;
    const u32 slot = c.player == 0 ? p1_slot : p2_slot;
    // Junk in all 32 words of the record makes a field that the set-up fails to write show up as
    // 0xEEEE.
    for (u32 o = 0; o < 64; o += 2) ram_write16(ship + o, 0xEEEE);
    ram_write32(ship + 64, 0x13579BDF);  // what follows the record
    // A flag bit already set must survive: the set-up adds bit 15 to 0x0004, giving 0x8004. The
    // laser word is replaced outright, from 0x1234 to 0x8000.
    wr(ship_flags, ship, u16{0x0004});
    wr(ship_type, ship, u16{1});
    wr(ship_power, ship, kept_power);
    wr(ship_half_power, ship, u16{1});
    wr(laser_word, laser, u16{0x1234});
    wr(ship_task_player, slot, static_cast<u8>(c.player));
    wr(game_mode, c.mode);
    wr(game_mode_flags_2, c.attract ? attract_play : u8{0});
    wr(c.player == 0 ? p1_lost_since_start : p2_lost_since_start, c.lost);
    wr(ships_entry_pending, c.entry);
    wr(stage, c.stage_number);
    wr(stage_progress, c.progress);
    const RamLong shot_pointer = c.player == 0 ? p1_shot_level_pointer : p2_shot_level_pointer;
    const RamLong laser_pointer = c.player == 0 ? p1_laser_level_pointer : p2_laser_level_pointer;
    // Marker values for the level pointers. Where the row expects no refill, both must still be
    // there afterwards.
    wr(shot_pointer, u32{0xDEADBEEF});
    wr(laser_pointer, u32{0xFEEDF00D});
    const RamByte slots_byte = c.player == 0 ? p1_bomb_slots : p2_bomb_slots;
    wr(slots_byte, slots);
    const u32 start = c.player == 0 ? p1_ship_start_template : p2_ship_start_template;
    on_fiber::run([&] { init_ship_record<version_us>(start, slots_byte.address, slot, ship, laser); });

    EXPECT_EQ(rd(ship_flags, ship), 0x8004);
    EXPECT_EQ(rd(laser_word, laser), 0x8000);
    EXPECT_EQ(rd(ship_power, ship), c.power);
    EXPECT_EQ(rd(ship_x, ship), c.x);
    EXPECT_EQ(rd(ship_y, ship), c.y);
    const bool select = c.mode == mode_ship_select;
    // Outside the ship select the low byte of the limit is replaced by the slots, 5, under the
    // template's high byte; in the ship select the template word stays whole.
    EXPECT_EQ(rd(ship_bomb_limit, ship), select ? common_word(0x24) : (common_word(0x24) & 0xFF00) | slots);
    EXPECT_EQ(rd(ship_bombs, ship), c.refilled ? (common_word(0x22) & 0xFF00) | slots : common_word(0x22));
    EXPECT_EQ(rd(shot_pointer), c.refilled ? shot_levels(1) : 0xDEADBEEF);
    EXPECT_EQ(rd(laser_pointer), c.refilled ? laser_levels(1) : 0xFEEDF00D);
    // The 1 written beforehand survives except in the ship select, which takes the template's
    // word.
    EXPECT_EQ(rd(ship_half_power, ship), select ? common_word(0x3C) : 1);
    EXPECT_EQ(rd(ship_shield, ship), c.shield);
    // The type's values in every mode.
    EXPECT_EQ(rd(ship_type, ship), 1);
    EXPECT_EQ(rd(ship_colour, ship), colour(c.player, 1));
    EXPECT_EQ(rd(ship_attribute_low, ship), start_word(c.player, 2) & 0xFF);
    EXPECT_EQ(rd(ship_speed, ship), speed(1));
    EXPECT_EQ(rd(ship_own_speed, ship), speed(1));
    EXPECT_EQ(rd(ship_type_mark, ship), 11);
    EXPECT_EQ(rd(ship_code, ship), code(1));
    // The two extent words are joined into one long, the form in which the type table holds them.
    EXPECT_EQ(u32{rd(ship_extent_px, ship)} << 16 | rd(ship_extent_nx, ship), x_extents(1));
    EXPECT_EQ(rd(ship_extent_py, ship), common_word(0x14));
    const u32 lives_text = c.player == 0 ? p1_lives_text : p2_lives_text;
    EXPECT_EQ(text_cell(lives_text) == 0xC00009BCu, c.lives_text);
    // The last cell of the same text, 0x7FC bytes after the first: for player 1 that is 0x400890,
    // holding 0xC00009CD. Checking both ends shows that the text was drawn to its end.
    EXPECT_EQ(text_cell(lives_text + 0x100 * 8 - 4) == 0xC00009BCu + 17, c.lives_text);
    EXPECT_EQ(text_cell(p1_first_life_icon) != untouched, c.lives_drawn);
    const u32 label = c.player == 0 ? p1_bomb_label : p2_bomb_label;
    EXPECT_EQ(text_cell(label) != untouched, c.bomb_stock);
    EXPECT_EQ(ram_read32(ship + 64), 0x13579BDFu);  // the record's 64 bytes alone
  }
}

// With bit 6 set, the set-up clears the side scroll request and raises the stage clear flag;
// without it both keep their values. The set-up word is cleared either way.
TEST_F(ShipTasks, PlayerFlagsBit6HoldsTheSideScrollAtTheSetUp) {
  for (u16 flags : {u16{0x0040}, u16{0x0000}}) {
    // The inputs are written again on each pass, because the first pass changes them.
    wr(player_flags, flags);
    wr(game_mode, play);
    wr(side_scroll_request, u16{0x0123});
    wr(stage_clear_flag, u16{0});
    wr(ship_setup_word, u16{0x5555});
    on_fiber::run([] {
      init_ship_record<version_us>(p1_ship_start_template, p1_bomb_slots.address, p1_slot, p1_ship, p1_laser);
    });
    EXPECT_EQ(rd(side_scroll_request), flags != 0 ? 0 : 0x0123);
    EXPECT_EQ(rd(stage_clear_flag), flags != 0 ? 1 : 0);
    EXPECT_EQ(rd(ship_setup_word), 0);
  }
}

// Both ship tasks started as the game modes start them and run by the
// scheduler: player 1 holds down and taps the shot once, player 2 holds right.
TEST_F(ShipTasks, BothShipsThroughTheScheduler) {
  // Player 1 has type 1 and player 2 type 0, so the two ships move at their own speeds and show
  // different pictures.
  wr(game_mode, u16{5});
  wr(p1_ship_type, u16{1});
  wr(p2_ship_type, u16{0});
  wr(p1_bomb_slots, u8{3});
  wr(p2_bomb_slots, u8{3});
  wr(low_byte(p1_inputs), u8{0});
  wr(low_byte(p2_inputs), u8{0});
  constexpr u32 scratch = 0x103814;
  Velocity v1{}, v2{};
  on_fiber::run([&] {
    start_task(2, 0, 0, 0);
    start_task(3, 1, 0, 0);
    // The steps of each ship's move, taken on a scratch record.
    u32 d0 = 0, d1 = 0;
    Flags f{};
    // The expected steps come from the game's own move routine, fed the type's speed at byte 26
    // and the direction at byte 27. Directions 2 and 8 match the held input bits 0x02 and 0x08.
    for (int k = 0; k < 2; k++) {
      ram_write8(scratch + 26, speed(k == 0 ? 1 : 0));
      ram_write8(scratch + 27, direction(k == 0 ? 2 : 8));
      (k == 0 ? v1 : v2) = move_by_heading(scratch, d0, d1, f);
    }
  });
  u16 x1 = start_word(0, 6), y1 = start_word(0, 8);
  u16 x2 = start_word(1, 6), y2 = start_word(1, 8);
  i16 bank2 = static_cast<i16>(common_word(0x18));
  std::vector<int> shots;
  u32 before = 0;
  for (int frame = 0; frame < 40; frame++) {
    SCOPED_TRACE(frame);
    // Frame 0 has no input, as it is the pass that sets the ships up. On frame 5 the value 0x12 is
    // the held 0x02 with the shot bit 0x10 added.
    wr(low_byte(p1_inputs), frame == 0 ? u8{0} : static_cast<u8>(frame == 5 ? 0x12 : 0x02));
    wr(low_byte(p2_inputs), frame == 0 ? u8{0} : u8{0x08});
    wr(frame_count, static_cast<u16>(frame));
    on_fiber::run([] {
      wr(running_task, u16{0});
      task_pass(56, task_table<version_us>());
    });
    // Movement is modelled from frame 1 on. The sums wrap as 16-bit words, so a negative step
    // works too, and only the limits that matter for the held directions are applied.
    if (frame > 0) {
      x1 = static_cast<u16>(x1 + v1.x);
      if (x1 < ship_x_min) x1 = ship_x_min;
      y1 = static_cast<u16>(y1 + v1.y);
      x2 = static_cast<u16>(x2 + v2.x);
      y2 = static_cast<u16>(y2 + v2.y);
      if (y2 >= ship_y_max) y2 = ship_y_max;
      // Player 2's bank rises by one each frame and stops at 8.
      if (bank2 != 8) bank2++;
    }
    EXPECT_EQ(rd(ship_x, p1_ship), x1);
    EXPECT_EQ(rd(ship_y, p1_ship), y1);
    EXPECT_EQ(rd(ship_x, p2_ship), x2);
    EXPECT_EQ(rd(ship_y, p2_ship), y2);
    EXPECT_EQ(static_cast<i16>(rd(ship_bank, p2_ship)), bank2);
    u32 n = 0;
    for (u32 k = 0; k < player_shot_pool.count; k++) n += rd(shot_status, player_shot_pool.at(k)) != 0;
    // Any change in the number of shots is noted, so a shot leaving the pool would add a frame as
    // well.
    if (n != before) shots.push_back(frame);
    before = n;
  }
  // The press on frame 5 fires at once and its burst adds three more shots, four frames apart.
  EXPECT_EQ(shots, (std::vector<int>{5, 9, 13, 17}));
  // The picture index is half the bank, so bank 8 gives picture 4.
  EXPECT_EQ(rd(ship_code, p2_ship), bank_code(4));
  // Moving down leaves the bank at 0, and type 1's pictures lie 20 codes further on.
  EXPECT_EQ(rd(ship_code, p1_ship), static_cast<u16>(bank_code(0) + 20));
}

}  // namespace players_ship_tasks_test
