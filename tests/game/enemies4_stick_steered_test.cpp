// The objects that player 2's stick steers, through the object runner: the
// enemy 0x1DB16 (no motion of its own, each stick value's direction, the
// eighth-frame kill, 10 + 330 points, the end once both blasts are over, the
// top's animation) and the developers' marker (the value's buttons, the drift,
// the printed numbers, a reference in ROM, effect kinds beyond the template
// table); and the two-entry inits 0x1FDBE and 0x1FDCE.
#include <gtest/gtest.h>

#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/game_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"

namespace enemies4_stick_steered_test {

namespace scene = object_scene;
using enemy_rom::TemplateRecord;

constexpr u8 type = 0x51;
constexpr u32 random_3daa = 0x003DAA;

// The move of speed 0x40 in the direction.
Velocity velocity(u8 direction) {
  Velocity v{};
  on_fiber::run([&] {
    u32 d = direction;
    v = velocity_from_direction(0x40, d);
  });
  return v;
}
// Player 2's stick and new presses at rest.
void p2_at_rest() {
  wr(p2_inputs, u16{0});
  wr(p2_button_edges, u16{0});
}

// ---- 0x1DB16 ---------------------------------------------------------------------------------

class StickEnemy : public testing::Test {
 protected:
  void SetUp() override { start(0x40); }
  // The top's animation countdown from the init's random byte.
  void start(u8 countdown_byte, u8 next_byte = 0) {
    TestRom rom;
    // Both entries rest hidden when their blasts end: class 1 lasts 4 frames, class 2 ten.
    scene::put_type(rom, type, 0x1DA94, 0x1DB16, 0x1DADE,
                    {{.flags = 0xA081, .attribute = 0x2330, .code = 0x0600, .health = 0x20, .speed = 0x40},
                     {.flags = 0x8082, .attribute = 0x3830, .code = 0x0700}});
    for (u32 s = 1; s < 16; s++) rom.put8(0x01DB88 + s, static_cast<u8>(4 * s - 1));
    for (u32 k = 0; k < 7; k++) rom.put16(0x01DC7E + 2 * k, static_cast<u16>(0x0A00 + k));
    rom.put8(random_3daa + 1, countdown_byte);
    rom.put8(random_3daa + 2, next_byte);
    game_rom::put_aim_tables(rom);
    scene::start(rom, {.long_blasts = {{2, 10}}});
    p2_at_rest();
    wr(random_state, u16{0});
    scene::begin(type);
  }
  static u32 e(u32 k) { return scene::entry(k); }
  static void stick(u8 bits) { wr(p2_inputs, static_cast<u16>(0xFF00 | bits)); }
};

TEST_F(StickEnemy, StartsAtTheFixedPlaceWithItsWords) {
  const u32 s = scene::slot();
  EXPECT_EQ(rd(body_position, e(0)), 0x19001900u);
  EXPECT_EQ(ram_read16(s + 32), 0x0100);
  EXPECT_EQ(ram_read16(s + 48), 0x20);
  for (const u32 w : {24u, 26u, 28u, 30u, 34u, 36u, 38u, 46u, 56u}) EXPECT_EQ(ram_read16(s + w), 0) << w;
}

TEST_F(StickEnemy, WithTheStickReleasedOnlyTheScrollMovesIt) {
  stick(0);
  wr(scroll_base_step, u16{0x40});
  scene::frame();
  EXPECT_EQ(rd(body_position, e(0)), 0x19001900u - 0x40);
  EXPECT_EQ(rd(body_position, e(1)), 0x19001900u - 0x40 + 0x03FFFE00u);
  EXPECT_EQ(draw_fixture::emitted().size(), 2u);
}

TEST_F(StickEnemy, EachStickValueMovesItAlongItsTablesDirection) {
  for (u8 s = 1; s < 16; s++) {
    start(0x40);
    stick(static_cast<u8>(0xF0 | s));  // the high nibble is not the stick
    scene::frame();
    const u8 direction = static_cast<u8>(4 * s - 1);
    EXPECT_EQ(rd(body_direction, e(0)), direction) << int{s};
    const Velocity v = velocity(direction);
    EXPECT_EQ(rd(body_x, e(0)), static_cast<u16>(0x1900 + v.x)) << int{s};
    EXPECT_EQ(rd(body_y, e(0)), static_cast<u16>(0x1900 + v.y)) << int{s};
  }
}

TEST_F(StickEnemy, AHitOnAnEighthFrameIsPaidAsAKillWithoutSound) {
  struct Case {
    u16 frame;
    bool chained;
  };
  for (const Case& c : {Case{7, false}, Case{8, true}, Case{16, true}}) {
    start(0x40);
    wr(frame_count, c.frame);
    scene::hit(0x10, 1);
    scene::frame();
    EXPECT_EQ(enemy_rom::points(0), 0x10u) << c.frame;
    EXPECT_EQ(scene::sounded(0x225D), !c.chained) << c.frame;
    EXPECT_EQ(rd(chain_timer, p1_chain), c.chained ? 30 : 0) << c.frame;
    EXPECT_EQ(rd(body_attributes_high, e(0)), 0x23 ^ 0x3C);
    EXPECT_EQ(rd(body_attributes_high, e(1)), 0x38 ^ 0x27);
    scene::frame();
    EXPECT_EQ(rd(body_attributes_high, e(0)), 0x23);
    EXPECT_EQ(rd(body_attributes_high, e(1)), 0x38);
  }
}

TEST_F(StickEnemy, DestroyedItPaysTenAndThreeThirtyAndBlastsBothEntries) {
  wr(frame_count, u16{1});
  const u16 random = rd(random_state);
  scene::hit(0x10, 0x21);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0x340u);
  // A burst at the hull (moved half a tile with its wreck), then one at the top.
  EXPECT_EQ(scene::debris(), scene::debris_made_by(
                                 [] {
                                   spawn_debris_burst<version_us>(scene::entry(0));
                                   spawn_debris_burst<version_us>(scene::entry(1));
                                 },
                                 random));
  EXPECT_EQ(scene::events(), (std::vector<std::vector<u16>>{
                                 {0x8002, 0x2310, 0x1017, 0x1B00, 0x1900, 0x0304, 0xFA00, 0xF800}}));
  EXPECT_EQ(scene::debris_pieces(), 10u);
  EXPECT_TRUE(scene::sounded(0x6234));
  EXPECT_TRUE(scene::blasting(0));
  EXPECT_TRUE(scene::blasting(1));
  EXPECT_EQ(rd(body_attributes_high, e(0)), 0x23);
}

