// What the start-up routines charge in each of their cases: the sound
// request's paths, the driver's tick with its channel step, the velocities by
// direction and the aim between two points; and the sprite list's parked
// passes charged at once against the same passes one by one, with the frame's
// end falling at each cycle of a pass. Each pin is the sum of the 68000
// instructions that the routine names.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/startup/random.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "support/cycle_table.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace startup_cycles_test {

using cycle_table::Row;

constexpr u32 record0 = 0x101412;  // channel 0's record: chip 1, record counter 7
u32 rom_end;

void fresh() {
  GameRom rom;
  for (u32 v = 0; v < 4; v++) rom.put16(voice_word_table + 2 * v, static_cast<u16>(0x10 << v));
  const u16 wait_five[] = {3, 5};
  const u16 attenuation_then_wait[] = {4, 7, 3, 5};
  const u16 stop[] = {9};
  u32 at = 0x055000;
  for (const auto& s : {std::vector<u16>(std::begin(wait_five), std::end(wait_five)),
                        std::vector<u16>(std::begin(attenuation_then_wait), std::end(attenuation_then_wait)),
                        std::vector<u16>(std::begin(stop), std::end(stop))}) {
    for (u32 k = 0; k < s.size(); k++) rom.put16(at + 2 * k, s[k]);
    at += 0x100;
  }
  rom_end = static_cast<u32>(rom.bytes.size());
  rom.put16(rom_end - 4, 3);  // a wait in the ROM's last long
  rom.put16(rom_end - 2, 5);
  rom.put32(sound_script_table + 4 * 0x20, 0x055000);
  rom.put32(sound_script_table + 4 * 0x0B, 0x055000);
  on_fiber::start(rom);
  for (u32 a = record0; a < record0 + 8 * 32; a += 2) ram_write16(a, 0);
  wr(game_mode_flags_2, u8{0});
  wr(options_low, u8{0});
}

// Record 0 busy, on the script at address.
std::function<void()> busy_on(u32 script, u16 wait = 0) {
  return [=] {
    ram_write8(record0, 0x80);
    ram_write16(record0 + 10, wait);
    ram_write32(record0 + 16, script);
  };
}

// Effect requests on channel 0. The test of the attract bit (btst abs, 20),
// the music tests (two cmp #, 16), lea abs (12), bset #7,(a0) (16), three
// btst #n,Dn (30) and rts (16): 110 when the request is dropped; filing the
// sound adds seven clr, three move.w and two move.l (96), and the flags' bset
// (a0) (16) where the request sets one.
TEST(StartupCycles, TheSoundRequest) {
  const auto flags = [](u8 f) { return [=] { ram_write8(record0, f); }; };
  constexpr u64 dropped = 20 + 16 + 12 + 16 + 30 + 16;
  cycle_table::check(
      {
          Row{"queue_sound_code", "a free channel", nullptr, [] { queue_sound_code<version_us>(0x0320); },
              dropped + 16 + 96},
          Row{"queue_sound_code", "over a priority sound", flags(0x88), [] { queue_sound_code<version_us>(0x0320); },
              dropped},
          Row{"queue_sound_code", "over a held sound", flags(0xC0), [] { queue_sound_code<version_us>(0x0320); },
              dropped},
          Row{"queue_sound_code", "a held sound over a busy channel", flags(0x80),
              [] { queue_sound_code<version_us>(0x4320); }, dropped + 16 + 96},
          // btst abs, the two cmp #, four clr.l abs (112), move.w # to abs,
          // move.l to abs (40), rts.
          Row{"queue_sound_code", "music", nullptr, [] { queue_sound_code<version_us>(0x800B); },
              20 + 16 + 112 + 40 + 16},
          // In attract play: btst abs, cmp #, btst abs, rts.
          Row{"queue_sound_code", "music in attract play", [] { wr(game_mode_flags_2, attract_play); },
              [] { queue_sound_code<version_us>(0x800B); }, 20 + 8 + 20 + 16},
      },
      fresh);
}

