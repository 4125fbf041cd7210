// The walking figure 0x1C604 frame by frame on set fields: the walking
// eighths with their flips, the looping and one-shot animations (a request
// made during a one-shot is lost; a request of 0xFF walks), the bomb pose by
// quarter, the end once seen, and the developers' mode with player 2's stick,
// shot presses and the printed background cell.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies3/enemies3.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace enemies3_walking_figure_test {

constexpr u32 slot = 0x100002 + 64 * 12;
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u16 start_x = 0x3000, start_y = 0x1000;
constexpr u32 scripts = 0x047000;        // 64 hold steps, one a direction, then a walk along 16
constexpr u32 walk_script = scripts + 128;
constexpr u32 request_script = walk_script + 2;  // command 0x84 with 0xFF, then a walk along 16
constexpr u32 delay_bytes = 0x048000;    // every step 0 frames
constexpr u32 layer0_map = 0x10E000;     // in work RAM for the test

constexpr u16 walk_code(u32 eighth) { return static_cast<u16>(0x1000 + 0x10 * eighth); }
constexpr u16 loop_code(u32 n) { return static_cast<u16>(0x2000 + 0x100 * n); }
constexpr u16 once_code(u32 n) { return static_cast<u16>(0x3000 + 0x100 * n); }  // 0x1C7EA + 2n
constexpr u16 pose_code(u32 q) { return static_cast<u16>(0x5000 + 0x10 * q); }

class WalkingFigure : public testing::Test {
 protected:
  void SetUp() override {
    for (u32 d = 0; d < 64; d++) {
      rom.put8(scripts + 2 * d, static_cast<u8>(0x40 | d));
      rom.put8(scripts + 2 * d + 1, 0);
    }
    enemy_rom::put_bytes(rom, walk_script, {0x10, 0x00});
    enemy_rom::put_bytes(rom, request_script, {0x84, 0xFF, 0x10, 0x00});
    for (u32 e = 0; e < 8; e++) rom.put16(0x1C774 + 2 * e, walk_code(e));
    for (u32 n = 1; n <= 5; n++) rom.put16(0x1C7AE + 2 * n, loop_code(n));
    for (u32 m = 6; m <= 18; m++) rom.put16(0x1C7EA + 2 * m, once_code(m));  // also steps 4-7 of m - 4
    for (u32 q = 0; q < 4; q++) rom.put16(0x1C6F6 + 2 * q, pose_code(q));
    for (u32 k = 0; k < 16; k++) rom.put8(0x1C65A + k, static_cast<u8>(4 * k));
    for (u32 n = 0; n < 15; n++) rom.put32(0x1C826 + 4 * n, delay_bytes);
    rom.put32(0x008096, layer0_map);
    enemy_rom::start(rom);
    make(walk_script);
  }
  static void make(u32 script) {
    enemy_rom::make_object(slot, body, 0, 0x20);
    wr(body_flags, body, u16{0x8000});
    wr(body_attributes, body, u16{0x2000});
    wr(body_position, body, u32{start_x} << 16 | start_y);
    wr(body_direction, body, u8{16});
    ram_write8(slot + 27, 3);
    wr(object_motion_script, slot, script);
    wr(object_motion_flags, slot, u8{1});
  }
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([&] { enemy_update_1c604<version_us>(slot, body); });
  }
  static u16 code() { return rd(body_sprite_code, body); }
  static bool flipped() { return (rd(body_attributes_low, body) & 0x04) != 0; }
  static u8 animation() { return ram_read8(slot + 28); }
  static u8 request() { return ram_read8(slot + 36); }
  static bool ended() { return (rd(task_status, slot) & task_in_use) == 0; }
  GameRom rom;
};

TEST_F(WalkingFigure, WalkingEighthsWithTheirFlips) {
  for (u32 d = 0; d < 64; d++) {
    make(scripts + 2 * d);  // a hold step: the walking step stays 0
    frame();
    const u32 eighth = ((d + 4) >> 3) & 7;
    EXPECT_EQ(code(), walk_code(eighth)) << d;
    EXPECT_EQ(flipped(), eighth >= 1 && eighth <= 3) << d;
    EXPECT_EQ(draw_fixture::emitted().size(), 1u);
  }
}

TEST_F(WalkingFigure, FourWalkingStepsWhileTheScriptMoves) {
  std::vector<u16> codes;
  for (int f = 0; f < 5; f++) {
    frame();
    codes.push_back(code());
  }
  const u16 base = walk_code(2);
  EXPECT_EQ(codes, (std::vector<u16>{static_cast<u16>(base + 3), base, static_cast<u16>(base + 1),
                                     static_cast<u16>(base + 2), static_cast<u16>(base + 3)}));
}

