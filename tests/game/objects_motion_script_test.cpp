// Motion scripts: step timing, the velocity cache, holds, halt codes, loops,
// the commands, frozen objects, and a loop that never ends a pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/on_fiber.h"

namespace objects_motion_script_test {

constexpr u32 script = 0x10F000;  // scripts in work RAM; the motion script reads any address
constexpr u32 rom_script = 0x030000;
constexpr u32 slot = task_slot_address(5);
constexpr u32 body = body_pool_a;

class MotionScript : public testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    rom.put8(rom_script, 0x10);
    rom.put8(rom_script + 1, 0x00);
    on_fiber::start(rom);
    ram_write16(slot, 0x8005);
    wr(object_body, slot, body);
    wr(body_flags, body, body_in_use);
    wr(body_x, body, u16{0x1000});
    wr(body_y, body, u16{0x1000});
    wr(body_speed, body, u8{0x10});
    point_at(script);
  }

  static void point_at(u32 at) {
    wr(object_motion_script, slot, at);
    wr(object_motion_counter, slot, u8{0});
    wr(object_motion_flags, slot, u8{1});
  }

  static void put(const std::vector<u8>& bytes, u32 at = script) {
    for (u32 k = 0; k < bytes.size(); k++) ram_write8(at + k, bytes[k]);
  }

  // One pass on the program fiber; the velocity registers held 0x1111 and 0x2222.
  static MotionPass pass() {
    MotionPass p{};
    on_fiber::run([&p] { p = run_motion_script(slot, body, Velocity{0x1111, 0x2222}); });
    return p;
  }

  static u32 pointer() { return rd(object_motion_script, slot); }
  static bool holding() { return (rd(object_run_flags, slot) & object_motion_holding) != 0; }
};

// The worked example, 0xC0 0x10, 0x00 0x03, 0x10 0x02, then a halt code. After
// pass 1 the speed byte is changed behind the script's back: the passes that
// add the cache keep 0x80 a frame, the first pass after a commit takes 0x30.
struct ExamplePass {
  u8 counter;
  u8 direction;
  u16 vx, vy;
  u16 x, y;
  u32 pointer;  // offset from the script's start
  u8 stale;     // slot byte +63 after the pass
};

TEST_F(MotionScript, TheWorkedExamplePassByPass) {
  put({0xC0, 0x10, 0x00, 0x03, 0x10, 0x02, 0x87});
  const ExamplePass passes[] = {
      {1, 0x00, 0x0080, 0, 0x1080, 0x1000, 2, 0},   // speed set, committed, velocity computed
      {2, 0x00, 0x0080, 0, 0x1100, 0x1000, 2, 0},   // the cache
      {3, 0x00, 0x0080, 0, 0x1180, 0x1000, 2, 0},
      {1, 0x10, 0, 0x0180, 0x1180, 0x1180, 4, 0},   // the step ends, the next one computes afresh
      {2, 0x10, 0, 0x0180, 0x1180, 0x1300, 4, 0},
      {0, 0x10, 0x1111, 0x2222, 0x1180, 0x1300, 6, 1},  // the second ends; the halt stops the pass
      {0, 0x10, 0x1111, 0x2222, 0x1180, 0x1300, 6, 1},  // and every later one
  };
  u32 n = 1;
  for (const ExamplePass& e : passes) {
    SCOPED_TRACE("pass " + std::to_string(n));
    const MotionPass p = pass();
    if (n++ == 1) wr(body_speed, body, u8{0x30});
    EXPECT_EQ(rd(object_motion_counter, slot), e.counter);
    EXPECT_EQ(rd(body_direction, body), e.direction);
    EXPECT_EQ(p.velocity.x, e.vx);
    EXPECT_EQ(p.velocity.y, e.vy);
    EXPECT_EQ(rd(body_x, body), e.x);
    EXPECT_EQ(rd(body_y, body), e.y);
    EXPECT_EQ(pointer(), script + e.pointer);
    EXPECT_EQ(rd(object_motion_flags, slot), e.stale);
  }
  EXPECT_EQ(rd(object_velocity_y, slot), 0x0180);
}

TEST_F(MotionScript, AStepOfCountZeroNeverEnds) {
  // The script lies in ROM here.
  point_at(rom_script);
  for (u32 k = 0; k < 300; k++) pass();
  EXPECT_EQ(pointer(), rom_script);
  EXPECT_EQ(rd(object_motion_counter, slot), 0);
  EXPECT_EQ(rd(body_y, body), 0x1000 + 300 * 0x80);
}

