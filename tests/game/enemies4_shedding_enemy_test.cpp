// The large enemy 0x1F620 through the object runner: its parts released at the
// core's health thresholds (the third one also lowering the health), a part
// whose entry is empty never released, the parts speeding off and the halving
// once all have gone; the core's mirrored pairs with and without hanging
// parts, the aim's wrap; the map sprites; the end at four finished pieces.
#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/sound_requests.h"

namespace enemies4_shedding_enemy_test {

namespace scene = object_scene;

constexpr u8 type = 0x46;
constexpr u16 x0 = 0x3000, y0 = 0x1000;
constexpr u32 state_word[] = {32, 36, 40};  // parts 6, 7, 8
constexpr u32 speed_word[] = {34, 38, 42};

constexpr u16 effect_code(u16 step) { return static_cast<u16>(0x0E00 + step); }
constexpr u16 trail_code = 0x0999;  // entry 9's pictures, drawn beside each released part

class SheddingEnemy : public testing::Test {
 protected:
  void SetUp() override { start(); }
  void start(u16 part8_attribute = 0x0030, bool map_refuses = false, const std::vector<u16>& part_codes = {},
             u8 leftover = 0) {
    TestRom rom;
    for (u32 i = 0; i < part_codes.size(); i++) rom.put16(0x1F8D2 + 2 * i, part_codes[i]);
    for (u16 step = 1; step <= 5; step++) rom.put16(0x1FCFC + 2 * step, effect_code(step));
    for (u32 a = 0x1F9DA; a < 0x1FA04; a += 2) rom.put16(a, trail_code);  // entry 9's pictures
    std::vector<enemy_rom::TemplateRecord> records(10, enemy_rom::TemplateRecord{.attribute = 0x0030});
    records[0] = {.flags = 0xA080, .attribute = 0x0530, .health = 0x2000};
    records[4].bytes[2] = 200;  // the fire timer
    records[4].bytes[3] = 20;   // its reload after eight volleys
    for (u32 k = 6; k <= 8; k++) records[k] = {.flags = 0xA000, .attribute = 0x0030, .health = 0x7FFF};
    records[8].attribute = part8_attribute;
    scene::put_type(rom, type, 0x1F4B8, 0x1F620, 0x1F4EA, records);
    if (map_refuses) {
      rom.put16(0x007846, 1);
      rom.put32(0x007850, 0);  // a rule that never draws
    }
    scene::start(rom, {.x = x0, .y = y0});
    wr(bullet_rank, u16{3});
    scene::begin_over(type, leftover);
  }
  static u32 e(u32 k) { return scene::entry(k); }
  static u16 slot_word(u32 offset) { return ram_read16(scene::slot() + offset); }
  static void set_slot_word(u32 offset, u16 value) { ram_write16(scene::slot() + offset, value); }
  static u16 state(u32 part) { return slot_word(state_word[part - 6]); }
  static void set_health(u16 h) { wr(body_health, scene::body(), h); }
  static void all_parts_gone() {
    for (const u32 w : state_word) set_slot_word(w, 0x8000);
  }
  static std::vector<enemy_rom::Bullet> pairs_fired() {
    std::vector<enemy_rom::Bullet> out;
    for (const enemy_rom::Bullet& b : enemy_rom::bullets())
      if (b.kind == 8) out.push_back(b);
    return out;
  }
};

TEST_F(SheddingEnemy, TheFirstDropBelow0x1B00ReleasesPartEightThenTheOthers) {
  set_health(0x1AFF);
  scene::frame();
  EXPECT_EQ(state(8), 1);
  EXPECT_EQ(slot_word(48), 2);  // its effect started and, on an even frame, stepped
  EXPECT_EQ(rd(body_health, scene::body()), 0x0F00);
  EXPECT_EQ(state(6), 0);
  EXPECT_EQ(state(7), 0);
  scene::frame();
  EXPECT_EQ(state(6), 1);
  EXPECT_EQ(state(7), 1);
  EXPECT_EQ(rd(body_scroll_step_offset, scene::body()), 0x800);
}

TEST_F(SheddingEnemy, TheCoresColourAndFlash) {
  wr(body_attributes_high, scene::body(), u8{0x00});
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, scene::body()), 0x05);
  wr(body_flags_high, scene::body(), static_cast<u8>(rd(body_flags_high, scene::body()) | 0x10));
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, scene::body()), 0x05 ^ 0x1A);
}

