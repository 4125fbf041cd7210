// The second block's small enemies frame by frame on synthetic templates:
// 0x14024's phases from its phase table, its shots and shadow; 0x142B0's spin,
// opening and ten shots; 0x14574's frame cycle and its two shots; 0x13E1E's
// homing, muzzle and sixteen-direction drawing.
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

namespace enemies2_small_enemies_test {

using draw_fixture::Sprite;
using enemy_rom::Bullet;

// Slots are 64 bytes long, and the tests address the enemy's own state as offsets from here, such
// as slot + 22 for a phase or spin step. The same offset means different things in different enemy
// types.
constexpr u32 slot = 0x100002 + 64 * 12;
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u32 second = body + body_entry_size;
constexpr u16 start_x = 0x3000, start_y = 0x1000;
constexpr u16 token_word = 2800 + 16 * 2;  // frees map_cell_flags word 2

// One enemy type on its template, placed at (start_x, start_y), a ship below
// it, the sixteen-sector sprite tables (code s for sectors 0-8, mirrored
// with flip 0x04 beyond), and the init run.
class SmallEnemy : public testing::Test {
 protected:
  // Order matters here. The shared sprite tables go in first, then before_start can overwrite any
  // ROM table a derived start has just filled. The object is placed, before_init changes RAM that
  // the init reads, and the init runs last. A test sets its hook and then calls start again,
  // because SetUp has already run it once without hooks.
  void start(u32 records, const std::vector<enemy_rom::TemplateRecord>& entries, void (*init)(u32, u32),
             const std::vector<u8>& motion = {0x00, 0x00}) {
    for (u32 s = 0; s < 16; s++) {
      rom.put8(0x7CB8 + s, s > 8 ? 0x04 : 0x00);
      // Sectors past 8 reuse the codes of the first half in reverse: sector 9 takes code 7 and
      // sector 15 takes code 1, both with flip 0x04.
      rom.put16(0x7CC8 + 2 * s, static_cast<u16>(s > 8 ? 16 - s : s));
    }
    if (before_start) before_start();
    enemy_rom::start_placed(rom, records, entries, slot, body, start_x, start_y, motion, 0x3000);
    if (before_init) before_init();
    // The init takes the template header's count, which is entries less one, so a single-entry
    // enemy passes 0.
    enemy_rom::run_init(init, slot, body, static_cast<u8>(entries.size() - 1));
  }
  std::function<void()> before_start;
  std::function<void()> before_init;
  // Runs one frame. The frame counter goes up after the update, so a value a test writes to
  // frame_count is the one the next update sees, and its parity picks the even-frame or odd-frame
  // work.
  void run(void (*update)(u32, u32)) {
    draw_fixture::new_frame();
    on_fiber::run([&] { update(slot, body); });
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
  }
  // Stands in for a collision: marks the body as hit and takes the damage off its health. The
  // subtraction wraps in 16 bits, so 50 less 60 leaves 0xFFF6, a negative health. Nothing reacts
  // until the next frame runs.
  static void hit(u16 damage) {
    wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) | 0x10));
    wr(body_health, body, static_cast<u16>(rd(body_health, body) - damage));
  }
  static bool ended() { return (rd(task_status, slot) & task_in_use) == 0; }
  static bool blasting() { return (rd(body_flags, body) & body_script_running) != 0; }
  // Gives the body a token and marks the matching table word as taken, so that a release shows up
  // as the word's top bit going clear. Call it after start, since the init makes a claim of its
  // own.
  static void hold_token() {
    wr(body_token, body, token_word);
    wr(map_cell_flags[2], u16{0x8000});
  }
  static bool token_returned() { return (rd(map_cell_flags[2]) & 0x8000) == 0; }
  static u16 slot_word(u32 offset) { return ram_read16(slot + offset); }
  TestRom rom;
};

// ---- 0x14024 ---------------------------------------------------------------------

constexpr u32 phase_unknown = 0x12345;

