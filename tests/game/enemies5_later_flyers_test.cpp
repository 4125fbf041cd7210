// The gun-ring large enemy 0x3C68E and the flyers 0x3F9B6, 0x3FC74 and
// 0x3FDC8 through the object runner. The seen rule of the four. 0x3C68E: its
// bursts, pauses, retry and held counters. 0x3F9B6: the trigger by heading,
// the spin's sign, steps, passes, shots and shadow, once in its life.
// 0x3FC74: its 960 frames of homing fire at a fixed rank; 0x3FDC8: its
// trailing picture; the shadows of both.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/bullet_rom.h"
#include "support/draw_fixture.h"
#include "support/enemy_frames.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"

namespace enemies5_later_flyers_test {

namespace scene = object_scene;
using enemy_rom::Bullet;

// The four enemies are installed under this one type number, each in a TestRom of its own, so a
// scene holds one of them at a time.
constexpr u8 type = 0x43;
constexpr u16 x0 = 0x3000, y0 = 0x1000;
constexpr u16 out_x = 0x6800;  // out of view, still a place the placement gives

u16 code(u32 k = 0) { return rd(body_sprite_code, scene::entry(k)); }
u8 heading() { return rd(body_direction, scene::body()); }
// Packs a place as Bullet::position holds it, x in the high word and y in the low word; at(0x3000,
// 0x1000) is 0x30001000.
constexpr u32 at(u16 x, u16 y) { return u32{x} << 16 | y; }

// The frames from first to last that made bullets, with the bullets.
using Shots = std::vector<std::pair<u32, std::vector<Bullet>>>;
// The list is cleared before each frame, so an entry holds just the bullets made in that frame. A
// frame without bullets leaves no entry. The numbers are labels and nothing is skipped to reach
// them: first must be one more than the number of frames run so far, or the reported frames are
// off.
Shots shots_in(u32 first, u32 last) {
  Shots out;
  for (u32 f = first; f <= last; f++) {
    enemy_rom::clear_bullets();
    scene::frame();
    const std::vector<Bullet> made = enemy_rom::bullets();
    if (!made.empty()) out.emplace_back(f, made);
  }
  return out;
}
std::vector<u32> frames_of(const Shots& shots) {
  std::vector<u32> out;
  for (const auto& s : shots) out.push_back(s.first);
  return out;
}
// every(112, 2, 18) gives 112, 114 and so on up to 146, as the last value is first + gap * (count
// - 1).
std::vector<u32> every(u32 first, u32 gap, u32 count) {
  std::vector<u32> out;
  for (u32 i = 0; i < count; i++) out.push_back(first + gap * i);
  return out;
}

// ---- The types' scenes ----------------------------------------------------------------

// 0x3C68E: gun point record m (byte offset 0-32) is (m x 0x10, 0x100 + m).
constexpr u32 gun_points = 0x3C5BA;
// The offset grows with m in both axes, so each of the nine points gives a distinct place: m = 0
// gives (0, 0x100) and m = 32 gives (0x200, 0x120).
constexpr u16 gun_dx(u32 m) { return static_cast<u16>(m * 0x10); }
constexpr u16 gun_dy(u32 m) { return static_cast<u16>(0x100 + m); }
void start_gun_ring(u16 x = x0, u16 health = 3000) {
  TestRom rom;
  scene::put_type(rom, type, 0x3C63E, 0x3C68E, 0x3C672, {{.flags = 0xA000, .attribute = 0x3000, .health = health}});
  // A record is four bytes, the x word and then the y word, so m steps by 4 and serves as the byte
  // offset too.
  for (u32 m = 0; m <= 32; m += 4) {
    rom.put16(gun_points + m, gun_dx(m));
    rom.put16(gun_points + m + 2, gun_dy(m));
  }
  scene::start(rom, {.x = x, .y = y0});
  scene::begin(type);
}

// 0x3F9B6: the heading's record gives the cruising code 0x5020 (XOR 1), a fold
// of three steps to 0x5014 and the spinning picture 0x5100; the spin table
// 0x5200 + i, the shadow table 0x5300 + the byte offset.
constexpr u16 cruise_code = 0x5020, fold_end = 0x5014, spin_start = 0x5100;
constexpr u32 spin_table = 0x3FBF0, shadow_table = 0x3FC12;
// The defaults describe a spinner that does not move, with an even heading and one pass; a test
// names just the fields it is about.
struct Spinner {
  u8 heading = 0x10;
  u16 x = x0;
  u16 y = y0;
  // Zero stands for 256 passes, as the last SpinPasses case shows.
  u8 passes = 1;
  u8 fire_timer = 3;
  u8 fire_period = 4;
  u8 speed = 0;
  u16 health = 3000;
  std::vector<u8> random = {0x01};  // the random bytes from 0x3C99 on
};
void put_flyer_tables(TestRom& rom) {
  // Seventeen words cover half a turn, the other half being mirrored. They end at 0x3FBF0 + 34 =
  // 0x3FC12, exactly where the shadow table begins, so one more word would overwrite its first
  // entry.
  for (u32 i = 0; i < 17; i++) rom.put16(spin_table + 2 * i, static_cast<u16>(0x5200 + i));
  // Nine words, up to 0x3FC24, where the header of 0x3FC74's set-up lies.
  for (u32 o = 0; o < 18; o += 2) rom.put16(shadow_table + o, static_cast<u16>(0x5300 + o));
}
void start_spinner(const Spinner& s) {
  TestRom rom;
  scene::put_type(rom, type, 0x3F906, 0x3F9B6, 0x3F99A,
                  {{.flags = 0xA000,
                    .attribute = 0x2400,
                    .health = s.health,
                    .speed = s.speed,
                    .bytes = {2, s.passes, s.fire_timer, s.fire_period}}});
  // Records of eight bytes, one for each quarter turn of 16 headings: heading 0x10 gives 0x3F982
  // and heading 0x30 gives 0x3F992, the last before 0x3F99A. Heading 0x11 shifts down to the same
  // record as 0x10, which the odd heading test relies on.
  const u32 record = 0x3F97A + (s.heading >> 1);
  rom.put16(record, cruise_code);
  rom.put16(record + 2, 0x0001);
  // The fold goes down by 4 from 0x5020 through 0x501C and 0x5018. The step that would reach
  // 0x5014 shows the spinning picture instead, so this value marks the end and is not drawn
  // itself.
  rom.put16(record + 4, fold_end);
  rom.put16(record + 6, spin_start);
  put_flyer_tables(rom);
  enemy_rom::put_bytes(rom, 0x3C99, s.random);
  // The heading comes from the motion script. Tests that want a spin put the ship level with the
  // enemy after this call.
  scene::start(rom, {.x = s.x, .y = s.y, .script = {s.heading, 0x00}}, x0, 0x3800);
  scene::begin(type);
}

// 0x3FC74 on its heading with the fire timer and period of its list.
void start_homer(u8 fire_timer = 2, u8 fire_period = 10, u8 rank_effective_value = 0, u16 x = x0) {
  TestRom rom;
  scene::put_type(rom, type, 0x3FC26, 0x3FC74, 0x3FC58,
                  {{.flags = 0xA000, .attribute = 0x3400, .health = 3000, .bytes = {0, 0, fire_timer, fire_period}}});
  put_flyer_tables(rom);
  scene::start(rom, {.x = x, .y = y0, .script = {0x00, 0x00}});
  // Set before the enemy begins, so the reload after its first shot already goes by this rank.
  wr(rank_effective, rank_effective_value);
  scene::begin(type);
}

// 0x3FDC8 on the motion script's heading: its pictures 0x6000 + k and 0x6100
// + k, trailing offsets (0x100 (k + 1), 0x10 (k + 1)) by sector k, shadow codes
// 0x6200 + i.
constexpr u32 trail_offsets = 0x3FEF6;
void start_trailer(u8 heading = 0x08, u16 x = x0) {
  TestRom rom;
  scene::put_type(rom, type, 0x3FD72, 0x3FDC8, 0x3FD90,
                  {{.flags = 0xA000, .attribute = 0x1B00, .health = 3000}, {.flags = 0x8000, .attribute = 0x1B00}});
  // Nine sectors of four headings cover half a turn, and the rest are mirrored: heading 0x08 is
  // sector 2, and heading 0x38, being 8 short of a full turn of 64, uses sector 2 as well.
  for (u32 k = 0; k < 9; k++) {
    rom.put16(0x3FED2 + 2 * k, static_cast<u16>(0x6000 + k));
    rom.put16(0x3FEE4 + 2 * k, static_cast<u16>(0x6100 + k));
    rom.put16(trail_offsets + 4 * k, static_cast<u16>(0x100 * (k + 1)));
    rom.put16(trail_offsets + 4 * k + 2, static_cast<u16>(0x10 * (k + 1)));
  }
  // The shadow has a code for every second heading with no mirroring: heading 0x08 takes entry 4,
  // 0x6204, and heading 0x38 takes entry 28, 0x621C.
  for (u32 i = 0; i < 32; i++) rom.put16(0x3FF1A + 2 * i, static_cast<u16>(0x6200 + i));
  scene::start(rom, {.x = x, .y = y0, .script = {heading, 0x00}});
  scene::begin(type);
}

// ---- The seen rule --------------------------------------------------------------------

struct SeenCase {
  const char* name;
  // Takes x so that the shared check can start the same enemy either in view or out of it.
  std::function<void(u16 x)> start;
};
class LaterSeenRule : public testing::TestWithParam<SeenCase> {};

TEST_P(LaterSeenRule, OutOfViewItStaysUntilSeenThenLeavingEndsItWithoutPoints) {
  scene::expect_seen_rule(GetParam().start, x0, out_x);
}

// The last argument names each case after its table entry. GoogleTest wants such names unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Types, LaterSeenRule,
    testing::Values(SeenCase{"gun_ring_3c68e", [](u16 x) { start_gun_ring(x); }},
                    SeenCase{"spinner_3f9b6", [](u16 x) { start_spinner({.x = x}); }},
                    SeenCase{"homer_3fc74", [](u16 x) { start_homer(2, 10, 0, x); }},
                    SeenCase{"trailer_3fdc8", [](u16 x) { start_trailer(0x08, x); }}),
    [](const testing::TestParamInfo<SeenCase>& info) { return std::string(info.param.name); });

