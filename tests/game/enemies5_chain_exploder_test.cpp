// The chain exploder 0x3A7C0 through the object runner, started with a
// parent's spawn template: the start point, arming from its delay table by
// large_enemy_count, the timed explosion, the chain step when shot down or
// with the boss beaten, the bullet bands, the spread bullets, the silent end
// past x 0xF800, the change of form and entry 1's animations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"

namespace enemies5_chain_exploder_test {

namespace scene = object_scene;

constexpr u8 type = 0x47;
// The slot standing in for the parent lies in the body pool; start() gives it only a position, at
// +6 and +8, which the object reads through the pointer in its spawn bytes.
constexpr u32 parent = body_pool_a + 80 * body_entry_size;
constexpr u16 parent_x = 0x3400, parent_y = 0x1200;
// High word x, low word y: 0x3400 - 0x0400 gives x0 = 0x3000 and 0x1200 - 0x0200 gives y0 =
// 0x1000.
constexpr u32 start_offset = 0x04000200;  // taken off the parent's position
constexpr u16 x0 = parent_x - 0x400, y0 = parent_y - 0x200;
constexpr u32 delays = 0x031200;
constexpr u32 animation = 0x3A9A8;
// Goes into byte 1 of entry 0's type data. The first form lasts six updates and the seventh
// changes the form, so frames(first_form) brings the object to its hittable state.
constexpr u8 first_form = 7;

// 0 means not armed, and 1 means that the explosion comes at the next update.
u16 timer() { return ram_read16(scene::slot() + 34); }
u32 second() { return scene::entry(1); }

class ChainExploder : public testing::Test {
 protected:
  void SetUp() override { start(); }
  // Chain index 2; the delay table 10, 0, 30; the random bytes as given from index 1.
  void start(u16 no_flip = 0, const std::vector<u8>& random = {}) {
    TestRom rom;
    // Entry 0 has health 0x10 and speed 8 until the change of form. Entry 1's timer of 40 is the
    // byte index at which the second form's animation begins.
    scene::put_type(rom, type, 0x3A744, 0x3A7C0, 0x3A788,
                    {{.flags = 0x8000, .attribute = 0x2900, .code = 0x0C90, .health = 0x0010, .speed = 0x08,
                      .bytes = {0, first_form, 0, 0}},
                     {.flags = 0x8000, .attribute = 0x3000, .code = 0x0F6E, .timer = 40}});
    const u16 table[3] = {10, 0, 30};
    for (u32 i = 0; i < 3; i++) rom.put16(delays + 2 * i, table[i]);
    // Six records of 8 bytes: code, size, then both offsets as one long. The code and the offset
    // long carry the record number, so a test can tell which record was used.
    for (u32 r = 0; r < 6; r++) {
      rom.put16(animation + 8 * r, static_cast<u16>(0x0A00 + r));
      rom.put16(animation + 8 * r + 2, 0x0303);
      rom.put32(animation + 8 * r + 4, 0xF000F000 + r);
    }
    // The bytes are part of the ROM, so a test that wants its own random values has to call
    // start() again rather than set them afterwards.
    for (u32 i = 0; i < random.size(); i++) rom.put8(0x3C98 + 1 + i, random[i]);
    scene::start(rom, {}, x0, 0x3800);
    for (const RamWord w : {large_enemy_count, escort_blowup_signal, loop}) wr(w, u16{0});
    wr(boss_flags, u8{0});
    // The parent's position must be in RAM before the object begins, because the start point is
    // worked out from it during the init.
    ram_write16(parent + 6, parent_x);
    ram_write16(parent + 8, parent_y);
    // The spawn bytes in big-endian order: parent pointer, start offset, the no-flip word, speed,
    // direction, the pointer to the delay table, then the chain index 2 as a word.
    const std::vector<u8> bytes = {parent >> 24, (parent >> 16) & 0xFF, (parent >> 8) & 0xFF, parent & 0xFF,
                                   start_offset >> 24, (start_offset >> 16) & 0xFF, (start_offset >> 8) & 0xFF,
                                   start_offset & 0xFF, static_cast<u8>(no_flip >> 8), static_cast<u8>(no_flip),
                                   0x18,  // the second form's speed
                                   40,    // the starting direction
                                   delays >> 24, (delays >> 16) & 0xFF, (delays >> 8) & 0xFF, delays & 0xFF,
                                   0, 2, 0x55, 0x55};
    draw_fixture::new_frame();
    scene::begin_spawned(type, bytes, 0x40);
  }
  // The explosion at the next update, entry 0 at (x, y).
  static void explode_at(u16 x, u16 y = y0) {
    // Writing the timer directly skips arming, so large_enemy_count can stay 0 and the test
    // controls the exact place of the blast.
    ram_write16(scene::slot() + 34, 1);
    wr(body_x, scene::body(), x);
    wr(body_y, scene::body(), y);
  }
};

TEST_F(ChainExploder, TheInit) {
  EXPECT_EQ(rd(body_position, scene::body()), u32{x0} << 16 | y0);
  EXPECT_EQ(rd(body_position, second()), u32{x0} << 16 | y0);
  EXPECT_EQ(rd(body_direction, scene::body()), 40);
  // The second form's speed only waits here at +28; it reaches body_speed at the change of form.
  EXPECT_EQ(ram_read8(scene::body() + 28), 0x18);
  EXPECT_EQ(timer(), 0);
  EXPECT_EQ(rd(body_attributes_low, scene::body()), 4);
  ASSERT_EQ(draw_fixture::list_b().size(), 1u);
  EXPECT_EQ(draw_fixture::list_b()[0].code, 0x0C90);
  // A non-zero no-flip word leaves the attribute's low byte at 0, where the run above got 4.
  start(1);
  EXPECT_EQ(rd(body_attributes_low, scene::body()), 0);
}

// ---- Arming ------------------------------------------------------------------------------------

struct ArmCase {
  std::string name;
  u16 count;  // large_enemy_count: a shot-down object's chain index + 1
  u16 armed;
};
class ChainExploderArm : public ChainExploder, public testing::WithParamInterface<ArmCase> {};

// The count less 1 is used as a byte offset into the table of words: 1 reads offset 0 and gives
// 10, 3 reads offset 2 and gives 0, 5 reads offset 4 and gives 30. A count of 0 arms nothing. The
// chain indices are therefore even numbers.
TEST_P(ChainExploderArm, TheTimerFromTheDelayTableAtTheByteOffset) {
  wr(large_enemy_count, GetParam().count);
  scene::frame();
  EXPECT_EQ(timer(), GetParam().armed);
  // The arming update only loads the timer; the countdown starts one update later.
  scene::frame();
  EXPECT_EQ(timer(), GetParam().armed == 0 ? 0 : GetParam().armed - 1);
  EXPECT_EQ(rd(large_enemy_count), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Counts, ChainExploderArm,
                         testing::Values(ArmCase{"NoChain", 0, 0}, ArmCase{"Index0", 1, 10},
                                         ArmCase{"Index2TableWord0", 3, 0}, ArmCase{"Index4", 5, 30}),
                         [](const testing::TestParamInfo<ArmCase>& i) { return i.param.name; });

// A delay of 0 can't be told from a timer that is not armed, so the object stays idle and looks
// the word up again until the count points to a non-zero one.
TEST_F(ChainExploder, ATableWordOf0IsReadAgainNextFrame) {
  wr(large_enemy_count, u16{3});
  scene::frames(3);
  EXPECT_EQ(timer(), 0);
  wr(large_enemy_count, u16{1});
  scene::frame();
  EXPECT_EQ(timer(), 10);
}

TEST_F(ChainExploder, ATimedExplosionWritesNothingAndSkipsTheRestOfTheFrame) {
  wr(large_enemy_count, u16{1});
  // The first update loads 10 and the next nine count it down to 1, so the blast belongs to the
  // eleventh.
  scene::frames(10);
  EXPECT_FALSE(scene::blasting());
  const u32 position = rd(body_position, scene::body());
  scene::hit(0x10, 0);  // not looked at
  // Values unlike those from the init, so that the checks below can tell a word that was kept from
  // one that was written.
  wr(body_attributes, scene::body(), u16{0x2A05});
  wr(body_scroll_step_offset, scene::body(), u16{0x0002});
  scene::frame();
  EXPECT_TRUE(scene::blasting());
  // The blast in mode 0 keeps the attribute word; the layer scroll word is
  // cleared before it.
  EXPECT_EQ(rd(body_attributes, scene::body()), 0x2A05);
  EXPECT_EQ(rd(body_scroll_step_offset, scene::body()), 0);
  // Still 1: an explosion by timer does not put this object's own index + 1 into the count, as
  // being shot down does.
  EXPECT_EQ(rd(large_enemy_count), 1);
  EXPECT_TRUE(scene::sounded(0x6233));
  EXPECT_EQ(rd(body_position, scene::body()), position);
  EXPECT_TRUE(draw_fixture::list_b().empty());
  EXPECT_EQ(enemy_rom::points(0), 0u);
}

struct ChainCase {
  std::string name;
  bool boss_beaten;
};
class ChainExploderChain : public ChainExploder, public testing::WithParamInterface<ChainCase> {};

TEST_P(ChainExploderChain, ShotDownOrTheBossBeatenItPassesTheChainOn) {
  scene::frames(first_form);  // hittable now
  if (GetParam().boss_beaten) {
    wr(boss_flags, u8{0x02});
  } else {
    // Damage 0x20 against health 0x10 takes the health below zero.
    scene::hit(0x18, 0x20);
  }
  scene::frame();
  // Chain index 2 plus 1. Objects that read this count next take their delay from byte offset 2 of
  // their tables.
  EXPECT_EQ(rd(large_enemy_count), 3);
  EXPECT_TRUE(scene::blasting());
  EXPECT_EQ(enemy_rom::points(0) + enemy_rom::points(1), 0u);
  EXPECT_FALSE(scene::sounded(0x225D));  // no hit sound
}

INSTANTIATE_TEST_SUITE_P(Causes, ChainExploderChain,
                         testing::Values(ChainCase{"ShotDown", false}, ChainCase{"BossBeaten", true}),
                         [](const testing::TestParamInfo<ChainCase>& i) { return i.param.name; });

TEST_F(ChainExploder, AHitThatLeavesHealthFlashesOnly) {
  scene::frames(first_form);
  scene::hit(0x10, 1);
  scene::frame();
  // The flash is an exclusive or with 0x36 on the attribute's high byte, 0x29 to 0x1F, and it
  // lasts one update.
  EXPECT_EQ(rd(body_attributes_high, scene::body()), 0x29 ^ 0x36);
  EXPECT_FALSE(scene::blasting());
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_TRUE(scene::sounds().empty());
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, scene::body()), 0x29);
}

