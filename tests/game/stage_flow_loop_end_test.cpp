// The loops' end on synthetic tables: the stage change screen's cells, the
// loop-end typewriter and its step table read on past its end, the stage
// change task's set-up and the start of the second loop, the closing scene's
// set-up and its one carry, the caption's off-screen margins and the tile
// text's timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/register_log.h"
#include "support/sound_requests.h"

namespace stage_flow_loop_end_test {

using game_rom::text_cell;

constexpr u32 slot = 0x100E82;  // task 58
constexpr u32 untouched = 0x0BADCAFE;

u32 cell(u32 row, u32 column) { return text_cell(vram_layer2 + 256 * row + 4 * column); }

class LoopEnd : public testing::Test {
 protected:
  void SetUp() override {
    // Loop-end tables: steps at 5, 6, 7, ... ; pages of one line; lines of two
    // characters (0x82: bit 7 is not part of the count); pauses of 3.
    for (u32 k = 0; k < 9; k++) rom.put16(0x3E00E + 2 * k, static_cast<u16>(5 + 100 * k));
    for (u32 k = 0; k < 27; k++) {
      rom.put16(0x3E030 + 2 * k, 2);
      rom.put16(0x3E0A2 + 2 * k, 0x0082);
      rom.put16(0x3E10E + 2 * k, 3);
    }
    on_fiber::start(rom, true);  // the stage change task's set-up waits for a vblank
    for (u32 a = vram_layer2; a < vram_layer2 + 0x4000; a += 4) bus_write32(a, untouched);
    for (u32 a = slot; a < slot + 64; a += 2) ram_write16(a, 0);
  }
  // The program started again on the changed ROM.
  void restart() {
    on_fiber::start(rom, true);
    for (u32 a = slot; a < slot + 64; a += 2) ram_write16(a, 0);
  }
  void frame(u32 n = 1) {
    for (u32 k = 0; k < n; k++) {
      on_fiber::run([] { run_loop_end_sequence<version_us>(slot); });
      wr(sequence_counter, slot, static_cast<u16>(rd(sequence_counter, slot) + 1));
    }
  }
  GameRom rom;
};

TEST_F(LoopEnd, TheScreenIsFramedBandedAndWindowed) {
  wr(sequence_wait, slot, u16{7});
  on_fiber::run([] { draw_stage_change_frame<version_us>(slot); });
  EXPECT_EQ(rd(sequence_wait, slot), 80);
  struct Case {
    u32 row, column, cell;
  };
  const Case cases[] = {
      {2, 34, 0xDB000DD8},  {3, 34, 0xDB000DD9},  {2, 19, 0xDB000DF6},  // frame, top band
      {26, 34, 0xDB000E00}, {0, 28, 0xDB000DF8},  {28, 11, 0xDB000E72},
      {4, 34, 0xDB000E28},  {25, 34, 0xDB000E3D}, {25, 19, 0xDB000E53}, {27, 12, 0xDB000EA7},
      {2, 17, 0xDB0014B0},  {27, 13, 0xDB0014C9},                      // text band
      {4, 33, 0xDB0014B0},  {25, 20, 0xDB0014C5},                      // picture window
      {30, 17, untouched},  {2, 10, untouched},  {2, 35, untouched},
  };
  for (const Case& c : cases) EXPECT_EQ(cell(c.row, c.column), c.cell) << c.row << "," << c.column;
}

// The screen's colours: three rows copied from their records, one filled.
TEST_F(LoopEnd, TheScreenCopiesThreePaletteRowsAndFillsOne) {
  const u32 copies[3] = {0x3E1A2, 0x3E1AA, 0x3E1BA};
  for (u32 k = 0; k < 3; k++) {
    rom.put16(copies[k], 1);
    rom.put16(copies[k] + 2, static_cast<u16>(0x20 * (k + 1)));
    rom.put32(copies[k] + 4, 0x7F000 + 0x20 * k);
    for (u32 c = 0; c < 16; c++) rom.put16(0x7F000 + 0x20 * k + 2 * c, static_cast<u16>(0x1000 * (k + 1) + c));
  }
  rom.put16(0x3E1B4, 1);
  rom.put16(0x3E1B6, 0x80);
  rom.put16(0x3E1B8, 0x7777);
  restart();
  constexpr u32 palette = 0x1088F0;
  for (u32 a = palette; a < palette + 0xC0; a += 2) ram_write16(a, 0x5555);
  on_fiber::run([] { draw_stage_change_frame<version_us>(slot); });
  for (u32 k = 0; k < 3; k++)
    for (u32 c = 0; c < 16; c += 15)
      EXPECT_EQ(ram_read16(palette + 0x20 * (k + 1) + 2 * c), 0x1000 * (k + 1) + c) << k << " " << c;
  for (u32 c = 0; c < 16; c += 15) EXPECT_EQ(ram_read16(palette + 0x80 + 2 * c), 0x7777) << c;
  EXPECT_EQ(ram_read16(palette), 0x5555);
  EXPECT_EQ(ram_read16(palette + 0xA0), 0x5555);
}

// The reset clears the sequence's twelve longs from its step word to the
// slot's end, and not the next slot's first word.
TEST_F(LoopEnd, TheStateResetClearsTwelveLongs) {
  for (u32 a = slot; a < slot + 66; a += 2) ram_write16(a, 0x5555);
  on_fiber::run([] { reset_sequence_state(slot); });
  const u32 first = sequence_step.of(slot).address;
  for (u32 a = first; a < first + 48; a += 4) EXPECT_EQ(ram_read32(a), 0u) << std::hex << a;
  EXPECT_EQ(ram_read16(first + 48), 0x5555);
}

TEST_F(LoopEnd, TheTypewriterStartsOnThe81stCallAndWipesThePage) {
  on_fiber::run([] {
    reset_sequence_state(slot);
    wr(sequence_page_lines, slot, u16{1});
    draw_stage_change_frame<version_us>(slot);
  });
  frame(80);
  EXPECT_EQ(cell(3, 17), 0xDB0014B1u);
  frame(1);
  EXPECT_EQ(cell(3, 17), 0xC40014CAu);
  EXPECT_EQ(cell(3, 16), 0xC40014CBu);
  frame(1);  // the second character ends the line (length 0x82 & 0x7F)
  EXPECT_EQ(cell(4, 17), 0xC40014CCu);
  EXPECT_EQ(rd(sequence_line, slot), 1);
  frame(3);  // the pause: its value + 1 frames
  EXPECT_EQ(cell(3, 17), 0xC40014CAu);
  frame(1);  // the page of one line is wiped, the next line begins
  EXPECT_EQ(cell(4, 17), 0xDB0014B2u);
  EXPECT_EQ(cell(3, 17), 0xC40014FAu);
  frame(1);
  frame(4);  // a page of two lines: the second line two columns lower
  EXPECT_EQ(cell(3, 14), 0xC400152Au);
}

TEST_F(LoopEnd, TheStepTableIsReadOnPastItsEnd) {
  // The word after the nine steps (the final table's first) is a later counter.
  rom.put16(0x3E020, 2000);
  restart();
  frame(1000);
  EXPECT_EQ(rd(sequence_step, slot), 9);
  frame(3000);
  EXPECT_EQ(rd(sequence_step, slot), 10);  // index 9 passed with no action
  EXPECT_EQ(rd(sequence_line, slot), 27);
}

// Step 1 (counter 105 here) requests music 13, the loop end's.
TEST_F(LoopEnd, StepOneStartsTheLoopEndsMusic) {
  for (u32 a = music_record; a < music_record + 20; a += 2) ram_write16(a, 0);
  frame(105);
  EXPECT_EQ(ram_read16(music_record), 0);
  frame(1);
  EXPECT_EQ(ram_read16(music_record), 0x9000);
  EXPECT_EQ(ram_read16(music_record + 4), 13);
}

TEST_F(LoopEnd, TwoStepsAtOneCounterBlockTheRest) {
  rom.put16(0x3E00E + 2, 5);  // step 1 at step 0's value
  restart();
  frame(1000);
  EXPECT_EQ(rd(sequence_step, slot), 1);
}

TEST_F(LoopEnd, TheFirstLoopEndsInTheSecondLoopsStart) {
  for (bool both : {true, false}) {
    SCOPED_TRACE(both);
    for (u32 a = slot; a < slot + 64; a += 2) ram_write16(a, 0);
    wr(task_status, slot, u16{0x803A});
    wr(loop, u16{1});
    wr(stage, u16{5});
    wr(game_mode_flags, u8{0});
    wr(ship_flags, p1_ship, u16{0x8000});
    wr(ship_flags, p2_ship, both ? u16{0x8000} : u16{0});
    wr(ships_entry_pending, u16{0});
    ram_write16(p1_laser, 0x8101);
    ram_write16(p2_laser, 0x0301);
    for (u32 t : {1u, 55u, 57u, 60u}) ram_write16(task_slot_address(t), 0);
    on_fiber::run([] { stage_change_task<version_us>(slot); });
    EXPECT_EQ(rd(stage_start_hold), 1);
    EXPECT_EQ(rd(sequence_page_lines, slot), 1);
    EXPECT_EQ(rd(sequence_wait, slot), 80);
    for (u32 k = 0; k < 1679; k++) on_fiber::run([] { stage_change_task<version_us>(slot); });
    EXPECT_EQ(rd(stage), 5);
    on_fiber::run([] { stage_change_task<version_us>(slot); });
    EXPECT_EQ(rd(task_status, slot), 0);
    EXPECT_EQ(rd(stage), 0);
    EXPECT_EQ(rd(ships_entry_pending), 1);
    EXPECT_EQ(ram_read16(p1_laser), 0x8000);
    EXPECT_EQ(ram_read16(p2_laser), 0x0000);
    EXPECT_EQ(rd(game_mode_flags) & 4, 0);
    EXPECT_EQ(rd(curtain_control) & curtain_send_off, curtain_send_off);
    EXPECT_EQ(rd(curtain_count), 107);
    EXPECT_EQ(rd(bullets_off), 0x80);
    EXPECT_EQ(rd(stage_clear_flag), 1);
    for (u32 t : {1u, 55u, 57u}) EXPECT_NE(ram_read16(task_slot_address(t)) & task_in_use, 0) << t;
    EXPECT_EQ((ram_read16(task_slot_address(60)) & task_in_use) != 0, !both);
  }
}

TEST_F(LoopEnd, TheClosingSceneSetsUpSilentlyAndEndsWithOneCarry) {
  // Templates: entry 0 set up (bit 7), all in the band at once, short waits.
  for (u32 k = 0; k < 11; k++) {
    const u32 r = 0x40A4A + 28 * k;
    rom.put16(r, k == 0 ? 0x8000 : 0);
  }
  restart();
  wr(ending_scene_state, u8{0});
  draw_fixture::new_frame();
  on_fiber::run([] {
    const EndingScene s = run_ending_scene<version_us>();
    EXPECT_EQ(s.entry, ending_entry(0));
    EXPECT_FALSE(s.flags.c);
  });
  EXPECT_TRUE(draw_fixture::emitted().empty());
  // Every entry's start position.
  const u16 places[11][2] = {{0xFA00, 0x1800}, {0xD000, 0x1000}, {0xE200, 0x0800}, {0xCC00, 0x2400},
                             {0xEA00, 0x2C00}, {0xFA00, 0x3400}, {0xFA00, 0x3400}, {0x5E00, 0x1E00},
                             {0x7600, 0x1E00}, {0x5E00, 0x1E00}, {0x5E00, 0x1E00}};
  for (u32 k = 0; k < 11; k++) {
    EXPECT_EQ(rd(body_x, ending_entry(k)), places[k][0]) << k;
    EXPECT_EQ(rd(body_y, ending_entry(k)), places[k][1]) << k;
  }
  // Straight to phase 3 with its counts run out: one carry, then none.
  wr(ending_caption_flag, u8{1});
  wr(Field<u16>{28}, ending_entry(2), u16{1});
  u32 carries = 0;
  for (u32 k = 0; k < 5; k++)
    on_fiber::run([&] { carries += run_ending_scene<version_us>().flags.c ? 1 : 0; });
  EXPECT_EQ(carries, 1u);
}

TEST_F(LoopEnd, PagesOfOneTwoAndSixLinesTakeTheirColumns) {
  u32 line_code[8];
  for (u32 i = 0; i < 8; i++) line_code[i] = 0xC4000000u | (0x14CA + 0x30 * i);
  for (u16 size : {u16{1}, u16{2}, u16{6}}) {
    SCOPED_TRACE(size);
    // Lines of one character without a pause: one line a call from the 81st.
    for (u32 k = 0; k < 27; k++) {
      rom.put16(0x3E030 + 2 * k, size);
      rom.put16(0x3E0A2 + 2 * k, 1);
      rom.put16(0x3E10E + 2 * k, 0);
    }
    restart();
    for (u32 a = vram_layer2; a < vram_layer2 + 0x4000; a += 4) bus_write32(a, untouched);
    on_fiber::run([] { draw_stage_change_frame<version_us>(slot); });
    frame(80);
    for (u32 d = 0; d < size; d++) {
      frame(1);
      EXPECT_EQ(cell(3, 17 - 3 * d), line_code[d]) << d;
      EXPECT_EQ(cell(3, 16 - 3 * d), line_code[d] + 1) << d;
    }
    frame(1);  // the next page begins in column 17 after the band is wiped
    EXPECT_EQ(cell(3, 17), line_code[size]);
    if (size >= 2) {
      EXPECT_NE(cell(3, 14), line_code[1]);
    }
    if (size == 6) {  // lines 3 to 6 lie outside the band and stay
      for (u32 d = 2; d < 6; d++) EXPECT_EQ(cell(3, 17 - 3 * d), line_code[d]) << d;
    }
  }
}

TEST_F(LoopEnd, TheFinalSequencesPagesAfterStepSixThenTheClosingScene) {
  // Steps 0-5 at counters 1-6, step 6 at 7; pages of a heading and one line,
  // each text one character; the closing scene's entry 0 template set up.
  for (u32 k = 0; k < 8; k++) rom.put16(0x3E020 + 2 * k, static_cast<u16>(k < 7 ? k + 1 : 5000));
  constexpr u32 text = 0x3F000;
  rom.put8(text, 0x41);
  rom.put8(text + 1, 0x5B);
  for (u32 k = 0; k < 16; k++) rom.put32(0x3E1CC + 4 * k, text);
  for (u32 k = 0; k < 8; k++) rom.put16(0x3E240 + 2 * k, 1);
  rom.put16(0x40A4A, 0x8000);
  restart();
  wr(sequence_line, slot, u16{22});  // the typewriter has nothing left
  wr(ending_scene_state, u8{0});
  u32 calls = 0;
  auto call = [&] {
    calls++;
    wr(sequence_counter, slot, static_cast<u16>(calls));
    on_fiber::run([] { run_stage_change_sequence<version_us>(slot); });
  };
  sound_requests::clear();
  call();  // step 0: the closing music
  EXPECT_EQ(sound_requests::code(4), 0x800B);
  while (calls < 7) call();
  EXPECT_EQ(rd(sequence_pages_on, slot), 2);
  EXPECT_EQ(rd(sequence_phase, slot), 1);  // the first page in step 6's call
  EXPECT_EQ(rd(sequence_page, slot), 0);
  EXPECT_EQ(cell(2, 23), 0x40000000u | (4 * 0x41 + 0x92));  // the heading, column 2n + 21
  EXPECT_EQ(cell(6, 19), 0x41000000u | (4 * 0x41 + 0x92));  // its line, 4 columns lower
  EXPECT_EQ(rd(sequence_text, slot), 0x3E1CCu + 4 * 2);  // the list read on past the page's two texts
  EXPECT_EQ(rd(scroll_steps[10]), 0x0600);  // 24 pixels forward
  struct Mark {
    u32 call;
    u16 phase, page;
    u16 scroll;
  };
  // 25 frames a pixel back, 70 still, then a pixel back a frame from the fade's start.
  const Mark marks[] = {{7 + 25, 1, 0, 0xFFC0},    {7 + 26, 2, 0, 0xFFC0},  {7 + 96, 2, 0, 0xFFC0},
                        {7 + 97, 3, 0, 0xFF80},    {7 + 142, 3, 0, 0xF440}, {7 + 143, 1, 1, 0x0600},
                        {7 + 7 * 143, 1, 7, 0x0600}, {7 + 8 * 143 - 1, 3, 7, 0xF440}};
  // A page fades out from its table in its third phase and the next fades in
  // from the same (no fade runs here: the state is cleared before those calls).
  const u32 fade_out_call = 7 + 97, fade_in_call = 7 + 143;
  for (const Mark& m : marks) {
    while (calls < m.call) {
      if (calls + 1 == fade_out_call || calls + 1 == fade_in_call) {
        wr(fade_state, u16{0});
        wr(fade_source, u32{0});
      }
      call();
    }
    EXPECT_EQ(rd(sequence_phase, slot), m.phase) << m.call;
    EXPECT_EQ(rd(sequence_page, slot), m.page) << m.call;
    EXPECT_EQ(rd(scroll_steps[10]), m.scroll) << m.call;
    if (m.call == fade_out_call || m.call == fade_in_call) {
      EXPECT_EQ(rd(fade_state), m.call == fade_out_call ? 8 : 0x10) << m.call;
      EXPECT_EQ(rd(fade_source), 0x3E1C2u) << m.call;
    }
  }
  EXPECT_EQ(rd(ending_scene_state), 0);
  for (u32 k = 0; k < 3; k++) {  // after the eighth page the closing scene, every call
    call();
    EXPECT_EQ(rd(ending_scene_state), 0x80);
    EXPECT_EQ(rd(sequence_phase_frames, slot), 0xFFFF);
    EXPECT_EQ(rd(sequence_phase, slot), 2);
  }
}

TEST_F(LoopEnd, TheSecondLoopEndsTheGameForThePlayersInPlay) {
  // The background's set-up: 64 strips bring the strip step back to 0.
  wr(task_status, slot, u16{0x803A});
  wr(loop, u16{2});
  wr(game_mode_flags, u8{0});
  wr(curtain_control, u16{0x8000});
  on_fiber::run([] { stage_change_task<version_us>(slot); });
  EXPECT_EQ(rd(sequence_counter, slot), 0);
  EXPECT_EQ(rd(curtain_control), 0);
  EXPECT_EQ(rd(sequence_page_lines, slot), 2);
  // The 16 strips drawn took 10 groups each from the final map stream.
  EXPECT_EQ(ram_read32(slot + 4), 0x6C2E8u + 16 * 40);
  // Each frame of the final sequence scrolls layer 0 by 8 pixels.
  const u16 scrolled = rd(ground_scroll_step);
  on_fiber::run([] { stage_change_task<version_us>(slot); });
  EXPECT_EQ(rd(ground_scroll_step), static_cast<u16>(scrolled + 0x200));
  struct Case {
    bool p1_in, p1_above, p2_in, p2_above;
    u16 flags, sound;
  };
  const Case cases[] = {
      {true, true, true, false, 0x0006, 0x501B},  {true, true, false, false, 0x0002, 0x4019},
      {false, false, true, true, 0x0004, 0x501B}, {true, false, true, true, 0x0006, 0x501B},
      {false, false, false, false, 0x0000, 0x1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p1_in << c.p1_above << c.p2_in << c.p2_above);
    // The final sequence on its last frame: the pages over, the scene's counts run out.
    reset_sequence_state(slot);
    wr(task_status, slot, u16{0x803A});
    wr(sequence_pages_on, slot, u16{2});
    wr(sequence_page, slot, u16{8});
    for (u32 k = 0; k < 11; k++)
      for (u32 a = ending_entry(k); a < ending_entry(k) + 32; a += 2) ram_write16(a, 0);
    wr(ending_scene_state, u8{0x81});
    wr(ending_caption_flag, u8{1});
    wr(game_mode_flags, u8{0x04});
    wr(player_flags, u16{0});
    wr(game_over_sound, u16{0x1234});
    for (u32 a = p1_ship; a < p2_ship + 64; a += 2) ram_write16(a, 0);
    wr(ship_flags, p1_ship, c.p1_in ? u16{0x8000} : u16{0});
    wr(ship_flags, p2_ship, c.p2_in ? u16{0x8000} : u16{0});
    wr(p1_score, u32{0x5000});
    wr(p2_score, u32{0x5000});
    wr(p1_best_score, c.p1_above ? u32{0x4000} : u32{0x6000});
    wr(p2_best_score, c.p2_above ? u32{0x4000} : u32{0x6000});
    for (u32 t : {2u, 3u}) ram_write16(task_slot_address(t), 0x8000);
    on_fiber::run([] { stage_change_task<version_us>(slot); });
    EXPECT_EQ(rd(task_status, slot), 0);
    EXPECT_EQ(rd(player_flags), c.flags);  // from 0: the ranking bits alone
    EXPECT_EQ(rd(game_over_sound), c.sound);
    EXPECT_EQ(rd(result_loop_mark, p1_ship), c.p1_in && c.p1_above ? 0xFE : 0);
    EXPECT_EQ(rd(result_loop_mark, p2_ship), c.p2_in && c.p2_above ? 0xFE : 0);
    if (c.p1_in) {
      EXPECT_EQ(ram_read16(task_slot_address(2)) & task_in_use, 0);
    }
    if (c.p2_in) {
      EXPECT_EQ(ram_read16(task_slot_address(3)) & task_in_use, 0);
    }
    EXPECT_EQ(rd(game_mode_flags) & 4, 4);  // left set
    EXPECT_EQ(rd(stage_start_hold), 1);
  }
}

class EndingScenePhases : public LoopEnd {
 protected:
  // The random table's bytes after random_state 0, 4, 8 ...
  static constexpr u8 random_bytes[] = {0, 1, 127, 128, 255};
  void SetUp() override {
    LoopEnd::SetUp();
    rom.put16(0x40A4A, 0x8000);              // entry 0: set up, phase 1
    rom.put16(0x40A4A + 28 + 26, 2);         // entry 1's wait
    for (u32 k = 0; k < 11; k++) rom.put16(0x40A4A + 28 * k + 4, static_cast<u16>(0x100 * (k + 1)));
    for (u32 b = 0; b <= 8; b += 2) rom.put16(0x40E4E + b, static_cast<u16>(0x7000 + b));
    // Four bytes each, whether or not a vblank steps the state before the scene.
    for (u32 k = 0; k < 4 * std::size(random_bytes); k++) rom.put8(0x3C99 + k, random_bytes[k / 4]);
    restart();
    wr(ending_scene_state, u8{0});
    scene();
  }
  EndingScene scene() {
    draw_fixture::new_frame();
    EndingScene s{};
    on_fiber::run([&] { s = run_ending_scene<version_us>(); });
    return s;
  }
  bool drawn(u32 k) {
    const u16 code = rd(body_sprite_code, ending_entry(k));
    for (const draw_fixture::Sprite& s : draw_fixture::emitted())
      if (s.code == code) return true;
    return false;
  }
};

TEST_F(EndingScenePhases, TheWeaveByRandomValueAndBankWord) {
  struct Case {
    u8 v;
    u16 bank;
    u8 direction;
    u16 next;
  };
  const Case cases[] = {{0, 0, 0, 2},        {0, 4, 0, 4},        {0, 6, 0, 4},        {0, 8, 0, 6},
                        {1, 0, 0x3C, 0},     {127, 6, 0x3C, 4},   {1, 8, 0x3C, 6},
                        {128, 0, 0x04, 2},   {255, 6, 0x04, 8},   {128, 8, 0x04, 8}};
  wr(Field<u16>{30}, ending_entry(1), u16{0});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.v} << " " << c.bank);
    const u8* at = std::find(std::begin(random_bytes), std::end(random_bytes), c.v);
    wr(random_state, static_cast<u16>(4 * (at - std::begin(random_bytes))));
    wr(Field<u16>{28}, ending_entry(3), u16{1});
    wr(Field<u16>{30}, ending_entry(3), c.bank);
    scene();
    EXPECT_EQ(rd(body_direction, ending_entry(3)), c.direction);
    EXPECT_EQ(rd(Field<u16>{30}, ending_entry(3)), c.next);
    EXPECT_EQ(rd(body_sprite_code, ending_entry(3)), 0x7000 + c.next);
    EXPECT_EQ(rd(Field<u16>{28}, ending_entry(3)), 3);
  }
}