TEST_F(StickEnemy, TheBlastingObjectEndsOnlyWhenBothAttributeWordsAreZero) {
  scene::hit(0x10, 0x21);
  scene::frame();
  u32 frames = 0;
  while (!scene::ended() && frames < 20) {
    scene::frame();
    frames++;
    if (!scene::ended()) {
      EXPECT_NE(rd(body_attributes, e(0)) | rd(body_attributes, e(1)), 0) << frames;
    }
  }
  EXPECT_TRUE(scene::ended());
  EXPECT_GE(frames, 9u);  // entry 1's ten-frame blast, long after entry 0's
}

TEST_F(StickEnemy, TheTopAnimatesSixStepsTwoFramesEachThenRestsOnStepZero) {
  start(4);  // two frames to the first start, then a countdown of 0: no second
  std::vector<u16> codes;
  for (u32 f = 0; f < 16; f++) {
    scene::frame();
    codes.push_back(rd(body_sprite_code, e(1)));
  }
  const std::vector<u16> expected = {0x0700, 0x0A01, 0x0A01, 0x0A02, 0x0A02, 0x0A03, 0x0A03, 0x0A04,
                                     0x0A04, 0x0A05, 0x0A05, 0x0A06, 0x0A06, 0x0A00, 0x0A00, 0x0A00};
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(ram_read16(scene::slot() + 34), 0);
  EXPECT_EQ(ram_read16(scene::slot() + 48), 0);
}

TEST_F(StickEnemy, ARandomByteOfZeroOrOneStartsNoAnimation) {
  for (const u8 r : {u8{0}, u8{1}}) {
    start(r);
    scene::frames(300);
    EXPECT_EQ(ram_read16(scene::slot() + 34), 0) << int{r};
    EXPECT_EQ(rd(body_sprite_code, e(1)), 0x0700) << int{r};
  }
}

// ---- The developers' marker --------------------------------------------------------------------

constexpr u8 marker_type = 0x52;
constexpr u32 reference = body_pool_b;
constexpr u32 effect_template = 0x031400;