// ---- The bullets --------------------------------------------------------------------------------

struct BandCase {
  u16 x;
  u16 ship_distance;
  bool fires;
};
class ChainExploderBand : public ChainExploder, public testing::WithParamInterface<BandCase> {};

// The cases sit on both sides of each edge. Below x 0x1400 no bullet comes; from 0x1400 to 0x27FF
// one comes only with the ship at least 0x1800 away; from 0x2800 on, a nearer ship gets one too.
// The blast and its sound come in each case.
TEST_P(ChainExploderBand, TheBulletBands) {
  const BandCase& c = GetParam();
  explode_at(c.x);
  // The ship is level with the object and to its right, which is direction 0, the value expected
  // in the bullet.
  enemy_rom::place_ship(p1_ship, static_cast<u16>(c.x + c.ship_distance), y0);
  scene::frame();
  EXPECT_TRUE(scene::blasting());
  EXPECT_TRUE(scene::sounded(0x6233));
  if (!c.fires) {
    EXPECT_TRUE(enemy_rom::bullets().empty());
    return;
  }
  EXPECT_EQ(enemy_rom::bullets(), (std::vector<enemy_rom::Bullet>{{14, 0, u32{c.x} << 16 | y0}}));
}

INSTANTIATE_TEST_SUITE_P(Bands, ChainExploderBand,
                         testing::Values(BandCase{0x13FF, 0x2000, false}, BandCase{0x1400, 0x17FF, false},
                                         BandCase{0x1400, 0x1800, true}, BandCase{0x27FF, 0x17FF, false},
                                         BandCase{0x27FF, 0x1800, true}, BandCase{0x2800, 0x17FF, true},
                                         BandCase{0x2800, 0x1800, true}));