// Once it no longer follows, entry 6 slides from x 0x4400 on; short of it, it
// keeps to entry 3's line.
TEST_F(EndingScenePhases, EntrySixSlidesFromX0x4400) {
  scene();  // entry 1's wait
  scene();
  for (u16 x : {u16{0x43C0}, u16{0x4400}}) {
    wr(Field<u16>{18}, ending_entry(6), u16{0});
    wr(body_speed, ending_entry(3), u8{0});
    wr(body_x, ending_entry(3), x);
    wr(body_y, ending_entry(3), u16{0x1000});
    wr(body_y, ending_entry(6), u16{0x2000});
    wr(body_x_offset, ending_entry(6), u16{0});
    scene();
    EXPECT_EQ(rd(body_x_offset, ending_entry(6)), x == 0x4400 ? 0xFFC0 : 0) << x;
    EXPECT_EQ(rd(body_y, ending_entry(6)), x == 0x4400 ? 0x2000 : 0x1000) << x;
  }
}

// The band that stops an entry runs from x 0x6C00 up to, not including, 0x7800.
TEST_F(EndingScenePhases, TheBandStopsAnEntryFrom0x6C00To0x77FF) {
  scene();  // entry 1's wait
  scene();
  for (u16 x : {u16{0x6BFF}, u16{0x6C00}, u16{0x77FF}, u16{0x7800}}) {
    wr(body_x, ending_entry(1), x);
    wr(body_speed, ending_entry(1), u8{0x20});
    scene();
    EXPECT_EQ(rd(body_speed, ending_entry(1)), x >= 0x6C00 && x < 0x7800 ? 0 : 0x20) << x;
  }
  // Only entries 0 to 5 are tested against the band.
  wr(body_x, ending_entry(6), u16{0x7000});
  wr(body_speed, ending_entry(6), u8{0x20});
  scene();
  EXPECT_EQ(rd(body_speed, ending_entry(6)), 0x20);
}