class Enemy14024 : public SmallEnemy {
 protected:
  void SetUp() override { start_14024(3); }
  void start_14024(u8 speed) {
    const u32 phases[] = {0x140C8, 0x14100, 0x14176, 0x141A8, phase_unknown};
    // The phase word at slot +22 is a byte offset into this table of longs, so it moves in fours:
    // 0 comes in, 4 hovers, 8 turns, 12 leaves, and 16 reaches the fifth long.
    for (u32 k = 0; k < 5; k++) rom.put32(0x140B8 + 4 * k, phases[k]);
    start(0x14008, {{.flags = 0xA000, .attribute = 0x1A30, .code = 0x30C8, .health = 50, .speed = speed,
                     .bytes = {0, 0, 0, 4}}},
          [](u32 s, u32 b) { enemy_init_13fd2<version_us>(s, b); });
  }
  void frame() { run([](u32 s, u32 b) { enemy_update_14024<version_us>(s, b); }); }
  u16 phase() { return slot_word(22); }
  // Frames until the phase changes, and the bullets made meanwhile.
  int frames_in_phase(size_t& shots, std::vector<u8>* directions = nullptr) {
    // Runs until the phase word differs from its value on entry; the frame that changes it is
    // counted too. The limit of 600 stops the loop when a phase never ends. Repeated directions
    // are stored once, so the list holds one item for each turn step rather than for each frame.
    const u16 p = phase();
    const size_t before = enemy_rom::bullets().size();
    int n = 0;
    while (phase() == p && n < 600) {
      frame();
      if (directions != nullptr && (directions->empty() || directions->back() != rd(body_direction, body)))
        directions->push_back(rd(body_direction, body));
      n++;
    }
    shots = enemy_rom::bullets().size() - before;
    return n;
  }
};

TEST_F(Enemy14024, ColourAndFlash) {
  expect_colour_and_flash(body, 0x1A, 0x05, [this] { frame(); });
}

TEST_F(Enemy14024, InitState) {
  EXPECT_EQ(slot_word(22), 0);
  EXPECT_EQ(slot_word(24), 0);
  // The countdown to the first shot, which runs apart from the phases.
  EXPECT_EQ(slot_word(38), 24);
  // The interval is the last of the template's four extra bytes.
  EXPECT_EQ(rd(fire_interval, body), 4);
  EXPECT_EQ(rd(body_token, body), 0);  // the first claim of a clear table
}

// One approach: the stage number sets how many times the hover fires, and the ship's place sets
// the direction and so which way the turn goes. A turn_step of 0xFF is minus one.
struct StageCase {
  u16 stage;
  u16 ship_x, ship_y;
  size_t hover_shots;
  int hover_frames;
  u8 direction;  // toward the ship as the hover ends
  u8 turn_step;
};
class Enemy14024Phases : public Enemy14024, public testing::WithParamInterface<StageCase> {};