// The tick: for each of the 8 records btst #7,(a0) (12), lea d16 (8) and
// dbra back (10), through (14) after the last, and the rts (16): 260 with
// nothing busy. A busy record is a bsr (18) to its step, whose own test of
// the wait (tst.w d16(a0), 12) and rts (16) frame its commands. A command:
// move.l d16 (16), its word and operand (move.w (a0)+, 8 each), the jsr
// through the command table (20), its store (move.w to d16, 12), the
// script's store (move.l to d16, 16) and the tests of the flags and the wait
// (btst #7,(a0), tst.w d16(a0), 24): 104, and a bra (10) when another follows.
TEST(StartupCycles, TheSoundDriversTick) {
  constexpr u64 idle = 8 * (12 + 8 + 10) - 10 + 14 + 16;
  constexpr u64 command = 16 + 8 + 8 + 20 + 12 + 16 + 24;
  cycle_table::check(
      {
          Row{"sound_driver_tick", "nothing busy", nullptr, [] { sound_driver_tick<version_us>(); }, idle},
          // A wait running: subq d16(a0) (16) in the commands' place.
          Row{"sound_driver_tick", "a record waiting", busy_on(0x055000, 3), [] { sound_driver_tick<version_us>(); },
              idle + 18 + 12 + 16 + 16},
          Row{"sound_driver_tick", "a wait command", busy_on(0x055000), [] { sound_driver_tick<version_us>(); },
              idle + 18 + 12 + command + 16},
          Row{"sound_driver_tick", "a wait command in the ROM's last long", [] { busy_on(rom_end - 4)(); },
              [] { sound_driver_tick<version_us>(); }, idle + 18 + 12 + command + 16},
          Row{"sound_driver_tick", "an attenuation, then a wait", busy_on(0x055100),
              [] { sound_driver_tick<version_us>(); }, idle + 18 + 12 + command + 10 + command + 16},
          // The stop: no operand (8 less), and in the store's place the voice
          // word (two move.w d16, 24), its port write (move.w to (An), 8),
          // clr.w (a0) and rts (28).
          Row{"sound_driver_tick", "a stop command", busy_on(0x055200), [] { sound_driver_tick<version_us>(); },
              idle + 18 + 12 + (command - 8 - 12 + 24 + 8 + 28) + 16},
      },
      fresh);
}

// A phrase start with its voice silent (phrase 9 has no samples): the
// phrase's move.w d16 (12) and two cmp # (16), the voice word (two move.w
// d16, 24), the retry count's store (move.b #$FF to d16, 16); the stop loop's one
// pass: subq.b #1,d16(a0) (16), the stop word to the port (move.w to (An),
// 8), the status (move.w (An), 8) and the branch that leaves (10); the two
// start words (two add/or d16, 24; two move.w to (An), 16) and rts (16).
// Chip 1's records page their bank in first (two move.w d16, 24; its move.w
// to (An), 8). Chip 0's send again while the status stays 0: from a count
// of 0xFE, 253 passes of the status, subq.b, both words and bra back (50),
// then the status and the subq.b whose branch leaves (34).
TEST(StartupCycles, ThePhraseStart) {
  constexpr u64 around = 12 + 16 + 24 + 16 + (16 + 8 + 8 + 10) + 24 + 16 + 16;
  const auto phrase_on = [](u32 record) {
    return [=] {
      ram_write16(record + 2, 0);
      ram_write16(record + 6, 9);
    };
  };
  cycle_table::check(
      {
          Row{"start_channel_phrase", "chip 1", phrase_on(record0),
              [] { start_channel_phrase<version_us>(7, 0xB00010, 0xB00028, record0); }, around + 24 + 8},
          Row{"start_channel_phrase", "chip 0, its voice never playing", phrase_on(record0 + 4 * 32),
              [] { start_channel_phrase<version_us>(3, 0xB00000, 0xB00020, record0 + 4 * 32); },
              around + 253 * (8 + 16 + 16 + 10) + 8 + 16 + 10},
      },
      fresh);
}

