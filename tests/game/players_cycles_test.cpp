// What the players' routines charge in each of their cases: the hit boxes'
// four tests, the shots' pass over the 150 bodies and over the 33 shots of a
// hittable one, the hit test of a ship out of play, and the debris pieces'
// frames. Each pin is the sum of the 68000 instructions that the routine names.
#include <gtest/gtest.h>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "support/cycle_table.h"
#include "support/on_fiber.h"

namespace players_cycles_test {

using cycle_table::Row;

void fresh() {
  on_fiber::start(TestRom{});
  for (u32 a = body_pool_a; a < body_pool_a + body_pool_a_entries * body_entry_size; a += 2) ram_write16(a, 0);
  for (u32 a = body_pool_b; a < body_pool_b + body_pool_b_entries * body_entry_size; a += 2) ram_write16(a, 0);
  for (u32 a = player_shot_pool.address; a < player_shot_pool.end(); a += 2) ram_write16(a, 0);
  for (u32 a = debris_pool.address; a < debris_pool.end(); a += 2) ram_write16(a, 0);
  for (u32 a = item_pool.address; a < item_pool.end(); a += 2) ram_write16(a, 0);
  ram_write16(p1_ship, 0);
  wr(hit_test_ship_bits, player1_mark);
}

// Four compares (cmp, 4 each) in turn: each passed one falls through (bcc, 8),
// the first that misses branches out (10).
TEST(PlayersCycles, TheHitBoxesFourTests) {
  const HitBox fixed{0x200, 0x100, 0x200, 0x100};
  const auto touch = [=](HitBox tested) { return [=] { boxes_touch(fixed, tested); }; };
  cycle_table::check(
      {
          Row{"boxes_touch", "left of the box", nullptr, touch({0x0F0, 0x0E0, 0x180, 0x170}), 4 + 10},
          Row{"boxes_touch", "right of the box", nullptr, touch({0x220, 0x210, 0x180, 0x170}), 12 + 4 + 10},
          Row{"boxes_touch", "above the box", nullptr, touch({0x180, 0x170, 0x0F0, 0x0E0}), 24 + 4 + 10},
          Row{"boxes_touch", "below the box", nullptr, touch({0x180, 0x170, 0x220, 0x210}), 36 + 4 + 10},
          Row{"boxes_touch", "inside", nullptr, touch({0x180, 0x170, 0x180, 0x170}), 4 * 12},
      },
      fresh);
}

// An entry passed over in a walk: move.w (a0) 8, btst #n,Dn 10, bcc 10, lea
// d16 8, dbra 10 (46); a walk's last entry falls through its dbra (14). A body
// of the shots' walk adds tst.w d16 12, bcc 10, btst #n,Dn 10 (32): 78. The
// walk's head: move.w abs, cmp #, bcc, lea abs x2 (58); its rts (16).
TEST(PlayersCycles, TheShotsPassOverTheBodies) {
  // The head 58 + body_pool_a's 100 x 78 - 10 + 14 + body_pool_b's 50 x 78 - 10 + 14 + rts 16
  constexpr u64 bodies = 58 + (100 * 78 - 10 + 14) + (50 * 78 - 10 + 14) + 16;
  // A hittable body's box: move.w d16 x2, add # x2, move x2, four add d16
  // (96); then each of the 33 shots: the walk's 46, btst #n,Dn x2 (20), tst.w
  // d16 (12), cmpi.w #limit,6(a1) of its x (16), three bcc (30): 78; the last
  // shot's dbra falls through (14 for 10).
  constexpr u64 hittable = 96 + 33 * (46 + 78) - 10 + 14;
  const auto body = [](u16 flags) {
    return [=] {
      wr(body_flags, body_pool_a + 3 * body_entry_size, flags);
      wr(body_flags, body_pool_b, flags);
    };
  };
  cycle_table::check(
      {
          Row{"player_shots_hit_test", "no body", nullptr, [] { player_shots_hit_test(); }, bodies},
          Row{"player_shots_hit_test", "bodies that no shot hits", body(body_in_use),
              [] { player_shots_hit_test(); }, bodies},
          // One in each pool.
          Row{"player_shots_hit_test", "hittable bodies", body(body_in_use | body_hittable),
              [] { player_shots_hit_test(); }, bodies + 2 * hittable},
          // The first pool passes a shielded body over.
          Row{"player_shots_hit_test", "shielded bodies", body(body_in_use | body_hittable | body_shielded),
              [] { player_shots_hit_test(); }, bodies + hittable},
          // A ship out of play: move.w abs, tst.w (a0), bcc (34), the shots'
          // pass, cmp abs, bcc, lea abs, tst.w (a0), bcc and rts (72).
          Row{"ship_hit_test", "the ship out of play", nullptr, [] { ship_hit_test<version_us>(p1_ship); },
              34 + bodies + 72},
      },
      fresh);
}

// A piece's frame, the entry in a register: rts (16), bset #n,(a0) 16 and bcc
// 8 (24); the life (move.w d16, 12); the step test: two cmpi #,Dn 16, two bcc
// 16 and btst #n,Dn 10 (42); a code step: addq d16 16, cmpi #,d16 16, bcc 8 and
// move.w # to d16 16 (56).
TEST(PlayersCycles, TheDebrisPiecesFrames) {
  const u32 piece = debris_pool.address;
  const auto piece_at = [=](u16 life, u16 code, bool started) {
    return [=] {
      wr(debris_life, piece, life);
      ram_write16(piece + 4, code);
      ram_write16(piece, started ? 0x8100 : 0x8000);
    };
  };
  const auto kind0 = [=] { debris_kind0_update(piece); };
  const auto kind3 = [=] { debris_kind3_update(piece); };
  // Kind 3: the life's test (btst #n,Dn, bcc: 18) and read (12), then addq
  // d16, two cmpi #,d16 and two bcc (64) before the code's stores: a turn of the
  // shape, four move.w # (64), else one (16).
  constexpr u64 kind3_step = 40 + 18 + 12 + 64;
  cycle_table::check(
      {
          Row{"debris_kind0_update", "its first frame", piece_at(50, 0x5BE, false), kind0, 40},
          Row{"debris_kind0_update", "young", piece_at(50, 0x5BE, true), kind0, 40 + 12 + 42 + 56},
          Row{"debris_kind0_update", "older, an odd frame", piece_at(21, 0x5BE, true), kind0, 40 + 12 + 42},
          Row{"debris_kind0_update", "older, an even frame", piece_at(20, 0x5BE, true), kind0, 40 + 12 + 42 + 56},
          Row{"debris_kind3_update", "between steps", piece_at(21, 0x5CB, true), kind3, 40 + 18 + 12},
          Row{"debris_kind3_update", "a step", piece_at(20, 0x5C7, true), kind3, kind3_step + 16},
          Row{"debris_kind3_update", "the turn", piece_at(20, 0x5CD, true), kind3, kind3_step + 64},
          Row{"debris_kind3_update", "back at the cycle's end", piece_at(20, 0x5D1, true), kind3, kind3_step + 64},
      },
      fresh);
}

// The fire step of a ship of type 3, which fires nothing: tst.w d16, bcc,
// lea abs, tst.w d16 (46); the laser off: bcc 10, btst abs 20, btst #n,(a0)
// of the controls 12, btst d16 16 (58); the type: move.w d16 12, and 4, lsl.w
// #2 10, jmp 12 (38), rts (16). Button C's auto fire (its option, C held, no
// press): bclr #n,1(a0) 20, btst abs 20, bcc 8, bset #n,1(a0) 20 (68).
TEST(PlayersCycles, AShipsFireStep) {
  constexpr u32 slot = task_slot_address(2);
  const auto ship3 = [=] {
    wr(ship_task_player, slot, u8{0});
    wr(ship_type, p1_ship, u16{3});
    wr(ship_laser_on, p1_ship, u8{0});
    wr(low_byte(game_options), u8{0});
    wr(p1_controls, u16{0});
  };
  const auto step = [=] { ship_fire_step<version_us>(slot, p1_ship); };
  cycle_table::check(
      {
          Row{"ship_fire_step", "type 3", ship3, step, 46 + 58 + 38 + 16},
          Row{"ship_fire_step", "type 3, button C held without its auto fire",
              [=] {
                ship3();
                wr(p1_controls, u16{u16{controls_c} << 8});
              },
              step, 46 + 58 + 38 + 16},
          Row{"ship_fire_step", "type 3, button C's auto fire",
              [=] {
                ship3();
                wr(low_byte(game_options), static_cast<u8>(c_auto_fire));
                wr(p1_controls, u16{u16{controls_c} << 8});
              },
              step, 46 + 58 + 68 + 38 + 16},
      },
      fresh);
}

// The item pass over the 10 entries: lea abs, moveq (16) and rts (16); an
// empty entry: move.w (a0) 8, bcc 8, lea d16 8, dbra 10 (34), the last one's
// dbra falling through (14). One in use adds the
// keep test (btst #n,Dn, bcc: 20), the scroll (move.w abs 16, sub.w Dn,d16 16: 32)
// unless it keeps its y, and the kind's dispatch (and #, lsl.w #2, jsr: 38); a
// kind of none of the four routines runs nothing.
TEST(PlayersCycles, TheItemPass) {
  // lea abs 12 + moveq 4 + 10 x (move.w (a0) 8 + bcc 8 + lea d16 8 + dbra 10) - 10 + 14 + rts 16
  constexpr u64 empty = 16 + 10 * (8 + 8 + 8 + 10) - 10 + 14 + 16;
  const auto item = [](u16 flags) { return [=] { wr(item_flags, item_pool.at(4), flags); }; };
  const auto pass = [] { run_items<version_us>(0); };
  cycle_table::check(
      {
          Row{"run_items", "no item", [] {}, pass, empty},
          Row{"run_items", "an item of kind 7", item(0x8007), pass, empty + 20 + 32 + 38},
          Row{"run_items", "an item of kind 7 keeping its y", item(0x8007 | item_keeps_y), pass, empty + 20 + 38},
      },
      fresh);
}

}  // namespace players_cycles_test