TEST_F(EndingScenePhases, FromTheWaitThroughTheBandsToTheCaption) {
  EXPECT_EQ(scene().entry, ending_entry(0));  // entry 1's wait: nothing drawn
  EXPECT_TRUE(draw_fixture::emitted().empty());
  scene();
  EXPECT_TRUE(draw_fixture::emitted().empty());
  // Entry 0 reaches the band and stops there for good; entry 1 moves on.
  wr(body_x, ending_entry(0), u16{0x6C00});
  wr(body_speed, ending_entry(0), u8{0x20});
  wr(body_speed, ending_entry(1), u8{0x20});
  // Entry 6 blinks on its count and slides once it no longer follows.
  wr(Field<u8>{16}, ending_entry(6), u8{1});
  wr(Field<u8>{17}, ending_entry(6), u8{3});
  wr(Field<u16>{18}, ending_entry(6), u16{1});
  const u16 e1_x = rd(body_x, ending_entry(1));
  EXPECT_EQ(scene().entry, ending_entry(6));
  EXPECT_TRUE(drawn(0));
  EXPECT_EQ(rd(body_speed, ending_entry(0)), 0);
  EXPECT_NE(rd(body_x, ending_entry(1)), e1_x);
  EXPECT_EQ(rd(body_sprite_code, ending_entry(6)), 0x0700 ^ 0x0C);
  EXPECT_EQ(rd(Field<u8>{16}, ending_entry(6)), 3);
  EXPECT_EQ(rd(body_y, ending_entry(6)), rd(body_y, ending_entry(3)));
  wr(body_y, ending_entry(3), u16{0x1000});
  scene();
  EXPECT_EQ(rd(body_x_offset, ending_entry(6)), 0xFFC0);  // x 0xCC00: a pixel a frame
  EXPECT_NE(rd(body_y, ending_entry(6)), rd(body_y, ending_entry(3)));
  // All six in the band: phase 2 in the same frame, entries 0-6 no longer drawn.
  for (u32 k = 0; k < 6; k++) wr(body_x, ending_entry(k), u16{0x7000});
  wr(Field<u8>{24}, ending_entry(8), u8{1});
  wr(body_sprite_code, ending_entry(11), u16{0x7ABC});  // the entry after the scene's: never drawn
  EXPECT_EQ(scene().entry, ending_entry(10));
  EXPECT_EQ(rd(ending_scene_state), 0x81);
  EXPECT_TRUE(drawn(7));
  EXPECT_TRUE(drawn(10));
  EXPECT_FALSE(drawn(11));
  EXPECT_FALSE(drawn(0));
  EXPECT_FALSE(drawn(6));
  EXPECT_EQ(rd(body_speed, ending_entry(8)), 0x1E);  // its countdown reached 1
  // From then on the state alone keeps phase 2: entry 0 out of the band stays put.
  wr(body_x, ending_entry(0), u16{0x1000});
  wr(body_speed, ending_entry(0), u8{0x20});
  EXPECT_EQ(scene().entry, ending_entry(10));
  EXPECT_EQ(rd(body_x, ending_entry(0)), 0x1000);
  // Entry 8's band starts phase 3 on the next call; a jump past it does not.
  struct Case {
    u16 x;
    bool caption;
  };
  const Case cases[] = {{0xE3FF, false}, {0xF000, false}, {0xE400, true}, {0xEFFF, true}};
  wr(body_speed, ending_entry(8), u8{0});
  for (const Case& c : cases) {
    wr(ending_caption_flag, u8{0});
    wr(body_x, ending_entry(8), c.x);
    const EndingScene s = scene();
    EXPECT_EQ(rd(ending_caption_flag) & 1, c.caption ? 1 : 0) << c.x;
    EXPECT_EQ(drawn(8), !c.caption) << c.x;
    EXPECT_EQ(s.entry, c.caption ? ending_entry(8) : ending_entry(10)) << c.x;
  }
  wr(Field<u16>{28}, ending_entry(0), u16{1});  // phase 3: the caption's last frame of waiting
  const EndingScene s = scene();
  EXPECT_EQ(s.entry, ending_entry(0));
  EXPECT_TRUE(draw_fixture::emitted().empty());
  EXPECT_FALSE(s.flags.c);
  // The six letters, two runs of two cells each with consecutive codes.
  const std::pair<u32, u32> letters[6] = {{0x40085C, 0x1E2}, {0x400A5C, 0x1B2}, {0x400C5C, 0x1A6},
                                          {0x40105C, 0x1A6}, {0x40125C, 0x1CA}, {0x40145C, 0x1A2}};
  for (const auto& [at, code] : letters)
    for (u32 r = 0; r < 2; r++)
      for (u32 k = 0; k < 2; k++)
        EXPECT_EQ(text_cell(at - 4 * r + 0x100 * k), 0xC0000000u + code + 2 * r + k) << std::hex << at << " " << r << k;
}