TEST_F(SheddingEnemy, AHealthOfExactlyTheThresholdReleasesNothing) {
  set_health(0x1B00);
  scene::frame();
  EXPECT_EQ(state(8), 0);
  set_health(0x1800);
  scene::frame();
  EXPECT_EQ(state(7), 0);
  set_health(0x1500);
  scene::frame();
  EXPECT_EQ(state(6), 0);
}

// A part's own threshold, its word +26, against the 0x7FFF its health is set
// to: 0x7FFF keeps it hanging, 0x8000 lets it go.
TEST_F(SheddingEnemy, APartsOwnThresholdReleasesItFrom0x8000On) {
  wr(Field<u16>{26}, e(7), u16{0x7FFF});
  scene::frame();
  EXPECT_EQ(state(7), 0);
  wr(Field<u16>{26}, e(7), u16{0x8000});
  scene::frame();
  EXPECT_EQ(state(7), 1);
  EXPECT_EQ(slot_word(46), 1);
  EXPECT_EQ(state(6), 0);
  EXPECT_EQ(state(8), 0);
}

// A released part's effect is drawn from its own offset to the core, while
// the core stands, and entry 9 four pixels right of the part.
TEST_F(SheddingEnemy, EachReleaseEffectIsDrawnAtItsPartsOffsetFromTheCore) {
  struct Case {
    u32 part;
    u16 dx, dy;  // left of and above the core
  };
  for (const Case c : {Case{6, 0x800, 0x740}, Case{7, 0x800, 0x0C0}, Case{8, 0xB00, 0x400}}) {
    start();
    wr(Field<u16>{26}, e(c.part), u16{0x8000});
    scene::frame();
    ASSERT_EQ(state(c.part), 1) << c.part;
    std::vector<draw_fixture::Sprite> effects;
    for (const draw_fixture::Sprite& s : draw_fixture::list_b())
      if (s.code >= effect_code(1) && s.code <= effect_code(5)) effects.push_back(s);
    ASSERT_EQ(effects.size(), 1u) << c.part;
    EXPECT_EQ(effects[0].attribute, 0x3C30) << c.part;
    EXPECT_EQ(effects[0].x, static_cast<u16>(rd(body_x, scene::body()) - c.dx)) << c.part;
    EXPECT_EQ(effects[0].y, static_cast<u16>(rd(body_y, scene::body()) - c.dy)) << c.part;
    std::vector<draw_fixture::Sprite> trails;
    for (const draw_fixture::Sprite& s : draw_fixture::list_b())
      if (s.code == trail_code) trails.push_back(s);
    ASSERT_EQ(trails.size(), 1u) << c.part;
    EXPECT_EQ(trails[0].x, static_cast<u16>(rd(body_x, e(c.part)) + 0x400)) << c.part;
    EXPECT_EQ(trails[0].y, rd(body_y, e(c.part))) << c.part;
  }
}

// Each hanging part is drawn where it hangs.
TEST_F(SheddingEnemy, EachHangingPartIsDrawn) {
  scene::frame();
  for (const u32 k : {6u, 7u, 8u}) {
    u32 drawn = 0;
    for (const draw_fixture::Sprite& s : draw_fixture::list_b())
      if (s.x == rd(body_x, e(k)) && s.y == rd(body_y, e(k))) drawn++;
    EXPECT_EQ(drawn, 1u) << k;
  }
}

// The init clears the slot's words +22 to +48 and leaves +50 on as it found them
// (+62 is the object runner's).
TEST_F(SheddingEnemy, TheInitClearsItsSlotWordsUpTo48) {
  start(0x0030, false, {}, 0xA5);
  for (u32 o = 22; o <= 48; o += 2) EXPECT_EQ(slot_word(o), 0) << o;
  for (u32 o = 50; o < 62; o += 2) EXPECT_EQ(slot_word(o), 0xA5A5) << o;
}

