// The fourth block's small enemies played through the object runner: the
// frame skeleton that the plain pair and the hatch share (the blast alone,
// the leave test before the hits, the hit flash and its points, the kill's
// points to both players, full pools), the plain pair's remains, the tag
// chain's marks by its blast count, and the hatch's attack frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/bullet_rom.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"

namespace enemies4_small_enemies_test {

namespace scene = object_scene;
using enemy_rom::TemplateRecord;

constexpr u8 type = 0x40;

// ---- The skeleton, over 0x1DD00, 0x1DDE8 and 0x1E090 -----------------------------------

struct SkeletonType {
  const char* name;
  u32 init;
  u32 update;
  u32 records;
  u8 colour;
  u32 kill_points;
  bool ground_sprite;
  bool pickup;
  enum Drawn { list_a, sprite_ram } drawn;
};
void PrintTo(const SkeletonType& t, std::ostream* os) { *os << t.name; }

const SkeletonType skeleton_types[] = {
    {"1DD00", 0x1DCAC, 0x1DD00, 0x1DCE4, 0x2A, 0x120, true, false, SkeletonType::list_a},
    {"1DDE8", 0x1DD94, 0x1DDE8, 0x1DDCC, 0x2A, 0x130, true, true, SkeletonType::sprite_ram},
    {"1E090", 0x1E038, 0x1E090, 0x1E074, 0x2A, 0x250, false, false, SkeletonType::sprite_ram},
};

class Skeleton : public testing::TestWithParam<SkeletonType> {
 protected:
  void SetUp() override { start(0xA001); }
  void start(u16 flags) {
    const SkeletonType& t = GetParam();
    TestRom rom;
    // A slow fire countdown for the hatch, so that it never attacks here.
    scene::put_type(rom, type, t.init, t.update, t.records,
                    {{.flags = flags, .attribute = 0x2A00, .code = 0x0500, .health = 100, .bytes = {0, 0, 200, 200}}});
    // Speed 0x20 down the screen for ever.
    scene::start(rom, {.script = {0xC0, 0x20, 0x10, 0x00}});
    scene::begin(type);
  }
  static u8 colour() { return rd(body_attributes_high, scene::body()); }
};

TEST_P(Skeleton, TheInitPlacesTheBodyAndClearsTheTypesWords) {
  const u32 s = scene::slot();
  EXPECT_EQ(scene::body(), scene::first_body);
  EXPECT_EQ(rd(body_position, scene::body()), 0x30001000u);
  EXPECT_EQ(ram_read16(s + 32), 0x0100);
  for (const u32 w : {24u, 26u, 28u, 30u, 34u, 36u, 38u, 46u, 56u}) EXPECT_EQ(ram_read16(s + w), 0) << w;
}

TEST_P(Skeleton, ARunningBlastOnlyRunsItsScript) {
  scene::hit(0x10, 200);
  scene::frame();
  ASSERT_TRUE(scene::blasting());
  const u32 points = enemy_rom::points(0);
  const u32 position = rd(body_position, scene::body());
  scene::hit(0x10, 0);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), points);
  EXPECT_EQ(rd(body_position, scene::body()), position);  // no motion
  EXPECT_EQ(rd(body_sprite_code, scene::body()), enemy_rom::blast_code);
  scene::frames(enemy_rom::blast_frames);
  EXPECT_TRUE(scene::ended());
}

TEST_P(Skeleton, LeavingAndBeingHitInOneFramePaysNothing) {
  wr(body_x, scene::body(), u16{0x7400});
  scene::hit(0x18, 200);
  scene::frame();
  EXPECT_TRUE(scene::ended());
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_EQ(enemy_rom::points(1), 0u);
  EXPECT_TRUE(scene::sounds().empty());
  EXPECT_EQ(scene::debris_pieces(), 0u);
}

TEST_P(Skeleton, AHitThatDoesNotDestroyPaysTenAndFlashes) {
  scene::hit(0x10, 1);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
  EXPECT_TRUE(scene::sounded(0x225D));
  EXPECT_EQ(colour(), 0x1F);
  EXPECT_EQ(rd(body_flags_high, scene::body()) & 0x18, 0);
  scene::hit(0x10, 1);
  scene::frame();
  EXPECT_EQ(colour(), GetParam().colour);  // steady hits alternate
  scene::frame();
  EXPECT_EQ(colour(), GetParam().colour);
}

