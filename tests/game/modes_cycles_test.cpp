// What the modes' every-frame routines charge in each of their cases: a
// player's controls read live or played back from a demo recording, and the
// game-mode task's jump or refusal of a mode past its table. Each pin is the
// sum of the 68000 instructions that the routine names.
#include <gtest/gtest.h>

#include "game/bosses1/bosses1.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/cycle_table.h"
#include "support/on_fiber.h"

namespace modes_cycles_test {

using cycle_table::Row;

constexpr u32 recording = 0x106000;  // records of a hold count and the buttons

void fresh() {
  on_fiber::start(TestRom{});
  wr(game_mode_flags_2, u8{0});
  ram_write8(recording + 2, 5);
  ram_write8(recording + 3, 0x11);
  ram_write8(recording + 4, 0);
  ram_write8(recording + 5, 0xFF);
}

void attract(u8 hold, u32 at) {
  wr(game_mode_flags_2, attract_play);
  wr(p1_demo_hold, hold);
  wr(p1_demo_input, at);
}

// The buttons' store: move.b (An) d16, two move.b to d16, not and and (60 with
// the rts). The attract test: btst abs (20) and the branch; live, move.b (An)
// (8). Played back: move.l (An), move.b (An), tst (24); a record's end of hold
// steps on (bcc, addq.l, move.l to (An), move.b (An): 36; a hold running:
// the branch, 10); then subq, move.b to (An), move.b d16, cmp # (32) and, at
// the recording's end (0xFF), bcc, or to abs and rts (46), else bcc (8) and
// the store. read_p1_controls adds move.w abs to abs 28, four lea abs 48 and
// bsr 18.
TEST(ModesCycles, APlayersControls) {
  const auto p1 = [] {
    u32 d0 = 0;
    read_p1_controls(d0);
  };
  constexpr u64 store = 60;
  constexpr u64 entry = 28 + 48 + 18;
  constexpr u64 played = 20 + 8 + 24;
  cycle_table::check(
      {
          Row{"read_p1_controls", "live", nullptr, p1, entry + 20 + 10 + 8 + store},
          Row{"read_p1_controls", "a hold running", [] { attract(3, recording + 2); }, p1,
              entry + played + 10 + 32 + 8 + store},
          Row{"read_p1_controls", "the next record", [] { attract(0, recording); }, p1,
              entry + played + 36 + 32 + 8 + store},
          Row{"read_p1_controls", "the recording's end", [] { attract(0, recording + 2); }, p1,
              entry + played + 36 + 32 + 46},
      },
      fresh);
}

void no_mode(u32) {}

// move.w abs 16, cmpi.w #imm,Dn 8, asl.w #2 (6 + 2 x 2); past the table bcc
// and rts (26); else bcc (8), lea abs 12, move.l (a1,d0.w),a1 18 and jmp
// (a1) 8 to the mode's routine.
TEST(ModesCycles, TheGameModeTasksJump) {
  static const ModeRoutine routines[game_mode_count] = {
      no_mode, no_mode, no_mode, no_mode, no_mode, no_mode, no_mode, no_mode, no_mode,
      no_mode, no_mode, no_mode, no_mode, no_mode, no_mode, no_mode, no_mode,
  };
  const auto mode = [](u16 m) { return [=] { wr(game_mode, m); }; };
  const auto run = [] { run_game_mode(task_slot_address(60), routines); };
  cycle_table::check(
      {
          Row{"run_game_mode", "mode 0", mode(0), run, 34 + 8 + 12 + 18 + 8},
          Row{"run_game_mode", "mode 16, the table's last", mode(16), run, 34 + 8 + 12 + 18 + 8},
          Row{"run_game_mode", "mode 17, past the table", mode(17), run, 34 + 26},
      },
      fresh);
}

// The hold test of a waiting side: tst.w abs (16); pending, bcc, moveq, rts
// (30); else bcc (8) and cmpi.w #4,abs.l of the stage (20); in stage 4 bcc (8)
// and btst abs (20), a beaten boss bcc, moveq, rts (30), a boss not beaten bcc
// (8); in another stage bcc (10); then two btst abs (40), moveq and rts (20).
TEST(ModesCycles, TheHoldOfAWaitingSide) {
  const auto hold = [] { player_entry_on_hold(); };
  const auto in_stage = [](u16 s, bool beaten) {
    return [=] {
      wr(ships_entry_pending, u16{0});
      wr(stage, s);
      wr(boss_flags, beaten ? boss_flag_beaten : u8{0});
    };
  };
  cycle_table::check(
      {
          Row{"player_entry_on_hold", "an entry pending", [] { wr(ships_entry_pending, u16{1}); }, hold, 16 + 30},
          Row{"player_entry_on_hold", "stage 2", in_stage(2, false), hold, 16 + 8 + 20 + 10 + 40 + 20},
          Row{"player_entry_on_hold", "stage 4, its boss beaten", in_stage(4, true), hold, 16 + 8 + 20 + 28 + 30},
          Row{"player_entry_on_hold", "stage 4", in_stage(4, false), hold, 16 + 8 + 20 + 28 + 8 + 40 + 20},
      },
      fresh);
}

// The sound test's status. A chip's line: lea abs x2 24 + bsr 18; four status
// reads of move.w abs 16 + btst #n,Dn 10 + bcc 10 + or.w 4. A hex word: moveq
// #3 4 for the count; four digits of rol.w #4 (6 + 2 x 4) + move.w Dn,Dn 4 +
// and.w 4, the cell's add.w x2 8 + bcc 10 + move.w to (An) 8 + move.w to d16 12 + lea d16
// 8, each closed by dbra 10 but the last, whose dbra falls through 14; rts 16.
// A caption of no text (a TestRom's zeros): moveq 4 + lea abs x2 24 + bsr 18;
// move.b (a0)+ 8 + bcc 10 + rts 16. The frame count's line: move.w abs 16 +
// lea abs 12 + bsr 18; at the end lea abs 12 + rts 16.
TEST(ModesCycles, TheSoundTestsStatus) {
  constexpr u64 digit = (6 + 2 * 4) + 4 + 4 + 8 + 10 + 8 + 12 + 8;
  constexpr u64 hex = 4 + 4 * (digit + 10) - 10 + 14 + 16;
  constexpr u64 caption = (4 + 24 + 18) + (8 + 10 + 16);
  constexpr u64 chip = 24 + 18 + 4 * (16 + 10 + 10 + 4) + hex + caption;
  cycle_table::check(
      {
          Row{"sound_test_show_status", "", nullptr, [] { sound_test_show_status<version_us>(); },
              2 * chip + (16 + 12 + 18) + hex + caption + (12 + 16)},
      },
      fresh);
}

}  // namespace modes_cycles_test