TEST_P(Enemy14024Phases, ComesInHoversTurnsAndLeaves) {
  const StageCase& c = GetParam();
  before_init = [&] {
    wr(stage, c.stage);
    enemy_rom::place_ship(p1_ship, c.ship_x, c.ship_y);
  };
  start_14024(3);
  // Left at 24, this countdown would fire on the twenty-fourth frame, inside the stage 4 hover
  // (frames 6 to 26), and spoil the shot count.
  wr(Field<u16>{38}, slot, u16{0});  // no first shot
  size_t shots = 0;
  // Braking on even frames from speed 3: frames 0, 2 and 4.
  EXPECT_EQ(frames_in_phase(shots), 5);
  EXPECT_EQ(shots, 0u);
  EXPECT_EQ(rd(body_speed, body), 0);
  // The hover starts with the stage number in this word and fires once more than that: one shot at
  // stage 0, five at stage 4. With an interval of 4, the four later shots come 5 frames apart,
  // giving 1 + 4 * 5 = 21 frames.
  EXPECT_EQ(slot_word(24), c.stage);
  // The hover: a shot when the timer wraps, then every reload + 1 frames.
  EXPECT_EQ(frames_in_phase(shots), c.hover_frames);
  EXPECT_EQ(shots, c.hover_shots);
  EXPECT_EQ(rd(body_direction, body), c.direction);
  // The same slot word changes its meaning when the hover ends: it no longer counts shots, and its
  // low byte holds the turn step.
  EXPECT_EQ(ram_read8(slot + 24), 0);
  EXPECT_EQ(ram_read8(slot + 25), c.turn_step);
  // The turn: one step and one speed step each even frame, the short way to 0
  // (up through 63 from above 31, down otherwise).
  std::vector<u8> directions;
  const int turn = frames_in_phase(shots, &directions);
  const int steps = c.turn_step == 1 ? 64 - c.direction : c.direction;
  // The turn begins on an even frame, so its steps fall on its first, third, fifth frame and so
  // on. From direction 16 the sixteenth step lands on frame 31; either ending there or one frame
  // later is accepted.
  EXPECT_TRUE(turn == 2 * steps - 1 || turn == 2 * steps) << turn;
  ASSERT_EQ(directions.size(), static_cast<size_t>(steps));
  EXPECT_EQ(directions[0], static_cast<u8>((c.direction + c.turn_step) & 0x3F));
  if (c.turn_step == 1) {
    // On the upward way the last step goes from 63 to 0, so the item before the last must be 63.
    EXPECT_EQ(directions[steps - 2], 63);
  }
  EXPECT_EQ(rd(body_direction, body), 0);
  // Braking left the speed at 0 and the turn adds one with each step, so the speed at the end
  // equals the number of steps.
  EXPECT_EQ(rd(body_speed, body), steps);
  EXPECT_EQ(phase(), 12);
  // The leave never ends its phase.
  for (int f = 0; f < 10; f++) frame();
  EXPECT_EQ(phase(), 12);
  // Leaving adds one to the speed on every frame, not just on even ones, so ten frames add ten.
  EXPECT_EQ(rd(body_speed, body), steps + 10);
}

INSTANTIATE_TEST_SUITE_P(Stages, Enemy14024Phases,
                         testing::Values(StageCase{0, start_x, 0x3000, 1, 1, 16, 0xFF},  // ship below: down
                                         StageCase{4, start_x, 0x3000, 5, 1 + 4 * 5, 16, 0xFF},
                                         // The edge: 31 turns down, 32 up.
                                         StageCase{0, 0x1000, start_y + 0x0300, 1, 1, 31, 0xFF},
                                         StageCase{0, 0x1000, start_y, 1, 1, 32, 0x01},
                                         StageCase{0, start_x, 0x0200, 1, 1, 48, 0x01}));  // ship above: up

// The brake subtracts before it tests for zero. From 0 the first even frame gives 255, the test
// for zero fails and the enemy stays in its first phase.
TEST_F(Enemy14024, StartSpeedZeroWrapsTo255) {
  start_14024(0);
  frame();
  EXPECT_EQ(rd(body_speed, body), 255);
  EXPECT_EQ(phase(), 0);
}

// The speed rises by one each frame from 0x31: 0x32 is silent, 0x33 fires, and 0x34 is silent
// again, so the shot depends on an exact match. At x 0x1000 the same speeds give no shot at all.
TEST_F(Enemy14024, LeavingShotOnlyAtSpeed0x33InsideTheZone) {
  for (const u16 x : {start_x, u16{0x1000}}) {
    start_14024(3);
    wr(Field<u16>{38}, slot, u16{0});
    ram_write16(slot + 22, 12);
    wr(body_speed, body, u8{0x31});
    wr(body_x, body, x);
    frame();
    EXPECT_TRUE(enemy_rom::bullets().empty());
    frame();  // 0x33
    EXPECT_EQ(enemy_rom::bullets().size(), x == start_x ? 1u : 0u);
    frame();
    EXPECT_EQ(enemy_rom::bullets().size(), x == start_x ? 1u : 0u);
  }
}

