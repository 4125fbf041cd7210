// The large item carrier 0x1D2E2 through the object runner: the trailing
// entries from the history of entry 0's x (their swap, the borrow out of y,
// the second scroll), the aimed shot from the first frame, the spreads in
// fours and the pause, the animated small sprite drawn three times, the kill
// and large_enemy_count on every way out.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/sound_requests.h"

namespace enemies4_item_carrier_test {

namespace scene = object_scene;

constexpr u8 type = 0x43;
constexpr u16 x0 = 0x3000, y0 = 0x1000;
constexpr Field<u8> countdown{30};
constexpr Field<u8> reload{31};

u16 spread_turn(u32 i) { return static_cast<u16>(i); }
constexpr u32 kind_6_picture = 0x034E00;
constexpr u16 kind_6_words[5] = {0x2E60, 0x1261, 0x0302, 0xFA00, 0xF900};  // attribute, code, size, offsets
u32 spread_offset(u32 i) { return (0x10 * i) << 16 | (0x20 * i); }

class ItemCarrier : public testing::Test {
 protected:
  void SetUp() override { start({0x50, 0x00}); }
  void start(const std::vector<u8>& script, u16 rest_bit = 0x80, u8 shot_countdown = 200) {
    TestRom rom;
    const u16 r = rest_bit;
    scene::put_type(
        rom, type, 0x1D1F0, 0x1D2E2, 0x1D256,
        {{.flags = static_cast<u16>(0xA001 | r), .attribute = 0x2A00, .health = 0x3000, .bytes = {0, 0, 0, 9}},
         {.flags = static_cast<u16>(0x8001 | r), .attribute = 0x2A00},
         {.flags = static_cast<u16>(0x8001 | r), .attribute = 0x2A00, .bytes = {0, 0, shot_countdown, 5}},
         {.flags = static_cast<u16>(0x8001 | r), .attribute = 0x2A00, .bytes = {0, 0, 0, 30}},
         {.flags = 0x8000, .attribute = 0x2600, .code = 34}});
    for (u32 i = 0; i < 8; i++) {
      rom.put16(0x1D5FC + 6 * i, spread_turn(i));
      rom.put32(0x1D5FC + 6 * i + 2, spread_offset(i));
    }
    // The picture of event kind 6 (the kind's record in rom_008C9E).
    rom.put32(0x008C9E + 4 * 6, kind_6_picture);
    for (u32 w = 0; w < 5; w++) rom.put16(kind_6_picture + 2 * w, kind_6_words[w]);
    scene::start(rom, {.x = x0, .y = y0, .script = script}, x0, 0x3800);
    wr(bullet_rank, u16{3});
    scene::begin(type);
  }
  static u16 x(u32 k) { return rd(body_x, scene::entry(k)); }
  static u16 slot_word(u32 offset) { return ram_read16(scene::slot() + offset); }
  static void set_slot_word(u32 offset, u16 value) { ram_write16(scene::slot() + offset, value); }
};

TEST_F(ItemCarrier, TheInit) {
  EXPECT_EQ(rd(large_enemy_count), 1);
  EXPECT_EQ(slot_word(32), 224);
  for (const u32 w : {48u, 50u, 52u}) EXPECT_EQ(slot_word(w), x0) << w;
  for (u32 k = 1; k < 5; k++) EXPECT_EQ(rd(body_position, scene::entry(k)), u32{x0} << 16 | y0) << k;
  EXPECT_EQ(ram_read8(scene::body() + 31), 9 - 3);
}

TEST_F(ItemCarrier, TheInitPlacesNothingPastItsFiveEntries) {
  EXPECT_EQ(rd(body_position, scene::entry(5)), 0u);
  EXPECT_EQ(rd(body_flags, scene::entry(5)), 0);
}

TEST_F(ItemCarrier, TheTrailingEntriesAndTheirSwap) {
  start({0xC0, 0x40, 0x00, 0x00});  // along x for ever
  std::vector<u16> xs{x0};
  for (u32 n = 1; n <= 8; n++) {
    const bool swapped = (rd(frame_count) & 2) != 0;
    scene::frame();
    xs.push_back(x(0));
    auto past = [&](u32 frames) { return xs[n >= frames ? n - frames : 0]; };
    EXPECT_EQ(x(1), static_cast<u16>((swapped ? past(2) : past(1)) + 0x200)) << n;
    EXPECT_EQ(x(2), static_cast<u16>((swapped ? past(1) : past(2)) + 0x400)) << n;
    EXPECT_EQ(x(3), static_cast<u16>(past(3) + 0x600)) << n;
    for (u32 k = 1; k < 4; k++) EXPECT_EQ(rd(body_y, scene::entry(k)), y0 - 0x200) << n;
  }
  EXPECT_NE(xs[1], xs[0]);
}

TEST_F(ItemCarrier, ABorrowOutOfYBelow0x200) {
  wr(body_y, scene::body(), u16{0x0100});
  scene::frame();
  EXPECT_EQ(rd(body_position, scene::entry(1)), u32{x0 + 0x200 - 1} << 16 | 0xFF00);
  EXPECT_EQ(rd(body_position, scene::entry(3)), u32{x0 + 0x600 - 1} << 16 | 0xFF00);
}

// Each frame's step without its low six bits (kept) lowers the three x's it
// holds; entry k trails k frames behind, 0x200 k to the right.
TEST_F(ItemCarrier, TheHistoryFollowsTheSecondScrollWithoutItsLowBits) {
  struct Case {
    u16 step, kept;
  };
  for (const Case c : {Case{0x0105, 0x0100}, Case{0x0145, 0x0140}, Case{0x00BF, 0x0080}}) {
    start({0x50, 0x00});
    wr(second_scroll_step, c.step);
    scene::frames(3);  // the third at frame_count 2: entries 1 and 2 swapped
    EXPECT_EQ(x(3), x0 + 0x600 - 3 * c.kept) << c.step;
    EXPECT_EQ(x(1), x0 + 0x200 - 2 * c.kept) << c.step;
    EXPECT_EQ(x(2), x0 + 0x400 - c.kept) << c.step;
  }
}

TEST_F(ItemCarrier, TheDamageThresholds) {
  scene::expect_damage_thresholds([this] { start({0x50, 0x00}); }, 0x3000, {0x2400, 0x1800, 0x0C00});
}

TEST_F(ItemCarrier, TheAimedShotFromTheFirstFrame) {
  start({0x50, 0x00}, 0x80, 0);
  scene::frame();
  ASSERT_EQ(enemy_rom::bullets().size(), 1u);
  EXPECT_EQ(enemy_rom::bullets()[0].kind, 19);
  EXPECT_EQ(enemy_rom::bullets()[0].position, (u32{x0} << 16 | y0) - 0x00800200);
  scene::frames(5);
  EXPECT_EQ(enemy_rom::bullets().size(), 1u);
  scene::frame();
  EXPECT_EQ(enemy_rom::bullets().size(), 2u);  // every reload + 1 frames
  EXPECT_EQ(slot_word(32), 224 - 7);           // still in the start delay
}

TEST_F(ItemCarrier, FourSpreadsSeventeenFramesApartThenThePause) {
  set_slot_word(24, 2);
  set_slot_word(28, 0x400);
  set_slot_word(32, 0);
  std::vector<u32> spreads;
  for (u32 f = 1; f <= 90; f++) {
    const size_t before = enemy_rom::bullets().size();
    scene::frame();
    if (enemy_rom::bullets().size() != before) {
      EXPECT_EQ(enemy_rom::bullets().size() - before, 8u) << f;
      spreads.push_back(f);
    }
  }
  EXPECT_EQ(spreads, (std::vector<u32>{1, 18, 35, 52, 83}));
  // The first spread: from entry 2, turned by the table's words.
  const std::vector<enemy_rom::Bullet> b = enemy_rom::bullets();
  const u32 gun = u32{x0 + 0x400} << 16 | (y0 - 0x200);
  for (u32 i = 0; i < 8; i++) {
    EXPECT_EQ(b[i].kind, 1);
    EXPECT_EQ(b[i].direction, static_cast<u8>(b[0].direction + spread_turn(i)));
    EXPECT_EQ(b[i].position, gun + spread_offset(i));
  }
  EXPECT_EQ(x(3), x0 + 0x600 + 0x400);  // drawn slid out
}

TEST_F(ItemCarrier, TheSmallSpriteDrawnThreeTimesAndAnimatedByTheXMotion) {
  scene::frames(10);
  EXPECT_EQ(rd(body_sprite_code, scene::entry(4)), 34);  // standing: no steps
  const std::vector<draw_fixture::Sprite> out = draw_fixture::emitted();
  ASSERT_EQ(out.size(), 7u);
  const u16 places[3][2] = {{0x800, static_cast<u16>(-0x800)}, {0x600, static_cast<u16>(-0x200)}, {0x800, 0x400}};
  for (u32 i = 0; i < 3; i++) {
    EXPECT_EQ(out[i].code, 34);
    EXPECT_EQ(out[i].x, static_cast<u16>(x0 - places[i][0]) >> 6) << i;
    EXPECT_EQ(out[i].y, static_cast<u16>(y0 + places[i][1]) >> 6) << i;
  }
  // Moving, a step every five frames: up for a negative x step, down for a
  // positive one and for a zero x step with a non-zero y step.
  const std::vector<u16> up = {35, 35, 35, 35, 35, 33, 33, 33, 33, 33, 34};
  const std::vector<u16> down = {33, 33, 33, 33, 33, 35, 35, 35, 35, 35, 34};
  const struct {
    u8 direction;
    const std::vector<u16>& codes;
  } cases[] = {{32, up}, {0, down}, {16, down}};
  for (const auto& c : cases) {
    start({0xC0, 0x40, c.direction, 0x00});
    std::vector<u16> codes;
    for (int f = 0; f < 11; f++) {
      scene::frame();
      codes.push_back(rd(body_sprite_code, scene::entry(4)));
    }
    EXPECT_EQ(codes, c.codes) << int{c.direction};
    if (c.direction == 16) {
      EXPECT_EQ(x(0), x0) << int{c.direction};  // an x step of 0
      EXPECT_NE(rd(body_y, scene::body()), y0) << int{c.direction};
    }
  }
}

TEST_F(ItemCarrier, TheKill) {
  const u16 random = rd(random_state);
  scene::hit(0x10, 0x3001);
  sound_requests::clear();
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0x10u + 0x1100u);
  EXPECT_EQ(sound_requests::code(2), 0xA25C);
  ASSERT_EQ(scene::items().size(), 2u);
  for (const std::vector<u16>& item : scene::items()) {
    EXPECT_EQ(item[0], 0x8000);  // kind 0, at the carrier
    EXPECT_EQ(item[3], x0);
    EXPECT_EQ(item[4], y0);
  }
  const auto events = scene::events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0][0], 0x8006);
  EXPECT_EQ(events[0][4], y0 - 0x200);
  EXPECT_EQ(events[1], (std::vector<u16>{0x8002, 0x2A10, 0x1043, x0 - 0x200, y0, 0x0505, 0xF600, 0xF600}));
  EXPECT_TRUE(scene::sounded(0xA25C));
  EXPECT_EQ(scene::debris_pieces(), 15u);
  // A burst at each of the three entries, the body at the wreck's place.
  EXPECT_EQ(scene::debris(), scene::debris_made_by(
                                 [] {
                                   for (u32 k = 0; k < 3; k++) spawn_debris_burst<version_us>(scene::entry(k));
                                 },
                                 random));
  for (u32 k = 0; k < 3; k++) EXPECT_TRUE(scene::blasting(k)) << k;
  EXPECT_TRUE(scene::effects().empty());
  EXPECT_TRUE(enemy_rom::bullets().empty());
}

