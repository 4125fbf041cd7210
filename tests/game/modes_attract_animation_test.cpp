// The attract animation: the figure's fall, bounces and rest frame by frame,
// the phases' first frames, the screen's sound, fade and end, the frame
// script and tables, the three sprites, and the set-up and step whatever the
// mode flag word holds.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace modes_attract_animation_test {

constexpr u32 slot60 = 0x100F02;
constexpr u32 script = 0x03D64E;
// Seven tables of 64 bytes fill 0x1C0 bytes and end exactly at the script, 0x03D48E + 0x1C0 =
// 0x03D64E, so a longer table would run into the script's first bytes.
constexpr u32 tables = 0x03D48E;

// Table k's word at frame offset o.
u16 table_word(u32 k, u32 o) { return static_cast<u16>(0x1000 * (k + 1) + o); }

class AttractAnimation : public testing::Test {
 protected:
  void SetUp() override {
    // Each word names its own table and offset, so a value read from the wrong place shows at
    // once: table 2 at offset 32 holds 0x3020.
    for (u32 k = 0; k < 7; k++)
      for (u32 o = 0; o < 64; o += 2) rom.put16(tables + 64 * k + o, table_word(k, o));
  }
  // The frame script's bytes, then the program.
  void start(const std::vector<u8>& bytes) {
    // The script goes into the ROM image before draw_fixture::start is handed it; the tables are
    // already there from SetUp.
    for (u32 i = 0; i < bytes.size(); i++) rom.put8(script + i, bytes[i]);
    draw_fixture::start(rom);
    on_fiber::run([] {
      wr(game_mode, u16{mode_attract_animation});
      start_task(60, 0, 0, 0);
    });
  }
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([] { attract_animation_screen<version_us>(slot60); });
  }
  GameRom rom;
};

// Frame offsets 0, 2, ... 62 over and over.
std::vector<u8> cycling_script() {
  std::vector<u8> s;
  // One byte is used per frame, so 400 outlast the screen's 336. The mask returns to 0 after 62,
  // and no byte reaches 0x80, which would stop the script.
  for (u32 f = 0; f < 400; f++) s.push_back(static_cast<u8>((2 * f) & 62));
  return s;
}

// The figure falls along x while y stands still. Speed grows by 1 a frame and moves it 16 times
// that: from 0x5E00, frame 1 gives 0x5DF0 and frame 39 gives 0x5E00 - 16 * 780 = 0x2D40. The
// bounces, of 28, 20, 8, 4 and 2 frames each way, end 62 steps of 16 lower, at the resting 0x2960.
TEST_F(AttractAnimation, DropsBouncesAndRestsOverItsPhasesAndEndsOnFrame336) {
  start(cycling_script());
  // The frames on which the phase number changes. Phase 0 is not listed, as the comparison starts
  // from it.
  const std::vector<u32> phase_starts = {40, 68, 96, 116, 136, 144, 152, 156, 160, 162, 164, 260};
  std::vector<u32> seen;
  u16 phase = 0;
  for (u32 n = 1; n <= 336; n++) {
    sound_requests::clear();
    // Clearing the fade word and the sound requests before every frame means that a value found
    // afterwards was written in that very frame.
    on_fiber::run([] { wr(fade_state, u16{0}); });
    frame();
    if (rd(figure_phase, slot60) != phase) {
      phase = rd(figure_phase, slot60);
      seen.push_back(n);
    }
    const u16 x = rd(figure_x, slot60);
    ASSERT_EQ(rd(figure_y, slot60), 0x1E00) << n;
    ASSERT_EQ(rd(figure_b_x, slot60), x) << n;
    if (n == 1) {
      EXPECT_EQ(x, 0x5DF0);
    }
    if (n == 39) {
      EXPECT_EQ(x, 0x2D40);
    }
    if (n == 40) {
      EXPECT_EQ(rd(figure_speed, slot60), 27);
    }
    if (n >= 164) {
      ASSERT_EQ(x, 0x2960) << n;
    }
    ASSERT_EQ(sound_requests::code(0), n == 128 ? 0x415B : 0) << n;
    ASSERT_EQ(rd(fade_state), n == 208 ? 0x1C : 0) << n;
    ASSERT_EQ(rd(game_mode), n < 336 ? mode_attract_animation : mode_intro) << n;
  }
  EXPECT_EQ(seen, phase_starts);
  // The frame counter is back at 0 when the screen hands over to the next mode.
  EXPECT_EQ(rd(screen_frames, slot60), 0);
  EXPECT_EQ(rd(credits_shown), 0);
}