TEST(StageCaptionMargins, APieceIsOffScreenPastItsMargins) {
  GameRom rom;
  draw_fixture::start(rom);
  struct Case {
    u16 x, y;
    bool off;
  };
  const Case cases[] = {{0x5600, 0x1000, true},  {0x55FF, 0x1000, false}, {0xFA00, 0x1000, false},
                        {0xF9FF, 0x1000, true},  {0x3000, 0x3E00, true},  {0x3000, 0x3DFF, false}};
  for (const Case& c : cases) {
    wr(body_x, body_pool_c, c.x);
    wr(body_y, body_pool_c, c.y);
    bool off = false;
    on_fiber::run([&] { off = caption_piece_off_screen(body_pool_c); });
    EXPECT_EQ(off, c.off) << std::hex << c.x << " " << c.y;
  }
}

class StageCaption : public testing::Test {
 protected:
  static constexpr u32 object = 0x100182;  // task slot 6
  void SetUp() override {
    for (u32 k = 0; k < 5; k++) rom.put16(0x3867C + 2 * k, static_cast<u16>(0x2060 + k));
    for (u32 k = 0; k < 8; k++) rom.put16(0x3870C + 2 * k, 3);
    game_rom::put_aim_tables(rom);
    draw_fixture::start(rom);
    for (u32 a = object; a < object + 64; a += 2) ram_write16(a, 0);
    ram_write16(object, 0x8006);
    wr(game_mode_flags_2, u8{0});
  }
  void init() { on_fiber::run([] { stage_caption_init<version_us>(object, body_pool_c); }); }
  void update(u32 n) {
    for (u32 k = 0; k < n; k++)
      on_fiber::run([] { stage_caption_update<version_us>(object, body_pool_c); });
  }
  GameRom rom;
};