class Marker : public testing::Test {
 protected:
  void SetUp() override { start(); }
  void start() {
    TestRom rom;
    scene::put_type(rom, marker_type, 0x1FE6E, 0x1FEAC, 0x1FE90,
                    {{.flags = 0x8000, .attribute = 0x3030, .code = 0x0123, .speed = 0x40}});
    for (u32 s = 1; s < 16; s++) rom.put8(0x01FECA + s, static_cast<u8>(s));
    for (u32 k = 0; k < 16; k++) rom.put8(0x003B26 + k, static_cast<u8>(k));
    for (u32 kind = 0; kind < 16; kind++) rom.put32(0x0366A6 + 4 * kind, effect_template);
    for (u32 w = 0; w < 9; w++) rom.put16(effect_template + 2 * w, static_cast<u16>(0x0500 + w));
    // Kinds beyond the table find odd longs: the last byte of work RAM, an unmapped address.
    rom.put32(0x0366A6 + 4 * 0x100, 0x0010FFFF);
    rom.put32(0x0366A6 - 4, 0x00A00001);
    rom.put16(6, 0x0123);  // the body "at" address 0: x and y
    rom.put16(8, 0x1A00);
    game_rom::put_aim_tables(rom);
    scene::start(rom, {});
    p2_at_rest();
    wr(tracked_boss, reference);
    wr(body_x, reference, u16{0x1800});
    wr(body_y, reference, u16{0x1A00});
    scene::begin(marker_type);
  }
  static u32 body() { return scene::body(); }
  static void press(u8 edges) { wr(p2_button_edges, u16{edges}); }
  static void frame(u8 edges = 0) {
    press(edges);
    scene::frame();
  }
  // The eight digits printed with the least significant at the address.
  static u32 printed(u32 address) {
    u32 value = 0;
    for (u32 k = 0; k < 8; k++) {
      const u32 cell = game_rom::text_cell(address - 0x100 * k);
      value |= ((cell & 0xFFFF) - 0x1DA) / 2 << (4 * k);
    }
    return value;
  }
};

TEST_F(Marker, TheThirdButtonFromZeroGivesADriftOfMinusOneAFrame) {
  EXPECT_EQ(rd(body_position, body()), 0x19001900u);
  frame(0x40);
  EXPECT_EQ(ram_read32(scene::slot() + 32), 0xFFFF0000u);
  EXPECT_EQ(rd(body_position, body()), 0x18FF1900u);
  frame();
  frame();
  EXPECT_EQ(rd(body_position, body()), 0x18FD1900u);
  frame(0x20);  // the bomb button back to 0: no drift
  frame();
  EXPECT_EQ(rd(body_position, body()), 0x18FD1900u);
}

TEST_F(Marker, BombAndTheThirdButtonCancelAndTheShotUsesTheValueAfterBoth) {
  ram_write16(scene::slot() + 32, 5);
  frame(0x70);
  EXPECT_EQ(ram_read16(scene::slot() + 32), 5);
  EXPECT_EQ(scene::effects(), (std::vector<scene::Effect>{{0x8005, body(), 0}}));
  const u32 effect = effect_pool.at(0);
  EXPECT_EQ(ram_read16(effect + 2), 0x0500);  // the kind's template
  EXPECT_EQ(ram_read16(effect + 4), 0x0501);
}

// Only the shot's edge (bit 4) places an effect; the stick's edges do not,
// nor do they change the value.
TEST_F(Marker, OnlyTheShotsEdgePlacesAnEffect) {
  frame(0x0F);
  EXPECT_TRUE(scene::effects().empty());
  EXPECT_EQ(ram_read16(scene::slot() + 32), 0);
  frame(0x10);
  EXPECT_EQ(scene::effects(), (std::vector<scene::Effect>{{0x8000, body(), 0}}));
}

TEST_F(Marker, TheStickMovesItByTheTablesDirection) {
  wr(p2_inputs, u16{0x0004});
  frame();
  EXPECT_EQ(rd(body_direction, body()), 4);
  const Velocity v = velocity(4);
  EXPECT_EQ(rd(body_position, body()), (u32{static_cast<u16>(0x1900 + v.x)} << 16) | static_cast<u16>(0x1900 + v.y));
}