// The velocities: add x2 (8), lsr #3 (12), rts (16); an axis: lsl #3 (12) and
// the dispatch's case, where 0 and 8 of the octants run bullet_setup_none (its
// rts, 16) and a negation is a neg and an rts (20; both: 24). Off the axes:
// move.w d16 x2 (24), two scalings of muls (70) and asr #3 (12), and jmp (12).
TEST(StartupCycles, VelocitiesByDirection) {
  const auto velocity = [](u32 direction) {
    return [=] {
      u32 d = direction;
      velocity_from_direction(0x20, d);
    };
  };
  constexpr u64 axis = 8 + 12 + 16 + 12;
  constexpr u64 octant = 8 + 12 + 16 + 24 + 2 * (70 + 12) + 12;
  cycle_table::check(
      {
          Row{"velocity_from_direction", "direction 0", nullptr, velocity(0), axis + 16},
          Row{"velocity_from_direction", "direction 16", nullptr, velocity(16), axis},
          Row{"velocity_from_direction", "direction 32", nullptr, velocity(32), axis + 20},
          Row{"velocity_from_direction", "direction 48", nullptr, velocity(48), axis + 20},
          Row{"velocity_from_direction", "direction 1, octant 0", nullptr, velocity(1), octant + 16},
          Row{"velocity_from_direction", "direction 9, octant 1", nullptr, velocity(9), octant},
          Row{"velocity_from_direction", "direction 17, octant 2", nullptr, velocity(17), octant + 20},
          Row{"velocity_from_direction", "direction 33, octant 4", nullptr, velocity(33), octant + 24},
      },
      fresh);
}

// The aim: four add # (32), three compares (12) and tst (4), then rts (16)
// when the points coincide; else divu (140), asr #1 (8), cmp (4), move.w d16
// (12), two add (8) and rts. Each of the three swaps (y, x, the major axis)
// adds two more (8).
TEST(StartupCycles, TheAimBetweenTwoPoints) {
  const auto aim = [](u32 x1, u32 y1, u32 x2, u32 y2) {
    return [=] { direction_between_points<version_us>(x1, y1, x2, y2); };
  };
  constexpr u64 tests = 32 + 12 + 4;
  constexpr u64 divided = tests + 140 + 8 + 4 + 12 + 8 + 16;
  cycle_table::check(
      {
          Row{"direction_between_points", "one point", nullptr, aim(0x100, 0x100, 0x100, 0x100), tests + 16},
          Row{"direction_between_points", "up and left, steep", nullptr, aim(0x300, 0x300, 0x200, 0), divided},
          Row{"direction_between_points", "down, right and shallow", nullptr, aim(0, 0, 0x300, 0x100),
              divided + 3 * 8},
      },
      fresh);
}

// Part sprites from their records: each entry seven move.l (a0)+ (84) and lea
// (8), dbra back (10) or through (14); rts (16). A palette fade's start:
// tst.w abs (16), rts (16) while one runs; else move.l # to abs (28), 31
// move.w to (An)+ (248), move.l to abs (20), clr.w abs (20).
TEST(StartupCycles, PartSpritesAndAFadesStart) {
  const auto parts = [](u16 count) {
    return [=] {
      u16 n = count;
      u32 source = 0x106000, destination = 0x106400;
      load_part_sprites(n, source, destination);
    };
  };
  cycle_table::check(
      {
          Row{"load_part_sprites", "one entry", nullptr, parts(0), 92 + 14 + 16},
          Row{"load_part_sprites", "three entries", nullptr, parts(2), 3 * 92 + 2 * 10 + 14 + 16},
          Row{"start_palette_fade", "a fade running", [] { wr(fade_state, u16{8}); },
              [] { start_palette_fade(0x030000); }, 16 + 16},
          Row{"start_palette_fade", "none running", [] { wr(fade_state, u16{0}); },
              [] { start_palette_fade(0x030000); }, 16 + 28 + 248 + 20 + 20 + 16},
      },
      fresh);
}