// The hanging parts take their picture from the phase's code; the
// decorations 2 to 5 theirs from the animation, which leaves the parts alone.
TEST_F(SheddingEnemy, ThePartsPictureByThePhase) {
  const std::vector<u16> codes = {0x0A01, 0x0B02, 0x0C03, 0x0D04};
  start(0x0030, false, codes);
  std::vector<u16> seen;
  for (int f = 0; f < 4; f++) {
    scene::frame();
    const u16 code = rd(body_sprite_code, e(6));
    seen.push_back(code);
    for (const u32 k : {7u, 8u}) EXPECT_EQ(rd(body_sprite_code, e(k)), code) << f << " " << k;
  }
  std::vector<u16> sorted = seen;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, codes);
}

TEST_F(SheddingEnemy, APartWithAnEmptyEntryIsNeverReleased) {
  start(0);
  set_health(0x1AFF);
  scene::frame();
  EXPECT_EQ(state(8), 0xFFFF);
  EXPECT_EQ(rd(body_health, scene::body()), 0x1AFF);
  EXPECT_EQ(state(7), 0);
  set_health(0x17FF);
  scene::frame();
  EXPECT_EQ(state(7), 1);
  EXPECT_EQ(state(6), 0);
  set_health(0x14FF);
  scene::frame();
  EXPECT_EQ(state(6), 1);
  EXPECT_EQ(state(8), 0xFFFF);
}

TEST_F(SheddingEnemy, ReleasedPartsSpeedOffAndTheLastOneHalvesTheHealth) {
  set_slot_word(32, 1);
  set_slot_word(36, 1);
  const u16 x6 = rd(body_x, e(6)), x7 = rd(body_x, e(7));
  wr(body_flags_high, e(7), static_cast<u8>(rd(body_flags_high, e(7)) | 0x10));
  wr(body_health, e(7), u16{0x7000});
  scene::frame();
  EXPECT_EQ(slot_word(34), 6);
  EXPECT_EQ(slot_word(38), 3);  // a hit part: 6 less 3
  EXPECT_EQ(rd(body_x, e(6)), x6 - 6);
  EXPECT_EQ(rd(body_x, e(7)), x7 - 3);
  EXPECT_EQ(rd(body_health, e(7)), 0x7FFF);
  EXPECT_EQ(rd(body_flags_high, e(7)) & 0x18, 0);
  // The last part out of the view: counted, gone, and the core's health halved once.
  start();
  set_slot_word(32, 0x8000);
  set_slot_word(36, 0x8000);
  set_slot_word(40, 1);
  wr(body_x, e(8), u16{0xF805});
  set_health(0x1000);
  scene::frame();
  EXPECT_EQ(state(8), 0x8000);
  EXPECT_EQ(slot_word(28), 1);
  EXPECT_EQ(rd(body_health, scene::body()), 0x0800);
  scene::frame();
  EXPECT_EQ(rd(body_health, scene::body()), 0x0800);
}

TEST_F(SheddingEnemy, MirroredPairsWhileAPartHangsEightVolleysThenThePause) {
  wr(body_byte_30, e(4), u8{0});
  wr(body_byte_29, e(4), u8{5});
  std::vector<u32> volleys;
  for (u32 f = 1; f <= 46; f++) {
    enemy_rom::clear_bullets();
    scene::frame();
    const std::vector<enemy_rom::Bullet> b = pairs_fired();
    if (b.empty()) continue;
    ASSERT_EQ(b.size(), 2u) << f;
    const u32 at = rd(body_position, scene::body());
    if (volleys.empty()) {
      EXPECT_EQ(b[0].direction, 32 + 5);
      EXPECT_EQ(b[1].direction, 32 - 5);
      EXPECT_EQ(b[0].position, at + 0x017FF980);
      EXPECT_EQ(b[1].position, at + 0x01800680);
    }
    volleys.push_back(f);
  }
  EXPECT_EQ(volleys, (std::vector<u32>{1, 4, 7, 10, 13, 16, 19, 22, 43, 46}));
  EXPECT_EQ(rd(body_byte_29, e(4)), 4);  // one step down after the eighth
  EXPECT_EQ(rd(bullet_rank), 3);
}