// ---- 0x3C68E ----------------------------------------------------------------------------

TEST(GunRing, BurstsOf18ShotsTwoFramesApartRoundTheNineGunPointsThenA112FramePause) {
  start_gun_ring();
  // The range ends at 259, one frame before the second shot of the next burst, so that burst shows
  // a single shot.
  const Shots shots = shots_in(1, 259);
  std::vector<u32> expected = every(112, 2, 18);
  // The pause counts from the last shot of the burst, frame 146, which puts the next one at 258.
  expected.push_back(146 + 112);
  ASSERT_EQ(frames_of(shots), expected);
  for (u32 i = 0; i < shots.size(); i++) {
    // The gun points run downward, 32, 28 and so on to 0, then start again. A burst of 18 is two
    // full rounds, so the shot after the pause starts at 32 once more.
    const u32 m = 32 - 4 * (i % 9);
    ASSERT_EQ(shots[i].second.size(), 1u);
    EXPECT_EQ(shots[i].second[0].kind, 7) << i;
    EXPECT_EQ(shots[i].second[0].position, at(x0 + gun_dx(m), y0 + gun_dy(m))) << i;
  }
  EXPECT_EQ(shots[8].second[0].direction, 16);  // gun point 0, straight above the ship
  // 0x70 is the 112 frames of the pause and 0x12 the 18 shots of a burst, held together in one
  // word.
  EXPECT_EQ(scene::slot_word(30), 0x7012);
}

