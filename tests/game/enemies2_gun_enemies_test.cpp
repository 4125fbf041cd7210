// The gun enemies' bodies frame by frame on synthetic templates: the picture
// by the heading and the turn state, the motion script looked at ahead, the
// fire timer behind the fire zone, the second sprite, the map sprite with its
// token; the four phases of 0x18590 with its stage rules; the picture tables
// and the two-muzzle shot of 0x18BD6.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_frames.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies2_gun_enemies_test {

using draw_fixture::Sprite;
using enemy_rom::Bullet;

constexpr u32 slot = 0x100002 + 64 * 12;
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u32 cover = body + body_entry_size;
constexpr u16 start_x = 0x3000, start_y = 0x1000;
constexpr u32 script = 0x047000;
constexpr u16 token_word = 2800 + 16 * 2;  // frees map_cell_flags word 2

// One gun enemy type on its template, placed at (start_x, start_y) on a
// script at `script`, a ship below it; the init run.
class GunEnemy : public testing::Test {
 protected:
  void start(u32 records, const std::vector<enemy_rom::TemplateRecord>& entries, void (*init)(u32, u32),
             const std::vector<u8>& motion = {0x00, 0x00}) {
    enemy_rom::start_placed(rom, records, entries, slot, body, start_x, start_y, motion, 0x3000);
    if (before_init) before_init();
    enemy_rom::run_init(init, slot, body, static_cast<u8>(entries.size() - 1));
  }
  std::function<void()> before_init;
  static void set_frame(u16 n) { wr(frame_count, n); }
  static void hit(u16 damage) {
    wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) | 0x10));
    wr(body_health, body, static_cast<u16>(rd(body_health, body) - damage));
  }
  static bool ended() { return (rd(task_status, slot) & task_in_use) == 0; }
  static bool blasting() { return (rd(body_flags, body) & body_script_running) != 0; }
  static void hold_token(u16 token) {
    wr(body_token, body, token);
    wr(map_cell_flags[2], u16{0x8000});
  }
  static bool token_returned() { return (rd(map_cell_flags[2]) & 0x8000) == 0; }
  // A blowing-up object's update frame: its blast script and nothing else.
  static void expect_blast_only(void (*update)(u32, u32)) {
    ASSERT_TRUE(blasting());
    const u32 position = rd(body_position, body);
    const u32 motion = rd(object_motion_script, slot);
    const u16 slot_word_22 = ram_read16(slot + 22);
    wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) | 0x10));
    wr(fire_timer, body, u8{0});
    enemy_rom::clear_bullets();
    draw_fixture::new_frame();
    on_fiber::run([&] { update(slot, body); });
    EXPECT_EQ(rd(body_position, body), position);
    EXPECT_EQ(rd(object_motion_script, slot), motion);
    EXPECT_EQ(ram_read16(slot + 22), slot_word_22);
    EXPECT_NE(rd(body_flags_high, body) & 0x10, 0);
    EXPECT_TRUE(draw_fixture::list_b().empty());
    EXPECT_TRUE(enemy_rom::bullets().empty());
  }
  static void fill_token_table() {
    for (u32 k = 0; k < 50; k++) wr(map_cell_flags[k], u16{0x8000});
  }
  TestRom rom;
};

// ---- 0x18216 ---------------------------------------------------------------------

class Gun18216 : public GunEnemy {
 protected:
  void SetUp() override { start_18216(5); }
  void start_18216(u8 interval) {
    enemy_rom::put_bytes(rom, script, {0x00, 0x00});
    start(0x181DE,
          {{.flags = 0xA000, .attribute = 0x3000, .code = 0x7018, .health = 100, .bytes = {0, 0, 3, interval}},
           {.flags = 0x8000, .attribute = 0x2A30, .code = 0x715B}},
          [](u32 s, u32 b) { gun_enemy_init_181b0<version_us>(s, b); });
  }
  static void frame(u8 previous_direction) {
    draw_fixture::new_frame();
    on_fiber::run([&] { gun_enemy_step_18216<version_us>(slot, body, previous_direction); });
  }
  static u8 turn_flags() { return ram_read8(slot + 22); }
  static u8 turn_timer() { return ram_read8(slot + 23); }
  static bool mirrored() { return (rd(body_attributes_low, body) & 0x04) != 0; }
};