TEST_F(AttractAnimation, DrawsTheFixedSpriteSpriteAAndSpriteBButForOffsets32To36) {
  start(cycling_script());
  // 64 frames take the 32 offsets round twice, so the frames without sprite B are met in both
  // rounds.
  for (u32 n = 1; n <= 64; n++) {
    frame();
    const u16 offset = rd(figure_frame, slot60);
    ASSERT_EQ(offset, (2 * (n - 1)) & 62) << n;
    const std::vector<draw_fixture::Sprite> sprites = draw_fixture::emitted();
    const bool b_left_out = offset == 32 || offset == 34 || offset == 36;
    ASSERT_EQ(sprites.size(), b_left_out ? 2u : 3u) << n;
    const u16 x = rd(figure_x, slot60);
    const u16 y = rd(figure_y, slot60);
    EXPECT_EQ(sprites[0], (draw_fixture::Sprite{0x1830, 0x3E26, static_cast<u16>((x - 0x540) >> 6),
                                                static_cast<u16>((y - 0x1C0) >> 6), 0x0302}));
    // Adding 0xF600 is subtracting 0xA00 in 16 bits, and the mask drops the carry that the wider
    // sum keeps. For x = 0x5DF0, 0x153F0 >> 6 is 0x54F, masked to 0x14F, the same as 0x53F0 >> 6.
    EXPECT_EQ(sprites[1], (draw_fixture::Sprite{0x1D30, table_word(0, offset), static_cast<u16>((x + 0xF600) >> 6 & 0x3FF),
                                                static_cast<u16>((y + 0xF600) >> 6 & 0x3FF), 0x0505}))
        << n;
    if (!b_left_out) {
      // Sprite B's place is the figure's own plus two table offsets on each axis. On frame 1 that
      // is 0x5DF0 + 0x3000 + 0x5000 = 0xDDF0, which shifts down to 0x377.
      const u16 bx = static_cast<u16>(x + table_word(2, offset) + table_word(4, offset));
      const u16 by = static_cast<u16>(y + table_word(3, offset) + table_word(5, offset));
      EXPECT_EQ(sprites[2], (draw_fixture::Sprite{0x1830, table_word(1, offset), static_cast<u16>(bx >> 6),
                                                  static_cast<u16>(by >> 6), table_word(6, offset)}))
          << n;
    }
  }
}

// The third byte stops the script: the pointer stays on it, so 8 and 10 are never reached and
// offset 6 from frame 2 remains. The phase timer still runs, from 40 to 35 in five frames.
TEST_F(AttractAnimation, AScriptByteOf0x80OrMoreKeepsTheTableFedFieldsFromThenOn) {
  start({4, 6, 0x80, 8, 10});
  for (u32 n = 1; n <= 5; n++) frame();
  EXPECT_EQ(rd(figure_frame, slot60), 6);
  EXPECT_EQ(rd(figure_script_pointer, slot60), script + 2);
  // The order matters: field k is the one fed from table k.
  const Field<u16> fields[7] = {figure_a_code,      figure_b_code,      figure_b_x_offset, figure_b_y_offset,
                                figure_b_x_offset2, figure_b_y_offset2, figure_b_size};
  for (u32 k = 0; k < 7; k++) EXPECT_EQ(rd(fields[k], slot60), table_word(k, 6)) << k;
  // Steering and movement go on.
  EXPECT_EQ(rd(figure_phase_timer, slot60), 35);
  EXPECT_EQ(rd(screen_frames, slot60), 5);
}

// The set-up is handed the start y alone: whatever the motion's words and
// word +62 held, it starts the motion from the scripted x with +62 = 0. The
// step reads no +62: with it not 0 a step leaves the slot, the sprites and
// the clock as with it 0.
TEST_F(AttractAnimation, TheSetUpStartsTheMotionAndTheStepReadsNoModeFlag) {
  struct Seen {
    std::vector<u16> words;  // the slot's words +4 to +61
    std::vector<draw_fixture::Sprite> sprites;
    u64 cycles;
  };
  std::vector<Seen> runs;
  for (u16 flag : {u16{0}, u16{1}}) {
    SCOPED_TRACE(flag);
    start(cycling_script());
    on_fiber::run([] {
      // The words are spoiled first, so the values checked below can only come from the set-up.
      wr(figure_phase, slot60, u16{7});
      wr(figure_phase_timer, slot60, u16{1});
      wr(figure_direction, slot60, u8{0x55});
      wr(figure_speed, slot60, u8{9});
      wr(figure_mode_flag, slot60, u16{1});
      // The x of 0x2A00 and the final 1 leave no trace: x comes out as 0x5E00 and the flag as 0.
      attract_animation_setup<version_us>(slot60, 0x2A00, 0x1E00, 1);
    });
    EXPECT_EQ(rd(figure_x, slot60), 0x5E00);
    EXPECT_EQ(rd(figure_b_x, slot60), 0x5E00);
    EXPECT_EQ(rd(figure_start_x, slot60), 0x5E00);
    EXPECT_EQ(rd(figure_y, slot60), 0x1E00);
    EXPECT_EQ(rd(figure_mode_flag, slot60), 0);
    EXPECT_EQ(rd(figure_phase, slot60), 0);
    EXPECT_EQ(rd(figure_phase_timer, slot60), 40);
    EXPECT_EQ(rd(figure_direction, slot60), 0x20);
    EXPECT_EQ(rd(figure_speed, slot60), 0);
    // Static, because the step's lambda captures nothing and still has to reach it.
    static u16 mode_flag;
    mode_flag = flag;
    Seen seen{{}, {}, 0};
    for (u32 n = 1; n <= 4; n++) {
      draw_fixture::new_frame();
      static u64 cycles;
      on_fiber::run([] {
        // The flag is written before the clock is read, so the measured cycles are the step's
        // alone.
        wr(figure_mode_flag, slot60, mode_flag);
        const u64 before = m68k_clock();
        attract_animation_step<version_us>(slot60);
        cycles = m68k_clock() - before;
      });
      ASSERT_EQ(rd(figure_frame, slot60), 2 * (n - 1)) << n;  // the script's
      seen.cycles += cycles;
    }
    EXPECT_EQ(rd(figure_phase_timer, slot60), 36);
    // The range stops short of +62, the word that differs between the two runs by design.
    for (u32 a = slot60 + 4; a < slot60 + 62; a += 2) seen.words.push_back(ram_read16(a));
    seen.sprites = draw_fixture::emitted();
    runs.push_back(seen);
  }
  EXPECT_EQ(runs[1].words, runs[0].words);
  EXPECT_EQ(runs[1].sprites, runs[0].sprites);
  EXPECT_EQ(runs[1].cycles, runs[0].cycles);
}

}  // namespace modes_attract_animation_test