// The kill's kind-6 event, whole: at the carrier's x and 0x200 above it, in
// the kind's own picture (an even frame: its attribute as the record has it).
TEST_F(ItemCarrier, TheKillsKind6EventWhole) {
  scene::hit(0x10, 0x3001);
  wr(frame_count, u16{0});
  scene::frame();
  ASSERT_EQ(scene::events().size(), 2u);
  const u16* w = kind_6_words;
  EXPECT_EQ(scene::events()[0],
            (std::vector<u16>{0x8006, w[0], w[1], x0, static_cast<u16>(y0 - 0x200), w[2], w[3], w[4]}));
}

TEST_F(ItemCarrier, HitFramesAlternateTheFiveColoursAndAHitEndsTheBlink) {
  const auto colours = [] {
    std::vector<u8> out;
    for (u32 k = 0; k < 5; k++) out.push_back(scene::colour(k));
    return out;
  };
  const std::vector<u8> normal = {0x2A, 0x2A, 0x2A, 0x2A, 0x26}, flashed(5, 0x1F), blink(5, 0x35);
  wr(frame_count, u16{1});  // not a blink frame
  scene::frame();
  EXPECT_EQ(colours(), normal);
  scene::hit(0x10, 1);
  scene::frame();
  EXPECT_EQ(colours(), flashed);
  scene::hit(0x10, 1);
  scene::frame();
  EXPECT_EQ(colours(), normal);
  // Below 0x0C00 the five blink on frames whose low byte AND 0x0E is 0; a hit
  // on the blink starts from the normal colours.
  wr(body_health, scene::body(), u16{0x0C00});
  wr(frame_count, u16{0x10});
  scene::frame();
  EXPECT_EQ(colours(), normal);
  wr(body_health, scene::body(), u16{0x0BFF});
  wr(frame_count, u16{0x10});
  scene::frame();
  EXPECT_EQ(colours(), blink);
  scene::hit(0x10, 1);
  scene::frame();
  EXPECT_EQ(colours(), flashed);
}