TEST_F(Marker, PrintsTheValueAndBothOffsetsFromTheReferenceBody) {
  frame(0x40);  // value 0xFFFF, x now 0x18FF
  EXPECT_EQ(printed(0x404810), 0xFFFF0000u);
  EXPECT_EQ(printed(0x404828), 0x000000FFu);  // 0x18FF - 0x1800
  EXPECT_EQ(printed(0x404820), 0x0000FF00u);  // 0x1900 - 0x1A00, 16-bit
  wr(body_x, reference, u16{0x1900});
  frame();
  EXPECT_EQ(printed(0x404828), 0x0000FFFEu);
}

TEST_F(Marker, WithNoBossTrackedTheReferenceLiesInROM) {
  wr(tracked_boss, u32{0});
  frame();
  const u16 rom_x = rom_read16(6), rom_y = rom_read16(8);
  EXPECT_EQ(printed(0x404828), static_cast<u16>(0x1900 - rom_x));
  EXPECT_EQ(printed(0x404820), static_cast<u16>(0x1900 - rom_y));
}

TEST_F(Marker, KindsBeyondTheTemplateTableReadTheirTemplateAsTheBusDoes) {
  ram_write16(0x10FFFE, 0x1234);
  struct Case {
    u16 kind;
    u16 attribute;  // the template's first word: work RAM's last word, or unmapped 0
  };
  for (const Case& c : {Case{0x0100, 0x1234}, Case{0xFFFF, 0}}) {
    for (u32 k = 0; k < effect_pool.count; k++) ram_write16(effect_pool.at(k), 0);
    ram_write16(scene::slot() + 32, c.kind);
    frame(0x10);
    ASSERT_EQ(scene::effects(), (std::vector<scene::Effect>{{static_cast<u16>(c.kind | 0x8000), body(), 0}}));
    const u32 effect = effect_pool.at(0);
    EXPECT_EQ(ram_read16(effect + 2), c.attribute) << c.kind;
    for (const u32 w : {4u, 10u, 12u, 14u, 24u, 26u, 28u, 30u}) EXPECT_EQ(ram_read16(effect + w), 0) << c.kind << " " << w;
    on_fiber::run([] { run_effect_pool<version_us>(); });
  }
}

TEST_F(Marker, EndsOutOfView) {
  wr(body_x, body(), u16{0x6000});
  frame();
  EXPECT_TRUE(scene::ended());
  EXPECT_TRUE(draw_fixture::list_b().empty());
}

// ---- The two-entry inits ------------------------------------------------------------------------

struct TwoEntryInit {
  u32 init;
  u32 records;
  u16 stage;
  u16 health;  // entry 1's word +24 after the init
};
class TwoEntryInits : public testing::TestWithParam<TwoEntryInit> {};

TEST_P(TwoEntryInits, LowerEntryOnesLowByteByRankAndClearItsHighByteLate) {
  const TwoEntryInit& c = GetParam();
  TestRom rom;
  scene::put_type(rom, 0x53, c.init, 0x1FEAC, c.records,
                  {{.flags = 0xA000, .health = 0x3000}, {.flags = 0xA000, .attribute = 0x1111, .health = 0x7710}});
  scene::start(rom, {.x = 0x3000, .y = 0x1000});
  wr(rank_effective, u8{0x20});
  wr(stage, c.stage);
  scene::begin(0x53);
  EXPECT_EQ(rd(body_health, scene::entry(1)), c.health);
  EXPECT_EQ(rd(body_health, scene::entry(0)), 0x3000);
  EXPECT_EQ(rd(body_attributes, scene::entry(1)), 0x1111);
  EXPECT_EQ(ram_read16(scene::slot() + 48), 0);
  EXPECT_EQ(rd(body_position, scene::entry(0)), 0x30001000u);
  EXPECT_EQ(rd(body_position, scene::entry(1)), 0x30001000u);
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoEntryInits,
                         testing::Values(TwoEntryInit{0x1FDCE, 0x1FDFC, 2, 0x77F0},  // 0x10 - 0x20 = 0xF0
                                         TwoEntryInit{0x1FDCE, 0x1FDFC, 3, 0x00F0},
                                         TwoEntryInit{0x1FDBE, 0x1FE34, 2, 0x77F0},
                                         TwoEntryInit{0x1FDBE, 0x1FE34, 4, 0x00F0}));

}  // namespace enemies4_stick_steered_test