TEST(GunRing, OutsideTheXBandTheShotIsTriedEveryFrameAndGoesOnTheFirstFrameInside) {
  start_gun_ring(0x1000);
  // The first shot falls due at frame 112, so 130 frames without one show that the band withholds
  // it.
  EXPECT_TRUE(shots_in(1, 130).empty());
  // The countdown waits at 1 instead of reloading, so the shot is due again on each following
  // frame.
  EXPECT_EQ(scene::slot_byte(24), 1);
  // Only x is moved and the enemy is not started again, so its counters carry over into the next
  // frames.
  wr(body_x, scene::body(), x0);
  const Shots shots = shots_in(131, 133);
  EXPECT_EQ(frames_of(shots), (std::vector<u32>{131, 133}));
  // Still the first gun point: the failed tries have not moved the ring on.
  EXPECT_EQ(shots[0].second[0].position, at(x0 + gun_dx(32), y0 + gun_dy(32)));
}

class GunRingHeld : public testing::TestWithParam<RamWord> {};

TEST_P(GunRingHeld, FireOffOrFrozenStopsTheCountersAsWellAsTheShots) {
  start_gun_ring();
  wr(GetParam(), u16{1});
  EXPECT_TRUE(shots_in(1, 150).empty());
  // After 150 frames the countdown of 112, the 18 shots and the gun point offset of 32 are all
  // still at their starting values.
  EXPECT_EQ(scene::slot_word(24), 0x7012);
  EXPECT_EQ(scene::slot_word(22), 32);
  wr(GetParam(), u16{0});
  // The full countdown begins at frame 151, so the first shot comes at 151 + 111 = 262; the
  // second, at 264, lies past the range.
  EXPECT_EQ(frames_of(shots_in(151, 263)), (std::vector<u32>{262}));
}

INSTANTIATE_TEST_SUITE_P(Cells, GunRingHeld, testing::Values(fire_off_timer, objects_frozen));

