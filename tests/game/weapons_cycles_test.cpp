// What the weapons' routines charge in each of their cases: the bomb's
// dispatch before it reaches a bomber's routine, its ending with and without
// the laser's sound, and the laser units' search for a free shot entry. Each
// pin is the sum of the 68000 instructions that the routine names.
#include <gtest/gtest.h>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/bomb_rom.h"
#include "support/cycle_table.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace weapons_cycles_test {

using cycle_table::Row;

constexpr u32 slot = laser_and_bomb_slot;

void fresh() {
  bomb_rom::Rom rom;
  bomb_rom::start(rom);
  sound_requests::clear();
}

// The dispatch: the going-off test (tst.w abs, bcc: 26), the countdown's
// (tst.w d16, bcc: 22), lea abs, btst abs, bcc, move.w abs (58); a ship type
// that no bomber has falls through its switch (sub, bcc: 14; two sub and two
// bcc not taken: 24). The laser bomb's place: btst abs, bcc, lea abs x3,
// move.l (An), move.l to abs (98), its switch alike (38), rts (16).
TEST(WeaponsCycles, TheBombsDispatch) {
  const auto going_off = [](u16 flags, u16 type) {
    return [=] {
      wr(bomb_flags, flags);
      wr(bomb_ship_type, type);
    };
  };
  const auto dispatch = [] { bomb_dispatch<version_us>(slot); };
  constexpr u64 laser_place = 98 + 38 + 16;
  cycle_table::check(
      {
          Row{"bomb_dispatch", "no bomb", nullptr, dispatch, 26 + 16},
          // clr.w abs, rts.
          Row{"bomb_dispatch", "the countdown armed",
              [] {
                wr(bomb_flags, bomb_flag_going_off);
                wr(bomb_countdown, slot, u16{3});
              },
              dispatch, 26 + 22 + 20 + 16},
          Row{"bomb_dispatch", "a plain bomb of type 12", going_off(bomb_flag_going_off, 12), dispatch,
              26 + 22 + 58 + 38 + laser_place},
          Row{"bomb_dispatch", "a laser bomb of type 12", going_off(bomb_flag_going_off | bomb_flag_laser, 12),
              dispatch, 26 + 22 + 58 + laser_place},
      },
      fresh);
}

// The ending: moveq, lea abs, btst abs, bcc, lea abs, moveq (62), the laser
// test (tst.w d16, bcc: 22), bsr (18), the block's fill: moveq, clr.w abs,
// moveq (28), 39 passes of lea d16 8 + move.w to (An) 8 + dbra 10, the last
// dbra falling through (14), move.w # to d16 and rts (32); the ending's rts (16).
TEST(WeaponsCycles, TheBombsEnding) {
  constexpr u64 plain = 62 + 22 + 18 + 28 + 39 * (8 + 8 + 10) - 10 + 14 + 32 + 16;
  cycle_table::check(
      {
          Row{"end_bomb", "the laser off", nullptr, [] { end_bomb<version_us>(slot, bomb_pool.address); }, plain},
          // The sound: move.w abs, add, lea abs, move.w (An), jsr (60), and the
          // request: movem.l of three registers to -(sp) (8 + 3 x 8) and back
          // (12 + 3 x 8) and rts (84) around a free channel's filing
          // (queue_sound_code's: btst abs 20, two cmp # 16, lea abs 12, bset
          // (a0) 16, three btst #n,Dn 30, rts 16, the filing 96 and the flags'
          // bset (a0) 16: 222).
          Row{"end_bomb", "the laser on", [] { wr(ship_laser_on, p1_ship, u8{1}); },
              [] { end_bomb<version_us>(slot, bomb_pool.address); },
              plain + 60 + (8 + 3 * 8) + (12 + 3 * 8) + 16 + (20 + 16 + 12 + 16 + 30 + 16 + 96 + 16)},
      },
      fresh);
}

// The search: each entry tested (tst.w (a0), bcc: 18); a taken one steps on
// (lea d16 8 + dbra 10), and the search ends when the count is spent (the last
// pass's dbra falling through, 14) or, past the block's end, with dbra falling
// through (14).
TEST(WeaponsCycles, TheUnitsFreeShotSearch) {
  const u32 block = player_shot_pool.address;
  const auto take = [=](u32 from, u32 n) {
    return [=] {
      for (u32 k = from; k < from + n; k++) wr(shot_status, player_shot_pool.at(k), u16{0x8000});
    };
  };
  const auto search = [=](u32 first, i32 step, u16 count) {
    return [=] { find_free_block_shot(block, first, step, count); };
  };
  cycle_table::check(
      {
          Row{"find_free_block_shot", "the first entry free", nullptr, search(4, 1, 5), 18},
          Row{"find_free_block_shot", "two taken, then a free one", take(4, 2), search(4, 1, 5), 2 * 36 + 18},
          Row{"find_free_block_shot", "two taken downwards", take(3, 2), search(4, -1, 5), 2 * 36 + 18},
          Row{"find_free_block_shot", "the count spent", take(4, 3), search(4, 1, 1),
              // 2 x (tst.w (a0) 8 + bcc 10 + lea d16 8 + dbra 10) - 10 + 14
              2 * (8 + 10 + 8 + 10) - 10 + 14},
          Row{"find_free_block_shot", "past the block's end", take(31, 2), search(31, 1, 5), 2 * 36 + 14},
      },
      fresh);
}

// The kind-0 sweep's turn: a step that lands on 16 leaves the loop by its
// branch before the dbra; one that passes 16 runs on to the dbra, which falls
// through after the last step. The sweeps compared place the unit alike.
TEST(WeaponsCycles, TheSweepsStepOnto16LeavesWithoutItsDbra) {
  const auto sweep_from = [](u8 flags, u8 angle) {
    fresh();
    return cycle_table::cycles_of(
        [=] {
          wr(laser_flags, p1_laser, flags);
          wr(kind0_rotation_on, p1_laser_work, u16{1});
          wr(unit_angle, p1_laser, angle);
        },
        [] { laser_type0_sweep<version_us>(p1_ship, p1_laser_work, p1_laser); });
  };
  constexpr u8 one_step = 0x80, four_steps = 0x88;
  // 16 to 17 less 15 to 16: the one step's dbra falling through, 14.
  EXPECT_EQ(sweep_from(one_step, 16) - sweep_from(one_step, 15), 14u);
  // 14 to 16 in four steps less 15 to 16: the step to 15, addq 4 + and 4 +
  // 2 x cmp 4 + 2 x bcc 10, and its dbra branching back, 10.
  EXPECT_EQ(sweep_from(four_steps, 14) - sweep_from(one_step, 15), 4 + 4 + 2 * 4 + 2 * 10 + 10u);
}

// The kind-0 units' pair search looks at count + 1 entries in each group,
// the count capped at 5 while both players are in the game: the cap's add,
// bcc and moveq (18) run at a count of 5 too, once a group; a player alone
// takes the count as it is. Only the caps tell the two searches apart.
TEST(WeaponsCycles, TheUnitsPairSearchCapsFromFive) {
  constexpr u32 count_word = 0x106000;
  u64 cycles[2] = {};
  for (const u16 out : {u16{0}, u16{0x10}}) {
    fresh();
    ram_write16(count_word, 5);
    wr(players_out, out);
    cycles[out != 0 ? 1 : 0] = cycle_table::cycles_of(
        nullptr, [] { find_free_shot_entries(1, count_word, player_shot_pool.address); });
  }
  EXPECT_EQ(cycles[0], cycles[1] + 2 * 18);
}

}  // namespace weapons_cycles_test