// The countdown of 24 is worked down even when no phase runs: 23 silent frames, then one shot
// toward the ship at direction 16, and no more in the next 30. As no phase code moves the body,
// position and speed must stay as the init left them.
TEST_F(Enemy14024, FirstShotAfter24FramesAndAnUnknownPhaseRunsNothing) {
  ram_write16(slot + 22, 16);  // the table's fifth long names no phase
  const u32 position = rd(body_position, body);
  for (int f = 0; f < 23; f++) frame();
  EXPECT_TRUE(enemy_rom::bullets().empty());
  frame();
  ASSERT_EQ(enemy_rom::bullets().size(), 1u);
  EXPECT_EQ(enemy_rom::bullets()[0], (Bullet{0, 16, position}));
  for (int f = 0; f < 30; f++) frame();
  EXPECT_EQ(enemy_rom::bullets().size(), 1u);
  EXPECT_EQ(rd(body_position, body), position);
  EXPECT_EQ(rd(body_speed, body), 3);
  EXPECT_TRUE(draw_fixture::list_b().size() == 0);  // no draw step either
}

TEST_F(Enemy14024, FrozenOnlyDrawsWithTheShadowOnOddFrames) {
  wr(objects_frozen, u16{1});
  wr(body_direction, body, u8{40});  // sector 10: code 6 mirrored
  const u32 position = rd(body_position, body);
  wr(frame_count, u16{1});
  frame();
  EXPECT_EQ(rd(body_position, body), position);
  EXPECT_EQ(rd(body_speed, body), 3);
  // Direction 40 is sector 10, drawn with code 16 - 10 = 6 and flip 0x04. The body's sprite uses
  // twice that code, 12, while the shadow uses half of it, 3.
  EXPECT_EQ(rd(body_sprite_code, body), 2 * 6 + 0x30C8);
  EXPECT_EQ(rd(body_attributes_low, body), 0x34);
  ASSERT_EQ(draw_fixture::list_b().size(), 1u);
  const std::vector<Sprite> a = draw_fixture::list_a();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].attribute, 0x3F24);
  EXPECT_EQ(a[0].code, 3 + 0x3417);
  frame();  // even
  EXPECT_TRUE(draw_fixture::list_a().empty());
}

TEST_F(Enemy14024, TokenBackOutOfViewAndAtTheKill) {
  hold_token();
  wr(body_x, body, u16{0x5C00});
  frame();
  EXPECT_TRUE(ended());
  EXPECT_TRUE(token_returned());

  // The first run has ended its object, so the kill needs a fresh start and a newly held token.
  start_14024(3);
  hold_token();
  hit(60);
  sound_requests::clear();
  frame();
  EXPECT_TRUE(token_returned());
  EXPECT_TRUE(blasting());
  EXPECT_EQ(enemy_rom::points(0), 0x100u);  // 90 + 10, in BCD
  EXPECT_EQ(sound_requests::code(2), 0x6233);
}

// ---- 0x142B0 ---------------------------------------------------------------------

class Enemy142b0 : public SmallEnemy {
 protected:
  // The default motion is two zero bytes; the hold test passes other bytes.
  void SetUp() override { start_142b0({0x00, 0x00}); }
  void start_142b0(const std::vector<u8>& motion) {
    // The rates here are frames to wait between steps, so a value of n makes each step last n + 1
    // frames.
    rom.put16(0x14386, 0);  // closed: a spin step every frame
    rom.put16(0x14388, 1);
    rom.put16(0x1438A, 1);
    rom.put16(0x1438E, 1);  // opening step 0: two frames
    // Offsets and codes differ for each of the twelve steps, so the second sprite's x distance and
    // code both tell which step was used. Step 11, for example, gives 0x0B00 and 0x500B.
    for (u32 k = 0; k < 12; k++) {
      rom.put16(0x14492 + 2 * k, 1);
      rom.put16(0x144AA + 2 * k, static_cast<u16>(0x100 * k));
      rom.put16(0x144C2 + 8 * k, static_cast<u16>(0x5000 + k));
    }
    start(0x14278, {{.flags = 0xA000, .attribute = 0x1B30, .code = 0x30F0, .health = 50},
                    {.flags = 0x8000, .attribute = 0x1B30, .code = 0x4000}},
          [](u32 s, u32 b) { enemy_init_14246<version_us>(s, b); }, motion);
  }
  void frame() { run([](u32 s, u32 b) { enemy_update_142b0<version_us>(s, b); }); }
  // Sets the mode byte that starts the opening; the tests write it directly instead of playing a
  // motion script that does so.
  static void open() { ram_write8(slot + 36, 0x80); }
};

