// What the objects' routines charge in each of their cases: the bullet
// spawner's paths (the pool search, the kinds' set-ups, the direction start, a
// parent), the bullet pass over its 75 slots and a kill's award with its chain.
// Each pin is the sum of the 68000 instructions that the routine names.
#include <gtest/gtest.h>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/bullet_rom.h"
#include "support/cycle_table.h"
#include "support/on_fiber.h"

namespace objects_cycles_test {

using cycle_table::Row;

constexpr u32 slot = task_slot_address(12);
constexpr u32 first = enemy_bullets.address;
constexpr u16 direction_kind = 5;  // its pattern has the direction-dependent start

void fresh() {
  TestRom rom;
  bullet_rom::put_tables(rom);
  bullet_rom::put_pattern(rom, direction_kind, 0x8405, 0x2104, bullet_rom::code(direction_kind));
  bullet_rom::put_pattern(rom, 27, 0x801B, 0x2100, 0x0100);
  on_fiber::start(rom);
  bullet_rom::clear_play();
}

void spawn(u16 kind, u8 direction = 7, u32 parent = 0) {
  spawn_enemy_bullet<version_us>(kind, direction, 0x20001000, parent, 0x00040002, slot);
}

void take_slots(u32 n) {
  for (u32 i = 0; i < n; i++) wr(bullet_control, enemy_bullets.at(i), u16{0x8000});
}

// The spawn of a plain pattern into the first slot, 432 cycles:
//   the switches: tst.w abs x3 (48), bcc not taken x3 (24)                 72
//   the search: lea abs, moveq (16); tst.w (a0), bcc taken (18)            34
//   the pattern: add, lsl.w #2, move.l d8(An,Xn) (32); move.w (a1)+,(a0)
//     (12), move.w (a1)+,d16(a0) x5 (80), move.l and move.b to d16 (28):
//     120; the speed: move.w (a1) (8), move.w abs (16), lsr.w #1 (8), add
//     (4), move.b to d16 (12), btst #2,(a0) (12), bcc (10): 70; the parent:
//     move.l to d16, tst, bcc (30)                                      252
//   the set-up: add, move.l d8(An,Xn), jsr (42); its rts (16); rts (16)    74
// A slot taken before the free one: tst, bcc, lea d16, dbra (36) each.
TEST(ObjectsCycles, TheBulletSpawner) {
  cycle_table::check(
      {
          Row{"spawn_enemy_bullet", "a plain pattern, the first slot", nullptr, [] { spawn(0); }, 432},
          Row{"spawn_enemy_bullet", "a plain pattern, the third slot", [] { take_slots(2); }, [] { spawn(0); },
              432 + 2 * 36},
          // Every slot of the spawner's 55 taken: 72, the search's 16, 55 passes
          // of 36 with the last dbra falling through (+4), ori #1,ccr (20), rts (16).
          Row{"spawn_enemy_bullet", "every slot taken", [] { take_slots(enemy_bullets.count); }, [] { spawn(0); },
              72 + 16 + 55 * 36 + 4 + 20 + 16},
          // tst.w abs x3, bcc not taken x3, rts.
          Row{"spawn_enemy_bullet", "fire off", [] { wr(fire_off_timer, u16{1}); }, [] { spawn(0); }, 72 + 16},
          // Kinds 27 and above have no set-up: the plain spawn less its rts.
          Row{"spawn_enemy_bullet", "kind 27, no set-up", nullptr, [] { spawn(27); }, 432 - 16},
          // Kind 9 takes the owner (move.b 5(a5) into a register, and from it to
          // byte +41: 12 + 12) in its rts's place, with its own rts.
          Row{"spawn_enemy_bullet", "kind 9's owner", nullptr, [] { spawn(9); }, 432 + 24},
          // A parent: move.l of the offset to d16 (16), then the placement on
          // it: move.l d16 x2, add.l, move.l to d16 (56).
          Row{"spawn_enemy_bullet", "on a parent", nullptr, [] { spawn(0, 7, body_pool_a); }, 432 + 16 + 56},
          // The direction start, unmirrored: moveq, add, lsl.w #2, lea d16,
          // move.w (a1)+,4(a0), btst #5,Dn, bcc (62); three add.w or or.w Dn to
          // d16 (48); the counter: addq abs, move abs, and, bcc (54); the phase
          // step of counter 1: none.
          Row{"spawn_enemy_bullet", "the direction start, counter 0 to 1", nullptr,
              [] { spawn(direction_kind, 1); }, 432 + 62 + 48 + 54},
          // Mirrored (direction bit 5): sub.w, sub.w and or.w to d16 (48) and
          // eori.b #$0C,3(a0) (20); counter 2: addq to the bullet's code, d16 (16).
          Row{"spawn_enemy_bullet", "the direction start mirrored, counter 1 to 2",
              [] { wr(bullet_counter, u16{1}); }, [] { spawn(direction_kind, 33); }, 432 + 62 + 48 + 20 + 54 + 16},
      },
      fresh);
}

// The pass over the 75 bullet slots: lea abs, moveq (16) and rts (16); a slot:
// lea d16, dbra (18, the last falling through: +4), btst abs, bcc (30); an
// empty one: tst.w (a0), bcc (18), 66 cycles.
TEST(ObjectsCycles, TheBulletPass) {
  constexpr u64 empty = 16 + 75 * 66 + 4 + 16;
  const auto out_of_window = [] {
    wr(bullet_control, first, u16{0x8000});
    wr(bullet_x, first, u16{0x5000});
  };
  cycle_table::check(
      {
          Row{"run_enemy_bullets", "no bullet", nullptr, [] { run_enemy_bullets<version_us>(); }, empty},
          // Each slot cleared (clr.w (a0), 12) in place of the in-use test.
          Row{"run_enemy_bullets", "the boss beaten", [] { wr(boss_flags, boss_flag_beaten); },
              [] { run_enemy_bullets<version_us>(); }, empty - 75 * 18 + 75 * 12},
          // The bomb's removal: tst.w abs, bcc, btst #0,Dn, bcc (46), clr.w (a0) (12).
          Row{"run_enemy_bullets", "removed by a bomb",
              [] {
                wr(bullet_control, first, u16{0x8000});
                wr(bomb_flags, u16{0x0002});
              },
              [] { run_enemy_bullets<version_us>(); }, empty + 46 + 12},
          // Past the window: the bomb's test (46), two cmp d16 and bcc (44),
          // btst d16 and bcc (26), clr.w (a0) (12).
          Row{"run_enemy_bullets", "out of the window", out_of_window, [] { run_enemy_bullets<version_us>(); },
              empty + 46 + 44 + 26 + 12},
      },
      fresh);
}

// A kill's award to player 1 (hit bits 0x10), the chain record in a register.
// Every BCD sum is 180: move.l to abs (20), lea abs (12), four abcd
// -(a0),-(a1) (18 each) with three dbra back (30) and one through (14), and
// two rts (32).
TEST(ObjectsCycles, AKillsAwardAndItsChain) {
  constexpr u64 bcd = 20 + 12 + 4 * 18 + 3 * 10 + 14 + 2 * 16;
  // The boss test (btst abs, bcc: 30), the player 1 test (btst #4,Dn, bcc: 20)
  // and the player 2 test (btst #3,Dn, bcc: 20) with the rts (36).
  constexpr u64 tests = 30 + 20 + 36;
  // The award's own: bsr and the sum of the points (18 + bcd), the bomb and
  // timer tests (btst abs, bcc, tst.w d16, bcc: 52).
  constexpr u64 points = 18 + bcd + 52;
  // A continued chain: addq d16, move d16, cmp #, bcc (46); cmp d16, bcc (22);
  // tst.l d16, bcc (26); the three sums of the bonus, each move.l or not and a
  // bsr (16 + 18 + bcd, 16 + 18 + bcd, 18 + bcd); then the award's move.w x2,
  // move.l x2, bsr (74), the bonus's sum and the rts (bcd + 16).
  constexpr u64 continued = 46 + 22 + 26 + 3 * (18 + bcd) + 2 * 16 + 74 + bcd + 16;
  const auto open_chain = [](u16 count, u16 best, u32 bonus = 0x20) {
    return [=] {
      wr(chain_timer, p1_chain, u16{5});
      wr(chain_count, p1_chain, count);
      wr(best_chain, p1_chain, best);
      wr(chain_bonus, p1_chain, bonus);
      wr(last_kill_points, p1_chain, u32{0x10});
    };
  };
  const auto kill = [] { award_kill(hit_bits_p1, 0x10); };
  cycle_table::check(
      {
          // btst abs, bcc, rts.
          Row{"award_kill", "the boss beaten", [] { wr(boss_flags, boss_flag_beaten); }, kill, 30 + 16},
          // A new chain: move.l d16 x2, move.w d16 x2, clr.w d16 x5, rts (152).
          Row{"award_kill", "a new chain", nullptr, kill, tests + points + 152},
          Row{"award_kill", "a continued chain below its best", open_chain(3, 7), kill, tests + points + continued},
          Row{"award_kill", "a continued chain at its best", open_chain(3, 4), kill, tests + points + continued},
          // The new best: move.w d16 (12).
          Row{"award_kill", "a continued chain past its best", open_chain(3, 3), kill,
              tests + points + continued + 12},
          // The chain's second kill (no bonus yet) counts twice: move.l
          // d16(An),d16(An) (28), addq d16 (16), move.w d16 (12), cmp d16 (12),
          // bcc (10): 78, each new best 12 more.
          Row{"award_kill", "a second kill below the best", open_chain(0, 2, 0), kill,
              tests + points + continued + 78},
          Row{"award_kill", "a second kill past the best", open_chain(0, 0, 0), kill,
              tests + points + continued + 78 + 2 * 12},
          // A count above 9 is shown: move.w d16 x3 (36).
          Row{"award_kill", "a continued chain shown", open_chain(9, 20), kill, tests + points + continued + 36},
      },
      fresh);
}

// The screen tests: the freeze test (tst.w abs, bcc: 26); a bound is move.w
// d16 (12) and add #, cmp #, bcc (26); the screen's y adds move.w abs and add
// d16 (28); the answer's rts (16).
TEST(ObjectsCycles, TheScreenTests) {
  constexpr u32 body = body_pool_a;
  const auto at = [](u16 x, u16 y) {
    return [=] {
      wr(body_x, body, x);
      wr(body_y, body, y);
    };
  };
  const auto fire_zone = [] { is_outside_fire_zone(body); };
  const auto near = [] { is_off_screen_near(body); };
  cycle_table::check(
      {
          Row{"is_outside_fire_zone", "frozen", [] { wr(objects_frozen, u16{1}); }, fire_zone, 26 + 16},
          Row{"is_outside_fire_zone", "below the play", at(0x1000, 0x3C40), fire_zone, 26 + 38 + 16},
          // Inside the play's y: bra (10), then the x bound.
          Row{"is_outside_fire_zone", "inside", at(0x1000, 0x1000), fire_zone, 26 + 38 + 10 + 38 + 16},
          Row{"is_outside_fire_zone", "beside the zone", at(0x4F00, 0x1000), fire_zone, 26 + 38 + 10 + 38 + 16},
          Row{"is_off_screen_near", "beside the screen", at(0x6000, 0x1000), near, 38 + 16},
          Row{"is_off_screen_near", "on the screen", at(0x1000, 0x1000), near, 38 + 28 + 26 + 16},
      },
      fresh);
}

// A move by the record's own speed: moveq x2, move.b d16 x2, and #, bcc (50);
// at speed 0 two moveq and rts (24); else the velocity (48 along +y, 252 in
// octant 0, as the start-up table derives them), bsr (18), two add.w Dn,d16(An)
// (32) and rts (16).
TEST(ObjectsCycles, AMoveByTheRecordsSpeed) {
  constexpr u32 body = body_pool_a;
  const auto heading = [](u8 speed, u8 direction) {
    return [=] {
      wr(body_speed, body, speed);
      wr(body_direction, body, direction);
    };
  };
  const auto move = [] {
    u32 d0 = 0, d1 = 0;
    Flags flags{};
    move_by_speed(body, d0, d1, flags);
  };
  cycle_table::check(
      {
          Row{"move_by_speed", "standing", heading(0, 16), move, 50 + 24},
          Row{"move_by_speed", "along +y", heading(8, 16), move, 50 + 48 + 18 + 32 + 16},
          Row{"move_by_speed", "in octant 0", heading(8, 1), move, 50 + 252 + 18 + 32 + 16},
      },
      fresh);
}

// A boss body's sway over a period of 64: the phase's step and the quarter's
// test (move.w d16,Dn 12, addq.w #1,Dn 4, andi.w #,Dn 8, move.w Dn,d16 12,
// move.w Dn,Dn 4, bclr #n,Dn 14, cmpi.w #,Dn 8, bcs 10: 72); a phase at or past
// the quarter folds back (two sub, 8); the half's test (btst #n,Dn 10, bcc
// 10: 20) and the first half's neg (4); add.w Dn,d16 to the body (16).
TEST(ObjectsCycles, ABossBodysSway) {
  constexpr Field<u16> phase{20};
  const auto at = [=](u16 before) { return [=] { wr(phase, slot, before); }; };
  const auto sway = [=] { sway_body(slot, body_pool_a, phase, 64); };
  cycle_table::check(
      {
          Row{"sway_body", "before the quarter", at(4), sway, 72 + 20 + 4 + 16},
          Row{"sway_body", "at the quarter", at(15), sway, 72 + 8 + 20 + 4 + 16},
          Row{"sway_body", "the second half, before its quarter", at(39), sway, 72 + 20 + 16},
          Row{"sway_body", "the second half, past its quarter", at(59), sway, 72 + 8 + 20 + 16},
      },
      fresh);
}

// A body's script frame between steps (the timer not at 1), the entry in a
// register: move.w d16 (12), cmpi.w #,Dn (8), subq.w #1,d16 (16), bcc (10):
// 46, and the running bit's test (btst #0,(a0) 12, bcc 10: 22).
// Ended: the rest bit's test (btst d16, bcc: 26), then jmp (12) to the
// object's end: moveq, move.b d16, move.l d16 (32), its one entry clr.w (a0),
// lea and dbra through (34), clr.w (a5) and rts (28); or resting: clr.w
// 2(a0), andi.b #$E7,(a0), move.w #$7FFF,16(a0), bset #0,(a0) and rts (80).
// Running: the attribute test (tst.w d16, bcc: 22), rts (16) without a
// picture; the flags (move.w (a0), btst #n,Dn, bcc: 28), the scroll follows'
// tests (btst d16, bcc: 26; btst #n,Dn, bcc: 20), the bomb blink's (tst.w abs,
// btst d16, two bcc: 52), the health's (tst.w d16, bcc: 22; a blink count adds
// subq.b d16, bcc: 26, and its reload move.b d16(a0),d16(a0): 20, then rts
// when hidden); the drawing path (move.w, and #, two bcc, jmp: 52) to the sprite
// (emit_sprite's entry: move.l abs 20, two cmp.l 12, bcc 8, two positions of
// add d16 and lsr #6 60, five move.w to (An)+ 40, lea d16, move.l to abs and
// rts 44: 184) or the list (queue_draw_entry_a's request: move.l abs, cmp.l
// 26, bcc 8, the mark and seven words 96, move.l to abs, clr.w (An), rts 48:
// 178).
TEST(ObjectsCycles, ABodysScriptFrame) {
  constexpr u32 body = body_pool_a + 2 * body_entry_size;
  const auto body_as = [=](u16 flags, u16 attributes, u16 health) {
    return [=] {
      wr(object_count, slot, u8{0});
      wr(object_body, slot, body);
      wr(body_flags, body, flags);
      wr(body_attributes, body, attributes);
      wr(body_health, body, health);
      wr(body_script_timer, body, u16{5});
      wr(body_direction, body, u8{0});
    };
  };
  const auto frame = [=] { run_body_script<version_us>(slot, body, 0); };
  constexpr u64 head = 46 + 22;
  constexpr u64 running = head + 22 + 28 + 26 + 20 + 52;
  constexpr u64 sprite = 20 + 12 + 8 + 60 + 40 + 44, list = 26 + 8 + 96 + 48;
  cycle_table::check(
      {
          Row{"run_body_script", "ended", body_as(0x8000, 0x0100, 0), frame, head + 26 + 12 + 32 + 34 + 28},
          Row{"run_body_script", "ended, resting", body_as(0x8000 | body_rest_at_end, 0x0100, 0), frame,
              head + 26 + 80},
          Row{"run_body_script", "no picture", body_as(0x8100, 0, 0), frame, head + 22 + 16},
          Row{"run_body_script", "shown", body_as(0x8100, 0x0100, 0), frame, running + 22 + 52 + sprite},
          Row{"run_body_script", "on list A",
              [=] {
                body_as(0x8100, 0x0120, 0)();
                wr(draw_list_a_pointer, draw_list_a_base);
              },
              frame, running + 22 + 52 + list},
          Row{"run_body_script", "a blink count running", body_as(0x8100, 0x0100, 0x0300), frame,
              running + 22 + 26 + 52 + sprite},
          Row{"run_body_script", "a blink's hidden frame", body_as(0x8100, 0x0100, 0x0001), frame,
              running + 22 + 26 + 20 + 16},
      },
      fresh);
}

// The nearest ship: each ship's in-play test through the lea'd record
// (tst.w (a0), bcc: 18); out of play move.w # and rts (24); in play two
// move.w d16 and jmp (36) to the distance (two move.w d16 (24), two
// differences of sub and bcc (28), cmp and bcc (14), lsr.w #1, add, rts (28):
// 94); between the two lea, bsr, move (34), after them lea, bsr, cmp, bcc,
// rts (60).
// Across: two move.w # (16), the tests (18 each), each ship in play its half
// y distance (move.w d16 x2, sub, bcc, sub, lsr.w #1, rts: 66) with lea, bsr,
// move (34); lea, cmp, bcc, rts (42).
TEST(ObjectsCycles, TheNearestShip) {
  constexpr u32 body = body_pool_a;
  const auto ships = [](bool p1, bool p2) {
    return [=] {
      wr(ship_flags, p1_ship, p1 ? u16{0x8000} : u16{0});
      wr(ship_flags, p2_ship, p2 ? u16{0x8000} : u16{0});
    };
  };
  constexpr u64 out = 18 + 24, in = 18 + 36 + 94;
  const auto nearest = [] { nearest_ship(body); };
  const auto across = [] { nearest_ship_across(body); };
  cycle_table::check(
      {
          Row{"nearest_ship", "no ship", ships(false, false), nearest, out + 34 + out + 60},
          Row{"nearest_ship", "ship 1", ships(true, false), nearest, in + 34 + out + 60},
          Row{"nearest_ship", "both ships", ships(true, true), nearest, in + 34 + in + 60},
          Row{"nearest_ship_across", "no ship", ships(false, false), across, 16 + 2 * 18 + 42},
          Row{"nearest_ship_across", "ship 2", ships(false, true), across, 16 + 2 * 18 + 100 + 42},
          Row{"nearest_ship_across", "both ships", ships(true, true), across, 16 + 2 * 18 + 2 * 100 + 42},
      },
      fresh);
}

}  // namespace objects_cycles_test