TEST(GunRing, TheKill) {
  start_gun_ring(x0, 100);
  // Set to a non-zero value so that the zero after the kill can be told from a cell nobody wrote.
  wr(body_scroll_step_offset, scene::body(), u16{4});
  scene::hit(0x10, 200);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0x11010u);  // the hit's 10 and the kill's 11000
  EXPECT_TRUE(scene::sounded(0xA25C));
  const std::vector<enemy_rom::Spawned> started = scene::started();
  ASSERT_EQ(started.size(), 4u);
  // The four objects started by the kill differ by 3 in their start long, from 0x18002500 to
  // 0x18002509.
  for (u32 k = 0; k < 4; k++) EXPECT_EQ(started[k].start_long, 0x18002500u + 3 * k) << k;
  EXPECT_TRUE(scene::blasting());
  EXPECT_EQ(rd(body_scroll_step_offset, scene::body()), 0);
}

// ---- 0x3F9B6 ----------------------------------------------------------------------------

bool spin_started() { return scene::slot_byte(33) != 0; }

struct TriggerCase {
  const char* name;
  u8 heading;
  u16 x, y;
  u16 ship_x, ship_y;
  bool spins;
};
class SpinTrigger : public testing::TestWithParam<TriggerCase> {};

TEST_P(SpinTrigger, AShipLevelWithThePathStartsTheSpinByTheHeadingsRule) {
  const TriggerCase& c = GetParam();
  start_spinner({.heading = c.heading, .y = c.y});
  // The enemy starts at x0 and is put at the case's x just before the single frame that is tested;
  // its y was given at the start.
  wr(body_x, scene::body(), c.x);
  enemy_rom::place_ship(p1_ship, c.ship_x, c.ship_y);
  scene::frame();
  EXPECT_FALSE(scene::ended());
  EXPECT_EQ(spin_started(), c.spins);
}

// The cases stand on both sides of each limit. At heading 0x00, x must have reached 0x1400 and the
// ship be level by y; 0xF800 is outside whether read as signed or unsigned. At 0x20, x must be
// below 0x4400 and either axis may be level. At 0x10, y must be below 0x4600.
INSTANTIATE_TEST_SUITE_P(
    Headings, SpinTrigger,
    testing::Values(
        TriggerCase{"h0_x13ff", 0x00, 0x13FF, y0, x0, y0, false},
        TriggerCase{"h0_x1400", 0x00, 0x1400, y0, x0, y0 + 0x0FFE, true},
        TriggerCase{"h0_x1400_y_too_far", 0x00, 0x1400, y0, x0, y0 + 0x1000, false},
        TriggerCase{"h0_x5fff", 0x00, 0x5FFF, y0, x0, y0, true},
        TriggerCase{"h0_xf800", 0x00, 0xF800, y0, x0, y0, false},
        TriggerCase{"h20_x43ff_by_x", 0x20, 0x43FF, y0, 0x43FF + 0x0FFE, y0 + 0x3000, true},
        TriggerCase{"h20_x43ff_x_too_far", 0x20, 0x43FF, y0, 0x43FF + 0x1000, y0 + 0x3000, false},
        TriggerCase{"h20_x43ff_by_y", 0x20, 0x43FF, y0, 0x1000, y0, true},
        TriggerCase{"h20_x4400", 0x20, 0x4400, y0, 0x4400, y0, false},
        // Half the y distance against 0x800: 0x7FF starts it, 0x800 does not.
        TriggerCase{"h20_x43ff_level_by_y", 0x20, 0x43FF, y0, 0x1000, y0 + 0x0FFE, true},
        TriggerCase{"h20_x43ff_y_too_far", 0x20, 0x43FF, y0, 0x1000, y0 + 0x1000, false},
        TriggerCase{"h30_in_band_level", 0x30, x0, y0, x0, y0 + 0x0FFE, true},
        TriggerCase{"h30_in_band_y_too_far", 0x30, x0, y0, x0, y0 + 0x1000, false},
        TriggerCase{"h10_outside_band", 0x10, x0, 0x4600, x0, 0x4600, false},
        TriggerCase{"h10_in_band", 0x10, x0, 0x45FF, x0, 0x45FF, true},
        TriggerCase{"h30_in_band", 0x30, x0, y0, x0, y0, true}),
    [](const testing::TestParamInfo<TriggerCase>& info) { return std::string(info.param.name); });

TEST(Spinner, NotBeforeItHasBeenInView) {
  start_spinner({.x = out_x});
  // The ship lies at the enemy's own place, level on both axes, so distance cannot be what holds
  // the spin back.
  enemy_rom::place_ship(p1_ship, out_x, y0);
  scene::frames(3);
  EXPECT_FALSE(spin_started());
}