struct SpreadCase {
  std::string name;
  u16 loop_value;
  u16 signal;
  std::vector<enemy_rom::Bullet> bullets;
};
class ChainExploderSpread : public ChainExploder, public testing::WithParamInterface<SpreadCase> {};

// The signal gives the number of spread bullets behind the aimed one. Each adds a non-zero random
// byte to the aim of 16 and drops the two low bits: 16 + 5 = 21 gives 20, 25 gives 24, 29 gives
// 28. In the second loop the spread bullets are kind 1, while the aimed one stays kind 14.
TEST_P(ChainExploderSpread, OneSpreadBulletForEachCountNoRandomZero) {
  const SpreadCase& c = GetParam();
  start(0, {0, 5, 0, 0, 9, 13, 0x40});
  wr(loop, c.loop_value);
  wr(escort_blowup_signal, c.signal);
  explode_at(0x3000);
  // Set right before the update, so that the draws begin at index 1 of the table, where the given
  // bytes start.
  wr(random_state, u16{0});
  scene::frame();
  // The blast's first step may add the second loop's extra bullet behind them.
  std::vector<enemy_rom::Bullet> bullets = enemy_rom::bullets();
  // Without this check, resize would pad a list that is too short with blank bullets instead of
  // cutting off the extra one.
  ASSERT_GE(bullets.size(), c.bullets.size());
  bullets.resize(c.bullets.size());
  EXPECT_EQ(bullets, c.bullets);
}