TEST_F(StageCaption, TheInitSilencesChipZeroAndSoundsItsAlert) {
  for (u16 st : {u16{3}, u16{1}}) {
    SCOPED_TRACE(st);
    wr(stage, st);
    for (u32 a = music_record; a < music_record + 32; a += 2) ram_write16(a, 0x5555);
    sound_requests::clear();
    for (u32 a = music_record + 20; a < music_record + 32; a += 2) ram_write16(a, 0x5555);
    wr(large_enemy_count, u16{4});
    RegisterLog log;
    init();
    EXPECT_EQ(log.values_at(adpcm0), std::vector<u16>{0x78});
    for (u32 a = music_record; a < music_record + 20; a += 2) EXPECT_EQ(ram_read16(a), 0) << a;
    EXPECT_EQ(ram_read16(music_record + 20), 0x5555);  // five longs only
    EXPECT_EQ(sound_requests::code(3), 0xB351);
    EXPECT_EQ(sound_requests::code(2), st == 3 ? 0xA753 : 0);
    EXPECT_EQ(rd(large_enemy_count), 0);
    EXPECT_EQ(ram_read16(object + 22), 24);
    EXPECT_EQ(rd(body_sprite_code, body_pool_c + 32 * 23), 0x3A4B + 3 * 23);
    EXPECT_EQ(rd(body_flags, body_pool_c + 32 * 24), 0x8400);
  }
}