struct TurnCase {
  u8 flags;      // slot byte +22 before
  u8 timer;      // slot byte +23 before
  u8 direction;  // the body's direction now
  u8 previous;   // and before the move
  u16 code;
  bool mirror;
  u8 flags_after;
  u8 timer_after;
};
class Gun18216Turn : public Gun18216, public testing::WithParamInterface<TurnCase> {};

TEST_P(Gun18216Turn, PictureAndTurnState) {
  const TurnCase& c = GetParam();
  wr(object_motion_script, slot, script);
  ram_write8(slot + 22, c.flags);
  ram_write8(slot + 23, c.timer);
  wr(body_direction, body, c.direction);
  frame(c.previous);
  EXPECT_EQ(rd(body_sprite_code, body), c.code);
  EXPECT_EQ(mirrored(), c.mirror);
  EXPECT_EQ(turn_flags(), c.flags_after);
  EXPECT_EQ(turn_timer(), c.timer_after);
}

INSTANTIATE_TEST_SUITE_P(
    Sectors, Gun18216Turn,
    testing::Values(
        // Reaching sector 0 from 32, the turn by the direction before the move.
        TurnCase{0x01, 0, 0, 10, 0x7058, true, 0x80, 14}, TurnCase{0x01, 0, 62, 40, 0x7058, false, 0x40, 14},
        // Reaching sector 32 from 0.
        TurnCase{0x00, 0, 32, 10, 0x705C, false, 0x81, 14}, TurnCase{0x00, 0, 33, 40, 0x705C, true, 0x41, 14},
        // The direction before the move below 32 or not, at its edge.
        TurnCase{0x00, 0, 32, 31, 0x705C, false, 0x81, 14}, TurnCase{0x00, 0, 32, 32, 0x705C, true, 0x41, 14},
        // A turn picture running: counted down, the analysis skipped.
        TurnCase{0x81, 5, 8, 8, 0x705C, false, 0x81, 4},
        // Its last frame: the turn bits cleared and the heading looked at again.
        TurnCase{0x41, 1, 8, 8, 0x7020, false, 0x01, 0},
        // No turn: the picture by the sector and the heading state.
        TurnCase{0x00, 0, 0, 0, 0x7018, false, 0x00, 0}, TurnCase{0x01, 0, 32, 32, 0x7038, false, 0x01, 0},
        TurnCase{0x01, 0, 8, 8, 0x7020, false, 0x01, 0}, TurnCase{0x00, 0, 8, 8, 0x7040, false, 0x00, 0},
        TurnCase{0x01, 0, 40, 40, 0x7030, true, 0x01, 0}, TurnCase{0x00, 0, 56, 56, 0x7040, true, 0x00, 0},
        // Any other sector ends a turn bit that has no timer.
        TurnCase{0xC0, 0, 12, 12, 0x7044, false, 0x00, 0}));

struct LookAheadCase {
  u8 frames;   // the current step's frame count
  u8 counter;  // slot byte +16
  std::vector<u8> after;
  u8 flags_after;
  u8 timer_after;
};
class Gun18216LookAhead : public Gun18216, public testing::WithParamInterface<LookAheadCase> {};

