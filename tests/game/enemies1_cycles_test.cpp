// What the first block's update handlers and their shared steps charge, case
// by case, on the program fiber: a frame cut where its clock crosses the
// deadline shows a player any charge that is off. A row pins one routine's
// case, as the cycles of the call less those of a twin run that stands for
// what the case shares (the interpreter's frames of a blast, the same update
// in the neighbouring case, or the services it calls). The pin is the sum of
// the instructions that the row's comment names.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/startup/object_helpers.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "support/still_cycles.h"
#include "support/cycle_table.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"

namespace enemies1_cycles_test {

using still_cycles::BlastFrame;
using still_cycles::blast_frame;
using still_cycles::Update;

// ---- The table -------------------------------------------------------------------------------

// The blast test of the skeleton: btst #8 of the flags, bne taken, jmp to the
// interpreter (the tail call).
constexpr Cost blast_test = cost::btst_d + cost::bcc_taken + cost::jmp_a;
// A type's own blast loop: btst #8, bne, and at each entry lea of it and jsr
// to the interpreter.
u32 blast_loop(u32 entries) { return (cost::btst_d + cost::bcc_taken).cycles + entries * (cost::lea_d + cost::jsr_a).cycles; }

std::vector<CycleCase> cases() {
  std::vector<CycleCase> c;
  // The types whose blast frame is the skeleton's blast test on entry 0.
  const std::pair<const char*, Update> first_entry[] = {
      {"0D2B4 blast frame", &enemy_update_0d2b4<version_us>},
      {"0D61C blast frame", &enemy_update_0d61c<version_us>},
      {"10580 blast frame", &enemy_update_10580<version_us>},
      {"116B4 blast frame", &enemy_update_116b4<version_us>},
      {"117EE blast frame", &enemy_update_117ee<version_us>},
      {"11974 blast frame", &enemy_update_11974<version_us>},
      {"11D8C blast frame", &enemy_update_11d8c<version_us>},
      {"11ECC blast frame", &late_boss_object_update_11ecc<version_us>},
      {"12056 blast frame", &enemy_update_12056<version_us>},
      {"121DC blast frame", &enemy_update_121dc<version_us>},
      {"123BE blast frame", &enemy_update_123be<version_us>},
  };
  for (const auto& [name, update] : first_entry)
    c.push_back({name, [update = update] { return blast_frame(update, {.entries = 2}); }, blast_test.cycles});
  // The blast effect once its delay is over: tst.w of the delay, beq taken,
  // jmp to the interpreter.
  c.push_back({"0D1CE running",
               [] { return blast_frame(&blast_effect_update_0d1ce<version_us>, {}); },
               (cost::tst_w_d + cost::bcc_taken + cost::jmp_a).cycles});
  // The types that run the scripts of several entries, in their own order.
  struct Loop {
    const char* name;
    Update update;
    u8 entries;
    std::vector<u8> order;
  };
  const Loop loops[] = {
      {"0E322 blast frame", &large_enemy_update_0e322<version_us>, 4, {3, 2, 1, 0}},
      {"0F592 blast frame", &large_enemy_update_0f592<version_us>, 4, {3, 2, 1, 0}},
      {"0F156 blast frame", &enemy_update_0f156<version_us>, 5, {4, 3, 2, 1, 0}},
      {"0FB78 blast frame", &large_enemy_update_0fb78<version_us>, 6, {4, 3, 2, 1, 0}},
      {"0ECEA blast frame", &item_carrier_update_0ecea<version_us>, 4, {0, 1, 2, 3}},
      {"1025C blast frame", &enemy_update_1025c<version_us>, 3, {0, 1, 2}},
      {"1092E blast frame", &large_enemy_update_1092e<version_us>, 17,
       {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
  };
  for (const Loop& l : loops)
    c.push_back({l.name,
                 [l] { return blast_frame(l.update, {.entries = l.entries, .scripts = l.order}); },
                 blast_loop(static_cast<u32>(l.order.size()))});
  // The two that end the object once the entries they look at rest: after the
  // loop move.w of entry 0's attribute word, or.w d16(a0) of each further one,
  // beq taken, jmp to end_object.
  c.push_back({"0DFCE blast frame, all rest",
               [] {
                 return blast_frame(&enemy_update_0dfce<version_us>,
                                   {.entries = 5, .finished = {0, 1, 2}, .scripts = {4, 3, 0}, .ends = true});
               },
               blast_loop(3) + (cost::move_w_dr + cost::alu_w_dr * 2 + cost::bcc_taken + cost::jmp_a).cycles});
  c.push_back({"0E6E0 blast frame, hull and turret rest",
               [] {
                 return blast_frame(&large_enemy_update_0e6e0<version_us>,
                                   {.entries = 6, .finished = {0, 1}, .scripts = {5, 4, 3, 2, 0}, .ends = true});
               },
               blast_loop(5) + (cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken + cost::jmp_a).cycles});
  return c;
}

// ---- The block's shared steps ------------------------------------------------------------------

namespace sc = still_cycles;
using sc::Call;

// A step's cycles on a still object of four entries set up by `set`, less
// those of the services it calls, run by `services` on a twin.
u64 step(const Call& set, const Call& call, const Call& services = {}, const sc::RomPieces& rom = {}) {
  return sc::less(4, set, call, services, {}, rom);
}
// The same step in two cases: the first case's cycles less the second's.
u64 case_less(const Call& set, const Call& other, const Call& call, const sc::RomPieces& rom = {}) {
  return sc::less(4, set, call, call, other, rom);
}
Call word_at(Field<u16> field, u16 value) {
  return [field, value](u32, u32 b) { wr(field, b, value); };
}
Call count_of(u8 n) {
  return [n](u32 s, u32) { wr(object_count, s, n); };
}
// The hatch cycle with nothing of a type's own: no start, fire or after step.
constexpr u32 hatch_codes = 0x030200;
const GunHatch plain_hatch{hatch_codes, 100, 5, 9, false, false, true, false, Field<u8>{22}, 0xFF, false, false,
                           [](u32, u32) {}, [](u32, u32) {}, nullptr};
Call hatch_words(u16 countdown, u16 timer, u16 index) {
  return [=](u32, u32 b) {
    ram_write8(b + 16, static_cast<u8>(countdown));
    wr(Field<u16>{28}, b, timer);
    wr(Field<u16>{30}, b, index);
    wr(gun_hatch_volleys, b, u16{5});
  };
}
const Call hatch = [](u32 s, u32 b) { gun_hatch_step(s, b, plain_hatch); };
const Call frozen = [](u32, u32) { wr(objects_frozen, u16{1}); };
Call then(const Call& a, const Call& b) {
  return [a, b](u32 s, u32 e) {
    a(s, e);
    b(s, e);
  };
}

std::vector<CycleCase> step_cases() {
  // The view answer with its mark: bcc; in view move.w (or move.b) #1 into
  // the mark's d16(An); out of it tst.w of the mark and beq.
  const Call seen = [](u32, u32 b) { wr(body_word_30, b, u16{1}); };
  const Call out_of_view = [](u32, u32 b) { wr(body_x, b, u16{0x7000}); };
  const Call view_test = [](u32, u32 b) {
    u32 s1 = 0, s2 = 0;
    (void)is_off_screen_scrolled(b, s1, s2);
  };
  const Cost mark = cost::bcc_taken + cost::move_w_md;
  const Cost look = cost::bcc_taken + cost::tst_w_d + cost::bcc_taken;
  // The placement: the run over the further entries, lea, move.l and dbra a pass.
  const sc::RomPieces placed = [](TestRom& rom) { enemy_rom::put_placement(rom, 0x3000, 0x1000, {0x10, 0x00}); };
  const Call place = [](u32 s, u32 b) { (void)place_enemy(s, b); };
  const Cost position_pass = cost::lea_d + cost::move_l_rd;
  // A pass of the pool's walk over a free entry that does not end the run:
  // tst.b (a0), bne; tst.w of the run, beq; subq, lea, dbra.
  const Cost free_pass = cost::tst_w_i + cost::bcc_taken + cost::tst_w_r + cost::bcc_taken + cost::addq_w_r +
                         cost::lea_d + cost::dbra_loop;
  // A claimed entry: move.w #$8000,(a0); lea -32(a0); the pass's dbra.
  const Cost claim = cost::move_w_mi + cost::lea_d;
  const auto alloc = [](u16 count) {
    return [count](u32, u32) {
      u32 at = 0;
      (void)alloc_body_run(body_pool_a + 40 * body_entry_size, 20, count, at);
    };
  };
  // The hatch cycle: tst.b 16(a0), beq; the animation's timer (subq.w #1 of
  // +28, bne); its step: the timer, lea, the index, the code by
  // move.w (a1,d0.w),4(a0); the frozen test
  // (tst.w of the absolute flag, bne); subq.w #2 of the index +30, bmi;
  // cmpi.w #8 of the index, bne; at 8 the firing starts with move.w
  // 20(a0),16(a0), the countdown and its reload from the start word.
  const Cost hatch_head = cost::tst_w_d + cost::bcc_taken;
  const Cost timer = cost::addq_w_d + cost::bcc_taken;
  const Cost code_step = cost::move_w_md + cost::lea_a + cost::move_w_dr + cost::move_w_xd;
  const Cost frozen_test = cost::tst_w_a + cost::bcc_taken;
  const Cost index_step = cost::addq_w_d + cost::bcc_taken;
  const Cost firing_test = cost::cmpi_w_d + cost::bcc_taken;
  const Cost countdown = cost::addq_w_d + cost::bcc_taken;
  return {
      {"out_once_seen, in view",
       [=] { return step({}, [](u32, u32 b) { (void)out_once_seen(Flags{}, body_word_30, b); }); }, mark.cycles},
      {"out_once_seen, out unseen",
       [=] { return step({}, [](u32, u32 b) { (void)out_once_seen(Flags{.c = true}, body_word_30, b); }); },
       look.cycles},
      {"out_once_seen, out seen",
       [=] { return step(seen, [](u32, u32 b) { (void)out_once_seen(Flags{.c = true}, body_word_30, b); }); },
       look.cycles},
      // The ground enemy's frame start: the blast test not taken (btst, beq),
      // jsr to the ground scroll, bsr to the view test; out once seen, jmp to end_object.
      {"blast_playing_or_ended, in view",
       [=] {
         return step({}, [](u32 s, u32 b) { (void)blast_playing_or_ended<version_us>(s, b, body_word_30, b); },
                     [=](u32 s, u32 b) {
                       (void)follow_ground_scroll(b);
                       view_test(s, b);
                     });
       },
       (cost::btst_d + cost::bcc_taken + cost::jsr_a + cost::bsr + mark).cycles},
      {"blast_playing_or_ended, out once seen",
       [=] {
         return step(then(seen, out_of_view),
                     [](u32 s, u32 b) { (void)blast_playing_or_ended<version_us>(s, b, body_word_30, b); },
                     [=](u32 s, u32 b) {
                       (void)follow_ground_scroll(b);
                       view_test(s, b);
                       end_object(s);
                     });
       },
       (cost::btst_d + cost::bcc_taken + cost::jsr_a + cost::bsr + look + cost::jmp_a).cycles},
      {"blast_playing_or_ended_second, in view",
       [=] {
         return step({}, [](u32 s, u32 b) { (void)blast_playing_or_ended_second<version_us>(s, b, body_word_30, b); },
                     [=](u32 s, u32 b) {
                       u32 st = 0;
                       follow_second_scroll(b, st);
                       view_test(s, b);
                     });
       },
       (cost::btst_d + cost::bcc_taken + cost::jsr_a + cost::bsr + mark).cycles},
      // The drawing route: tst.w, beq, jsr to the list or to sprite RAM.
      {"draw_by_route, sprite RAM",
       [] { return step({}, [](u32, u32 b) { draw_by_route(0, b); }, [](u32, u32 b) { emit_sprite(b); }); },
       (cost::tst_w_d + cost::bcc_taken + cost::jsr_a).cycles},
      {"draw_by_route, list A",
       [] {
         return step({}, [](u32, u32 b) { draw_by_route(1, b); }, [](u32, u32 b) { (void)queue_draw_entry_a(b); });
       },
       (cost::tst_w_d + cost::bcc_taken + cost::jsr_a).cycles},
      // Another entry's place: move.l 6(a0),d0 of the position, addi.l
      // #offset,d0, move.l d0,6(a1) into the entry; with a y step addi.w #step,8(a1).
      {"place_from, no y step", [] { return step({}, [](u32, u32 b) { place_from(b + 32, b, 0x01000100); }); },
       (cost::move_l_dr + cost::alu_l_mr + cost::move_l_rd).cycles},
      {"place_from, y step", [] { return step({}, [](u32, u32 b) { place_from(b + 32, b, 0x01000100, 0x200); }); },
       (cost::move_l_dr + cost::alu_l_mr + cost::move_l_rd + cost::alu_w_md).cycles},
      // The pair's code: move.w of the code, addq.w #1, cmp.w with the end (a
      // register), bne; at the end move.w of the first (a register); both moves.
      {"step_pair_code, on", [] { return step({}, [](u32, u32 b) { (void)step_pair_code(b, 0x100, 0x104); }); },
       (cost::move_w_dr + cost::addq_w_r + cost::alu_w_rr + cost::bcc_taken + cost::move_w_rd * 2).cycles},
      {"step_pair_code, back to the first",
       [] {
         return step(word_at(body_sprite_code, 0x103), [](u32, u32 b) { (void)step_pair_code(b, 0x100, 0x104); });
       },
       (cost::move_w_dr + cost::addq_w_r + cost::alu_w_rr + cost::bcc_taken + cost::move_rr + cost::move_w_rd * 2).cycles},
      // The start phase: the multiply by 9 in shifts and adds (lsl #3 among
      // them), add.w d0,4(a0) of the code; add.w d0,d0, sub.w d0,d16(a0) of
      // the offset.
      {"apply_start_phase", [] { return step({}, [](u32, u32 b) { apply_start_phase(b, 3); }); },
       (cost::alu_w_rr * 4 + cost::alu_w_rd * 2 + cost::shift_w_by(3)).cycles},
      // The placement's run over the further entries: none, one (the dbra
      // falls through), three (two passes branch back).
      {"place_enemy, one further entry",
       [=] { return sc::less(4, count_of(1), place, place, count_of(0), placed); },
       (position_pass + cost::dbra_exit).cycles},
      {"place_enemy, three further entries",
       [=] { return sc::less(4, count_of(3), place, place, count_of(1), placed); },
       (position_pass * 2 + cost::dbra_loop * 2).cycles},
      // The pool's walk: each further entry of the run one pass more and one claim more.
      {"alloc_body_run, two entries more", [=] { return sc::less(4, {}, alloc(2), alloc(0)); },
       (free_pass * 2 + (claim + cost::dbra_loop) * 2).cycles},
      {"alloc_body_run, an entry in use first",
       [=] {
         return sc::less(
             4, [](u32, u32) { wr(body_flags, body_pool_a + 40 * body_entry_size, body_in_use); }, alloc(0), alloc(0),
             [](u32, u32) {});
       },
       (cost::tst_w_i + cost::bcc_taken + cost::move_rr + cost::lea_d + cost::dbra_loop).cycles},
      {"alloc_body_run, full pool",
       [] {
         return step(
             [](u32, u32) {
               for (u32 k = 40; k < 43; k++) wr(body_flags, body_pool_a + k * body_entry_size, body_in_use);
             },
             [](u32, u32) {
               u32 at = 0;
               (void)alloc_body_run(body_pool_a + 40 * body_entry_size, 3, 0, at);
             });
       },
       (cost::move_rr + cost::addq_w_r + (cost::tst_w_i + cost::bcc_taken + cost::move_rr + cost::lea_d) * 3 +
        cost::dbra_loop * 2 + cost::dbra_exit + cost::rts)
           .cycles},
      // The hatch cycle by case.
      {"gun_hatch_step, timer running", [=] { return step(hatch_words(0, 5, 12), hatch); },
       (hatch_head + timer).cycles},
      {"gun_hatch_step, code step",
       [=] { return step(hatch_words(0, 1, 12), hatch); },
       (hatch_head + timer + code_step + frozen_test + index_step + firing_test).cycles},
      {"gun_hatch_step, frozen", [=] { return step(then(hatch_words(0, 1, 12), frozen), hatch); },
       (hatch_head + timer + code_step + frozen_test).cycles},
      {"gun_hatch_step, wait after the last code",
       [=] { return step(hatch_words(0, 1, 0), hatch); },
       (hatch_head + timer + code_step + frozen_test + index_step + cost::move_w_md * 2).cycles},
      {"gun_hatch_step, firing starts",
       [=] { return step(hatch_words(0, 1, 10), hatch); },
       (hatch_head + timer + code_step + frozen_test + index_step + firing_test + cost::move_w_dd).cycles},
      // The firing phase: the frozen test; subq.b #1 of the countdown +16, bne.
      {"gun_hatch_step, volley not due", [=] { return step(hatch_words(5, 0, 8), hatch); },
       (hatch_head + frozen_test + countdown).cycles},
      // A due volley inside the zone: the countdown's reload, jsr to the zone
      // test and bcs; the interval; the volley's mark (bset #0,d16(a0), bne),
      // jsr to ships_in_play, cmpi.w #3,d0 and bne with one ship; the volleys'
      // count (subq.w #1 of +18, bne).
      {"gun_hatch_step, volley",
       [=] {
         return step(hatch_words(1, 0, 8), hatch, [](u32, u32 b) {
           (void)is_outside_fire_zone(b);
           Flags f{};
           (void)ships_in_play(f);
         });
       },
       (hatch_head + frozen_test + countdown + cost::move_w_md + cost::jsr_a + cost::bcc_taken + cost::move_w_md +
        cost::bset_d + cost::bcc_taken + cost::jsr_a + cost::alu_w_mr + cost::bcc_taken + cost::addq_w_d +
        cost::bcc_taken)
           .cycles},
      // Outside the zone the volley waits for the next due frame.
      {"gun_hatch_step, volley outside the zone",
       [=] {
         return step(then(hatch_words(1, 0, 8), [](u32, u32 b) { wr(body_x, b, u16{0x0100}); }), hatch,
                     [](u32, u32 b) { (void)is_outside_fire_zone(b); });
       },
       (hatch_head + frozen_test + countdown + cost::move_w_md + cost::jsr_a + cost::bcc_taken).cycles},
  };
}

// ---- The small types' frames in view without hits -----------------------------------------------

// The frame of a type on a still object (its bytes 0: no shot due, a gun
// between bursts) less, on a twin, the services the frame calls in its order.
u64 alive(Update update, const Call& services, const Call& set = {}) {
  return sc::less(2, set, [update](u32 s, u32 b) { update(s, b); }, services);
}
const Call motion = [](u32 s, u32 b) { (void)run_motion_script(s, b); };
const Call scrolled_view = [](u32, u32 b) {
  u32 s1 = 0, s2 = 0;
  (void)is_off_screen_scrolled(b, s1, s2);
};
const Call ground = [](u32, u32 b) { (void)follow_ground_scroll(b); };
const Call second = [](u32, u32 b) {
  u32 step = 0;
  follow_second_scroll(b, step);
};
const Call aim = [](u32 s, u32 b) { aim_body_at_target<version_us>(s, b); };
const Call emit = [](u32, u32 b) { emit_sprite(b); };
Call in_order(std::initializer_list<Call> calls) {
  const std::vector<Call> list(calls);
  return [list](u32 s, u32 b) {
    for (const Call& c : list) c(s, b);
  };
}

std::vector<CycleCase> alive_cases() {
  // The skeleton's blast test not taken (btst, beq); the view test with its
  // mark in view (bsr, bcc, move.w or move.b #1 into the mark's d16(An)); the
  // hit test without hits (move.b (a0),d1; andi.b #$18,d1; beq; the normal
  // colour by move.b #colour,2(a0)).
  const Cost no_blast = cost::btst_d + cost::bcc_taken;
  const Cost in_view = cost::bsr + cost::bcc_taken + cost::move_w_md;
  const Cost no_hits = cost::move_w_ir + cost::alu_w_mr + cost::bcc_taken + cost::move_w_md;
  // The gun kept across the motion script: move.b 27(a0) into the slot's
  // byte (d16(An) to d16(An)), jsr, and the same move.b back.
  const Cost keeping_gun = cost::move_w_dd + cost::jsr_a + cost::move_w_dd;
  // A sector gun's aim: jsr; the sector (move.b 27(a0),d0, addq.b #2,
  // andi.b #$3C); move.w #base,d1, the code into the entry; by 4 one add, by
  // 9 three adds and a shift of 3 (lsl #3).
  const Cost aim_head = cost::jsr_a + cost::move_w_dr + cost::addq_w_r + cost::alu_w_mr + cost::move_w_mr + cost::move_w_rd;
  const u32 by_4 = (aim_head + cost::alu_w_rr).cycles;
  const u32 by_9 = (aim_head + cost::alu_w_rr * 3 + cost::shift_w_by(3)).cycles;
  // The countdown that does not end (subq.b #1 of a d16 byte, bne); the draw
  // (jsr, with the rts of its own routine).
  const Cost counting = cost::addq_w_d + cost::bcc_taken;
  const Cost emitted = cost::jsr_a + cost::rts;
  // The aiming enemies between bursts: cmp of the shots left with the burst
  // (move.b 30(a0),d0, cmp.b 31(a0),d0, bne), the aim, move.w of the sector
  // into the slot, the countdown.
  const Cost between = cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken;
  return {
      {"12056 alive",
       [=] { return alive(&enemy_update_12056<version_us>, in_order({motion, scrolled_view, aim, emit})); },
       (no_blast + keeping_gun + in_view + no_hits + between).cycles + by_9 +
           (cost::move_w_rd + counting + cost::jsr_a).cycles},
      {"121DC alive",
       [=] { return alive(&enemy_update_121dc<version_us>, in_order({motion, scrolled_view, aim, emit})); },
       (no_blast + keeping_gun + in_view + no_hits + between).cycles + by_4 +
           (cost::move_w_rd + counting + cost::jsr_a).cycles},
      {"11974 alive",
       [=] { return alive(&enemy_update_11974<version_us>, in_order({motion, scrolled_view, aim, emit})); },
       (no_blast + keeping_gun + in_view + no_hits).cycles + by_4 + (counting + emitted).cycles},
      // On the second scroll layer: the frame start's jsr.
      {"117EE alive",
       [=] { return alive(&enemy_update_117ee<version_us>, in_order({second, scrolled_view, aim, emit})); },
       (no_blast + cost::jsr_a + in_view + no_hits).cycles + by_4 + (cost::move_w_rd + counting + emitted).cycles},
      {"116B4 alive",
       [=] { return alive(&enemy_update_116b4<version_us>, in_order({ground, scrolled_view, emit})); },
       (no_blast + cost::jsr_a + in_view + no_hits + emitted).cycles},
      {"11D8C alive",
       [=] { return alive(&enemy_update_11d8c<version_us>, in_order({motion, scrolled_view, emit})); },
       (no_blast + cost::jsr_a + in_view + no_hits + emitted).cycles},
      // 0x0D2B4 not burning: tst.w of the countdown, beq; the hit test; tst.w
      // of the health, bpl; the drawing route (tst.w, beq, jsr).
      {"0D2B4 alive",
       [=] { return alive(&enemy_update_0d2b4<version_us>, in_order({ground, scrolled_view, emit})); },
       (no_blast + cost::jsr_a + in_view + cost::tst_w_d + cost::bcc_taken + no_hits + cost::tst_w_d +
        cost::bcc_taken + cost::tst_w_d + cost::bcc_taken + cost::jsr_a)
           .cycles},
      // Burning: the colour XOR (move.b, eor.b to the entry's byte), subq.w of
      // the countdown, bne; the route.
      {"0D2B4 burning",
       [=] {
         return alive(&enemy_update_0d2b4<version_us>, in_order({ground, scrolled_view, emit}),
                      [](u32 s, u32) { ram_write16(s + 22, 5); });
       },
       (no_blast + cost::jsr_a + in_view + cost::tst_w_d + cost::bcc_taken + cost::move_w_dr + cost::alu_w_rd +
        cost::addq_w_d + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken + cost::jsr_a)
           .cycles},
  };
}

std::vector<CycleCase> all_cases() {
  std::vector<CycleCase> c = cases();
  for (CycleCase& s : step_cases()) c.push_back(std::move(s));
  for (CycleCase& s : alive_cases()) c.push_back(std::move(s));
  return c;
}

class Cycles : public testing::TestWithParam<CycleCase> {};

TEST_P(Cycles, EachCaseChargesItsInstructions) { EXPECT_EQ(GetParam().measure(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Routines, Cycles, testing::ValuesIn(all_cases()),
                         [](const auto& info) { return cycle_case_name(info.param); });

}  // namespace enemies1_cycles_test
