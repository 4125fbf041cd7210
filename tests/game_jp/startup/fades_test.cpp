// The Japanese palette fades: the machine and its steps beside the US ones on
// the same data at each version's places; the entries that steps 0x18 and
// 0x20 read at the Japanese places; the other steps the US routines.
#include <gtest/gtest.h>

#include <vector>

#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/game_rom.h"

namespace fades_test {

using action_program::run;

constexpr u32 stage_palettes = 0x029296;
constexpr u32 special_1 = 0x029336;
constexpr u32 special_3 = 0x029346;
constexpr u32 special_2 = 0x029356;
constexpr u32 palette_p = 0x058000;  // the palette a case expects
constexpr u32 palette_q = 0x05C000;  // every other one

struct FadeCase {
  const char* name;
  u16 state;    // 0x18 or 0x20: started by hand; other states through their start
  u16 stage;
  u16 mode;
  u8 flags;     // byte 0x1018EA
  u8 choice;    // byte 0x101265
  u32 jp_read;  // the Japanese ROM address whose palette the range takes (block 1)
};

// The range table: block 1 (offset 0x400), one row, in every slot.
void put_palettes(GameRom& rom, u32 at_place, u32 elsewhere, u32 place) {
  for (u32 k = 0; k < 4; k++) rom.put32(rom.at(0x028AA4) + 4 * k, 0x00010400);
  for (u32 e = 0; e < 64; e++) rom.put32(rom.at(stage_palettes) + 4 * e, elsewhere);
  for (u32 t : {special_1, special_2, special_3})
    for (u32 e = 0; e < 4; e++) rom.put32(rom.at(t) + 4 * e, elsewhere);
  if (place != 0) rom.put32(place, at_place);
  for (u32 k = 0; k < 16; k++) {
    rom.put16(palette_p + 0x400 + 2 * k, static_cast<u16>(0x0421 * (k + 1) & 0x7FFF));
    rom.put16(palette_q + 0x400 + 2 * k, static_cast<u16>(0x7C00 | k));
  }
}

template <int V>
void start_fade(const FadeCase& c) {
  wr(stage, c.stage);
  wr(game_mode, c.mode);
  wr(game_mode_flags, c.flags);
  wr(stage_palette_choice, c.choice);
  wr(demo_palette_index, u16{0});
  for (u32 a = palette_image.address; a < palette_image.end(); a += 2) ram_write16(a, 0);
  start_palette_fade_18<V>();
  if (c.state == 0x20) {
    wr(fade_state, u16{0x20});
    for (u32 k = 1; k < fade_ramp.count; k++) wr(fade_ramp[k], u16{0x1F00});
  }
}

struct Outcome {
  std::vector<u16> ram;
  u64 cycles = 0;
};

template <int V>
Outcome fade_run(const FadeCase& c, u32 place, bool everywhere_p) {
  GameRom rom(V);
  put_palettes(rom, palette_p, everywhere_p ? palette_p : palette_q, place);
  if (V == version_us) action_program::start(rom);
  else action_program::start_jp(rom);
  Outcome o;
  run([&] {
    const u64 before = m68k_cycles;
    start_fade<V>(c);
    o.cycles += m68k_cycles - before;
  });
  for (u32 f = 0; f < 140; f++)
    run([&] {
      const u64 before = m68k_cycles;
      run_palette_fade<V>();
      o.cycles += m68k_cycles - before;
    });
  if (V == version_us && rd(fade_source) == 0x028AA4) wr(fade_source, rom_address<version_jp>(0x028AA4));
  for (u32 a = 0x100000; a < 0x110000; a += 2) o.ram.push_back(ram_read16(a));
  return o;
}

std::vector<u16> block_1(const Outcome& o) {
  const u32 first = (palette_image.address + 0x400 - 0x100000) / 2;
  return std::vector<u16>(o.ram.begin() + first, o.ram.begin() + first + 16);
}

const FadeCase cases[] = {
    {"stage 2", 0x18, 2, 0, 0x00, 0x00, 0x029278 + 32 + 4},
    {"ranking, stage 0", 0x18, 0, 2, 0x00, 0x00, 0x029308 + 4},
    {"attract play", 0x18, 1, 0, 0x80, 0x00, 0x029318 + 4},
    {"flagged stage, choice 1", 0x18, 1, 0, 0x04, 0x01, 0x029338 + 4},
    {"flagged stage, choice 2", 0x18, 3, 0, 0x04, 0x02, 0x029278 + 48 + 4},
    {"flagged stage, choice 0", 0x18, 1, 0, 0x04, 0x00, 0x029328 + 4},
    {"step 0x20, stage 2", 0x20, 2, 0, 0x00, 0x00, 0x029278 + 32 + 4},
    {"step 0x20, ranking adds nothing", 0x20, 0, 2, 0x00, 0x00, 0x029278 + 4},
    {"step 0x20, flag 1", 0x20, 1, 0, 0x02, 0x00, 0x029318 + 4},
};

TEST(JapaneseFades, TheStepsDoWhatTheUsStepsDoAtTheJapanesePlaces) {
  for (const FadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome us = fade_run<version_us>(c, 0, true);
    const Outcome jp = fade_run<version_jp>(c, 0, true);
    // The Japanese start's load of its source is the only difference.
    EXPECT_EQ(us.cycles + 12, jp.cycles);
    EXPECT_EQ(us.ram, jp.ram);
    EXPECT_NE(block_1(jp), std::vector<u16>(16, 0));
  }
}

TEST(JapaneseFades, EachCaseTakesItsPaletteFromItsJapanesePlace) {
  for (const FadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome all_p = fade_run<version_jp>(c, 0, true);
    const Outcome only_there = fade_run<version_jp>(c, c.jp_read, false);
    EXPECT_EQ(block_1(only_there), block_1(all_p));
    EXPECT_NE(block_1(only_there), std::vector<u16>(16, 0));
  }
}

// States 0x14 and 0x24 run the US steps: the same colours at the same cycles.
template <int V>
Outcome other_step_run(u16 state) {
  GameRom rom(V);
  const u32 record = 0x05A000;
  // State 0x14's record: frames a step, then rows, palette offset and source;
  // state 0x24's range table: four marks (rows << 16 | palette offset).
  rom.put16(record, 1);
  rom.put16(record + 2, 1);
  rom.put16(record + 4, 0x0400);
  rom.put32(record + 6, palette_p + 0x400);
  const u32 ranges = 0x05A100;
  for (u32 slot = 0; slot < 4; slot++) rom.put32(ranges + 4 * slot, 0x00010400 + 0x20 * slot);
  for (u32 k = 0; k < 16; k++) rom.put16(palette_p + 0x400 + 2 * k, static_cast<u16>(0x0421 * (k + 1) & 0x7FFF));
  if (V == version_us) action_program::start(rom);
  else action_program::start_jp(rom);
  Outcome o;
  run([&] {
    for (u32 a = palette_image.address; a < palette_image.end(); a += 2) ram_write16(a, 0x7FFF);
    if (state == 0x14) {
      start_palette_fade_14(record);
    } else {
      wr(fade_state, state);
      wr(fade_source, ranges);
    }
  });
  for (u32 f = 0; f < 80; f++)
    run([&] {
      const u64 before = m68k_cycles;
      run_palette_fade<V>();
      o.cycles += m68k_cycles - before;
    });
  for (u32 a = 0x100000; a < 0x110000; a += 2) o.ram.push_back(ram_read16(a));
  return o;
}

TEST(JapaneseFades, StepsFourteenAndTwentyFourAreTheUsOnes) {
  for (u16 state : {u16{0x14}, u16{0x24}}) {
    SCOPED_TRACE(state);
    const Outcome us = other_step_run<version_us>(state);
    const Outcome jp = other_step_run<version_jp>(state);
    EXPECT_EQ(us.cycles, jp.cycles);
    EXPECT_EQ(us.ram, jp.ram);
  }
}

}  // namespace fades_test
