// The sliding escort 0x3BF68 through the object runner: the gun's sequence
// records and its volleys at alternating targets, the slide out and home with
// its wait, the hull's hittable bit and the one pair effect, objects_frozen,
// and the destructions that mark the variant's word.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"

namespace enemies5_sliding_escort_test {

namespace scene = object_scene;

constexpr u8 type = 0x46;
constexpr u16 x0 = 0x3000, y0 = 0x1000;
constexpr u32 sequence = 0x3C206;
constexpr u32 offsets = 0x3C21E;

u32 gun() { return scene::entry(1); }
u32 slider() { return scene::entry(2); }
u16 index() { return rd(body_scroll_step_offset, slider()); }
i16 offset_at(u16 i) { return static_cast<i16>(0x10 * i - 0x200); }

class SlidingEscort : public testing::Test {
 protected:
  void SetUp() override { start(0); }
  // The gun: period 3, the next record at the first update, from record 20;
  // a shot every 4 frames. The slide stopped at home, outwards next.
  void start(u8 variant) {
    TestRom rom;
    const u32 past = scene::put_type(
        rom, type, 0x3BEDC, 0x3BF68, 0x3BF02,
        {{.flags = 0xA000, .attribute = 0x1000, .health = 0x2000, .bytes = {0, 0, 5, 0}},
         {.flags = 0x8000, .attribute = 0x1000, .code = 0x7F98, .scroll_step = 0x0303, .script = 0x00010014,
          .health = 4, .bytes = {0, 0, 16, 0}},
         {.flags = 0x8000, .attribute = 0x1000, .script = 0x01010000}});
    rom.put16(past, 0xFFFF);  // an empty damage list
    // Records 20 down to 0: a volley from record 16.
    const u8 actions[6] = {3, 3, 3, 3, 2, 3};
    const u16 frames[6] = {10, 10, 10, 10, 2, 10};
    for (u32 r = 0; r < 6; r++) {
      rom.put8(sequence + 4 * r, actions[r]);
      rom.put8(sequence + 4 * r + 1, 3);
      rom.put16(sequence + 4 * r + 2, frames[r]);
    }
    for (u16 i = 0; i <= 0x46; i += 2) rom.put16(offsets + i, static_cast<u16>(offset_at(i)));
    for (u32 i = 0; i < 256; i++) rom.put8(0x3C98 + i, 5);
    scene::start(rom, {.x = x0, .y = y0}, x0 + 0x100, 0x3800);
    for (const RamWord w : {late_boss_last_phase, escort_blowup_signal, boss_gun_open, late_boss_phase,
                            objects_frozen, escort_down_a, escort_down_b})
      wr(w, u16{0});
    wr(boss_flags, u8{0});
    wr(rank, u8{1});
    scene::begin(type);
    ram_write8(scene::slot() + 36, variant);
  }
  static void slide_out() {
    ram_write16(slider() + 18, 2);
    ram_write8(slider() + 21, 0);
    wr(late_boss_phase, u16{1});
  }
};

TEST_F(SlidingEscort, TheInit) {
  EXPECT_EQ(ram_read8(scene::body() + 30), 4);
  EXPECT_EQ(ram_read16(scene::slot() + 22), 0);
  EXPECT_EQ(rd(object_rom_data, scene::slot()), 0x3BF02u + 3 * 28);
}

// ---- The gun -----------------------------------------------------------------------------------

TEST_F(SlidingEscort, TheSequenceRecordsAndTheSlideAfterTheLast) {
  struct Seen {
    u32 update;
    u32 record;  // the gun's long +18
    u16 next_index;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  std::vector<u16> codes;
  std::set<u16> pictures;
  for (u32 f = 1; f <= 110; f++) {
    const u16 before = ram_read16(gun() + 22);
    scene::frame();
    if (ram_read16(gun() + 22) != before) seen.push_back({f, ram_read32(gun() + 18), ram_read16(gun() + 22)});
    if (f <= 12) codes.push_back(rd(body_sprite_code, gun()));
    pictures.insert(rd(body_sprite_code, gun()));
  }
  // The four pictures come round: the one after 0x7FA4 is 0x7F98.
  EXPECT_EQ(pictures, (std::set<u16>{0x7F98, 0x7F9C, 0x7FA0, 0x7FA4}));
  // The volley of record 16 runs from update 12 to 75; record 16's 2 frames then run.
  // Each record's countdown (+19) is stepped by the animation in the update that
  // reads it; after the last one the animation waits a frame.
  EXPECT_EQ(seen, (std::vector<Seen>{{1, 0x0302000A, 16},
                                     {11, 0x02020002, 12},
                                     {77, 0x0302000A, 8},
                                     {87, 0x0302000A, 4},
                                     {97, 0x0302000A, 0},
                                     {107, 0x05050030, 20}}));
  EXPECT_EQ(ram_read16(gun() + 16), 0x80);
  EXPECT_EQ(index(), 2);
  EXPECT_EQ(ram_read8(slider() + 21), 0);
  // Every third update, the countdown taken afresh from record 16 at update 11.
  const std::vector<u16> expected = {0x7F98, 0x7F98, 0x7F9C, 0x7F9C, 0x7F9C, 0x7FA0,
                                     0x7FA0, 0x7FA0, 0x7FA4, 0x7FA4, 0x7FA4, 0x7FA4};
  EXPECT_EQ(codes, expected);
}

struct VolleyCase {
  std::string name;
  u8 variant;
  u16 pattern;
  std::vector<u8> directions;  // of the first four shots
};
class SlidingEscortVolley : public SlidingEscort, public testing::WithParamInterface<VolleyCase> {};

TEST_P(SlidingEscortVolley, SixteenShotsFourFramesApartEachAtTheOtherPlayer) {
  start(GetParam().variant);
  enemy_rom::place_ship(p2_ship, 0x5000, y0);  // direction 0 from the fire point; player 1's 16
  std::vector<u32> shots;
  std::vector<u8> directions;
  for (u32 f = 1; f <= 100; f++) {
    scene::frame();
    for (const enemy_rom::Bullet& b : enemy_rom::bullets()) {
      shots.push_back(f);
      directions.push_back(b.direction);
      EXPECT_EQ(b.kind, GetParam().pattern);
      EXPECT_EQ(b.position, u32{x0 + 0x100u} << 16 | y0);
    }
    enemy_rom::clear_bullets();
  }
  std::vector<u32> expected;
  for (u32 i = 0; i < 16; i++) expected.push_back(15 + 4 * i);
  EXPECT_EQ(shots, expected);
  directions.resize(4);
  EXPECT_EQ(directions, GetParam().directions);
  EXPECT_EQ(ram_read16(gun() + 26), x0 + 0x100);
  EXPECT_EQ(ram_read16(gun() + 28), y0);
  // The next volley's count and first wait, ready: 16 shots, 16 frames.
  EXPECT_EQ(ram_read8(gun() + 30), 16);
  EXPECT_EQ(ram_read16(gun() + 24), 16);
}

INSTANTIATE_TEST_SUITE_P(Variants, SlidingEscortVolley,
                         testing::Values(VolleyCase{"Aimed", 0, 20, {0 + 5, 16 + 5, 0 + 5, 16 + 5}},
                                         VolleyCase{"Scattered", 2, 9, {5, 5, 5, 5}}),
                         [](const testing::TestParamInfo<VolleyCase>& i) { return i.param.name; });

TEST_F(SlidingEscort, BossGunOpenHoldsTheVolleysCountdown) {
  scene::frames(13);
  wr(boss_gun_open, u16{1});
  scene::frames(20);
  EXPECT_TRUE(enemy_rom::bullets().empty());
  wr(boss_gun_open, u16{0});
  scene::frames(2);
  EXPECT_EQ(enemy_rom::bullets().size(), 1u);  // the countdown went on from 2
}

// ---- The slide ---------------------------------------------------------------------------------

TEST_F(SlidingEscort, OutToTheFarEndAWaitAndHome) {
  slide_out();
  struct Row {
    u32 update;
    u16 index;
    i16 dx;        // the sliding part's x from the hull's
    u8 hull_byte;  // byte +0
    u16 wait;
  };
  const std::vector<Row> rows = {
      {1, 2, offset_at(2), 0xA0, 0},          {2, 4, offset_at(2), 0xA0, 0},
      {3, 4, offset_at(4), 0xA0, 0},          {69, 0x46, offset_at(0x46), 0xA0, 0},
      {70, 0x44, offset_at(0x46), 0x80, 240}, {71, 0x44, 0, 0x80, 239},
      {309, 0x44, 0, 0x80, 1},                {310, 0x46, 0, 0x80, 0},
      {311, 0x46, offset_at(0x46), 0x80, 0},  {379, 2, offset_at(2), 0x80, 0},
      {380, 0, offset_at(2), 0xA0, 0},        {381, 0, offset_at(0), 0xA0, 0}};
  u32 f = 0;
  for (const Row& r : rows) {
    while (f < r.update) {
      scene::frame();
      f++;
      EXPECT_EQ(rd(body_sprite_code, gun()), 0x7F98) << f;  // the gun idle while out
    }
    EXPECT_EQ(index(), r.index) << r.update;
    EXPECT_EQ(static_cast<i16>(rd(body_x, slider()) - x0), r.dx) << r.update;
    EXPECT_EQ(rd(body_flags_high, scene::body()), r.hull_byte) << r.update;
    EXPECT_EQ(ram_read16(slider() + 16), r.wait) << r.update;
  }
  EXPECT_EQ(ram_read16(slider() + 20), 0x0101);
  EXPECT_EQ(ram_read32(pair_queue.at(0)), scene::body());
  EXPECT_EQ(ram_read32(pair_queue.at(0) + 4), 0x02800000u);
  EXPECT_EQ(ram_read16(scene::slot() + 22), 1);
  // The gun's sequence again from record 20, then out and home once more.
  ram_write32(pair_queue.at(0), 0);
  u32 home_again = 0;
  for (u32 g = 0; g < 1000 && home_again == 0; g++) {
    const u16 before = index();
    scene::frame();
    if (before == 2 && index() == 0) home_again = g;
  }
  EXPECT_NE(home_again, 0u);
  EXPECT_EQ(rd(body_flags_high, scene::body()), 0xA0);
  EXPECT_EQ(ram_read32(pair_queue.at(0)), 0u);  // only the first time
}

TEST_F(SlidingEscort, HomeWithThePairQueueFull) {
  // One step from home, sliding home.
  ram_write16(slider() + 18, 2);
  ram_write16(slider() + 20, 0);
  wr(body_flags_high, scene::body(), u8{0x80});
  wr(late_boss_phase, u16{1});
  for (u32 k = 0; k < pair_queue.count; k++) ram_write32(pair_queue.at(k), 0x00100000 + k);
  for (u32 a = pair_queue.end(); a < spawn_template.address; a++) ram_write8(a, 0xA5);
  scene::frames(2);
  EXPECT_EQ(index(), 0);
  for (u32 k = 0; k < pair_queue.count; k++) EXPECT_EQ(ram_read32(pair_queue.at(k)), 0x00100000 + k) << k;
  for (u32 a = pair_queue.end(); a < spawn_template.address; a++) EXPECT_EQ(ram_read8(a), 0xA5) << std::hex << a;
  EXPECT_EQ(rd(body_flags_high, scene::body()), 0xA0);
  EXPECT_EQ(ram_read16(scene::slot() + 22), 1);  // the one pair effect is spent all the same
}

TEST_F(SlidingEscort, TheSlideStandsWhileLateBossPhaseIs0) {
  slide_out();
  scene::frames(10);
  wr(late_boss_phase, u16{0});
  const u16 i = index();
  scene::frames(10);
  EXPECT_EQ(index(), i);
  EXPECT_EQ(rd(body_x, slider()), x0);  // no offset added either
}

TEST_F(SlidingEscort, ObjectsFrozenStopsTheGunAndTheStepsButNotTheOffset) {
  wr(objects_frozen, u16{1});
  scene::frames(30);
  EXPECT_EQ(ram_read16(gun() + 22), 20);  // no record read
  EXPECT_EQ(rd(body_sprite_code, gun()), 0x7F98);
  slide_out();
  wr(objects_frozen, u16{1});
  scene::frames(10);
  EXPECT_EQ(index(), 2);
  EXPECT_EQ(static_cast<i16>(rd(body_x, slider()) - x0), offset_at(2));
  // Hits still count.
  scene::hit(0x10, 1);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
}

TEST_F(SlidingEscort, AHitFlashesTheBody) {
  scene::frame();
  scene::hit(0x10, 1);
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, scene::body()), 0x10 ^ 0x0F);
}