TEST_F(ItemCarrier, LargeEnemyCountOnLeaving) {
  wr(body_x, scene::body(), u16{0x7400});
  scene::hit(0x10, 0x3001);
  scene::frame();
  EXPECT_TRUE(scene::ended());
  EXPECT_EQ(rd(large_enemy_count), 0);
  EXPECT_EQ(enemy_rom::points(0), 0u);
}

TEST_F(ItemCarrier, LargeEnemyCountAtTheBlastsEnd) {
  scene::hit(0x10, 0x3001);
  scene::frames(enemy_rom::blast_frames);
  EXPECT_FALSE(scene::ended());
  EXPECT_EQ(rd(large_enemy_count), 1);
  scene::frame();
  EXPECT_TRUE(scene::ended());
  EXPECT_EQ(rd(large_enemy_count), 0);
}

TEST_F(ItemCarrier, ARecordWithoutTheRestBitLeavesTheCountRaised) {
  start({0x50, 0x00}, 0);
  scene::hit(0x10, 0x3001);
  for (u32 f = 0; f < 10 && !scene::ended(); f++) scene::frame();
  EXPECT_TRUE(scene::ended());  // ended by the first blast's own end
  EXPECT_EQ(rd(large_enemy_count), 1);
}

}  // namespace enemies4_item_carrier_test