struct SignCase {
  std::vector<u8> random;
  u8 step;
  u8 draws;
};
class SpinSign : public testing::TestWithParam<SignCase> {};

TEST_P(SpinSign, TheSignOfTheFirstNonZeroRandomByte) {
  start_spinner({.random = GetParam().random});
  // Starts the draws at the first byte of the list, so the state afterwards is also the number of
  // draws made.
  wr(random_state, u16{0});
  enemy_rom::place_ship(p1_ship, x0, y0);
  scene::frame();
  EXPECT_EQ(scene::slot_byte(38), GetParam().step);
  EXPECT_EQ(rd(random_state), GetParam().draws);
}

// A zero byte has no sign and is drawn again. {0x00, 0x80} takes two draws, and 0x80 is negative
// as a signed byte, so the step is 0xFE, that is -2.
INSTANTIATE_TEST_SUITE_P(Draws, SpinSign,
                         testing::Values(SignCase{{0x01}, 0x02, 1}, SignCase{{0x00, 0x80}, 0xFE, 2},
                                         SignCase{{0x00, 0x00, 0x7F}, 0x02, 3}));

// The frames in which the sprite code changed from first to last, with the
// code and the heading after them.
struct Step {
  u32 frame;
  u16 code;
  u8 heading;
  // GoogleTest needs equality to compare whole vectors of steps.
  bool operator==(const Step&) const = default;
};
// A frame that changes the heading but leaves the code alone is not recorded. As in shots_in,
// first must be the next frame to run.
std::vector<Step> steps_in(u32 first, u32 last) {
  std::vector<Step> out;
  for (u32 f = first; f <= last; f++) {
    const u16 before = code();
    scene::frame();
    if (code() != before) out.push_back({f, code(), heading()});
  }
  return out;
}

TEST(Spinner, FoldsEvery5FramesSpinsOneTurnInSteps2FramesApartUnfoldsAndNeverSpinsAgain) {
  // A speed above zero is needed here: with a standing enemy the check that y is held during the
  // spin would prove nothing.
  start_spinner({.heading = 0x10, .speed = 2});
  enemy_rom::place_ship(p1_ship, x0, y0);
  scene::frame();  // frame 1: the trigger
  ASSERT_TRUE(spin_started());
  // Read after the trigger frame, so that any movement in that frame does not count against the
  // hold.
  const u16 y = rd(body_y, scene::body());
  std::vector<Step> expected = {{5, 0x5020 - 4, 0x10}, {10, 0x5020 - 8, 0x10}, {15, spin_start, 0x10}};
  // Steps of 2 bring the heading round its 64 values in 32 turns, from frame 19 to frame 81. For k
  // = 1 the heading is 0x12, the offset 20 and the code 0x520A; for k = 12 the heading is 40, and
  // offset 42 mirrors to 22, giving 0x520B. The last turn is back at 0x10 and shows the first
  // unfolding picture, 0x5018, instead of a spin picture.
  for (u32 k = 1; k <= 32; k++) {
    const u8 h = static_cast<u8>((0x10 + 2 * k) & 0x3E);
    const u32 i = (h + 2) & 0x3E;  // the spin table's byte offset, the other half mirrored
    const u32 word = (i > 32 ? (64 - i) & 0x3E : i) / 2;
    expected.push_back({17 + 2 * k, static_cast<u16>(k == 32 ? fold_end + 4 : 0x5200 + word), h});
  }
  expected.push_back({86, fold_end + 8, 0x10});
  expected.push_back({91, cruise_code, 0x10});
  std::vector<Step> steps = steps_in(2, 91);
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(rd(body_y, scene::body()), y);  // held in place from the fold to the unfolding's end
  EXPECT_EQ(scene::slot_byte(34), 1);
  // Cruising again, the ship still level: the picture's two codes, no fold.
  steps = steps_in(92, 200);
  EXPECT_FALSE(spin_started());
  EXPECT_EQ(steps.front(), (Step{96, cruise_code ^ 1, 0x10}));
  for (const Step& s : steps) EXPECT_TRUE(s.code == cruise_code || s.code == (cruise_code ^ 1)) << s.frame;
  EXPECT_NE(rd(body_y, scene::body()), y);
}

struct PassesCase {
  u8 passes;
  u32 unfolding_frame;  // the frame that starts the unfolding
};
class SpinPasses : public testing::TestWithParam<PassesCase> {};