TEST_F(Enemy142b0, SpinsThroughSixteenStepsMirroredFromNine) {
  for (u32 k = 1; k <= 16; k++) {
    frame();
    // The sixteen steps use nine codes: step 10, for instance, shows v = 6, which is code 0x3108
    // with the flip set. Step 16 wraps to 0, as the slot word confirms after the loop.
    const u32 v = (k & 15) >= 9 ? 16 - (k & 15) : (k & 15);
    EXPECT_EQ(rd(body_sprite_code, body), 0x30F0 + 4 * v) << k;
    EXPECT_EQ(rd(body_attributes_low, body), (k & 15) >= 9 ? 0x34 : 0x30) << k;
  }
  EXPECT_EQ(slot_word(22), 0);
}

TEST_F(Enemy142b0, ColourAndFlash) {
  expect_colour_and_flash(body, 0x1B, 0x04, [this] { frame(); });
}

TEST_F(Enemy142b0, TheClosedPhaseSpinsAtItsOwnRate) {
  before_start = [this] {
    rom.put16(0x14386, 2);  // a step every third frame
    // The next word gets a different rate, so reading it by mistake would give another sequence
    // than the one expected.
    rom.put16(0x14388, 5);
  };
  start_142b0({0x00, 0x00});
  std::vector<u16> steps;
  for (int f = 0; f < 7; f++) {
    frame();
    steps.push_back(slot_word(22));
  }
  // The first frame steps at once because the timer starts run out; with a rate of 2 the next
  // steps come on frames 4 and 7.
  EXPECT_EQ(steps, (std::vector<u16>{1, 1, 1, 2, 2, 2, 3}));
}

TEST_F(Enemy142b0, OpensInElevenStepsThenAlternatesTheLastTwo) {
  open();
  std::vector<u16> steps;
  for (int f = 0; f < 30; f++) {
    frame();
    steps.push_back(ram_read16(second + 28));
    EXPECT_EQ(rd(body_x, second), rd(body_x, body) + 0x100 * steps.back());
  }
  // Step 0 from the start frame, each later step two frames.
  EXPECT_EQ(steps[0], 0);
  for (u32 k = 1; k <= 10; k++) {
    EXPECT_EQ(steps[2 * k - 1], k);
    EXPECT_EQ(steps[2 * k], k);
  }
  // Step 10 fills indices 19 and 20, so the alternation between 11 and 10 starts at index 21.
  const std::vector<u16> open_steps(steps.begin() + 21, steps.end());
  EXPECT_EQ(open_steps, (std::vector<u16>{11, 11, 10, 10, 11, 11, 10, 10, 11}));
  EXPECT_EQ(ram_read16(body + 30), 2);
  EXPECT_EQ(rd(body_sprite_code, second), 0x5000 + steps.back());
}