TEST_P(Gun18216LookAhead, TurnPictureBeforeTheStepEnds) {
  const LookAheadCase& c = GetParam();
  enemy_rom::put_bytes(rom, script + 0x100, {0x00, c.frames});
  enemy_rom::put_bytes(rom, script + 0x102, c.after);
  start_18216(5);
  wr(object_motion_script, slot, script + 0x100);
  wr(object_motion_counter, slot, c.counter);
  wr(body_direction, body, u8{0});
  frame(0);
  EXPECT_EQ(turn_flags(), c.flags_after);
  EXPECT_EQ(turn_timer(), c.timer_after);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Gun18216LookAhead,
    testing::Values(LookAheadCase{0, 0xF2, {0x10, 0x05}, 0x00, 0},           // for ever: never
                    LookAheadCase{14, 0, {0x10, 0x05}, 0x40, 17},            // next step below 32
                    LookAheadCase{20, 6, {0x30, 0x05}, 0x80, 17},            // next step 32 or more
                    LookAheadCase{20, 5, {0x10, 0x05}, 0x00, 0},             // one frame early
                    LookAheadCase{20, 6, {0x81, 0x05, 0x10, 0x05}, 0x40, 17},  // a command skipped
                    LookAheadCase{20, 6, {0x1F, 0x05}, 0x40, 17},              // the edges: 31
                    LookAheadCase{20, 6, {0x20, 0x05}, 0x80, 17},              // 32
                    LookAheadCase{20, 6, {0x80, 0x05, 0x10, 0x05}, 0x40, 17},  // 0x80 a command
                    LookAheadCase{20, 6, {0x7F, 0x05, 0x10, 0x05}, 0x80, 17}   // 0x7F a direction
                    ));

TEST_F(Gun18216, FireIntervalShortenedByBulletRankWraps) {
  before_init = [] { wr(bullet_rank, u16{0x0010}); };
  start_18216(5);
  EXPECT_EQ(rd(fire_interval, body), 0xFD);  // 5 - 8
  EXPECT_EQ(ram_read16(slot + 22), 0);
  EXPECT_EQ(ram_read16(slot + 24), 0);
}

TEST_F(Gun18216, ShotDueOutsideTheZoneGoesOnTheFirstFrameInside) {
  wr(body_x, body, u16{0x1000});  // left of the fire zone, still in view
  for (int f = 0; f < 6; f++) frame(0);
  EXPECT_EQ(rd(fire_timer, body), 0);
  EXPECT_TRUE(enemy_rom::bullets().empty());
  wr(body_x, body, start_x);
  frame(0);
  ASSERT_EQ(enemy_rom::bullets().size(), 1u);
  EXPECT_EQ(enemy_rom::bullets()[0].kind, 0);
  EXPECT_EQ(enemy_rom::bullets()[0].direction, 16);  // the ship further along y
  EXPECT_EQ(rd(fire_timer, body), 5);
}

TEST_F(Gun18216, SecondSpriteFollowsTheBody) {
  wr(body_direction, body, u8{8});
  wr(body_attributes, body, u16{0x3009});  // mirror bit 2 clear at sector 8
  set_frame(2);
  frame(8);
  EXPECT_EQ(rd(body_position, cover), rd(body_position, body));
  // 0x715B + 2 x (0x7040 - 0x7018) + 4 on a frame with bit 1 set.
  EXPECT_EQ(rd(body_sprite_code, cover), 0x715B + 0x50 + 4);
  EXPECT_EQ(rd(body_attributes, cover), (0x2A30 & 0xFFF3) + 9);
  const std::vector<Sprite> b = draw_fixture::list_b();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].code, 0x7040);
  EXPECT_EQ(b[1].code, 0x715B + 0x54);
}

TEST_F(Gun18216, MapSpriteOnOddFramesWhileItHoldsAToken) {
  set_frame(2);
  frame(0);
  EXPECT_TRUE(draw_fixture::list_a().empty());
  set_frame(3);
  frame(0);
  const std::vector<Sprite> a = draw_fixture::list_a();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].attribute, 0x3F20);
  EXPECT_EQ(a[0].code, 0x71EB);
}