TEST_P(Skeleton, ASilentBodysHitMakesNoSound) {
  start(0xA201);
  scene::hit(0x08, 1);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(1), 0x10u);
  EXPECT_FALSE(scene::sounded(0x225D));
}

TEST_P(Skeleton, ADestroyingHitPaysBothPlayersTheHitAndTheKill) {
  const SkeletonType& t = GetParam();
  scene::hit(0x18, 101);
  scene::frame();
  for (const u32 p : {0u, 1u}) EXPECT_EQ(enemy_rom::points(p), 0x10 + t.kill_points) << p;
  EXPECT_TRUE(scene::blasting());
  EXPECT_TRUE(scene::sounded(0x6234));
  EXPECT_EQ(colour(), t.colour);
  // Not drawn by the handler in its kill frame.
  EXPECT_TRUE(draw_fixture::list_a().empty());
}

TEST_P(Skeleton, TheRemainsOfAKill) {
  const SkeletonType& t = GetParam();
  const u16 random = rd(random_state);
  scene::hit(0x10, 101);
  scene::frame();
  const u32 pieces = t.name[1] == 'E' ? 0u : 15u;  // three bursts of five
  EXPECT_EQ(scene::debris_pieces(), pieces);
  // The bursts at the body, in its resting colour.
  const u32 b = scene::body();
  EXPECT_EQ(scene::debris(), scene::debris_made_by(
                                 [&] {
                                   for (u32 k = 0; k < pieces / 5; k++) spawn_debris_burst<version_us>(b);
                                 },
                                 random));
  EXPECT_EQ(scene::events().size(), t.ground_sprite ? 1u : 0u);
  EXPECT_EQ(scene::pickups().size(), t.pickup ? 1u : 0u);
}

TEST_P(Skeleton, FullPoolsCostOnlyTheGroundSpriteOrThePickup) {
  for (u32 k = 0; k < event_object_pool.count; k++) ram_write16(event_object_pool.at(k), 0x8009);
  for (u32 k = 0; k < pickup_pool.count; k++) ram_write16(pickup_pool.at(k), 0x8009);
  scene::hit(0x10, 101);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0x10 + GetParam().kill_points);
  EXPECT_TRUE(scene::blasting());
  for (const auto& e : scene::events()) EXPECT_EQ(e[0], 0x8009);
  for (const auto& e : scene::pickups()) EXPECT_EQ(e[0], 0x8009);
}