// The first shot is on frame 5 and the second is due on frame 22, where the ship stands too near.
// A refused shot is not lost but tried again on the next frame, and the spacing of 17 then counts
// from 23. The tenth falls on frame 159; running on to 260 shows that no eleventh follows.
TEST_F(Enemy142b0, TenShotsSeventeenFramesApartWithARetry) {
  open();
  std::vector<int> shot_frames;
  for (int f = 1; f <= 260; f++) {
    const size_t before = enemy_rom::bullets().size();
    if (f == 22) enemy_rom::place_ship(p1_ship, start_x, start_y + 0x40);  // too near for one frame
    if (f == 23) enemy_rom::place_ship(p1_ship, start_x, 0x3000);
    frame();
    if (enemy_rom::bullets().size() > before) shot_frames.push_back(f);
    for (const enemy_rom::Bullet& b : enemy_rom::bullets()) EXPECT_EQ(b.kind, 0) << f;
    enemy_rom::clear_bullets();
  }
  ASSERT_EQ(shot_frames.size(), 10u);
  EXPECT_EQ(shot_frames[0], 5);
  EXPECT_EQ(shot_frames[1], 23);  // 22 refused, retried on the next frame
  for (size_t k = 2; k < 10; k++) EXPECT_EQ(shot_frames[k] - shot_frames[k - 1], 17);
  EXPECT_EQ(slot_word(46), 10);
}

TEST_F(Enemy142b0, HoldFramesRewriteTheModeByte) {
  start_142b0({0x48, 0x00});
  for (int f = 0; f < 3; f++) {
    // Clearing the byte before each frame proves that every hold frame writes it again, not just
    // the first.
    ram_write8(slot + 36, 0);
    frame();
    EXPECT_EQ(ram_read8(slot + 36), 0xFF);
  }
}

TEST_F(Enemy142b0, GroundSpriteOnOddFramesWithTheToken) {
  hold_token();
  wr(frame_count, u16{1});
  frame();
  const std::vector<Sprite> a = draw_fixture::list_a();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].attribute, 0x3F30);
  EXPECT_EQ(a[0].code, rd(body_sprite_code, body));
  frame();
  EXPECT_TRUE(draw_fixture::list_a().empty());
  hit(60);
  sound_requests::clear();
  frame();
  EXPECT_TRUE(token_returned());
  // The score is in BCD: 100 for the kill and 10 for the hit.
  EXPECT_EQ(enemy_rom::points(0), 0x100 + 0x10);
  EXPECT_EQ(sound_requests::code(2), 0x6233);
}

// ---- 0x14574 ---------------------------------------------------------------------

class Enemy14574 : public SmallEnemy {
 protected:
  void SetUp() override { start_14574(); }
  void start_14574() {
    // Eleven records of 8 bytes (code, size, then both offsets in one long) end exactly where the
    // step times begin, at 0x1461C. A twelfth record would overwrite those times.
    for (u32 k = 0; k < 11; k++) {
      rom.put16(0x1461C + 2 * k, 0);  // a new step every frame
      rom.put16(0x145C4 + 8 * k, static_cast<u16>(0x6000 + k));
      rom.put16(0x145C6 + 8 * k, 0x0202);
      rom.put32(0x145C8 + 8 * k, 0xFC00FC00);
    }
    start(0x14558, {{.flags = 0xA000, .attribute = 0x2E30, .code = 0x6000, .health = 10}},
          [](u32 s, u32 b) { enemy_init_14524<version_us>(s, b); });
  }
  void frame() { run([](u32 s, u32 b) { enemy_update_14574<version_us>(s, b); }); }
  static u16 step() { return ram_read16(slot + 32); }
};

// Death needs a negative health: 10 less 10 is 0, which only flashes the colour for one frame,
// while one more point of damage gives 0xFFFF and starts the blast. Both hits score 10 and the
// kill 260.
TEST_F(Enemy14574, HealthZeroSurvivesMinusOneDies) {
  hit(10);
  frame();
  EXPECT_FALSE(blasting());
  EXPECT_EQ(rd(body_attributes_high, body), 0x1F);
  frame();
  EXPECT_EQ(rd(body_attributes_high, body), 0x2E);
  hit(1);
  sound_requests::clear();
  frame();
  EXPECT_TRUE(blasting());
  EXPECT_EQ(enemy_rom::points(0), 0x260 + 0x20);
  EXPECT_EQ(sound_requests::code(2), 0x6234);
}

