// What the rank's step charges in each of its cases, in both programs: the
// ships in play and what they hold, the cap at 63, and the US program's two
// shifts by the difficulty against the Japanese program's one. Each pin is
// the sum of the 68000 instructions that the routine names.
#include <gtest/gtest.h>

#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/cycle_table.h"
#include "support/on_fiber.h"

namespace stage_flow_cycles_test {

using cycle_table::Row;

constexpr u32 bases = 0x106000;  // the stages' base ranks

void fresh() {
  on_fiber::start(TestRom{});
  for (u32 k = 0; k < 5; k++) ram_write8(bases + k, static_cast<u8>(4 * k));
  ram_write8(bases + 3, 60);  // with the stage's own 3: a rank of 63
  ram_write8(bases + 4, 70);
  wr(rank_base_table, bases);
  for (const RamWord w : {stage, loop, difficulty, p1_bees, p2_bees}) wr(w, u16{0});
  wr(rank_time_counter, u32{0});
  wr(p1_lives, u8{0});
  wr(p2_lives, u8{0});
  for (const u32 ship : {p1_ship, p2_ship}) {
    wr(ship_flags, ship, u16{0});
    wr(ship_power, ship, u16{2});
    wr(ship_bombs, ship, u16{1});
  }
  wr(best_chain, p1_chain, u16{0});
  wr(best_chain, p2_chain, u16{0});
}

void in_play(u32 ship) { wr(ship_flags, ship, u16{0x8000}); }

// bsr (18) and the ships' test: moveq, tst.w abs, btst abs, tst.w abs, btst
// abs, rts (92; addq 4 more with ship 2). moveq 4, two btst #n,Dn 20, cmp #
// 8; the base: move.l abs, move.w abs, move.b d16 (48); the time: move.l abs
// and lsr #11 (20 + 28); the stage and loop: two add abs (32) and lsl #4 (14);
// the lives: two add abs (32); the bees: two add abs (32); two add and cmp #
// (16).
// Then the US program: move.b to abs, btst abs (36), lsr #1 (8) or #3 (12),
// two move.b to abs (32), lsr #1 (8), rts (16); the Japanese: move.b to abs
// (16), lsr #1 (8), two move.b to abs 32, lsr #1 8, rts 16.
// A ship's holdings: move.w d16, add, add d16 (28), move.w d16, cmp # (20);
// a best chain of 20 or more: sub #, add (12) and lsr #3 (12). Both ships:
// the sum halved (asr #1, 8).
TEST(StageFlowCycles, TheRanksStep) {
  constexpr u64 common = 18 + 92 + 4 + 20 + 8 + 48 + 48 + 46 + 32 + 32 + 16;
  constexpr u64 us_easy = 36 + 12 + 32 + 8 + 16;
  constexpr u64 us_hard = 36 + 8 + 32 + 8 + 16;
  constexpr u64 jp = 16 + 8 + 32 + 8 + 16;
  constexpr u64 holdings = 48;
  const auto us = [] { update_rank<version_us>(); };
  const auto japanese = [] { update_rank<version_jp>(); };
  cycle_table::check(
      {
          Row{"update_rank<US>", "no ship, easy", nullptr, us, common + us_easy},
          Row{"update_rank<US>", "no ship, hard", [] { wr(difficulty, u16{2}); }, us, common + us_hard},
          Row{"update_rank<JP>", "no ship", nullptr, japanese, common + jp},
          Row{"update_rank<JP>", "no ship, hard", [] { wr(difficulty, u16{2}); }, japanese, common + jp},
          Row{"update_rank<US>", "ship 1", [] { in_play(p1_ship); }, us, common + holdings + us_easy},
          Row{"update_rank<US>", "ship 1, a best chain of 28",
              [] {
                in_play(p1_ship);
                wr(best_chain, p1_chain, u16{28});
              },
              us, common + holdings + 24 + us_easy},
          Row{"update_rank<US>", "ship 1, a best chain of 20",
              [] {
                in_play(p1_ship);
                wr(best_chain, p1_chain, u16{20});
              },
              us, common + holdings + 24 + us_easy},
          Row{"update_rank<US>", "both ships",
              [] {
                in_play(p1_ship);
                in_play(p2_ship);
              },
              us, common + 4 + 2 * holdings + 8 + us_easy},
          Row{"update_rank<US>", "63, not capped", [] { wr(stage, u16{3}); }, us, common + us_easy},
          // A base of 70: the cap (moveq, 4).
          Row{"update_rank<US>", "capped at 63", [] { wr(stage, u16{4}); }, us, common + 4 + us_easy},
          Row{"update_rank<JP>", "capped at 63", [] { wr(stage, u16{4}); }, japanese, common + 4 + jp},
      },
      fresh);
}

// A layer's strip step: move.w (An), and (12) and the bne past the strip (10
// taken), then the step's addq.w #1,(An) 12, andi.w #imm,(An) 16 and rts 16.
// At each fourth step the bne falls through (8) to a strip of 10 groups:
// addq, add, lea, move.l d16 (32) and moveq the count (4); each group move.l (a1)+ (12), lsr #2
// (10), bsr (18), four cells of two move.w to d16 (96), three addq and lea
// (20) and rts (16), then dbra 10, the last one 14; the stream's store
// (move.l to d16, 16).
// The line-scroll reset: moveq, tst.b abs (20); beq (10) when flipped, else
// beq through (8) and moveq (4); two lea abs and move.w # the count (32); 320
// entries of two move.l to (An)+ and addq (28) with dbra 10, the last 14; rts
// (16).
// A block fill of the 16x16 map: each column two moves (its first cell and
// its row count, 8), each cell move.l to (An) and lea (20) with dbra 10, the
// column's last 14, then subq and dbra (8 + 10, the last 14); rts (16).
TEST(StageFlowCycles, TheBackgroundsMapAndLineScroll) {
  constexpr u32 strip = 0x106100;
  const auto step = [=](u16 k) {
    return [=] {
      wr(strip_step, strip, k);
      wr(strip_stream, strip, u32{0x106200});
    };
  };
  const auto draw = [=] { draw_background_strip(vram_layer0, strip); };
  constexpr u64 group = 12 + 10 + 18 + 96 + 20 + 16;
  constexpr u64 step_end = 12 + 16 + 16;
  constexpr u64 line_scroll = 32 + 320 * 28 + 319 * 10 + 14 + 16;
  constexpr u64 column = 8 + 2 * 20 + 10 + 14 + 8;
  cycle_table::check(
      {
          Row{"draw_background_strip", "between strips", step(5), draw, 12 + 10 + step_end},
          Row{"draw_background_strip", "a strip", step(8), draw,
              12 + 8 + 32 + 4 + 10 * group + 9 * 10 + 14 + 16 + step_end},
          Row{"init_line_scroll", "flipped", [] { wr(screen_not_flipped, u8{0}); }, [] { init_line_scroll(); },
              20 + 10 + line_scroll},
          Row{"init_line_scroll", "not flipped", [] { wr(screen_not_flipped, u8{0xFF}); }, [] { init_line_scroll(); },
              20 + 8 + 4 + line_scroll},
          Row{"fill_tile_block_16x16", "3 columns of 2", nullptr,
              [] { fill_tile_block_16x16(0x01000200, 1, 2, 0x30007C); }, 3 * column + 2 * 10 + 14 + 16},
      },
      fresh);
}

// The fades' starts. A guarded start: tst.w abs (16), and while a fade runs
// bne and rts (26); else bne through (8) and the state's move.l # to abs
// (28).
// Fade 0x0C: lea abs, bsr (30), the approach ramp's store of the source and
// the step (move.l to d16, clr.w d16, move.w #: 40), moveq the running step,
// lea d16 the ramp, moveq the count (16), 32 steps of add and move.w to (An)+
// (12) with dbra 10, the last 14, two rts (32). Fade 0x14: lea abs, move.l #
// the word pair, moveq the count (28), 16 longs of move.l to (An)+ (12) with
// dbra 10, the last 14, move.l to abs (20), clr.w abs and rts (36). Fade 0x18:
// move.l # to abs 28, lea abs 12, move.w # the ramp word, moveq the count (12),
// 31 ramp words of move.w to (An)+ (8) with dbra 10, the last 14, two move.w
// to abs (40), clr.l abs and rts (44); the Japanese program first loads the
// source (move.l #, 12).
TEST(StageFlowCycles, TheFadesStarts) {
  const auto running = [] { wr(fade_state, u16{8}); };
  const auto idle = [] { wr(fade_state, u16{0}); };
  constexpr u64 guarded = 16 + 8 + 28;
  constexpr u64 fade_18 = 28 + 12 + 12 + 31 * 8 + 30 * 10 + 14 + 40 + 44;
  cycle_table::check(
      {
          Row{"start_palette_fade_0c", "a fade running", running, [] { start_palette_fade_0c(0x030000); }, 16 + 26},
          Row{"start_palette_fade_0c", "none running", idle, [] { start_palette_fade_0c(0x030000); },
              guarded + 30 + 40 + 16 + 32 * 12 + 31 * 10 + 14 + 32},
          Row{"start_palette_fade_14", "none running", idle, [] { start_palette_fade_14(0x030000); },
              guarded + 28 + 16 * 12 + 15 * 10 + 14 + 20 + 36},
          Row{"start_palette_fade_18<US>", "", idle, [] { start_palette_fade_18<version_us>(); }, fade_18},
          Row{"start_palette_fade_18<JP>", "", idle, [] { start_palette_fade_18<version_jp>(); }, 12 + fade_18},
      },
      fresh);
}

// A tall hexadecimal number, a digit a pass: the glyph's move.b (8), two word
// ops and a long op (16), two bsr (36) to put_tile, each move.w to (An),
// move.w to d16 and rts (36), and cmp.l Dn,Dn (6); after the last digit the
// bcs out (10), before the others bcs through (8), lsr.l #4 (8 + 2 x 4), two
// long ops (16) and dbra (10); rts (16). An eighth digit is always below 16, so the
// dbra never falls through.
TEST(StageFlowCycles, TheTallNumber) {
  constexpr u64 digit = 8 + 16 + 36 + 2 * 36 + 6;
  constexpr u64 next = 8 + 16 + 16 + 10;
  const auto print = [](u32 value) {
    return [=] { print_hex_number_tall<version_us>(0xC0000000, 0x400B10, value); };
  };
  cycle_table::check(
      {
          Row{"print_hex_number_tall<US>", "one digit", nullptr, print(0xF), digit + 10 + 16},
          Row{"print_hex_number_tall<US>", "three digits", nullptr, print(0x123), 3 * digit + 2 * next + 10 + 16},
          Row{"print_hex_number_tall<US>", "eight digits", nullptr, print(0xFFFFFFFF), 8 * digit + 7 * next + 10 + 16},
      },
      fresh);
}

// Stage 0's event script, in work RAM: events at the progress 2, 4, 10 (two)
// and 12 (only with both ships), then the end.
constexpr u32 script = 0x106300;
constexpr u32 event_slot = task_slot_address(4);

void fresh_events() {
  TestRom rom;
  rom.put32(0x01269E, script);
  on_fiber::start(rom);
  const u16 progresses[] = {2, 4, 10, 10, 12, 0x7FFF};
  for (u32 k = 0; k < 6; k++) {
    ram_write16(script + 8 * k, progresses[k]);
    ram_write16(script + 8 * k + 2, 0);
    ram_write32(script + 8 * k + 4, progresses[k] == 12 ? 0x00020000u : 0u);
  }
  for (u32 a = event_object_pool.address; a < event_object_pool.end(); a += 2) ram_write16(a, 0);
  for (const RamWord w : {stage, stage_events_off}) wr(w, u16{0});
  wr(task_flags, event_slot, u8{1});
  wr(next_stage_event, event_slot, script + 16);
  wr(ship_flags, p1_ship, u16{0x8000});
  wr(ship_flags, p2_ship, u16{0});
}

// The event objects' pass: lea abs, move.w abs, moveq the count (32); each of
// the 30 entries move.w (a0) (8), beq past an empty one (10) and lea d16 (8),
// with dbra 10, the last 14; rts (16). One in use instead goes through the beq
// (8), sub.w Dn,d16(An) 16, sub 4 and btst #n,Dn 10 and the bne past a kind
// of 8 and above (10), which runs nothing.
// The task: bsr (18), the pass, bset abs (24); on its first run the search of
// the script, move.w abs, lea abs, move.l d16 (44) and lea d16 one entry back
// (8), each earlier entry addq.l, cmp (An) and bgt back (26), the first one not
// behind the same with bgt through (24), the store (move.l to d16, 16); the
// next entry (move.l d16, 16), the end of the events (cmp (An) and bne, 18),
// the store and rts (32). An event: cmp (An) and bne through (16), two move.l
// (a0)+ (24), btst #n,Dn 10, moveq 4, btst #n,Dn 10, tst.w abs, two btst abs
// (56) and bra (10); one that wants both ships asks first: bsr, the ships'
// test and cmp # (18 + 92 + 8).
TEST(StageFlowCycles, TheStageEvents) {
  constexpr u64 pass = 32 + 30 * 26 + 29 * 10 + 14 + 16;
  constexpr u64 task = 18 + pass + 24 + 16 + 18 + 32;
  constexpr u64 event = 16 + 24 + 10 + 4 + 10 + 56 + 10;
  const auto at = [](u16 progress) { return [=] { wr(stage_progress, progress); }; };
  const auto run = [] { stage_event_task<version_us>(event_slot); };
  cycle_table::check(
      {
          Row{"run_event_objects", "none", nullptr, [] { run_event_objects(); }, pass},
          Row{"run_event_objects", "one of kind 8", [] { wr(body_flags, event_object_pool.at(3), u16{0x8008}); },
              [] { run_event_objects(); }, pass - 10 + 8 + 16 + 4 + 10 + 10},
          Row{"stage_event_task", "no event at the progress", at(7), run, task},
          Row{"stage_event_task", "the first run",
              [] {
                wr(stage_progress, u16{7});
                wr(task_flags, event_slot, u8{0});
              },
              run, task + 44 + 8 + 2 * 26 + 24 + 16},
          Row{"stage_event_task", "two events, the events off",
              [] {
                wr(stage_progress, u16{10});
                wr(stage_events_off, u16{1});
              },
              run, task + 2 * event},
          Row{"stage_event_task", "an event for both ships with one",
              [] {
                wr(stage_progress, u16{12});
                wr(next_stage_event, event_slot, script + 32);
              },
              run, task + event + 18 + 92 + 8},
      },
      fresh_events);
}

}  // namespace stage_flow_cycles_test