TEST_F(Gun18216, ClaimRetriedOnOddFramesWithAFullTable) {
  wr(body_token, body, u16{0xFFFF});
  fill_token_table();
  set_frame(3);
  frame(0);
  EXPECT_EQ(rd(body_token, body), 0xFFFF);
  EXPECT_TRUE(draw_fixture::list_a().empty());
  wr(map_cell_flags[7], u16{0x0123});
  set_frame(4);
  frame(0);
  EXPECT_EQ(rd(body_token, body), 0xFFFF);  // even frames do not claim
  set_frame(5);
  frame(0);
  EXPECT_EQ(rd(body_token, body), 0x0123);
}

TEST_F(Gun18216, TokenReturnedOutOfViewAndAtTheKill) {
  hold_token(token_word);
  wr(body_x, body, u16{0x5C00});
  frame(0);
  EXPECT_TRUE(ended());
  EXPECT_TRUE(token_returned());

  start_18216(5);
  hold_token(token_word);
  hit(200);
  sound_requests::clear();
  frame(0);
  EXPECT_TRUE(token_returned());
  EXPECT_TRUE(blasting());
  EXPECT_EQ(enemy_rom::points(0), 0x330 + 0x10);
  EXPECT_EQ(sound_requests::code(2), 0x6233);
}

TEST_F(Gun18216, ColourAndFlash) {
  expect_colour_and_flash(body, 0x30, 0x2F, [] { frame(0); });
}

// ---- 0x18590 ---------------------------------------------------------------------

constexpr u16 colours_stage0 = 0x2C13, colours_stage2 = 0x2413;
// The phase table and the phase routines' addresses, in the order of the phases.
constexpr u32 phase_table = 0x185B0;
constexpr u32 phase_enter = 0x185C0, phase_brake = 0x185F0, phase_back_off = 0x18648, phase_charge = 0x18676;

class Gun18590 : public GunEnemy {
 protected:
  void SetUp() override { start_18590(2); }
  void start_18590(u8 speed) {
    rom.put16(0x18546, colours_stage0);
    rom.put16(0x18546 + 4, colours_stage2);
    for (u32 s = 0; s < 16; s++) rom.put32(0x1880A + 4 * s, 0x00400000 + 4 * s);  // 1 pixel along x, the sector in y
    enemy_rom::put_bytes(rom, 0x3C98, std::vector<u8>(256, 0x80));
    for (u32 k = 0; k < 4; k++) rom.put32(phase_table + 4 * k, phase_words[k]);
    start(0x18558,
          {{.flags = 0xA000, .attribute = 0x3000, .code = 0x7100, .health = 100, .speed = speed, .bytes = {0, 0, 3, 5}},
           {.flags = 0x8000, .attribute = 0x3000, .code = 0x7110}},
          [](u32 s, u32 b) { gun_enemy_init_184a4<version_us>(s, b); });
  }
  // The update: the blast script, the frame alone while frozen, else the phase.
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([] { gun_enemy_update_18590<version_us>(slot, body); });
  }
  // The phase table's longs as start_18590 puts them.
  std::vector<u32> phase_words{phase_enter, phase_brake, phase_back_off, phase_charge};
  static u16 phase() { return ram_read16(slot + 24); }
  static u16 countdown() { return ram_read16(slot + 22); }
  static void set_phase(u16 p, u16 count, u8 speed) {
    ram_write16(slot + 24, p);
    ram_write16(slot + 22, count);
    wr(body_speed, body, speed);
  }
  // The frames until the phase changes.
  static int frames_in_phase() {
    const u16 p = phase();
    int n = 0;
    while (phase() == p && n < 400) {
      frame();
      n++;
    }
    return n;
  }
};

struct PhaseCase {
  u16 dy;
  int enter;
};
class Gun18590Phases : public Gun18590, public testing::WithParamInterface<PhaseCase> {};