TEST_F(Enemy14574, StepsSixAndSevenFireUnlessTheShipIsNear) {
  const u32 position = rd(body_position, body);
  for (int f = 0; f < 7; f++) frame();
  EXPECT_EQ(step(), 7);
  EXPECT_EQ(rd(body_sprite_code, body), 0x6007);
  EXPECT_EQ(rd(body_sprite_size, body), 0x0202);
  // Position longs hold x in the high word, so the shots start 0x0100 and 0x0280 to the right at
  // the same height. Their directions, 0x1E and 0x22, are fixed: the ship lies at 16.
  EXPECT_EQ(enemy_rom::bullets(),
            (std::vector<Bullet>{{0, 0x1E, position + 0x01000000}, {0, 0x22, position + 0x02800000}}));
  for (int f = 0; f < 4; f++) frame();
  EXPECT_EQ(step(), 0);

  start_14574();
  // Here a shot refused because the ship is near is dropped, not retried as the 0x142B0 enemy
  // does. Eleven frames make a whole cycle, passing both firing steps.
  enemy_rom::place_ship(p1_ship, start_x, start_y + 0x40);
  for (int f = 0; f < 11; f++) frame();
  EXPECT_TRUE(enemy_rom::bullets().empty());
  EXPECT_EQ(ram_read8(slot + 22), 0);  // both requests dropped
}

TEST_F(Enemy14574, AZeroSumSkipsOneFrame) {
  // The table is read at the stepped state as a signed offset: 0xFF01.
  before_start = [this] { rom.put8(0x3DAA - 0xFF, 0xEC); };
  // Seeded before the init, which draws the random number: 0xFF00 steps to 0xFF01, or -0xFF as a
  // signed offset, and finds the byte 0xEC, which is -20. The init's sum then comes to exactly 0.
  before_init = [] { wr(random_state, u16{0xFF00}); };
  start_14574();
  EXPECT_EQ(ram_read16(slot + 30), 0);
  frame();
  EXPECT_EQ(step(), 0);
  // The timer is taken down from 0 to 0xFFFF without a step, and the step comes one frame later.
  EXPECT_EQ(ram_read16(slot + 30), 0xFFFF);
  frame();
  EXPECT_EQ(step(), 1);
}

// ---- 0x13E1E ---------------------------------------------------------------------

class Enemy13e1e : public SmallEnemy {
 protected:
  void SetUp() override { start_13e1e(5); }
  void start_13e1e(u8 reload) {
    // These words are byte offsets into the table of muzzle longs, so sector 2 holds 8 and picks
    // the third long. Each long has x in its high word and y in its low word.
    for (u32 s = 0; s < 16; s++) rom.put16(0x13F96 + 2 * s, static_cast<u16>(4 * (s & 3)));
    const u32 muzzles[] = {0x01000020, 0x02000040, 0x03000060, 0x04000080};
    for (u32 k = 0; k < 4; k++) rom.put32(0x13F82 + 4 * k, muzzles[k]);
    // The second sprite's x and y distances are read as two adjoining words at byte offset 2c. The
    // largest code, 8, reaches words 8 and 9, which is why ten are needed.
    for (u32 i = 0; i < 10; i++) rom.put16(0x13F6E + 2 * i, static_cast<u16>(0x10 * i));
    start(0x13DE6, {{.flags = 0xA000, .attribute = 0x2B30, .code = 0x31CA, .health = 20, .speed = 0,
                     .bytes = {0, 0, 0, reload}},
                    {.flags = 0x8000, .attribute = 0x2B30, .code = 0x3136, .bytes = {0, 0, 0, 0}}},
          [](u32 s, u32 b) { enemy_init_13dbe<version_us>(s, b); }, {0x00, 0x00});
  }
  void frame() { run([](u32 s, u32 b) { enemy_update_13e1e<version_us>(s, b); }); }
};

TEST_F(Enemy13e1e, ColourFlashAndTheKillsPointsAndSound) {
  expect_colour_and_flash(body, 0x2B, 0x34, [this] { frame(); });
  hit(100);
  sound_requests::clear();
  frame();
  EXPECT_EQ(enemy_rom::points(0), 0x90u);  // two hits and the kill's 70
  EXPECT_EQ(sound_requests::code(2), 0x6233);
  EXPECT_TRUE(blasting());
}

