// What the sprite path charges in each of its cases: an entry emitted into
// the bank or refused when the bank is full, a request queued or refused, a
// list's walk and the bank's flip. Each pin is the sum of the 68000
// instructions that the routine names.
#include <gtest/gtest.h>

#include "game/draw/draw.h"
#include "game/startup/startup.h"
#include "support/cycle_table.h"
#include "support/draw_fixture.h"
#include "support/on_fiber.h"

namespace draw_cycles_test {

using cycle_table::Row;

constexpr u32 record = 0x106000;

void fresh() {
  draw_fixture::start(TestRom{});
  draw_fixture::put_words(record, {0x8000, 0x0130, 0x0A04, 0x1000, 0x2000, 0x0101, 0xFC00, 0xFC00});
}

// The bank full: its last entry but the frame end's is taken.
void bank_full() { wr(sprite_write_pointer, rd(sprite_bank_start) + 0x4000 - 16); }

void list_full() { wr(draw_list_a_pointer, draw_list_a_base + 0x2000 - 16); }

// The entry's test: move.l abs (20), two cmp.l (12) and bcc, 8 through, 10
// out; refused, the rts (16). An entry: two positions of add d16 and lsr #6
// (30 each), five move.w to (An)+ (40), then lea d16, move.l to abs and rts (44).
// A request: move.l abs, cmp.l (26), bcc, the mark and seven words
// (move.w # to (An)+ 12, move.w (a0)+ to (a1)+ x7 84: 96), move.l to abs,
// clr.w (An) and rts (48); refused: bcc taken and rts (26).
TEST(DrawCycles, TheSpritePath) {
  constexpr u64 entry = 20 + 12 + 8 + 2 * 30 + 40 + 44;
  cycle_table::check(
      {
          Row{"emit_sprite", "room in the bank", nullptr, [] { emit_sprite(record); }, entry},
          Row{"emit_sprite", "the bank full", bank_full, [] { emit_sprite(record); }, 20 + 12 + 10 + 16},
          // The shifts of x and y alone (lsr #6, 18 each) and three clr.w (a0)+ (36).
          Row{"emit_sprite_words", "room in the bank", nullptr,
              [] { emit_sprite_words(0x0130, 0x0A04, 0x1000, 0x2000, 0x0101); }, entry - 2 * 12 + 36},
          Row{"emit_sprite_words", "the bank full", bank_full,
              [] { emit_sprite_words(0x0130, 0x0A04, 0x1000, 0x2000, 0x0101); }, 20 + 12 + 10 + 16},
          Row{"queue_draw_entry_a", "room on the list", nullptr, [] { queue_draw_entry_a(record); },
              26 + 8 + 96 + 48},
          Row{"queue_draw_entry_a", "the list full", list_full, [] { queue_draw_entry_a(record); }, 26 + 26},
          // From registers: the mark (12), five move.w Dn,(a1)+ (40) and two
          // clr.w (a1)+ (24).
          Row{"queue_draw_words_a", "room on the list", nullptr,
              [] { queue_draw_words_a(0x0130, 0x0A04, 0x1000, 0x2000, 0x0101); }, 26 + 8 + 12 + 40 + 24 + 48},
          // lea abs (12), then each request: tst.w (An), bcc, bsr (34), the
          // entry, lea d16 and bra (18); the end: tst.w, bcc taken, rts (34).
          Row{"emit_draw_list_a", "an empty list", nullptr, [] { emit_draw_list_a(); }, 12 + 34},
          Row{"emit_draw_list_a", "two requests",
              [] {
                queue_draw_entry_a(record);
                queue_draw_entry_a(record);
              },
              [] { emit_draw_list_a(); }, 12 + 2 * (34 + entry + 18) + 34},
          // btst abs (20), the branch, bset abs (24), move.l # to abs (28),
          // move.w # to the bank register (20), move.l abs to abs (36) and rts.
          Row{"flip_sprite_bank", "bank 0 built", [] { wr(sprite_bank_toggle, u8{1}); }, [] { flip_sprite_bank(); },
              20 + 8 + 24 + 28 + 20 + 36 + 16},
          Row{"flip_sprite_bank", "bank 1 built", [] { wr(sprite_bank_toggle, u8{0}); }, [] { flip_sprite_bank(); },
              20 + 10 + 24 + 28 + 20 + 36 + 16},
      },
      fresh);
}

// A range fade's start: lea abs (12), move.l #state,(a1)+ (20), moveq x2 (8),
// the ramp words of move.w d1,(a1)+ 8 + add.w 4 + dbra 10, the last dbra
// through (- 10 + 14), move.l a0 to abs (20), clr.l abs (28) and rts (16). The
// fade out's loop stores all 31 words; the 1C fade's 30, then level 31 once
// more (move.w d1,(a1)+, 8).
TEST(DrawCycles, ARangeFadesStart) {
  constexpr u64 around = 12 + 20 + 8 - 10 + 14 + 20 + 28 + 16;
  cycle_table::check(
      {
          Row{"start_palette_fade_out", "from black", nullptr, [] { start_palette_fade_out(0x030000); },
              around + 31 * (8 + 4 + 10)},
          Row{"start_palette_fade_1c", "from level 2", nullptr, [] { start_palette_fade_1c(0x030000); },
              around + 30 * (8 + 4 + 10) + 8},
      },
      fresh);
}

// Particles into a half of the pool with no entry free: lea abs, moveq (16),
// each of the 40 visits tst.w (a0), bcc, lea d16 and dbra (36, the last dbra
// through: +4), the status register put back (12) and rts (16). The shots'
// particles first flip their toggle (bset abs, 24): every second call only
// branches out and returns (26); the others pick the half (bcc, cmp, bcc,
// lea abs: 34).
TEST(DrawCycles, ParticlesIntoAFullHalf) {
  constexpr u64 full = 16 + 40 * 36 + 4 + 12 + 16;
  const auto taken = [](u8 toggle) {
    return [=] {
      for (u32 k = 0; k < particle_pool.count; k++) ram_write16(particle_pool.at(k), 0x8000);
      wr(hit_particle_toggle, toggle);
    };
  };
  cycle_table::check(
      {
          Row{"spawn_particles", "a full half", taken(0), [] { spawn_particles<version_us>(0, 3, record); }, full},
          Row{"spawn_shot_particles", "the toggle's other call", taken(1),
              [] { spawn_shot_particles<version_us>(0, 3, record, 40); }, 24 + 26},
          Row{"spawn_shot_particles", "player 1's, a full half", taken(0),
              [] { spawn_shot_particles<version_us>(0, 3, record, 40); }, 24 + 34 + full},
          Row{"spawn_shot_particles", "player 2's, a full half", taken(0),
              [] { spawn_shot_particles<version_us>(0, 3, record, 10); }, 24 + 34 + full},
      },
      fresh);
}

// The lives: lea abs x2 (24) and rts (16) around the two sides. A side:
// move.w abs, tst (20); no life: bcc (10), and player 2's first place blanked
// (moveq x3, bsr: 30; a one-cell fill of two runs of two cells: each run
// move.w 4, each cell bsr 18, the tile's move.w x2 and rts 36, lea 8 and dbra
// 10, the last cell's dbra through (+4), addq.l 8 and dbra 10, the last run's
// dbra through (+4), rts 16: 360); lives: bcc, cmp (12), and from 8 on bcc
// out (10); else the icon (move.w abs, two add, move.w d16, add.l: 44), an
// icon a life but the last (moveq x2, bsr 26; a two-by-two block of
// consecutive tiles: each run move.w 4, each cell bsr 18, the tile 36, addq
// 4, add.l x3 24 and dbra 10, the last cell's dbra through (+4), the line
// down's x3 24 and dbra 10, the last run's through (+4), rts 16: 472; lea 8
// and dbra 10: 516), the last icon's dbra through (+4), and the place after
// them cleared (30 + 360).
TEST(DrawCycles, TheLives) {
  const auto lives = [](u16 p1, u16 p2) {
    return [=] {
      wr(p1_lives_word, p1);
      wr(p2_lives_word, p2);
      wr(p1_ship_type, u16{0});
      wr(p2_ship_type, u16{0});
    };
  };
  const auto draw = [] { draw_lives(); };
  constexpr u64 fill = 2 * (4 + 2 * (18 + 36 + 8 + 10) + 4 + 8 + 10) + 4 + 16;
  constexpr u64 block = 2 * (4 + 2 * (18 + 36 + 4 + 24 + 10) + 4 + 24 + 10) + 4 + 16;
  constexpr u64 icon = 26 + block + 8 + 10;
  constexpr u64 none_p2 = 20 + 10 + 30 + fill;
  const auto shown = [=](u64 n) { return 20 + 12 + 44 + (n - 1) * icon + (n > 1 ? 4 : 0) + 30 + fill; };
  cycle_table::check(
      {
          Row{"draw_lives", "no lives", lives(0, 0), draw, 24 + (20 + 10) + none_p2 + 16},
          Row{"draw_lives", "one life", lives(1, 0), draw, 24 + shown(1) + none_p2 + 16},
          Row{"draw_lives", "three lives", lives(3, 0), draw, 24 + shown(3) + none_p2 + 16},
          Row{"draw_lives", "eight lives, not shown", lives(8, 0), draw, 24 + (20 + 12 + 10) + none_p2 + 16},
          Row{"draw_lives", "both sides", lives(2, 2), draw, 24 + 2 * shown(2) + 16},
      },
      fresh);
}

}  // namespace draw_cycles_test