TEST_P(Gun18590Phases, PhaseLengths) {
  before_init = [] { enemy_rom::place_ship(p1_ship, static_cast<u16>(start_x), static_cast<u16>(start_y + GetParam().dy)); };
  start_18590(2);
  EXPECT_EQ(frames_in_phase(), GetParam().enter);
  EXPECT_EQ(rd(body_speed, body), 2);
  // The brake: a turn and one speed step after 5 frames, then every 3.
  EXPECT_EQ(frames_in_phase(), 5 + 3);
  EXPECT_EQ(rd(body_speed, body), 0);
  EXPECT_EQ(frames_in_phase(), 57);
  EXPECT_EQ(phase(), 3);
  // The charge: one faster every 4 frames.
  for (int f = 0; f < 5; f++) frame();
  EXPECT_EQ(rd(body_speed, body), 1);
  for (int f = 0; f < 4; f++) frame();
  EXPECT_EQ(rd(body_speed, body), 2);
}

INSTANTIATE_TEST_SUITE_P(Dy, Gun18590Phases, testing::Values(PhaseCase{0, 2}, PhaseCase{0x1000, 2 + 8}));

TEST_F(Gun18590, BrakeFromSpeedZeroAndChargeWrap) {
  set_phase(1, 0, 0);
  frame();
  EXPECT_EQ(rd(body_speed, body), 255);  // 255 more steps to go
  EXPECT_EQ(phase(), 1);
  set_phase(1, 0, 1);
  frame();
  EXPECT_EQ(phase(), 2);
  EXPECT_EQ(countdown(), 56);
  set_phase(3, 0, 255);
  frame();
  EXPECT_EQ(rd(body_speed, body), 0);
  EXPECT_EQ(countdown(), 3);
  const u32 before = rd(body_position, body);
  frame();
  EXPECT_EQ(rd(body_position, body), before);  // speed 0 does not move
}

TEST_F(Gun18590, FrozenObjectsKeepTheirPhaseButAreHitAndDrawn) {
  wr(objects_frozen, u16{1});
  const u32 before = rd(body_position, body);
  const u16 count = countdown();
  for (int f = 0; f < 5; f++) frame();
  EXPECT_EQ(phase(), 0);
  EXPECT_EQ(countdown(), count);
  EXPECT_EQ(rd(body_position, body), before);
  hit(1);
  frame();
  EXPECT_EQ(rd(body_attributes_high, body), (colours_stage0 >> 8) ^ (colours_stage0 & 0xFF));
  EXPECT_EQ(draw_fixture::list_b().size(), 1u);
}

TEST_F(Gun18590, StageOneEndsTheObjectWhileALargeEnemyLives) {
  before_init = [] {
    wr(stage, u16{1});
    wr(large_enemy_count, u16{1});
  };
  start_18590(2);
  EXPECT_TRUE(ended());
  before_init = [] { wr(stage, u16{1}); };
  start_18590(2);
  EXPECT_FALSE(ended());
}

TEST_F(Gun18590, RandomFirstShotOutsideStageZeroAndStageColours) {
  EXPECT_EQ(rd(fire_timer, body), 3);
  EXPECT_EQ(ram_read8(slot + 34), 0);
  EXPECT_EQ(ram_read16(slot + 40), colours_stage0);
  before_init = [] { wr(stage, u16{2}); };
  start_18590(2);
  EXPECT_EQ(rd(fire_timer, body), 0);
  EXPECT_EQ(ram_read8(slot + 34), 1);
  EXPECT_EQ(ram_read16(slot + 40), colours_stage2);
  frame();
  EXPECT_EQ(rd(body_attributes_high, body), colours_stage2 >> 8);
}

TEST_F(Gun18590, MuzzleOfTheGunSectorAndWord54) {
  wr(fire_timer, body, u8{0});
  wr(body_direction, body, u8{8});  // aimed one step on to 9: sector 8
  frame();
  ASSERT_EQ(enemy_rom::bullets().size(), 1u);
  const Bullet shot = enemy_rom::bullets()[0];
  EXPECT_EQ(shot.kind, 0);
  EXPECT_EQ(shot.position, rd(body_position, body) + 0x00400000 + 8);

  start_18590(2);
  ram_write16(slot + 54, 1);
  wr(fire_timer, body, u8{0});
  hit(200);
  sound_requests::clear();
  frame();
  EXPECT_TRUE(blasting());
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_EQ(sound_requests::code(2), 0x6233);
  start_18590(2);
  ram_write16(slot + 54, 1);
  wr(fire_timer, body, u8{0});
  frame();
  ASSERT_EQ(enemy_rom::bullets().size(), 1u);
  EXPECT_EQ(enemy_rom::bullets()[0].kind, 11);
}