TEST_F(WalkingFigure, ARequestMadeDuringAOneShotIsLost) {
  // A looping animation takes a new request at once.
  ram_write8(slot + 36, 2);
  frame();
  EXPECT_EQ(animation(), 2);
  EXPECT_EQ(code(), loop_code(2));
  // A one-shot plays its eight steps; the request written during it goes with its end.
  ram_write8(slot + 36, 7);
  frame();
  ASSERT_EQ(animation(), 7);
  std::vector<u16> codes = {code()};
  ram_write8(slot + 36, 3);
  for (int f = 0; f < 7; f++) {
    frame();
    codes.push_back(code());
  }
  std::vector<u16> want;
  for (u16 s = 0; s < 4; s++) want.push_back(static_cast<u16>(once_code(7) + s));
  for (u16 s = 0; s < 4; s++) want.push_back(static_cast<u16>(once_code(11) + s));
  EXPECT_EQ(codes, want);
  EXPECT_EQ(animation(), 0);
  EXPECT_EQ(request(), 0);
  frame();
  EXPECT_EQ(animation(), 0);
  EXPECT_EQ(code(), walk_code(2));
}

TEST_F(WalkingFigure, ARequestOf0xFFWalks) {
  make(request_script);
  ram_write8(slot + 28, 1);
  frame();
  EXPECT_EQ(request(), 0);
  EXPECT_EQ(animation(), 0);
  EXPECT_EQ(code(), walk_code(2));
}

TEST_F(WalkingFigure, TheBombPoseByQuarterOnTheSecondScroll) {
  wr(bomb_flags, bomb_flag_going_off);
  wr(second_scroll_step, u16{0x0100});
  const u8 directions[] = {0, 7, 8, 23, 24, 39, 40, 55, 56, 63};
  const u32 quarters[] = {0, 0, 1, 1, 2, 2, 3, 3, 0, 0};
  for (u32 k = 0; k < 10; k++) {
    make(walk_script);
    ram_write8(slot + 26, 9);
    ram_write8(slot + 27, 1);
    wr(body_direction, body, directions[k]);
    frame();
    EXPECT_EQ(code(), pose_code(quarters[k])) << int{directions[k]};
    EXPECT_EQ(flipped(), quarters[k] == 1) << int{directions[k]};
    EXPECT_EQ(ram_read8(slot + 26), 0);
    EXPECT_EQ(ram_read8(slot + 27), 3);
    EXPECT_EQ(rd(body_position, body), u32{start_x - 0x100} << 16 | start_y);  // no script step
  }
}

TEST_F(WalkingFigure, OutOfViewItEndsOnlyOnceSeen) {
  wr(body_x, body, u16{0x6000});
  frame();
  EXPECT_FALSE(ended());
  EXPECT_EQ(ram_read8(slot + 25) & 1, 0);
  wr(body_x, body, start_x);
  frame();
  EXPECT_EQ(ram_read8(slot + 25) & 1, 1);
  wr(body_x, body, u16{0x6000});
  frame();
  EXPECT_TRUE(ended());
}

TEST_F(WalkingFigure, TheDevelopersModeSteersStepsAndPrints) {
  make(scripts + 2 * 16);  // held by its script
  wr(as<u16>(ram_editor_on), u16{0x0100});
  wr(body_speed, body, u8{8});
  // The cell under the figure: column 3, row 1 of layer 0.
  wr(body_position, body, u32{0x0C00} << 16 | 0x0400);
  ram_write16(layer0_map + 3 * 4 + 1 * 128, 0x1234);
  ram_write16(layer0_map + 3 * 4 + 1 * 128 + 2, 0x567B);
  wr(p2_inputs, u16{0x0000});
  frame();
  EXPECT_EQ(rd(body_position, body), u32{0x0C00} << 16 | 0x0400);  // stick released: the script alone
  // 0x12345678, least significant digit first.
  EXPECT_EQ(game_rom::text_cell(0x404730), 0xFA000000u | (2u * '8' + 0x1DA));
  EXPECT_EQ(game_rom::text_cell(0x400030), 0xFA000000u | (2u * '1' + 0x1DA));
  wr(p2_inputs, u16{0x0003});
  frame();
  EXPECT_EQ(rd(body_direction, body), 12);
  EXPECT_NE(rd(body_position, body), u32{0x0C00} << 16 | 0x0400);
  wr(p2_inputs, u16{0x0000});
  // A long one-shot step under way, so that no request is latched or spent.
  ram_write8(slot + 28, 6);
  ram_write8(slot + 26, 200);
  std::vector<u8> requests;
  for (int press = 0; press < 15; press++) {
    wr(p2_button_edges, u16{0x0010});
    frame();
    requests.push_back(request());
  }
  EXPECT_EQ(requests, (std::vector<u8>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0}));
  // Without the editor the stick does nothing.
  wr(as<u16>(ram_editor_on), u16{0});
  wr(p2_inputs, u16{0x0003});
  const u32 at = rd(body_position, body);
  frame();
  EXPECT_EQ(rd(body_position, body), at);
}

}  // namespace enemies3_walking_figure_test