TEST_P(SpinPasses, TheSpinEndsAfterItsPassesOverTheFirstHeading) {
  start_spinner({.passes = GetParam().passes});
  enemy_rom::place_ship(p1_ship, x0, y0);
  u32 f = 1;
  // The bound stops a spin that never ends. It must stay above 16401, the frame at which 256
  // passes are done.
  for (; f <= 20000 && scene::slot_byte(33) != 0xFF; f++) {
    scene::frame();
    ASSERT_EQ(heading() & 1, 0) << f;
  }
  // The loop counts on once more after the frame that set 0xFF, hence the subtraction.
  EXPECT_EQ(f - 1, GetParam().unfolding_frame);
  EXPECT_EQ(ram_read8(scene::body() + 29), 2);
}

// The first turn at frame 19, 32 turns a pass, 2 frames apart.
INSTANTIATE_TEST_SUITE_P(Passes, SpinPasses,
                         testing::Values(PassesCase{1, 19 + 2 * 31}, PassesCase{2, 19 + 2 * 63},
                                         PassesCase{0, 19 + 2 * (256 * 32 - 1)}));

TEST(Spinner, AnOddFirstHeadingTurnsEvenAndNeverComesBack) {
  start_spinner({.heading = 0x11});
  enemy_rom::place_ship(p1_ship, x0, y0);
  scene::frames(19);
  // 0x11 + 2 is 0x13, and the mask 0x3E drops the low bit. From then on the heading is even and
  // cannot equal the first one, 0x11.
  EXPECT_EQ(heading(), 0x12);
  for (u32 f = 20; f <= 400; f++) {
    scene::frame();
    ASSERT_EQ(heading() & 1, 0) << f;
  }
  // The pass is never counted off, though with an even heading the spin would have ended by frame
  // 81.
  EXPECT_EQ(scene::slot_byte(32), 1);
}

TEST(Spinner, ShotsAlongTheTurningHeadingEachPeriodAndALostShotReloadsAllTheSame) {
  start_spinner({.fire_timer = 3, .fire_period = 4});
  enemy_rom::place_ship(p1_ship, x0, y0);
  std::vector<std::pair<u32, Bullet>> shots;
  for (u32 f = 1; f <= 40; f++) {
    // Written before each frame, so that fire is off in frame 21 alone.
    wr(fire_off_timer, static_cast<u16>(f == 21 ? 1 : 0));
    // Taken before the frame because the shot leaves along the heading from before that frame's
    // turn.
    const u8 h = heading();
    enemy_rom::clear_bullets();
    scene::frame();
    for (const Bullet& b : enemy_rom::bullets()) {
      shots.emplace_back(f, b);
      EXPECT_EQ(b.direction, h) << f;
    }
  }
  std::vector<u32> frames;
  for (const auto& s : shots) {
    frames.push_back(s.first);
    EXPECT_EQ(s.second.kind, 0);
    EXPECT_EQ(s.second.position, at(x0, y0));
  }
  // From the fold's end at 15: 3 frames, then every 4; the one at 21 lost.
  EXPECT_EQ(frames, (std::vector<u32>{17, 25, 29, 33, 37}));
}

struct ShadowCase {
  u8 heading;
  u16 attribute;
  u16 code;
};
class SpinnerShadow : public testing::TestWithParam<ShadowCase> {};

TEST_P(SpinnerShadow, OnOddFramesOnlyByTheHeadingsSector) {
  start_spinner({.heading = GetParam().heading});
  for (u32 f = 1; f <= 4; f++) {
    // Read before the frame runs, since the shadow goes by the count the frame starts with.
    const bool odd = (rd(frame_count) & 1) != 0;
    scene::frame();
    const std::vector<draw_fixture::Sprite> shadow = draw_fixture::list_a();
    ASSERT_EQ(shadow.size(), odd ? 1u : 0u) << f;
    if (!odd) continue;
    EXPECT_EQ(shadow[0].attribute, GetParam().attribute);
    EXPECT_EQ(shadow[0].code, GetParam().code);
    EXPECT_EQ(shadow[0].size, 0x0101);
  }
}

// The flips of sector 8 are 0, of sector 16 0x08; the code at the sector's
// byte offset.
INSTANTIATE_TEST_SUITE_P(Headings, SpinnerShadow,
                         testing::Values(ShadowCase{0x10, 0x2400 + 0x3F30, 0x5300 + bullet_rom::sector_offset(8)},
                                         ShadowCase{0x20, 0x2408 + 0x3F30, 0x5300 + bullet_rom::sector_offset(16)}));