// ---- 0x18BD6 ---------------------------------------------------------------------

// Picture k of the table with the heading state clear: code 0x70B9 + 4k, size
// 0x0101; with it set: code 0x70A9 + 4k, size 0x0202, the x flip on picture 4.
constexpr u16 small_code(u32 k) { return static_cast<u16>(0x70B9 + 4 * k); }
constexpr u16 large_code(u32 k) { return static_cast<u16>(0x70A9 + 4 * k); }

class Gun18bd6 : public GunEnemy {
 protected:
  void SetUp() override { start_18bd6(); }
  void start_18bd6() {
    for (u32 k = 0; k < 16; k++) {
      put_picture(0x18C72 + 10 * k, small_code(k), 0x00, 0x0101);
      put_picture(0x18D12 + 10 * k, large_code(k), k == 4 ? 0x08 : 0x00, 0x0202);
      // Muzzles (y, x) twice: the small pictures' at 0x18EC6, the large ones' at 0x1900A.
      put_muzzles(0x18EC6 + 8 * k, 0x0100, 0x0040, 0xFF00, 0x0080);
      put_muzzles(0x1900A + 8 * k, 0x0200, 0x0040, 0x0000, 0xFFC0);
      rom.put16(0x19082 + 4 * k, static_cast<u16>(k));
      rom.put16(0x19082 + 4 * k + 2, 1);
    }
    start(0x18BBA, {{.flags = 0xA000, .attribute = 0x2A00, .code = 0, .health = 100, .bytes = {0, 0, 0, 5}}},
          [](u32 s, u32 b) { gun_enemy_init_18b8c<version_us>(s, b); });
  }
  void put_picture(u32 at, u16 code, u8 flips, u16 size) {
    rom.put16(at, code);
    rom.put8(at + 3, flips);
    rom.put16(at + 4, 0xFC00);
    rom.put16(at + 6, 0xFE00);
    rom.put16(at + 8, size);
  }
  void put_muzzles(u32 at, u16 y1, u16 x1, u16 y2, u16 x2) {
    for (const u16 w : {y1, x1, y2, x2}) {
      rom.put16(at, w);
      at += 2;
    }
  }
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([] { gun_enemy_step_18bd6<version_us>(slot, body); });
  }
  static u32 moved(u32 position, u16 dx, u16 dy) { return position + (u32{dx} << 16) + dy; }
};

TEST_F(Gun18bd6, ColourAndFlash) {
  expect_colour_and_flash(body, 0x2A, 0x35, [] { frame(); });
}

TEST_F(Gun18bd6, TheKillPays140WithTheSmallBlastSound) {
  hit(200);
  sound_requests::clear();
  frame();
  EXPECT_EQ(enemy_rom::points(0), 0x150u);  // the hit and the kill
  EXPECT_EQ(sound_requests::code(2), 0x6233);
  EXPECT_TRUE(blasting());
}

TEST_F(Gun18bd6, ReusedSlotsHeadingBitChoosesTheTable) {
  before_init = [] { ram_write8(slot + 22, 0x01); };
  start_18bd6();
  wr(body_direction, body, u8{8});  // neither 0 nor 32: the state is kept
  frame();
  EXPECT_EQ(rd(body_sprite_code, body), large_code(2));
  EXPECT_EQ(rd(body_sprite_size, body), 0x0202);
  EXPECT_EQ(rd(body_x_offset, body), 0xFC00);
  EXPECT_EQ(rd(body_y_offset, body), 0xFE00);
  wr(body_direction, body, u8{62});  // sector 0 clears it
  frame();
  EXPECT_EQ(rd(body_sprite_code, body), small_code(0));
  wr(body_direction, body, u8{8});
  frame();
  EXPECT_EQ(rd(body_sprite_code, body), small_code(2));
}