TEST_P(Skeleton, DrawnEveryFrameOnItsWay) {
  scene::frame();
  const bool on_a = GetParam().drawn == SkeletonType::list_a;
  EXPECT_EQ(draw_fixture::list_a().size(), on_a ? 1u : 0u);
  EXPECT_EQ(draw_fixture::emitted().size(), on_a ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Types, Skeleton, testing::ValuesIn(skeleton_types),
                         [](const auto& info) { return std::string("type_") + info.param.name; });

// ---- The plain pair's ground sprites ------------------------------------------------------

struct GroundCase {
  u32 init, update, records;
  std::vector<u16> words;  // the event entry's words +0 to +14
};

class PlainPairGround : public testing::TestWithParam<GroundCase> {};

TEST_P(PlainPairGround, TheGroundSpriteAtTheBody) {
  const GroundCase& c = GetParam();
  TestRom rom;
  scene::put_type(rom, type, c.init, c.update, c.records, {{.flags = 0xA001, .attribute = 0x2A00, .health = 1}});
  scene::start(rom, {});
  scene::begin(type);
  scene::hit(0x10, 2);
  scene::frame();
  ASSERT_EQ(scene::events().size(), 1u);
  EXPECT_EQ(scene::events()[0], c.words);
}

INSTANTIATE_TEST_SUITE_P(
    Types, PlainPairGround,
    testing::Values(GroundCase{0x1DCAC, 0x1DD00, 0x1DCE4, {0x8002, 0x2A10, 0x746D, 0x3000, 0x1000, 0x0302, 0xFA00, 0xFC00}},
                    GroundCase{0x1DD94, 0x1DDE8, 0x1DDCC, {0x8002, 0x2A10, 0x73FB, 0x3000, 0x1000, 0x0202, 0xFC00, 0xFC00}}));

// ---- The tag chain 0x1DEF6 -------------------------------------------------------------

constexpr u8 group = 0x30;

// A body of pool A as the chain finds it.
struct ChainBody {
  const char* name;
  u8 tag_group;
  u16 flags;
  u16 mark;  // word +20
  bool marked;
};
void PrintTo(const ChainBody& b, std::ostream* os) { *os << b.name; }

class TagChain : public testing::TestWithParam<ChainBody> {
 protected:
  void start(u8 tag) {
    TestRom rom;
    // Entry 0 rests at its blast's end (flags bit 7), so the count decides the end.
    scene::put_type(rom, type, 0x1DE82, 0x1DEF6, 0x1DEBE,
                    {{.flags = 0xA081, .attribute = 0x2E00, .health = 50, .bytes = {0, 0, tag, 0}},
                     {.flags = 0x8000, .attribute = 0x3400}});
    for (u32 i = 0; i < 8; i++) rom.put16(0x1E026 + 2 * i, static_cast<u16>(0x0600 + i));
    scene::start(rom, {});
    scene::begin(type);
  }
  static u32 pool_body(u32 k) { return body_pool_a + (20 + k) * body_entry_size; }
  static void put_body(u32 k, u8 tag, u16 flags, u16 mark) {
    const u32 e = pool_body(k);
    wr(body_flags, e, flags);
    wr(body_tag, e, tag);
    ram_write16(e + 20, mark);
    wr(body_health, e, u16{40});
  }
  static bool is_marked(u32 k) { return rd(body_health, pool_body(k)) == 0xFFFF; }
  // The destroying frame by player 2, then blast frames until the object
  // ends; gives for each of the bodies the blast count that marked it (0 none).
  static std::vector<u32> run_chain(u32 bodies, u32& end_count) {
    scene::hit(0x08, 100);
    scene::frame();
    std::vector<u32> marked_at(bodies, 0);
    const u32 tail = scene::entry(1);
    for (u32 f = 0; f < 200 && !scene::ended(); f++) {
      end_count = rd(Field<u16>{30}, tail);
      scene::frame();
      for (u32 k = 0; k < bodies; k++)
        if (marked_at[k] == 0 && is_marked(k)) marked_at[k] = rd(Field<u16>{30}, tail);
    }
    return marked_at;
  }
};

TEST_P(TagChain, BodiesMarkedBySequenceNumber) {
  const ChainBody& c = GetParam();
  start(group);
  for (u32 s = 0; s <= 10; s++) put_body(s, static_cast<u8>(c.tag_group + s), c.flags, c.mark);
  u32 end_count = 0;
  const std::vector<u32> at = run_chain(11, end_count);
  for (u32 s = 0; s <= 10; s++) {
    const u32 expected = !c.marked ? 0 : s == 0 ? 2 : 8 * s;
    EXPECT_EQ(at[s], expected) << "sequence " << s;
    if (c.marked) {
      EXPECT_EQ(rd(body_flags_high, pool_body(s)) & 0x18, 0x08);
    }
  }
  EXPECT_EQ(end_count, 80u);  // the frame after the count reached 80 ended it
  EXPECT_EQ(enemy_rom::points(1), 0x10u + 0x230u);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, TagChain,
    testing::Values(ChainBody{"matching", group, 0x8000, 0x0240, true},
                    ChainBody{"other_group", 0x40, 0x8000, 0x0240, false},
                    ChainBody{"blasting", group, 0x8100, 0x0240, false},
                    ChainBody{"other_mark", group, 0x8000, 0x0241, false},
                    // No in-use test: a free entry with the bytes is marked, and
                    // its hit bits then make its first byte read as taken.
                    ChainBody{"free_entry", group, 0x0000, 0x0240, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TagChain, TagZeroMarksNothing) {
  start(0);
  put_body(0, 0x00, 0x8000, 0x0240);
  u32 end_count = 0;
  EXPECT_EQ(run_chain(1, end_count)[0], 0u);
}

TEST_F(TagChain, TheTailFollowsAndAnimatesEveryFourthFrame) {
  start(group);
  std::vector<u16> codes;
  for (int f = 0; f < 9; f++) {
    scene::frame();
    codes.push_back(rd(body_sprite_code, scene::entry(1)));
    ASSERT_EQ(draw_fixture::emitted().size(), 2u);
  }
  EXPECT_EQ(rd(body_x, scene::entry(1)), rd(body_x, scene::body()) + 0x180);
  EXPECT_EQ(codes, (std::vector<u16>{0x0601, 0x0601, 0x0601, 0x0601, 0x0602, 0x0602, 0x0602, 0x0602, 0x0603}));
}

// ---- The hatch 0x1E090 ----------------------------------------------------------------

class Hatch : public testing::Test {
 protected:
  void start(const std::vector<u8>& script, u8 countdown, u8 interval) {
    TestRom rom;
    scene::put_type(rom, type, 0x1E038, 0x1E090, 0x1E074,
                    {{.flags = 0xA001, .attribute = 0x2A00, .health = 100, .bytes = {0, 0, countdown, interval}}});
    for (u32 i = 0; i < 8; i++) rom.put16(0x1E198 + 2 * i, static_cast<u16>(0x0700 + i));
    scene::start(rom, {.script = script});
    scene::begin(type);
  }
  static u16 state() { return ram_read16(scene::slot() + 34); }
  static u16 attack_frame() { return ram_read16(scene::slot() + 38); }
};

TEST_F(Hatch, TheAttackFrameByFrame) {
  start({0x50, 0x00}, 2, 100);  // held still for good
  wr(bullet_rank, u16{10});
  struct Seen {
    u16 state, frame, code;
    size_t bullets;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (u32 f = 1; f <= 60; f++) {
    scene::frame();
    seen.push_back({state(), attack_frame(), rd(body_sprite_code, scene::body()), enemy_rom::bullets().size()});
  }
  // Due at the third update: opening steps at 3, 6 ... 21 (the shot), closing
  // from 17 frames after it, at 38, 41 ... 56.
  for (u32 f = 1; f <= 60; f++) {
    const Seen& s = seen[f - 1];
    const u16 expected_frame = f < 3 ? 0 : f <= 21 ? static_cast<u16>((f - 3) / 3 + 1)
                               : f < 38 ? 7 : f <= 56 ? static_cast<u16>(6 - (f - 38) / 3) : 0;
    const u16 expected_state = f < 3 ? 0 : f < 21 ? 1 : f < 56 ? 2 : 0;
    EXPECT_EQ(s.frame, expected_frame) << f;
    EXPECT_EQ(s.state, expected_state) << f;
    EXPECT_EQ(s.bullets, f < 21 ? 0u : 1u) << f;
    if (f >= 3) {
      EXPECT_EQ(s.code, 0x0700 + expected_frame) << f;
    }
  }
  ASSERT_EQ(enemy_rom::bullets().size(), 1u);
  const enemy_rom::Bullet b = enemy_rom::bullets()[0];
  EXPECT_EQ(b.kind, 18);
  EXPECT_EQ(b.position, rd(body_position, scene::body()) + 0x02000000);  // two pixels right of it
  u8 toward = 0;
  on_fiber::run([&] { toward = direction_to_ship<version_us>(scene::slot(), scene::body()); });
  EXPECT_EQ(b.direction, toward);
  EXPECT_EQ(rd(bullet_speed, common_bullets.at(0)), bullet_rom::base_speed + (10 + 6) / 2);
  EXPECT_EQ(rd(bullet_rank), 10);
}

TEST_F(Hatch, AnAttackDueWhileMovingIsCalledOff) {
  start({0x10, 0x00}, 0, 5);  // moving down for ever
  scene::frame();
  EXPECT_EQ(state(), 0);
  EXPECT_EQ(ram_read8(scene::slot() + 50), 0xFF);
  EXPECT_EQ(rd(Field<u8>{30}, scene::body()), 5);  // a whole new interval
  EXPECT_TRUE(enemy_rom::bullets().empty());
  EXPECT_EQ(draw_fixture::emitted().size(), 1u);
}

TEST_F(Hatch, AnAttackDueOutsideTheFireZoneIsCalledOff) {
  start({0x50, 0x00}, 0, 5);
  wr(body_x, scene::body(), u16{0x1000});
  scene::frame();
  EXPECT_EQ(state(), 0);
  EXPECT_EQ(ram_read8(scene::slot() + 50), 0xFF);
}

}  // namespace enemies4_small_enemies_test