TEST(Spinner, TheKillKeepsTheLayerWord) {
  start_spinner({.health = 50});
  // The same value as in the gun ring's kill test, which ends with 0 there; here the kill must
  // leave it at 4.
  wr(body_scroll_step_offset, scene::body(), u16{4});
  // The hits with 0x10 pay into points(0), while 0x08 pays into points(1): 10 for the hit and 100
  // for the kill.
  scene::hit(0x08, 60);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(1), 0x110u);
  EXPECT_TRUE(scene::sounded(0x6233));
  EXPECT_TRUE(scene::blasting());
  EXPECT_EQ(rd(body_scroll_step_offset, scene::body()), 4);
}

TEST(GunRing, ItBlinksBelow0x5DC) {
  start_gun_ring();
  // The starting health of 3000 is twice 0x5DC, which is 1500, so a fresh gun ring does not blink
  // yet. 0x30 is its normal colour.
  expect_blink_below(scene::body(), 0x5DC, 0x30, [] { start_gun_ring(); }, [] { scene::frame(); });
}

// ---- 0x3FC74 and 0x3FDC8 ------------------------------------------------------------------

// The colour a frame without hits writes back, and the flash of a hit.
struct ColourCase {
  std::string name;
  std::function<void()> start;
  // The flash is a mask XORed onto the normal colour, and each pair in the table comes out at
  // 0x1F, for example 0x34 ^ 0x2B.
  u8 normal, flash;
};
class LaterColour : public testing::TestWithParam<ColourCase> {};

TEST_P(LaterColour, NormalAndFlash) {
  const ColourCase& c = GetParam();
  c.start();
  // Cleared first, so that the normal colour seen afterwards must have been written by the frame.
  wr(body_attributes_high, scene::body(), u8{0x00});
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, scene::body()), c.normal);
  scene::hit(0x10, 1);
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, scene::body()), c.normal ^ c.flash);
}
INSTANTIATE_TEST_SUITE_P(Types, LaterColour,
                         testing::Values(ColourCase{"gun_ring_3c68e", [] { start_gun_ring(); }, 0x30, 0x2F},
                                         ColourCase{"homer_3fc74", [] { start_homer(); }, 0x34, 0x2B},
                                         ColourCase{"spinner_3f9b6", [] { start_spinner({}); }, 0x24, 0x3B},
                                         ColourCase{"trailer_3fdc8", [] { start_trailer(); }, 0x1B, 0x04}),
                         [](const testing::TestParamInfo<ColourCase>& i) { return i.param.name; });

TEST(Homer, SteersAndFiresForItsFirst960FramesOnly) {
  start_homer(2, 10);
  const Shots shots = shots_in(1, 960);
  // The 96 shots run from frame 2 to frame 952; the next would fall at 962, after the firing time
  // is over.
  EXPECT_EQ(frames_of(shots), every(2, 10, 96));
  EXPECT_EQ(heading(), 16);  // turned toward the ship below
  EXPECT_EQ(scene::slot_word(26), 0);
  const u16 picture = code();
  // An enemy that still steered would turn toward the new place, so an unchanged heading and
  // picture prove that it has stopped.
  enemy_rom::place_ship(p1_ship, x0, 0x0200);  // now above it
  EXPECT_TRUE(shots_in(961, 1100).empty());
  EXPECT_EQ(heading(), 16);
  EXPECT_EQ(code(), picture);
}

TEST(Homer, ItsBulletsFlyAtBulletRank0x30AndTheStagesRankIsPutBack) {
  start_homer(1, 10);
  // A rank other than 0x30 is put in, so that the bullet's speed tells which rank was used and the
  // final check can see this 4 restored.
  wr(bullet_rank, u16{4});
  enemy_rom::clear_bullets();
  scene::frame();
  ASSERT_EQ(enemy_rom::bullets().size(), 1u);
  EXPECT_EQ(enemy_rom::bullets()[0].kind, 1);
  EXPECT_EQ(enemy_rom::bullets()[0].direction, 1);  // the heading after the frame's turn
  EXPECT_EQ(rd(bullet_speed, common_bullets.at(0)), bullet_rom::base_speed + 0x18);
  EXPECT_EQ(rd(bullet_rank), 4);
}

struct PeriodCase {
  u8 period;
  u8 rank;
  u32 gap;
};
class HomerPeriod : public testing::TestWithParam<PeriodCase> {};

TEST_P(HomerPeriod, TheRankShortensThePeriodAsAByteThatWraps) {
  start_homer(1, GetParam().period, GetParam().rank);
  EXPECT_EQ(frames_of(shots_in(1, 1 + GetParam().gap)), (std::vector<u32>{1, 1 + GetParam().gap}));
}