// What the vblank's palette upload and service count add to its frame, each
// against the same vblank without them: a mask of rows (move.l abs and bcc,
// 30, with none marked) with one row marked tests its 32 bits (btst d1,d0, 6
// each), passes 31 (bcc, 10 each), copies the row's 16 words (move.w (a0)+ to
// (a1)+, 12 each) after its bcc (8) and clears the mask (clr.l abs, 28).
// The service input, released: btst abs (20), bcc (8), move.w abs (16),
// btst #11 (10), clr.w abs (20): 74; held on in0's bit 9: btst abs, bcc,
// cmp # (38) and, below 120, addq abs (20).
TEST(StartupCycles, TheVblanksPaletteRowsAndServiceCount) {
  const auto vblank_cycles = [](const std::function<void()>& arrange) {
    fresh();
    board_memory.ports[0] = 0xFFFF;
    board_memory.ports[1] = 0xFFFF;
    for (u32 k = 0; k < 4; k++) wr(palette_dirty_mask[k], u32{0});
    wr(service_hold_count, u16{0});
    wr(low_byte(frame_ready), u8{1});  // a frame finished: its work is shown
    wr(coin_handling_off, u16{1});
    wr(game_mode, u16{0});
    return cycle_table::cycles_of(arrange, [] { vblank_interrupt<version_us>(); });
  };
  const u64 plain = vblank_cycles(nullptr);
  constexpr u64 row = 8 + 32 * 6 + 31 * 10 + 8 + 16 * 12 + 28 - 10;
  EXPECT_EQ(vblank_cycles([] { wr(palette_dirty_mask[0], u32{1} << 5); }), plain + row);
  EXPECT_EQ(vblank_cycles([] {
              wr(palette_dirty_mask[0], u32{1} << 5);
              wr(palette_dirty_mask[3], u32{1} << 31);
            }),
            plain + 2 * row);
  EXPECT_EQ(vblank_cycles([] { board_memory.ports[0] = 0xFDFF; }), plain - 74 + 38 + 20);
  EXPECT_EQ(vblank_cycles([] {
              board_memory.ports[0] = 0xFDFF;
              wr(service_hold_count, u16{120});
            }),
            plain - 74 + 38);
}

// close_sprite_list's passes over a page of sprite RAM are stored and charged
// at once up to the pass that meets the deadline. With slowdown the frame is
// cut at that pass: the run matches the bus's one pass at a time, whatever
// cycle of a pass the frame ends at.
u32 lead;
bool closing;

void close_in_a_loop_body() {
  for (;;) {
    m68k_add_cycles(lead, 0);
    wr(sprite_bank_start, u32{0x500000});
    wr(sprite_write_pointer, u32{0x500000});
    closing = true;
    close_sprite_list();
    closing = false;
  }
}

TEST(StartupCycles, TheSpriteListsPassesAtOnceMeetTheFrameEndAsPassesOneByOne) {
  constexpr u32 pass = (cost::move_w_rd * 3 + cost::lea_d + cost::cmp_l_rr + cost::bcc_taken).cycles;
  GameRom rom;
  rom.install_game();
  for (lead = 0; lead < pass; lead++) {
    std::vector<u64> runs[2];
    for (const bool at_once : {true, false}) {
      game_rom::start_body(&close_in_a_loop_body);
      m68k_set_slowdown(1);
      for (u32 f = 0; f < 3; f++) {
        if (!at_once)  // the sprite pages left to the bus: one pass at a time
          for (u32 page = 0x500; page < 0x508; page++) bus_fast.page[page].base = nullptr;
        m68k_run_frame();
        ASSERT_TRUE(closing) << "lead " << lead << " frame " << f;
        runs[at_once ? 0 : 1].push_back(test_program::state_hash());
        runs[at_once ? 0 : 1].push_back(m68k_clock());
      }
      bus_build_page_table();
    }
    ASSERT_EQ(runs[0], runs[1]) << "lead " << lead;
  }
  m68k_set_slowdown(0);
}

}  // namespace startup_cycles_test