constexpr u32 at = u32{0x3000} << 16 | y0;
INSTANTIATE_TEST_SUITE_P(
    Counts, ChainExploderSpread,
    testing::Values(SpreadCase{"None", 0, 0, {{14, 16, at}}},
                    // The ship below: 16; the random bytes 5, 9, 13 after the zeros.
                    SpreadCase{"Three", 0, 3, {{14, 16, at}, {14, 20, at}, {14, 24, at}, {14, 28, at}}},
                    SpreadCase{"ThreeLoop2", 1, 3, {{14, 16, at}, {1, 20, at}, {1, 24, at}, {1, 28, at}}},
                    // 16 + 0x40 wraps to 16 within the direction's bits.
                    SpreadCase{"Four", 0, 4, {{14, 16, at}, {14, 20, at}, {14, 24, at}, {14, 28, at}, {14, 16, at}}}),
    [](const testing::TestParamInfo<SpreadCase>& i) { return i.param.name; });

// The aim with its two low bits cleared: ships whose directions have bit 0,
// bit 1 or both set.
TEST_F(ChainExploder, TheAimedDirectionIsAMultipleOf4) {
  for (const u16 dy : {u16{0x0A00}, u16{0x0600}, u16{0x0400}, u16{0x0200}}) {
    start();
    // At x 0x3000 the bullet comes although the ship is only 0x1000 away.
    explode_at(0x3000);
    enemy_rom::place_ship(p1_ship, 0x3000 + 0x1000, static_cast<u16>(y0 + dy));
    u8 aim = 0;
    // The expected aim comes from the game's own direction routine. The mask 0x3C then clears bits
    // 0 and 1 and keeps the result within 0 to 63, so an aim of 7 would become 4.
    on_fiber::run([&] {
      aim = static_cast<u8>(direction_between_points<version_us>(0x3000, y0, 0x3000 + 0x1000, y0 + dy).y1);
    });
    scene::frame();
    ASSERT_EQ(enemy_rom::bullets().size(), 1u) << dy;
    EXPECT_EQ(enemy_rom::bullets()[0].direction, aim & 0x3C) << dy << " " << int{aim};
  }
}

// ---- Leaving, the forms ---------------------------------------------------------------------------

struct LeaveCase {
  u16 x;
  bool ends;
};
class ChainExploderLeave : public ChainExploder, public testing::WithParamInterface<LeaveCase> {};

// The check on x comes before the timer: with the explosion due in the same update, an object at
// 0xF800 or beyond still goes without blast, sound or bullet. Read as signed, 0xF800 is -0x800, so
// this is the range just below zero.
TEST_P(ChainExploderLeave, PastF800ItEndsSilently) {
  wr(large_enemy_count, u16{1});
  ram_write16(scene::slot() + 34, 1);  // due to explode this update
  wr(body_x, scene::body(), GetParam().x);
  scene::frame();
  EXPECT_EQ(scene::ended(), GetParam().ends);
  if (!GetParam().ends) return;
  EXPECT_TRUE(scene::sounds().empty());
  EXPECT_TRUE(enemy_rom::bullets().empty());
  EXPECT_TRUE(draw_fixture::list_b().empty());
}

INSTANTIATE_TEST_SUITE_P(Xs, ChainExploderLeave,
                         testing::Values(LeaveCase{0xF7FF, false}, LeaveCase{0xF800, true}, LeaveCase{0xFFFF, true}));