TEST_F(MotionScript, AHoldingStepStandsStillAndLeavesTheCache) {
  put({0x48, 0x02, 0x00, 0x00});
  wr(object_velocity_x, slot, u16{0x1234});
  wr(object_velocity_y, slot, u16{0x5678});
  wr(object_motion_flags, slot, u8{0x02});
  for (int k = 0; k < 2; k++) {
    const MotionPass p = pass();
    EXPECT_EQ(rd(body_direction, body), 0x48);
    EXPECT_TRUE(holding());
    EXPECT_EQ(p.velocity.x, 0);
    EXPECT_EQ(p.velocity.y, 0);
    EXPECT_EQ(rd(body_x, body), 0x1000);
    EXPECT_EQ(rd(object_velocity_x, slot), 0x1234);
    EXPECT_EQ(rd(object_velocity_y, slot), 0x5678);
    EXPECT_EQ(rd(object_motion_flags, slot), 0x02);
  }
  pass();
  EXPECT_FALSE(holding());
  EXPECT_EQ(rd(body_x, body), 0x1080);
  EXPECT_EQ(rd(object_velocity_x, slot), 0x0080);
}

// Where one pass from the script's start ends: the pointer it leaves and the
// step it applies (0xFF: none).
struct DecodeCase {
  const char* name;
  std::vector<u8> bytes;
  u32 pointer;
  u8 applied;
  u32 start = 0;  // the pointer's offset at the pass's start
};

class MotionDecode : public MotionScript, public testing::WithParamInterface<DecodeCase> {};

TEST_P(MotionDecode, OnePassEndsWhereTheScriptSays) {
  const DecodeCase c = GetParam();
  put(c.bytes);
  point_at(script + c.start);
  wr(body_direction, body, u8{0xFF});
  const MotionPass p = pass();
  EXPECT_EQ(pointer(), script + c.pointer);
  EXPECT_EQ(rd(body_direction, body), c.applied);
  if (c.applied == 0xFF) {
    EXPECT_EQ(p.velocity.x, 0x1111);
    EXPECT_EQ(p.velocity.y, 0x2222);
    EXPECT_EQ(rd(object_motion_flags, slot), 1);  // nothing written
  }
}

INSTANTIATE_TEST_SUITE_P(
    Elements, MotionDecode,
    testing::Values(DecodeCase{"halt_first", {0x87, 0x10, 0x00}, 0, 0xFF},
                    DecodeCase{"halt_after_a_speed", {0xC4, 0x08, 0x8F, 0x10, 0x00}, 2, 0xFF},
                    DecodeCase{"halt_b7_after_a_speed", {0xC4, 0x08, 0xB7, 0x10, 0x00}, 2, 0xFF},
                    DecodeCase{"halt_after_0x83_is_passed_over", {0x83, 0x87, 0x10, 0x00}, 2, 0x10},
                    DecodeCase{"halt_after_0x93_is_passed_over", {0x93, 0x9F, 0x10, 0x00}, 2, 0x10},
                    DecodeCase{"loop_0_is_passed_over", {0x80, 0x00, 0x10, 0x00}, 2, 0x10},
                    DecodeCase{"loop_0_alias_b0", {0xB0, 0x00, 0x10, 0x00}, 2, 0x10},
                    DecodeCase{"loop_3_goes_back_six_bytes", {0x20, 0x00, 0x83, 0x83, 0x80, 0x03}, 0, 0x20, 2}),
    [](const auto& info) { return std::string(info.param.name); });

class MotionLoop : public MotionScript, public testing::WithParamInterface<u8> {};

TEST_P(MotionLoop, ALoopOfTwoAfterAStepRepeatsItWithoutEnd) {
  put({0x10, 0x01, GetParam(), 0x02});
  for (u32 k = 1; k <= 6; k++) {
    pass();
    EXPECT_EQ(rd(object_motion_counter, slot), 1);
    EXPECT_EQ(rd(body_y, body), 0x1000 + k * 0x80) << k;
  }
  EXPECT_EQ(pointer(), script);
}

INSTANTIATE_TEST_SUITE_P(Aliases, MotionLoop, testing::Values(u8{0x80}, u8{0x90}, u8{0xB0}));