TEST_F(Enemy13e1e, ReloadLoweredByBulletRankWraps) {
  before_init = [] { wr(bullet_rank, u16{0x0008}); };
  start_13e1e(5);
  // 5 less 8 is -3, kept in a byte as 0xFD: the reload gets very long instead of stopping at 0.
  EXPECT_EQ(rd(fire_interval, body), 0xFD);
  EXPECT_EQ(slot_word(36), 1624);
}

TEST_F(Enemy13e1e, FiresAlongItsHeadingWithThePreviousFramesFlips) {
  wr(body_direction, body, u8{9});      // sector 2 (index word 8): muzzle 0x03000060
  wr(body_attributes_low, body, u8{0x3C});  // both flips from an earlier frame
  wr(Field<u16>{36}, slot, u16{0});     // no homing
  wr(fire_timer, body, u8{0});
  const u32 position = rd(body_position, body);
  frame();
  ASSERT_EQ(enemy_rom::bullets().size(), 1u);
  // With both flips set, the muzzle's x and y are subtracted. The two halves are worked out
  // separately in 16 bits, so a borrow from y cannot reach x.
  const u16 x = static_cast<u16>((position >> 16) - 0x0300);
  const u16 y = static_cast<u16>(position - 0x0060);
  EXPECT_EQ(enemy_rom::bullets()[0], (Bullet{0, 9, u32{x} << 16 | y}));
  EXPECT_EQ(rd(body_attributes_low, body), 0x30);  // this frame's flips come after the shot
  EXPECT_EQ(rd(fire_timer, body), 5);
}

// The heading turns by one each frame while the countdown at slot +36 lasts, so three frames bring
// it from 0 to 3 and the other three change nothing. With no ship in play the countdown still
// runs, but the heading stays.
TEST_F(Enemy13e1e, HomesWhileItsFramesLastAndOnlyAtAShip) {
  wr(body_direction, body, u8{0});  // the ship lies at direction 16
  wr(Field<u16>{36}, slot, u16{3});
  for (int f = 0; f < 6; f++) frame();
  EXPECT_EQ(rd(body_direction, body), 3);
  EXPECT_EQ(slot_word(36), 0);

  start_13e1e(5);
  enemy_rom::place_ship(p1_ship, start_x, 0x3000, 0);  // no ship in play
  wr(body_direction, body, u8{0});
  for (int f = 0; f < 6; f++) frame();
  EXPECT_EQ(rd(body_direction, body), 0);
  EXPECT_EQ(slot_word(36), 1624 - 6);
}

TEST_F(Enemy13e1e, SecondSpriteOnEvenFramesGroundSpriteOnOdd) {
  hold_token();
  wr(Field<u16>{36}, slot, u16{0});
  wr(body_direction, body, u8{8});  // sector 2: c = 2
  wr(frame_count, u16{2});
  frame();
  std::vector<Sprite> b = draw_fixture::list_b();
  ASSERT_EQ(b.size(), 2u);
  // The code c = 2 is doubled for the body and halved for the second sprite and the ground sprite,
  // so those two change at every other code.
  EXPECT_EQ(b[0].code, 2 * 2 + 0x31CA);
  EXPECT_EQ(b[1].code, 1 + 0x3136);
  // The pair at byte offset 2c: x 0x20, y 0x30 back.
  EXPECT_EQ(rd(body_x, second), rd(body_x, body) - 0x20);
  EXPECT_EQ(rd(body_y, second), rd(body_y, body) - 0x30);
  EXPECT_TRUE(draw_fixture::list_a().empty());
  frame();
  b = draw_fixture::list_b();
  ASSERT_EQ(b.size(), 1u);
  const std::vector<Sprite> a = draw_fixture::list_a();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].attribute, 0x3F20);
  EXPECT_EQ(a[0].code, 1 + 0x31DE);
}

}  // namespace enemies2_small_enemies_test