TEST_F(ChainExploder, TheChangeOfForm) {
  std::vector<u16> codes;
  for (u32 f = 1; f < first_form; f++) {
    scene::frame();
    codes.push_back(rd(body_sprite_code, scene::body()));
    EXPECT_EQ(rd(body_flags, scene::body()) & body_hittable, 0) << f;
  }
  // The code steps through five pictures from 0x0C90: update 5 is back at 0x0C90 and update 6
  // shows 0x0C91 again.
  EXPECT_EQ(codes, (std::vector<u16>{0x0C91, 0x0C92, 0x0C93, 0x0C94, 0x0C90, 0x0C91}));
  scene::frame();
  const u32 e = scene::body();
  EXPECT_EQ(rd(body_flags_high, e), 0xE0);
  EXPECT_EQ(rd(body_sprite_code, e), 0x06A0);
  EXPECT_EQ(rd(body_sprite_size, e), 0x0201);
  // The sprite offsets as two signed words, -0x400 and -0x200.
  EXPECT_EQ(ram_read32(e + 12), 0xFC00FE00u);
  EXPECT_EQ(rd(body_speed, e), 0x18);
  // The change of form replaces the starting direction 40 that came with the spawn bytes.
  EXPECT_EQ(rd(body_direction, e), 32);
  EXPECT_EQ(ram_read8(e + 29), 0);
}

TEST_F(ChainExploder, EntryOnesAnimations) {
  std::vector<std::vector<draw_fixture::Sprite>> drawn;
  std::vector<u16> last_picture;  // entry 1's attribute, code and x offset after update 5
  for (u32 f = 1; f <= first_form + 1; f++) {
    scene::frame();
    drawn.push_back(draw_fixture::list_b());
    // Six words from +2 on, so index 0 is the attribute, 1 the code and 5 the x offset at +12.
    // They are copied now because the second form overwrites this entry two updates later.
    if (f == 5) last_picture = draw_fixture::words(second() + 2, 6);
  }
  using draw_fixture::Sprite;
  // The first form: the start picture once, then 0x0F72 in steps of 4 up to 0x0F82, at the start point.
  const std::vector<u16> first_codes = {0x0F6E, 0x0F76, 0x0F7A, 0x0F7E};
  for (u32 f = 0; f < 4; f++) {
    ASSERT_EQ(drawn[f].size(), 2u) << f;
    EXPECT_EQ(drawn[f][1].code, first_codes[f]) << f;
    EXPECT_EQ(drawn[f][1].x, x0) << f;
    EXPECT_EQ(drawn[f][1].y, y0) << f;
  }
  EXPECT_EQ(drawn[4].size(), 1u);  // at 0x0F82: the last picture set, not drawn
  EXPECT_EQ(last_picture[0], 0x3530);
  EXPECT_EQ(last_picture[1], 0x06A2);
  EXPECT_EQ(last_picture[5], 0xFC00);
  EXPECT_EQ(drawn[5].size(), 1u);
  // The second form: the table's records 40, 32 ... at entry 0.
  ASSERT_EQ(drawn[6].size(), 2u);
  // Byte index 40 divided by the record size 8 is record 5.
  EXPECT_EQ(drawn[6][1].code, 0x0A05);
  EXPECT_EQ(drawn[6][1].size, 0x0303);
  EXPECT_EQ(drawn[6][1].x, drawn[6][0].x);
  ASSERT_EQ(drawn[7].size(), 2u);
  EXPECT_EQ(drawn[7][1].code, 0x0A04);
  EXPECT_EQ(ram_read32(second() + 12), 0xF000F004u);
  // The index is stepped after use: update 7 used 40, update 8 used 32, and 24 is left for the
  // next one.
  EXPECT_EQ(ram_read16(second() + 16), 24);
}

TEST_F(ChainExploder, TheSecondFormsIndexRunsBackTo40) {
  // Updates 7 to 11 use the indices 40, 32, 24, 16 and 8, which leaves 0. The twelfth update still
  // shows record 0 and then sets the index back to 40.
  scene::frames(first_form + 4);
  EXPECT_EQ(ram_read16(second() + 16), 0);
  scene::frame();
  EXPECT_EQ(ram_read16(second() + 16), 40);
  EXPECT_EQ(rd(body_sprite_code, second()), 0x0A00);
}

}  // namespace enemies5_chain_exploder_test