// Each piece's delay goes into both bytes of its word +16, over what the pool
// held; the pieces stand a column of twelve a set, set A leaving downwards
// and set B upwards, the lower pieces slower.
TEST_F(StageCaption, TheInitSetsEachPiecesDelayInBothBytesItsPlaceAndLeavingSpeed) {
  for (u32 a = body_pool_c; a < body_pool_c + 32 * 25; a += 2) ram_write16(a, 0x5555);
  wr(stage, u16{1});
  init();
  const struct {
    u32 k;
    u8 delay;
    u16 y, leave_speed;
    u8 direction;
  } cases[] = {{0, 0, 0x0800, 240, 0x10},     {5, 10, 0x1C00, 160, 0x10},     {11, 22, 0x3400, 64, 0x10},
               {12, 22, 0x0800, 0xFFC0, 0x30}, {17, 12, 0x1C00, 0xFF70, 0x30}, {23, 0, 0x3400, 0xFF10, 0x30}};
  for (const auto& c : cases) {
    const u32 e = body_pool_c + 32 * c.k;
    EXPECT_EQ(ram_read8(e + 16), c.delay) << c.k;
    EXPECT_EQ(ram_read8(e + 17), c.delay) << c.k;
    EXPECT_EQ(rd(body_y, e), c.y) << c.k;
    EXPECT_EQ(ram_read16(e + 22), c.y) << c.k;  // its home
    EXPECT_EQ(ram_read16(e + 24), c.leave_speed) << c.k;
    EXPECT_EQ(rd(body_direction, e), c.direction) << c.k;
  }
}