TEST_F(Gun18bd6, TwoBulletsFromThePicturesMuzzles) {
  // The small table: muzzles (y 0x100, x 0x40) and (y -0x100, x 0x80); the
  // negative y offset, added as an unsigned word, also adds 1 to x.
  wr(body_direction, body, u8{8});
  frame();
  const u32 at = rd(body_position, body);
  EXPECT_EQ(enemy_rom::bullets(), (std::vector<Bullet>{{0, 16, moved(at, 0x0040, 0x0100)},
                                                       {0, 16, moved(at, 0x0080, 0xFF00)}}));
  EXPECT_EQ(moved(at, 0x0080, 0xFF00) >> 16, (at >> 16) + 0x0080 + 1);
}

TEST_F(Gun18bd6, SizeWord0202TakesTheOtherMuzzlesMirroredByTheFlips) {
  ram_write8(slot + 22, 0x01);
  wr(body_direction, body, u8{16});  // picture 4 of the large table: the x flip
  frame();
  const u32 at = rd(body_position, body);
  EXPECT_EQ(rd(body_attributes_low, body) & 0x08, 0x08);
  EXPECT_EQ(enemy_rom::bullets(), (std::vector<Bullet>{{0, 16, moved(at, 0xFFC0, 0x0200)},
                                                       {0, 16, moved(at, 0x0040, 0x0000)}}));
}

TEST_F(Gun18bd6, Word40AimsThePictureAtTheShip) {
  wr(body_direction, body, u8{8});
  ram_write16(slot + 40, 1);
  frame();
  EXPECT_EQ(rd(body_sprite_code, body), small_code(4));  // the ship at direction 16
  set_frame(1);
  frame();
  const std::vector<Sprite> a = draw_fixture::list_a();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].code, 0x71FC + 2);  // the map sprite by the body's own sector
  EXPECT_EQ(a[0].attribute, 0x3F21);
}

TEST_F(Gun18bd6, OutOfViewEndsOnlyAfterItWasInView) {
  hold_token(token_word);
  wr(body_x, body, u16{0x6000});
  for (int f = 0; f < 3; f++) frame();
  EXPECT_FALSE(ended());
  EXPECT_EQ(draw_fixture::list_b().size(), 1u);
  wr(body_x, body, start_x);
  frame();
  EXPECT_EQ(ram_read8(slot + 48) & 0x02, 0x02);
  wr(body_x, body, u16{0x6000});
  frame();
  EXPECT_TRUE(ended());
  EXPECT_TRUE(token_returned());
}

// ---- The updates -------------------------------------------------------------------

TEST_F(Gun18216, UpdateTakesTheDirectionBeforeTheMove) {
  wr(object_motion_script, slot, script);  // direction 0 for ever
  wr(object_motion_counter, slot, u8{0});
  wr(object_motion_flags, slot, u8{1});
  ram_write8(slot + 22, 0x01);
  ram_write8(slot + 23, 0);
  wr(body_direction, body, u8{40});
  draw_fixture::new_frame();
  on_fiber::run([] { gun_enemy_update_18216<version_us>(slot, body); });
  EXPECT_EQ(rd(body_direction, body), 0);
  EXPECT_EQ(turn_flags(), 0x40);  // by direction 40, not by 0
  EXPECT_EQ(turn_timer(), 14);
  EXPECT_EQ(draw_fixture::list_b().size(), 2u);
}

TEST_F(Gun18216, UpdateOfABlowingUpObjectRunsOnlyItsBlast) {
  hit(200);
  frame(0);
  expect_blast_only(&gun_enemy_update_18216<version_us>);
}

TEST_F(Gun18590, UpdateOfABlowingUpObjectRunsOnlyItsBlast) {
  hit(200);
  frame();
  expect_blast_only(&gun_enemy_update_18590<version_us>);
}