TEST_F(MotionScript, CommandsWriteTheirRecords) {
  // 0x85 and 0x86 at even addresses, their offsets at the odd ones.
  put({0x85, 0x20, 0x12, 0x34, 0x56, 0x78, 0x86, 0x22, 0xAB, 0xCD, 0xEF, 0x12,
       0x81, 0x5A, 0x84, 0x77, 0x82, 0x01, 0x10, 0x00});
  wr(body_flags, body, u16{0xA000});
  pass();
  EXPECT_EQ(ram_read16(slot + 32), 0x2367);
  EXPECT_EQ(ram_read16(body + 0x22), 0xBCF1);  // word +2 of the second entry
  EXPECT_EQ(rd(body_tag, body), 0x5A);
  EXPECT_EQ(rd(object_mode, slot), 0x77);
  EXPECT_EQ(rd(body_flags, body), 0x8000);
  EXPECT_EQ(rd(body_direction, body), 0x10);
  for (u8 v : {u8{0x00}, u8{0x02}}) {
    put({0x82, v, 0x10, 0x00});
    point_at(script);
    wr(body_flags, body, body_in_use);
    pass();
    EXPECT_EQ(rd(body_flags, body), body_in_use | body_hittable) << int(v);
  }
}

TEST_F(MotionScript, ACounterAboveTheCountRunsOnThroughZero) {
  put({0x10, 0x03, 0x00, 0x00});
  wr(object_motion_counter, slot, u8{5});
  u32 passes = 0;
  while (pointer() == script && passes < 1000) {
    pass();
    passes++;
  }
  // 256 - 5 + 3 passes on the step; the pass after them moves on.
  EXPECT_EQ(passes, 256u - 5 + 3 + 1);
  EXPECT_EQ(rd(body_direction, body), 0x00);
}

TEST_F(MotionScript, SpeedZeroMovesNothingAndCachesZero) {
  put({0xC0, 0x00, 0x10, 0x00});
  wr(object_velocity_y, slot, u16{0x4444});
  const MotionPass p = pass();
  EXPECT_EQ(p.velocity.y, 0);
  EXPECT_EQ(rd(body_y, body), 0x1000);
  EXPECT_EQ(rd(object_velocity_x, slot), 0);
  EXPECT_EQ(rd(object_velocity_y, slot), 0);
}

TEST_F(MotionScript, FrozenObjectsKeepEverything) {
  put({0x10, 0x03});
  wr(object_flags, slot, object_on_ground);
  wr(second_scroll_step, u16{0x0155});
  wr(objects_frozen, u16{1});
  std::vector<u16> before;
  for (u32 a = slot; a < slot + 64; a += 2) before.push_back(ram_read16(a));
  for (u32 a = body; a < body + 32; a += 2) before.push_back(ram_read16(a));
  const MotionPass p = pass();
  std::vector<u16> after;
  for (u32 a = slot; a < slot + 64; a += 2) after.push_back(ram_read16(a));
  for (u32 a = body; a < body + 32; a += 2) after.push_back(ram_read16(a));
  EXPECT_EQ(after, before);
  EXPECT_EQ(p.velocity.x, 0);
  EXPECT_EQ(p.velocity.y, 0);
  // Thawed, the pass follows the second layer (whole pixels) and moves.
  wr(objects_frozen, u16{0});
  pass();
  EXPECT_EQ(rd(body_x, body), 0x1000 - 0x0140);
  EXPECT_EQ(rd(body_y, body), 0x1080);
  EXPECT_EQ(rd(object_motion_counter, slot), 1);
}

// A loop over no step never ends its pass; the cycles charged element by
// element let the run time end the board frames all the same.
class MotionEndless : public MotionScript, public testing::WithParamInterface<std::vector<u8>> {};

TEST_P(MotionEndless, ALoopWithoutAStepStillEndsBoardFrames) {
  put(GetParam());
  on_fiber::begin([] { run_motion_script(slot, body); });
  const u64 frames = m68k_board_frame_count();
  for (int k = 0; k < 3; k++) m68k_run_frame();
  EXPECT_EQ(m68k_board_frame_count(), frames + 3);
  EXPECT_TRUE(m68k_frame_lagged());
  EXPECT_FALSE(on_fiber::done());
  EXPECT_EQ(rd(body_y, body), 0x1000);
}

INSTANTIATE_TEST_SUITE_P(Loops, MotionEndless,
                         testing::Values(std::vector<u8>{0x80, 0x01}, std::vector<u8>{0xC0, 0x10, 0x80, 0x02},
                                         std::vector<u8>{0x83, 0x81, 0x01, 0x90, 0x02}));

}  // namespace objects_motion_script_test