TEST_F(StageCaption, ThePiecesArriveHoldAndLeaveWithTheStagesSound) {
  wr(stage, u16{2});
  init();
  sound_requests::clear();
  update(48);
  EXPECT_EQ(sound_requests::code(3), 0);
  update(1);  // the first repeat of the alert, 49 frames on
  EXPECT_EQ(sound_requests::code(3), 0xB351);
  update(126 - 49);
  EXPECT_EQ(rd(body_speed, body_pool_c), 0);  // set A's first piece is home
  EXPECT_EQ(rd(body_x, body_pool_c), 0x3200);
  EXPECT_NE(rd(body_speed, body_pool_c + 32 * 11), 0);
  update(148 - 126 - 1);
  EXPECT_EQ(ram_read16(object + 22), 2);  // set A's last and set B's first, together
  EXPECT_EQ(rd(fade_state), 0);
  update(1);
  EXPECT_EQ(ram_read16(object + 22), 0);
  EXPECT_EQ(rd(fade_state), 0x14);
  wr(fade_state, u16{0});
  update(47);
  EXPECT_EQ(rd(fade_state), 0);
  update(1);  // the hold's pulse, every 48 frames
  EXPECT_EQ(rd(fade_state), 0x14);
  u32 frames = 0;
  while (ram_read16(object + 24) == 0 && frames < 2000) {
    update(1);
    frames++;
  }
  EXPECT_LT(frames, 2000u);
  sound_requests::clear();
  frames = 0;
  while ((ram_read16(object) & 0x8000) != 0 && frames < 2000) {
    update(1);
    frames++;
  }
  EXPECT_LT(frames, 2000u);
  EXPECT_EQ(sound_requests::code(2), 0x2062);  // stage 2's own sound
}