TEST_F(Gun18590, FrozenUpdateStillEndsOutOfView) {
  hold_token(token_word);
  wr(objects_frozen, u16{1});
  wr(body_x, body, u16{0x5C00});
  frame();
  EXPECT_TRUE(ended());
  EXPECT_TRUE(token_returned());
}

// What one frame leaves: the slot, both entries, the draw lists and the bullets.
struct FrameResult {
  std::vector<u16> slot_words, body_words;
  std::vector<Sprite> a, b;
  std::vector<Bullet> bullets;
  bool operator==(const FrameResult&) const = default;
};
FrameResult frame_result() {
  return {draw_fixture::words(slot, 32), draw_fixture::words(body, 32), draw_fixture::list_a(),
          draw_fixture::list_b(), enemy_rom::bullets()};
}

struct TableCase {
  std::vector<u32> table;
  u16 phase;
  u32 runs;  // the phase routine's address, 0 for none
};
class Gun18590Table : public Gun18590, public testing::WithParamInterface<TableCase> {
 protected:
  // The enemy on its way, phase p with 3 frames left, its gun off the ship.
  void prepare(const std::vector<u32>& table, u16 p) {
    phase_words = table;
    start_18590(3);
    set_phase(p, 3, 3);
    wr(course, body, u8{8});
    wr(body_direction, body, u8{40});
    wr(fire_timer, body, u8{4});
    set_frame(3);
    draw_fixture::new_frame();
  }
  static constexpr Field<u8> course{59};
};

TEST_P(Gun18590Table, ThePhaseRunsTheRoutineItsTableNames) {
  const TableCase& c = GetParam();
  prepare(c.table, c.phase);
  const FrameResult before = frame_result();
  on_fiber::run([] { gun_enemy_update_18590<version_us>(slot, body); });
  const FrameResult got = frame_result();
  if (c.runs == 0) {
    EXPECT_EQ(got, before);
    return;
  }
  prepare(c.table, c.phase);
  on_fiber::run([&] {
    switch (c.runs) {
      case phase_enter: return gun_enemy_18590_enter<version_us>(slot, body);
      case phase_brake: return gun_enemy_18590_brake<version_us>(slot, body);
      case phase_back_off: return gun_enemy_18590_back_off<version_us>(slot, body);
      default: return gun_enemy_18590_charge<version_us>(slot, body);
    }
  });
  EXPECT_EQ(got, frame_result());
  EXPECT_NE(got, before);
}

const std::vector<u32> shuffled = {phase_back_off, phase_charge, 0x012346, phase_enter};
INSTANTIATE_TEST_SUITE_P(Tables, Gun18590Table,
                         testing::Values(TableCase{shuffled, 0, phase_back_off}, TableCase{shuffled, 1, phase_charge},
                                         TableCase{shuffled, 2, 0}, TableCase{shuffled, 3, phase_enter},
                                         TableCase{{phase_brake, phase_brake, phase_brake, phase_brake}, 2,
                                                   phase_brake}));

TEST_F(Gun18bd6, UpdateRunsTheMotionScriptThenTheFrame) {
  wr(object_motion_script, slot, script);  // direction 0 for ever
  wr(object_motion_counter, slot, u8{0});
  wr(object_motion_flags, slot, u8{1});
  wr(body_direction, body, u8{8});
  draw_fixture::new_frame();
  on_fiber::run([] { gun_enemy_update_18bd6<version_us>(slot, body); });
  EXPECT_EQ(rd(body_direction, body), 0);
  EXPECT_EQ(rd(body_sprite_code, body), small_code(0));
  EXPECT_EQ(draw_fixture::list_b().size(), 1u);
}

TEST_F(Gun18bd6, UpdateOfABlowingUpObjectRunsOnlyItsBlast) {
  hit(200);
  frame();
  expect_blast_only(&gun_enemy_update_18bd6<version_us>);
}

}  // namespace enemies2_gun_enemies_test