TEST_F(SheddingEnemy, WithoutPartsNoFireLeftOf0x1A00AndTheAimSweepsAndWraps) {
  all_parts_gone();
  wr(body_byte_30, e(4), u8{0});
  wr(body_byte_29, e(4), u8{static_cast<u8>(-14)});
  std::vector<u8> aims;
  for (u32 f = 1; f <= 14; f++) {
    enemy_rom::clear_bullets();
    scene::frame();
    const std::vector<enemy_rom::Bullet> b = pairs_fired();
    if (b.empty()) continue;
    ASSERT_EQ(b.size(), 2u);
    aims.push_back(static_cast<u8>(b[0].direction - 32));
  }
  // Three volleys three frames apart, then one five frames on; the aim after
  // the third: -14 - 2 wraps to +16.
  EXPECT_EQ(aims, (std::vector<u8>{static_cast<u8>(-14), static_cast<u8>(-14), static_cast<u8>(-14), 16}));
  EXPECT_EQ(static_cast<i8>(rd(body_byte_29, e(4))), 16);
  // Left of 0x1A00 the volleys are counted but none leaves and the aim stays;
  // from 0x1A00 the count of three resets it and the aim sweeps (whether the
  // fire zone lets the pair leave there or not).
  for (const u16 x : {u16{0x19FF}, u16{0x1A00}}) {
    start();
    all_parts_gone();
    wr(body_x, scene::body(), x);
    wr(body_byte_30, e(4), u8{0});
    wr(body_byte_29, e(4), u8{static_cast<u8>(-14)});
    enemy_rom::clear_bullets();
    scene::frames(10);
    if (x < 0x1A00) {
      EXPECT_TRUE(pairs_fired().empty());
    }
    EXPECT_EQ(rd(body_byte_28, e(4)), x < 0x1A00 ? 4 : 0) << x;
    EXPECT_EQ(static_cast<i8>(rd(body_byte_29, e(4))), x < 0x1A00 ? -14 : 16) << x;
  }
}

TEST_F(SheddingEnemy, TheMapSpritesAtTheirOffsetsWhereTheMapAllows) {
  wr(frame_count, u16{1});
  set_slot_word(34, 0x10);  // part 6's speed
  scene::frame();
  const u16 cx = static_cast<u16>((x0 & 0xFFC0) - 0x2800);
  const i16 d = static_cast<i16>(static_cast<i16>((y0 & 0xFFC0) - 0x400) >> 1);
  const u16 cy = static_cast<u16>(d + (d >> 1));
  const u16 bx = cx + 0x600, by = cy + 0x400;
  const std::vector<draw_fixture::Sprite> a = draw_fixture::list_a();
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0], (draw_fixture::Sprite{0x3F20, 0x5B79, cx, cy, 0x0302}));
  EXPECT_EQ(a[1], (draw_fixture::Sprite{0x3F20, 0x5B7F, static_cast<u16>(bx - 0x10 - 0x4C0),
                                        static_cast<u16>(by - 0x3C0), 0x0101}));
  EXPECT_EQ(a[2], (draw_fixture::Sprite{0x3F20, 0x5B7F, static_cast<u16>(bx - 0x4C0), static_cast<u16>(by - 0x40),
                                        0x0101}));
  EXPECT_EQ(a[3], (draw_fixture::Sprite{0x3F20, 0x5B7F, static_cast<u16>(bx - 0x600), static_cast<u16>(by - 0x200),
                                        0x0101}));
  scene::frame();  // an even frame: none
  EXPECT_TRUE(draw_fixture::list_a().empty());
  start(0x0030, true);
  wr(frame_count, u16{1});
  scene::frame();
  EXPECT_TRUE(draw_fixture::list_a().empty());
}

TEST_F(SheddingEnemy, FourFinishedPiecesEndTheObject) {
  set_slot_word(28, 3);
  wr(body_flags_high, scene::body(), static_cast<u8>(rd(body_flags_high, scene::body()) | 0x10));
  set_health(0x8000);
  sound_requests::clear();
  scene::frame();
  ASSERT_TRUE(scene::blasting(0));
  EXPECT_EQ(sound_requests::code(2), 0xA865);
  EXPECT_EQ(enemy_rom::points(0), 0x610u);  // the hit and the core's 600
  for (u32 k = 6; k <= 8; k++) EXPECT_EQ(rd(body_health, e(k)), 0x7FFF) << k;  // put back by the part steps
  u32 f = 0;
  for (; f < 10 && !scene::ended(); f++) scene::frame();
  EXPECT_TRUE(scene::ended());
  EXPECT_GE(f, 3u);
  EXPECT_EQ(slot_word(28), 4);
}

}  // namespace enemies4_shedding_enemy_test