TEST_F(StageCaption, TheHoldPlaysItsPicturesFiveCyclesThenTheDeparture) {
  // Frames per picture step by the step index: the steps run 4, 2, 0, 14, 12 ...
  for (u32 k = 0; k < 8; k++) rom.put16(0x3870C + 2 * k, static_cast<u16>(2 + k));
  draw_fixture::start(rom);
  for (u32 a = object; a < object + 64; a += 2) ram_write16(a, 0);
  ram_write16(object, 0x8006);
  wr(stage, u16{1});
  init();
  u32 frames = 0;
  while (ram_read16(object + 22) != 0 && frames < 1000) {
    update(1);
    frames++;
  }
  const u32 a = body_pool_c + 32 * 24;
  std::vector<u16> steps;
  std::vector<u32> gaps;
  u32 wraps = 0, last = 0, t = 0;
  while (ram_read16(object + 24) == 0 && t < 5000) {
    const u16 step = rd(Field<u16>{18}, a);
    const u16 code = rd(body_sprite_code, a);
    update(1);
    t++;
    if (rd(Field<u16>{18}, a) != step) {
      steps.push_back(step);
      gaps.push_back(t - last);
      last = t;
    }
    if (rd(body_sprite_code, a) == 0x39DB && code != 0x39DB) wraps++;
    ASSERT_EQ(rd(body_flags, a) & 0x00FF, 0) << t;  // the pictures hide it by bit 10 alone
  }
  EXPECT_EQ(wraps, 5u);
  ASSERT_GE(steps.size(), 5u);
  const u16 order[] = {4, 2, 0, 14, 12};
  for (u32 k = 0; k < 5; k++) EXPECT_EQ(steps[k], order[k]) << k;
  // Each step waits the frames of the step before it.
  for (u32 k = 1; k < 5; k++) EXPECT_EQ(gaps[k], 2u + steps[k - 1] / 2) << k;
  EXPECT_EQ(rd(body_sprite_code, a), 0x39DB);
  EXPECT_EQ(ram_read16(object + 22), 24);  // every piece leaves
  // Each piece off the screen is marked gone by bit 8 alone.
  for (u32 n = 0; (ram_read16(object) & 0x8000) != 0 && n < 2000; n++) update(1);
  for (u32 k = 0; k < 24; k++) EXPECT_EQ(rd(body_flags, body_pool_c + 32 * k) & 0x01FF, 0x0100) << k;
}

TEST(TileText, AStepEveryFiveFramesAndTheLinesWaitPlusOne) {
  GameRom rom;
  for (u32 k = 0; k < 5; k++) {
    rom.put16(0x3E096 + 2 * k, 2);
    rom.put16(0x3E104 + 2 * k, 0x0082);
    rom.put16(0x3E170 + 2 * k, 9);
  }
  draw_fixture::start(rom);
  constexpr u32 object = 0x100182;  // task slot 6
  const u32 body = body_pool_a;
  for (u32 a = vram_layer2; a < vram_layer2 + 0x4000; a += 4) bus_write32(a, untouched);
  ram_write16(object, 0x8006);
  on_fiber::run([&] { tile_text_init(object, body); });
  // The clear block: rows 3 to 26 of columns 24 down to 19.
  const struct {
    u32 row, column;
    bool cleared;
  } block[] = {{3, 24, true},  {26, 24, true},  {26, 19, true},  {3, 19, true},
               {2, 24, false}, {27, 24, false}, {3, 18, false}, {3, 25, false}};
  for (const auto& b : block) EXPECT_EQ(cell(b.row, b.column), b.cleared ? 0u : untouched) << b.row << "," << b.column;
  auto update = [&](u32 n) {
    for (u32 k = 0; k < n; k++) on_fiber::run([&] { tile_text_update<version_us>(object, body); });
  };
  update(1);
  EXPECT_EQ(cell(2, 24), 0xC40019DAu);
  update(4);
  EXPECT_EQ(cell(3, 24), 0u);
  update(1);
  EXPECT_EQ(cell(3, 24), 0xC40019DCu);  // the line's second and last character
  update(9);
  EXPECT_EQ(cell(2, 20), untouched);
  update(1);  // the wait of 9 gives 10 frames
  EXPECT_EQ(cell(2, 20), 0xC4001A0Au);
  update(15);  // the third line starts a page: the block is cleared, row 2 is not
  EXPECT_EQ(cell(3, 20), 0u);
  EXPECT_EQ(cell(2, 20), 0xC4001A0Au);
  EXPECT_EQ(cell(2, 24), 0xC4001A3Au);
  update(44);  // the fifth line done and its wait running
  EXPECT_EQ(cell(3, 24), 0xC4001A9Cu);
  EXPECT_EQ(ram_read16(object), 0x8006);
  update(1);
  EXPECT_EQ(ram_read16(object), 0);
  EXPECT_EQ(cell(3, 24), 0u);
}

}  // namespace stage_flow_loop_end_test