TEST_F(SlidingEscort, TheLowHealthBlink) {
  wr(body_health, scene::body(), u16{0x09FF});
  std::vector<u8> colours;
  for (int f = 0; f < 3; f++) {
    scene::frame();
    colours.push_back(rd(body_attributes_high, slider()));
  }
  EXPECT_EQ(colours, (std::vector<u8>{0x35, 0x35, 0x10}));
  wr(body_health, scene::body(), u16{0x0A00});
  wr(frame_count, u16{16});
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, scene::body()), 0x10);
}

// ---- Destruction ---------------------------------------------------------------------------------

enum class Cause { last_phase, blowup_signal, shot_down };
struct DownCase {
  std::string name;
  u8 variant;
  Cause cause;
  u16 down_a;
  u16 down_b;
  u32 points;
};
class SlidingEscortDown : public SlidingEscort, public testing::WithParamInterface<DownCase> {};

TEST_P(SlidingEscortDown, TheVariantsWordEightBlastsAndTwoItems) {
  const DownCase& c = GetParam();
  start(c.variant);
  scene::frame();
  if (c.cause == Cause::last_phase) wr(late_boss_last_phase, u16{1});
  if (c.cause == Cause::blowup_signal) wr(escort_blowup_signal, u16{2});
  scene::hit(0x18, c.cause == Cause::shot_down ? 0x3000 : 1);
  wr(body_attributes_low, scene::body(), u8{0x05});
  wr(body_scroll_step_offset, scene::body(), u16{0x0002});
  scene::frame();
  // The blast in mode 0 keeps the attribute word (its colour byte 0x10 from
  // the blow-up); the layer scroll word is cleared before it.
  EXPECT_EQ(rd(body_attributes, scene::body()), 0x1005);
  EXPECT_EQ(rd(body_scroll_step_offset, scene::body()), 0);
  EXPECT_EQ(rd(escort_down_a), c.down_a);
  EXPECT_EQ(rd(escort_down_b), c.down_b);
  EXPECT_EQ(enemy_rom::points(0), c.points);
  EXPECT_EQ(enemy_rom::points(1), c.points);
  EXPECT_EQ(scene::started().size(), 8u);
  EXPECT_EQ(scene::items().size(), 2u);
  for (const std::vector<u16>& item : scene::items()) EXPECT_EQ(item[0], 0x8000);  // kind 0
  EXPECT_TRUE(scene::sounded(0xA25C));
  EXPECT_TRUE(scene::blasting(0));
  EXPECT_EQ(rd(body_flags, gun()), 0);
}

INSTANTIATE_TEST_SUITE_P(Causes, SlidingEscortDown,
                         testing::Values(DownCase{"Variant4LastPhase", 4, Cause::last_phase, 1, 0, 0},
                                         DownCase{"Variant6Signal", 6, Cause::blowup_signal, 0, 1, 0},
                                         DownCase{"Variant2Signal", 2, Cause::blowup_signal, 0, 0, 0},
                                         DownCase{"Variant4ShotDown", 4, Cause::shot_down, 1, 0, 0x15010},
                                         DownCase{"Variant6ShotDown", 6, Cause::shot_down, 0, 1, 0x15010}),
                         [](const testing::TestParamInfo<DownCase>& i) { return i.param.name; });

}  // namespace enemies5_sliding_escort_test
