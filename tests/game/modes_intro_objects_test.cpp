// The intro objects: the sprite helpers' wraps and animation, the motion
// script's cases, its stop and its unbounded loop, and the scene machine's
// states, counters and voices, on synthetic scripts.
#include <gtest/gtest.h>

#include <vector>

#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/register_log.h"

namespace modes_intro_objects_test {

constexpr u32 record = 0x1001C2;  // task slot 7
constexpr u32 body = 0x103814;    // body_pool_a's first entry
constexpr u32 script = 0x050000;

class IntroObjects : public testing::Test {
 protected:
  void SetUp() override {
    // The intro's velocity pairs: along the axis 64 (8 x the speed), and a
    // marked value off it so that a table read shows.
    for (u32 k = 0; k <= 8; k++) {
      rom.put16(0x041E6A + 4 * k, static_cast<u16>(64 - 4 * k));
      rom.put16(0x041E6C + 4 * k, static_cast<u16>(4 * k));
    }
    for (u32 v = 0; v < 4; v++) rom.put16(0x003946 + 2 * v, static_cast<u16>(0x0100 << v));
  }
  void start(const std::vector<u8>& bytes = {}, u8 speed = 1) {
    for (u32 i = 0; i < bytes.size(); i++) rom.put8(script + i, bytes[i]);
    draw_fixture::start(rom);
    on_fiber::run([=] {
      for (u32 a = record; a < record + 64; a += 2) ram_write16(a, 0);
      for (u32 a = body; a < body + 32; a += 2) ram_write16(a, 0);
      wr(intro_script, record, script);
      wr(intro_new_step, record, u8{1});
      wr(body_x, body, u16{0x4000});
      wr(body_y, body, u16{0x4000});
      wr(body_speed, body, speed);
    });
  }
  static void script_frame() {
    on_fiber::run([] { run_intro_motion_script<version_us>(record, body); });
  }
  GameRom rom;
};

// ---- Sprite helpers ----

struct WrapCase {
  u16 raw;
  bool x_axis;
  u16 drawn;  // the value handed on, before the sprite's >> 6
};

class IntroSpriteWrap : public IntroObjects, public testing::WithParamInterface<WrapCase> {};

TEST_P(IntroSpriteWrap, RawCoordinatesAreHalvedAndFromTheWrapOnDrawnNegative) {
  const WrapCase c = GetParam();
  start();
  draw_fixture::new_frame();
  on_fiber::run([&] {
    wr(body_x, body, c.x_axis ? c.raw : u16{0x1000});
    wr(body_y, body, c.x_axis ? u16{0x1000} : c.raw);
    wr(body_x_offset, body, u16{0x0040});
    wr(body_y_offset, body, u16{0x0080});
    wr(body_sprite_code, body, u16{0x1234});
    draw_intro_sprite(body);
  });
  const auto sprites = draw_fixture::emitted();
  ASSERT_EQ(sprites.size(), 1u);
  const u16 x = c.x_axis ? static_cast<u16>(c.drawn + 0x40) : static_cast<u16>(0x0800 + 0x40);
  const u16 y = c.x_axis ? static_cast<u16>(0x0800 + 0x80) : static_cast<u16>(c.drawn + 0x80);
  EXPECT_EQ(sprites[0].x, x >> 6);
  EXPECT_EQ(sprites[0].y, y >> 6);
  EXPECT_EQ(sprites[0].code, 0x1234);
}

INSTANTIATE_TEST_SUITE_P(Edges, IntroSpriteWrap,
                         testing::Values(WrapCase{0xEA00, true, 0xF500}, WrapCase{0xE9FE, true, 0x74FF},
                                         WrapCase{0xC000, false, 0xE000}, WrapCase{0xBFFE, false, 0x5FFF}));

TEST_F(IntroObjects, TheSlideStepsTheCodeByItsIntervalAndStopsOnTheFirstCode) {
  start();
  on_fiber::run([] {
    wr(body_sprite_code, body, u16{0x0100});
    wr(intro_first_code, record, u16{0x0100});
    wr(intro_anim_step, record, u16{2});
    wr(intro_last_code, record, u16{0x0106});
    wr(intro_anim_interval, record, u16{1});
  });
  std::vector<u16> codes;
  for (u32 f = 0; f < 8; f++) {
    on_fiber::run([] { intro_slide_sprite(record, body); });
    codes.push_back(rd(body_sprite_code, body));
  }
  // Every second frame; the last code shows as the first.
  EXPECT_EQ(codes, (std::vector<u16>{0x100, 0x102, 0x102, 0x104, 0x104, 0x100, 0x100, 0x102}));
  // Interval 0 and the stop: every frame, then held on the first code.
  on_fiber::run([] {
    wr(intro_anim_interval, record, u16{0});
    wr(intro_anim_count, record, u16{0});
    wr(intro_stop_at_first, record, u16{1});
    wr(body_sprite_code, body, u16{0x0100});
  });
  codes.clear();
  for (u32 f = 0; f < 5; f++) {
    on_fiber::run([] { intro_slide_sprite(record, body); });
    codes.push_back(rd(body_sprite_code, body));
  }
  EXPECT_EQ(codes, (std::vector<u16>{0x102, 0x104, 0x100, 0x100, 0x100}));
  EXPECT_EQ(rd(intro_stopped, record) & 0xFF00, 0xFF00);
}

// ---- Motion script ----

struct Frame {
  u16 dx;
  u16 dy;
  u8 direction;
  bool held;
  bool operator==(const Frame&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Frame& f) {
  return os << "{" << f.dx << "," << f.dy << "," << int{f.direction} << "," << f.held << "}";
}

struct ScriptCase {
  const char* name;
  std::vector<u8> bytes;
  u8 speed;
  std::vector<Frame> frames;  // the move of each frame
};

class IntroMotion : public IntroObjects, public testing::WithParamInterface<ScriptCase> {};

TEST_P(IntroMotion, MovesFrameByFrameAsItsScriptSays) {
  const ScriptCase& c = GetParam();
  start(c.bytes, c.speed);
  std::vector<Frame> seen;
  for (u32 f = 0; f < c.frames.size(); f++) {
    const u16 x = rd(body_x, body), y = rd(body_y, body);
    script_frame();
    const u8 hold = rd(intro_hold_flags, record);
    // Bit 6 is the hold; the record starts with the byte clear, and nothing
    // else here sets or clears another of its bits.
    EXPECT_TRUE(hold == 0x00 || hold == 0x40) << "frame " << f << ": byte +2 = " << int{hold};
    seen.push_back({static_cast<u16>(rd(body_x, body) - x), static_cast<u16>(rd(body_y, body) - y),
                    rd(body_direction, body), (hold & 0x40) != 0});
  }
  EXPECT_EQ(seen, c.frames);
}

constexpr u16 minus(u16 v) { return static_cast<u16>(-v); }

INSTANTIATE_TEST_SUITE_P(
    Cases, IntroMotion,
    testing::Values(
        // Direction 0x10 (the y axis) for three frames, then 0x20 (back along x) for two.
        ScriptCase{"TwoSteps", {0x10, 3, 0x20, 2, 0x00, 0}, 2,
                   {{0, 16, 0x10, false}, {0, 16, 0x10, false}, {0, 16, 0x10, false},
                    {minus(16), 0, 0x20, false}, {minus(16), 0, 0x20, false}, {16, 0, 0x00, false}}},
        // The speed entry changes the speed from the next step on.
        ScriptCase{"SpeedBetweenSteps", {0x00, 2, 0xC0, 4, 0x00, 2, 0x00, 0}, 1,
                   {{8, 0, 0, false}, {8, 0, 0, false}, {32, 0, 0, false}, {32, 0, 0, false}}},
        // A stand of four frames with the hold bit, then a fresh move.
        ScriptCase{"Hold", {0x50, 4, 0x00, 1, 0x00, 0}, 1,
                   {{0, 0, 0x50, true}, {0, 0, 0x50, true}, {0, 0, 0x50, true}, {0, 0, 0x50, true},
                    {8, 0, 0x00, false}}},
        // 0x40 is the first direction that stands.
        ScriptCase{"HoldAt0x40", {0x40, 2, 0x00, 1, 0x00, 0}, 1,
                   {{0, 0, 0x40, true}, {0, 0, 0x40, true}, {8, 0, 0x00, false}}},
        ScriptCase{"SpeedZero", {0x00, 3, 0x00, 0}, 0, {{0, 0, 0, false}, {0, 0, 0, false}, {0, 0, 0, false}}},
        // Loop 3 after two steps: the pair for ever.
        ScriptCase{"Loop", {0x00, 1, 0x10, 1, 0x80, 3}, 1,
                   {{8, 0, 0, false}, {0, 8, 0x10, false}, {8, 0, 0, false}, {0, 8, 0x10, false},
                    {8, 0, 0, false}}},
        // 0x90 acts as the loop command, 0x94 as the signal command.
        ScriptCase{"HighNumbers", {0x00, 1, 0x94, 0x07, 0x90, 3}, 1,
                   {{8, 0, 0, false}, {8, 0, 0, false}, {8, 0, 0, false}}},
        // An octant-1 direction takes the swapped pair of the table.
        ScriptCase{"Octant", {0x0B, 1, 0x00, 0}, 8, {{static_cast<u16>(8 * 20 >> 3), static_cast<u16>(8 * 44 >> 3), 0x0B, false}}}),
    [](const testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

TEST_F(IntroObjects, CommandsWriteTheTagTheHittableBitTheSignalAndThePackedWords) {
  start({0x81, 0x5A, 0x82, 0x00, 0x94, 0x33, 0x83, 0x00,  // tag, hittable set, signal, refresh, pad
         0x00, 0x00});
  // The refresh is one byte: the next entry at +7 is 0x00 0x00, a step held for ever.
  script_frame();
  EXPECT_EQ(rd(body_tag, body), 0x5A);
  EXPECT_EQ(rd(body_flags, body) & 0x2000, 0x2000);
  EXPECT_EQ(rd(intro_signal, record), 0x3300);
  EXPECT_EQ(rd(intro_script, record), script + 7);
}

TEST_F(IntroObjects, CommandsFiveAndSixWriteBitsFourToElevenOfTheirTwoWords) {
  start({0x85, 40, 0x12, 0x34, 0x56, 0x78, 0x86, 20, 0xAB, 0xCD, 0x0F, 0xF0, 0x82, 0x01, 0x00, 0x00});
  on_fiber::run([] { wr(body_flags, body, u16{0xFFFF}); });
  script_frame();
  EXPECT_EQ(ram_read16(record + 40), 0x2367);
  EXPECT_EQ(ram_read16(body + 20), 0xBCFF);
  EXPECT_EQ(rd(body_flags, body), 0xDFFF);  // the hittable bit cleared by 0x82 1
}

TEST_F(IntroObjects, ScriptsStandStillWhileTheObjectsAreFrozen) {
  start({0x00, 3, 0x10, 0}, 1);
  script_frame();
  on_fiber::run([] { wr(objects_frozen, u16{1}); });
  for (u32 f = 0; f < 4; f++) script_frame();
  EXPECT_EQ(rd(intro_step_count, record), 1);
  EXPECT_EQ(rd(body_x, body), 0x4008);
  on_fiber::run([] { wr(objects_frozen, u16{0}); });
  for (u32 f = 0; f < 3; f++) script_frame();
  EXPECT_EQ(rd(body_x, body), 0x4000 + 3 * 8);
  EXPECT_EQ(rd(body_y, body), 0x4008);
}

TEST_F(IntroObjects, ACommandNumberedSevenOrMoreStopsTheProgramNamingItsByte) {
  start({0x00, 1, 0xC0, 2, 0x87, 0x00});
  script_frame();
  EXPECT_EXIT(script_frame(), testing::ExitedWithCode(3),
              "^68000 stopped: no code of the program starts at 050004 \\(frame [0-9]+\\)\n$");
}

TEST_F(IntroObjects, ALoopWithoutAStepLetsBoardFramesEndAndTheHostsResetRecovers) {
  start({0xC0, 3, 0x90, 0x02});
  on_fiber::begin([] { run_intro_motion_script<version_us>(record, body); });
  const u64 frames = m68k_board_frame_count();
  for (int k = 0; k < 3; k++) m68k_run_frame();
  EXPECT_EQ(m68k_board_frame_count(), frames + 3);
  EXPECT_TRUE(m68k_frame_lagged());
  EXPECT_FALSE(on_fiber::done());
  // The reset restarts the program at its entry, which runs the next call.
  m68k_request_reset();
  m68k_run_frame();
  EXPECT_EQ(on_fiber::run([] { wr(body_tag, body, u8{0x77}); }), 0u);
  EXPECT_EQ(rd(body_tag, body), 0x77);
  EXPECT_FALSE(m68k_frame_lagged());
}

// ---- Scene machine ----

// The second sound chip's port writes (0xB00010 command, 0xB00012 start word).
std::vector<RegisterWrite> voice_writes(const RegisterLog& log) {
  std::vector<RegisterWrite> w;
  for (const RegisterWrite& r : log.all())
    if (r.address >= 0xB00010 && r.address <= 0xB00013) w.push_back(r);
  return w;
}

class IntroScene : public IntroObjects {
 protected:
  static void step() {
    draw_fixture::new_frame();
    on_fiber::run([] { intro_object_step<version_us>(record, body); });
  }
  static u16 state() { return rd(intro_object_state, record); }
};

TEST_F(IntroScene, ASignalEveryFrameWalksTheObjectToStateSixteenWithOnePhrase) {
  // A signal, then a one-frame step, over and over.
  start({0x94, 0x01, 0x00, 0x01, 0x80, 0x03});
  on_fiber::run([] {
    wr(intro_final_x, record, u16{0x1111});
    wr(intro_final_y, record, u16{0x2222});
    wr(intro_last_code, record, u16{0x0777});
    wr(intro_final_code, record, u16{1});
    wr(intro_anim_interval, record, u16{5});
    wr(intro_voice_counter, u16{0});
  });
  RegisterLog log;
  step();
  EXPECT_EQ(state(), 4);  // the signal of the state-0 frame is seen in state 4
  step();
  EXPECT_EQ(state(), 8);
  step();
  EXPECT_EQ(state(), 12);
  EXPECT_EQ(rd(intro_anim_interval, record), 0);
  EXPECT_EQ(rd(intro_voice_counter), 0x0101);
  step();
  EXPECT_EQ(state(), 16);
  EXPECT_EQ(rd(body_sprite_code, body), 0x0777);
  EXPECT_EQ(rd(body_x, body), 0x1111);
  EXPECT_EQ(rd(body_y, body), 0x2222);
  EXPECT_EQ(rd(intro_voice_counter), 0x0102);
  for (u32 f = 0; f < 3; f++) step();
  EXPECT_EQ(state(), 16);
  EXPECT_NE(rd(intro_signal, record), 0);  // never cleared in state 16
  // One phrase: voice 1's stop, then phrase 39 with its start word + 4.
  const std::vector<RegisterWrite> writes = voice_writes(log);
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_EQ(writes[0], (RegisterWrite{0xB00010, 0x0000}));
  EXPECT_EQ(writes[1], (RegisterWrite{0xB00012, 0x0200 >> 1}));
  EXPECT_EQ(writes[2].address, 0xB00010u);
  EXPECT_EQ(writes[2].value & 0xFF, 0x80 | 39);
  EXPECT_EQ(writes[3], (RegisterWrite{0xB00012, 0x0200 + 4}));
}

struct VoiceCase {
  u16 before;
  u16 after;
};

class IntroSpeedUp : public IntroScene, public testing::WithParamInterface<VoiceCase> {};

TEST_P(IntroSpeedUp, TheStateEightSignalCountsHighAndStepsLowAtEveryFourth) {
  start({0x94, 0x01, 0x00, 0x00});
  on_fiber::run([] {
    wr(intro_object_state, record, u16{8});
    wr(intro_voice_counter, GetParam().before);
  });
  step();
  EXPECT_EQ(rd(intro_voice_counter), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Counters, IntroSpeedUp,
                         testing::Values(VoiceCase{0x0000, 0x0101}, VoiceCase{0x0101, 0x0201},
                                         VoiceCase{0x0201, 0x0301}, VoiceCase{0x0301, 0x0401},
                                         VoiceCase{0x0401, 0x0502}, VoiceCase{0xFF05, 0x0005}));

TEST_F(IntroScene, StateTwelveSignalsPlayOnTheNextVoicesInTurn) {
  start({0x94, 0x01, 0x00, 0x00});
  on_fiber::run([] { wr(intro_voice_counter, u16{0x00FF}); });
  RegisterLog log;
  const u16 voices[5] = {3, 0, 1, 2, 3};
  for (u32 k = 0; k < 5; k++) {
    on_fiber::run([] {
      wr(intro_object_state, record, u16{12});
      wr(intro_script, record, script);  // the signal again
    });
    step();
    if (k == 0) {
      EXPECT_EQ(rd(intro_voice_counter), 0x0100);
    }
  }
  std::vector<u16> starts;
  for (const RegisterWrite& w : voice_writes(log))
    if (w.address == 0xB00012) starts.push_back(w.value);
  ASSERT_EQ(starts.size(), 10u);
  for (u32 k = 0; k < 5; k++) {
    EXPECT_EQ(starts[2 * k], (0x0100 << voices[k]) >> 1) << k;
    EXPECT_EQ(starts[2 * k + 1], (0x0100 << voices[k]) + 4) << k;
  }
}

TEST_F(IntroScene, WithTheDemoSoundOffOnlyTheStopIsWritten) {
  start({0x94, 0x01, 0x00, 0x00});
  on_fiber::run([] {
    wr(intro_object_state, record, u16{12});
    wr(game_mode_flags_2, attract_play);
    wr(options_low, u8{0x08});
    wr(intro_voice_counter, u16{2});
  });
  RegisterLog log;
  step();
  const std::vector<RegisterWrite> writes = voice_writes(log);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[1], (RegisterWrite{0xB00012, 0x0400 >> 1}));
}

// States 16 and 20, the last that the bound lets through, only go on with the
// script and draw: the script's step of 5 frames along x has begun.
TEST_F(IntroScene, StatesSixteenAndTwentyFollowTheScriptAndDraw) {
  for (u16 s : {u16{16}, u16{20}}) {
    start({0x00, 0x05, 0x00, 0x00}, 4);
    on_fiber::run([=] { wr(intro_object_state, record, s); });
    step();
    EXPECT_NE(rd(body_x, body), 0x4000) << s;
    EXPECT_EQ(rd(intro_object_state, record), s);
    EXPECT_FALSE(draw_fixture::emitted().empty()) << s;
  }
}

TEST_F(IntroScene, AnInvalidStateNeitherMovesNorDraws) {
  for (u16 s : {u16{2}, u16{24}, u16{0x8000}}) {
    start({0x00, 0x05, 0x00, 0x00}, 4);
    on_fiber::run([=] { wr(intro_object_state, record, s); });
    step();
    EXPECT_EQ(rd(body_x, body), 0x4000) << s;
    EXPECT_EQ(rd(intro_step_count, record), 0) << s;
    EXPECT_TRUE(draw_fixture::emitted().empty()) << s;
  }
}

}  // namespace modes_intro_objects_test