// The gap is the period less the rank, kept to a byte: 10 - 4 is 6, and 10 - 12 wraps to 254. 12 -
// 12 is 0, which counts as 256.
INSTANTIATE_TEST_SUITE_P(Ranks, HomerPeriod,
                         testing::Values(PeriodCase{10, 4, 6}, PeriodCase{12, 12, 256}, PeriodCase{10, 12, 254}));

struct TrailCase {
  u8 heading;
  u16 code0, code1;
  // Offsets from the body in 16 bits, so a negative one wraps: -0x30 is 0xFFD0, and added to
  // 0x1000 it gives 0x0FD0.
  u16 dx, dy;
  // The whole expected attribute: unlike the spinner's, this shadow does not add the body's own
  // 0x1B00.
  u16 shadow_attribute, shadow_code;
};
class Trailer : public testing::TestWithParam<TrailCase> {};

TEST_P(Trailer, TheTrailingPictureOnTwoFramesInFourAndTheShadowOnOddFrames) {
  const TrailCase& c = GetParam();
  start_trailer(c.heading);
  // Eight frames go through the cycle of four twice. Bit 1 of the count decides the trailing
  // picture and bit 0 the shadow, so each pairing of the two is met.
  for (u32 f = 1; f <= 8; f++) {
    const u16 count = rd(frame_count);
    scene::frame();
    const std::vector<draw_fixture::Sprite> b = draw_fixture::list_b();
    const std::vector<draw_fixture::Sprite> a = draw_fixture::list_a();
    const bool trail = (count & 2) == 0;
    ASSERT_EQ(b.size(), trail ? 2u : 1u) << f;
    EXPECT_EQ(b[0].code, c.code0);
    if (trail) {
      EXPECT_EQ(b[1].code, c.code1);
      EXPECT_EQ(b[1].x, static_cast<u16>(x0 + c.dx));
      EXPECT_EQ(b[1].y, static_cast<u16>(y0 + c.dy));
    }
    ASSERT_EQ(a.size(), (count & 1) != 0 ? 1u : 0u) << f;
    if (!a.empty()) {
      EXPECT_EQ(a[0].attribute, c.shadow_attribute);
      EXPECT_EQ(a[0].code, c.shadow_code);
    }
  }
}

// Heading 8: sector 2, its offset as it stands; heading 0x38: the mirror of
// sector 2, y mirrored, shadow attribute + 4.
INSTANTIATE_TEST_SUITE_P(Headings, Trailer,
                         testing::Values(TrailCase{0x08, 0x6002, 0x6102, 0x300, 0x30, 0x3F30, 0x6204},
                                         TrailCase{0x38, 0x6002, 0x6102, 0x300, static_cast<u16>(-0x30), 0x3F34,
                                                   0x621C}));

TEST(Homer, TheShadowOnOddFrames) {
  // A timer of 200 keeps the homer from firing during the four frames.
  start_homer(200, 200);
  for (u32 f = 1; f <= 4; f++) {
    const bool odd = (rd(frame_count) & 1) != 0;
    // The homer turns by one heading in the frame before its shadow is drawn, so the code below is
    // looked up with h + 1.
    const u8 h = heading();
    scene::frame();
    const std::vector<draw_fixture::Sprite> a = draw_fixture::list_a();
    ASSERT_EQ(a.size(), odd ? 1u : 0u) << f;
    if (odd) {
      EXPECT_EQ(a[0].code, 0x5300 + bullet_rom::sector_offset(bullet_rom::sector32(static_cast<u8>(h + 1)))) << f;
    }
  }
}

struct KillCase {
  const char* name;
  std::function<void()> start;
  u8 flash;  // the colour of a hit frame that does not destroy
};
class FlyerKill : public testing::TestWithParam<KillCase> {};

TEST_P(FlyerKill, AHitFlashesForItsFrameAndAKillPays200) {
  GetParam().start();
  // 10 points of damage out of 3000 leave it alive, so the flash can be seen before the second hit
  // destroys it.
  scene::hit(0x10, 10);
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, scene::body()), GetParam().flash);
  scene::hit(0x10, 0x8000);
  scene::frame();
  // Two hits at 10 each and 200 for the kill, in decimal digits.
  EXPECT_EQ(enemy_rom::points(0), 0x220u);
  EXPECT_TRUE(scene::sounded(0x6233));
  EXPECT_TRUE(scene::blasting());
}

INSTANTIATE_TEST_SUITE_P(Types, FlyerKill,
                         testing::Values(KillCase{"homer_3fc74", [] { start_homer(); }, 0x1F},
                                         KillCase{"trailer_3fdc8", [] { start_trailer(); }, 0x1F}),
                         [](const testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

}  // namespace enemies5_later_flyers_test
