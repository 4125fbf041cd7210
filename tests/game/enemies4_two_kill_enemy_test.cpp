// The two-kill enemy 0x1FFCE and its children 0x9D, 0x9E and 0x9F through the
// object runner: the parent's first kill (sprite, held health, four 0x9E with
// one direction word and the link words), its second (two 0x9D with the
// variant), its mirrored placement, children that find no task slot; each
// child type's start on its parent, countdown, kills and sounds; the turn
// toward 32; 0x9E's list of 0x9F and its stop at the first failed start.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/shared_routines.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies4_two_kill_enemy_test {

namespace scene = object_scene;
using enemy_rom::TemplateRecord;

constexpr u8 parent_type = 0x50;
constexpr u16 parent_health = 0x20;
constexpr u32 random_table = 0x003C98;
constexpr u32 list_0 = 0x031200;  // the first list of rom_020480
constexpr u32 list_1 = 0x031220;

// The parent enters body pool A behind three entries in use: its word +10 link is 0x60.
constexpr u32 parent_body = body_pool_a + 3 * body_entry_size;

struct Link {
  u32 param1;
  u16 word_8;
  u16 word_10;
  u32 start_long;
  u16 dx, dy, direction;
  bool operator==(const Link&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Link& l) {
  return os << std::hex << "{" << l.param1 << " " << l.word_8 << " " << l.word_10 << " " << l.start_long << " "
            << l.dx << " " << l.dy << " " << l.direction << "}";
}
Link link_of(u32 slot) {
  return {ram_read32(slot + 4),  ram_read16(slot + 8),  ram_read16(slot + 10), ram_read32(slot + 12),
          ram_read16(slot + 50), ram_read16(slot + 52), ram_read16(slot + 54)};
}
// The slots from 7 on whose object type is the type, in order.
std::vector<u32> slots_of(u8 type) {
  std::vector<u32> out;
  for (u32 k = 7; k < 55; k++) {
    const u32 s = task_slot_address(k);
    if ((rd(task_status, s) & task_in_use) != 0 && rd(object_type, s) == type) out.push_back(s);
  }
  return out;
}
void run_slot(u32 s) {
  draw_fixture::new_frame();
  on_fiber::run([s] { run_object<version_us>(s); });
}
// Every slot from 7 on in use but the ones kept free (the scene's slot 12 too).
void fill_slots_but(std::initializer_list<u32> free) {
  for (u32 k = 7; k < 55; k++) {
    bool keep = k == 12;
    for (const u32 f : free) keep = keep || f == k;
    if (!keep) {
      const u32 s = task_slot_address(k);
      for (u32 b = 0; b < task_slots.size; b += 2) ram_write16(s + b, 0xAAAA);
    }
  }
}
void random_bytes(TestRom& rom, const std::vector<u8>& bytes) {
  for (u32 i = 0; i < bytes.size(); i++) rom.put8(random_table + 1 + i, bytes[i]);
}

class TwoKillEnemy : public testing::Test {
 protected:
  void SetUp() override { start({}); }
  // The parent placed at y, the random bytes from random_state 0 on.
  void start(const std::vector<u8>& randoms, u16 y = 0x1000) {
    TestRom rom;
    scene::put_type(rom, parent_type, 0x1FF60, 0x1FFCE, 0x1FFB2,
                    {{.flags = 0xA000, .attribute = 0x1000, .code = 0x7400, .health = parent_health, .speed = 0x20,
                      .direction = 40}});
    random_bytes(rom, randoms);
    scene::start(rom, {.y = y});
    for (u32 k = 0; k < 3; k++) wr(body_flags, body_pool_a + k * body_entry_size, body_in_use);
    scene::begin(parent_type);
    wr(random_state, u16{0});
  }
  static u32 body() { return scene::body(); }
  static void first_kill() {
    scene::hit(0x10, parent_health + 1);
    scene::frame();
  }
};

struct FirstKillCase {
  u8 pick;        // bit 0 picks the second sprite
  u8 scatter;     // the signed byte whose half turns the heading
  u16 y;
  u16 code;
  u16 direction;  // the children's word +54
};
class FirstKill : public TwoKillEnemy, public testing::WithParamInterface<FirstKillCase> {};

TEST_P(FirstKill, PaysTenHoldsTheHealthAndReleasesFourWithOneDirection) {
  const FirstKillCase& c = GetParam();
  start({c.pick, c.scatter}, c.y);
  first_kill();
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
  EXPECT_EQ(scene::sounds(), std::vector<u16>{0x6257});
  EXPECT_EQ(rd(body_sprite_code, body()), c.code);
  EXPECT_EQ(rd(body_health, body()), 0x80);
  EXPECT_EQ(ram_read16(body() + 28), 56);
  EXPECT_EQ(ram_read16(scene::slot() + 32), 0x0100);
  EXPECT_FALSE(scene::blasting());
  EXPECT_EQ(rd(body_attributes_high, body()), 0x10);
  EXPECT_EQ(draw_fixture::list_a().size(), 1u);
  const std::vector<u32> children = slots_of(0x9E);
  ASSERT_EQ(children.size(), 4u);
  for (const u32 s : children) EXPECT_EQ(link_of(s), (Link{0, 0, 0x60, 0x9E000020, 0, 0, c.direction}));
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstKill,
                         testing::Values(FirstKillCase{0x00, 0x10, 0x1000, 0x7493, 0x0C00},   // 4 + 8
                                         FirstKillCase{0x01, 0xF0, 0x1000, 0x74A3, 0xFC00},   // 4 - 8
                                         FirstKillCase{0x03, 0x7F, 0x1E00, 0x74A3, 0x7B00}));  // 60 + 63

TEST_F(TwoKillEnemy, HitsThatDoNotKillPayNothingAndFlash) {
  scene::hit(0x10, 1);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_TRUE(scene::sounds().empty());
  EXPECT_EQ(rd(body_attributes_high, body()), 0x1F);
  EXPECT_EQ(rd(body_flags_high, body()) & 0x18, 0);
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, body()), 0x10);
}

TEST_F(TwoKillEnemy, StillUntilTheFirstKillThenTurningTowardThirtyTwo) {
  wr(second_scroll_step, u16{0x0047});  // its low six bits are dropped
  const u32 at = rd(body_position, body());
  scene::frames(3);
  EXPECT_EQ(rd(body_position, body()), at - 3 * 0x00400000u);
  EXPECT_EQ(rd(body_direction, body()), 40);
  wr(second_scroll_step, u16{0});
  first_kill();  // it turns and moves from the next frame on, one step every nine frames
  EXPECT_EQ(rd(body_direction, body()), 40);
  EXPECT_EQ(rd(body_position, body()), at - 3 * 0x00400000u);
  scene::frame();
  EXPECT_EQ(rd(body_direction, body()), 39);
  EXPECT_NE(rd(body_position, body()), at - 3 * 0x00400000u);
  scene::frames(8);
  EXPECT_EQ(rd(body_direction, body()), 39);
  scene::frame();
  EXPECT_EQ(rd(body_direction, body()), 38);
}

TEST_F(TwoKillEnemy, FiftySixFramesHeldAtEightyThenOneFramesDamageKills) {
  first_kill();
  scene::frames(55);
  // Damage between the held frames is undone by the next one, but still flashes.
  scene::hit(0x10, 0x81);
  scene::frame();
  EXPECT_EQ(rd(body_health, body()), 0x80);
  EXPECT_EQ(rd(body_attributes_high, body()), 0x1F);
  EXPECT_FALSE(scene::blasting());
  EXPECT_EQ(ram_read16(body() + 28), 0);
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
  wr(chain_timer, p1_chain, u16{0});  // the chain has run out: the kill pays its own 10
  scene::hit(0x10, 0x81);
  scene::frame();
  EXPECT_TRUE(scene::blasting());
  EXPECT_EQ(enemy_rom::points(0), 0x20u);
}

TEST_F(TwoKillEnemy, TheSecondKillReleasesTwoWithTheVariantAndBlasts) {
  for (const u16 code : {u16{0x7493}, u16{0x74A3}}) {
    start({}, 0x1E00);
    ram_write16(scene::slot() + 32, 0x0100);
    wr(body_sprite_code, body(), code);
    first_kill();
    EXPECT_EQ(enemy_rom::points(0), 0x10u);
    EXPECT_TRUE(scene::sounded(0x6233));
    EXPECT_TRUE(scene::blasting());
    const std::vector<u32> children = slots_of(0x9D);
    ASSERT_EQ(children.size(), 2u);
    const u16 direction = code == 0x74A3 ? 0x3C01 : 0x3C00;
    for (const u32 s : children) EXPECT_EQ(link_of(s), (Link{0, 0, 0x60, 0x9D000020, 0, 0, direction}));
    EXPECT_TRUE(slots_of(0x9E).empty());
  }
}

TEST_F(TwoKillEnemy, PlacedFromY0x1E00OnItIsMirroredAndFacesSixty) {
  struct Case {
    u16 y;
    u8 heading, direction, low;
  };
  for (const Case& c : {Case{0x1DFF, 4, 40, 0x00}, Case{0x1E00, 60, 60, 0x04}}) {
    start({}, c.y);
    EXPECT_EQ(ram_read8(scene::slot() + 40), c.heading) << c.y;
    EXPECT_EQ(rd(body_direction, body()), c.direction) << c.y;
    EXPECT_EQ(rd(body_attributes_low, body()), c.low) << c.y;
  }
}

TEST_F(TwoKillEnemy, WithTheSlotsFullOnlyTheStartedChildrenGetTheirWords) {
  fill_slots_but({9, 30});
  first_kill();
  EXPECT_EQ(slots_of(0x9E), (std::vector<u32>{task_slot_address(9), task_slot_address(30)}));
  EXPECT_EQ(link_of(task_slot_address(30)), (Link{0, 0, 0x60, 0x9E000020, 0, 0, 0x0400}));
  for (const u32 k : {7u, 8u, 10u, 11u, 31u})
    EXPECT_EQ(link_of(task_slot_address(k)),
              (Link{0xAAAAAAAA, 0xAAAA, 0xAAAA, 0xAAAAAAAA, 0xAAAA, 0xAAAA, 0xAAAA}))
        << k;
}

// ---- The children -------------------------------------------------------------------------

struct ChildType {
  const char* name;
  u8 type;
  u32 init, update, records;
  u8 variant;
  // The start for random bytes {0xFA, 0x06} and parent direction word 0x14xx.
  u16 code;
  u8 direction;
  u8 speed;
  u16 countdown;
  u8 turn_every;  // frames
  u16 held;
  bool shielded;
  bool two_kills;
  std::vector<u16> last_sounds;  // filed in the last kill's frame
};
void PrintTo(const ChildType& t, std::ostream* os) { *os << t.name; }

const ChildType child_types[] = {
    // 0x6257 and then 0x6233 both go to channel 2, where the later one stands.
    {"9D", 0x9D, 0x201CA, 0x20276, 0x2025A, 1, 0x0D22, 20 - 6, 0x20, 5, 7, 0x60, false, false, {0x6233}},
    {"9E", 0x9E, 0x2030A, 0x203A8, 0x2038C, 0, 0x0E03, 20, 0x20, 36, 5, 0x60, false, true, {0x6233}},
    {"9F", 0x9F, 0x20514, 0x205B0, 0x20594, 2, 0x0F02, 20, 0x20 - 3, 5, 4, 0x40, true, false, {0x6233}},
};

class Child : public testing::TestWithParam<ChildType> {
 protected:
  void SetUp() override { start(); }
  void start(u8 parent_direction = 20, u16 leftover = 0) {
    TestRom rom;
    scene::put_type(rom, parent_type, 0x1FF60, 0x1FFCE, 0x1FFB2,
                    {{.flags = 0xA000, .attribute = 0x1000, .health = parent_health}});
    for (const ChildType& t : child_types) {
      enemy_rom::put_type(rom, t.type, t.init, 0, t.update);
      enemy_rom::put_template(rom, t.records,
                              {{.flags = 0xA000, .attribute = 0x1000, .code = 0x0999, .health = 0x10,
                                .speed = 0x20, .direction = 0x33, .bytes = {0, 5, 0, 0}}});
    }
    for (u32 i = 0; i < 4; i++) {
      rom.put16(0x02024A + 2 * i, static_cast<u16>(0x0C20 + i));
      rom.put16(0x020252 + 2 * i, static_cast<u16>(0x0D20 + i));
      rom.put16(0x020584 + 2 * i, static_cast<u16>(0x0F00 + i));
    }
    rom.put8(0x0040BC + 1, 3);  // the variant at random_state 1
    for (u32 v = 0; v < 4; v++) rom.put16(0x020374 + 2 * v, static_cast<u16>(0x0E00 + v));
    rom.put32(0x020480, list_0);
    rom.put32(0x020484, list_1);
    for (u32 i = 0; i < 3; i++) rom.put16(list_0 + 2 * i, static_cast<u16>(0x0101 * (i + 1)));
    rom.put16(list_0 + 6, 0x8000);
    rom.put16(list_1, 0x0077);
    rom.put16(list_1 + 2, 0x8000);
    random_bytes(rom, {0xFA, 0x06, 0x10, 0x20, 0x30, 0x40});
    scene::start(rom, {.x = 0x3000, .y = 0x1000});
    for (u32 k = 0; k < 3; k++) wr(body_flags, body_pool_a + k * body_entry_size, body_in_use);
    scene::begin(parent_type);
    wr(random_state, u16{0});
    const ChildType& t = GetParam();
    const u16 word = static_cast<u16>(parent_direction << 8 | t.variant);
    on_fiber::run([&] { start_child(parent_body, static_cast<u32>(t.type) << 24 | 0x20, word); });
    child = slots_of(t.type).at(0);
    for (u32 w = 22; w <= 48; w += 2) ram_write16(child + w, leftover);
    run_slot(child);  // the body taken and the init
  }
  u32 body() const { return rd(object_body, child); }
  void frame() {
    run_slot(child);
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
  }
  void hit(u16 damage) const {
    wr(body_flags_high, body(), static_cast<u8>(rd(body_flags_high, body()) | 0x10));
    wr(body_health, body(), static_cast<u16>(rd(body_health, body()) - damage));
  }
  bool blasting() const { return (rd(body_flags, body()) & body_script_running) != 0; }
  u32 child = 0;
};

TEST_P(Child, StartsOnItsParentWithItsTypesPictureDirectionAndCountdown) {
  const ChildType& t = GetParam();
  EXPECT_EQ(rd(body_position, body()), rd(body_position, parent_body));
  EXPECT_EQ(rd(body_sprite_code, body()), t.code);
  EXPECT_EQ(rd(body_direction, body()), t.direction);
  EXPECT_EQ(rd(body_speed, body()), t.speed);
  EXPECT_EQ(ram_read16(body() + 28), t.countdown);
  for (u32 w = 22; w <= 46; w += 2) EXPECT_EQ(ram_read16(child + w), t.type == 0x9F && w == 28 ? 16 : 0) << w;
}

// The init clears the slot's words +22 to +46 and leaves +48 as it was.
TEST_P(Child, TheInitClearsItsSlotWordsUpTo46) {
  const ChildType& t = GetParam();
  start(20, 0xA5A5);
  for (u32 w = 22; w <= 46; w += 2) EXPECT_EQ(ram_read16(child + w), t.type == 0x9F && w == 28 ? 16 : 0) << w;
  EXPECT_EQ(ram_read16(child + 48), 0xA5A5);
}

TEST_P(Child, HeldWhileTheCountdownRunsThenKilledWithTenPoints) {
  const ChildType& t = GetParam();
  for (u32 f = 0; f < t.countdown; f += 2) {
    hit(0x100);
    frame();
    EXPECT_EQ(rd(body_health, body()), t.held) << f;
    EXPECT_EQ(rd(body_attributes_high, body()), t.shielded ? 0x10 : 0x1F) << f;
    EXPECT_EQ(rd(body_flags_high, body()) & 0x18, 0);
    frame();  // the flash back
  }
  ASSERT_EQ(ram_read16(body() + 28), 0);
  EXPECT_EQ(enemy_rom::points(0), 0u);
  hit(t.held + 1);
  frame();
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
  EXPECT_EQ(blasting(), !t.two_kills);
  if (t.two_kills) {
    EXPECT_EQ(ram_read16(body() + 28), 46);
    EXPECT_EQ(rd(body_health, body()), 0x60);
    EXPECT_EQ(rd(body_direction, body()), 20 + 0x06);  // the parent's direction and the next random byte
    EXPECT_EQ(scene::sounds(), std::vector<u16>{0x6233});
    EXPECT_EQ(draw_fixture::list_b().size(), 1u);
    wr(body_speed, body(), u8{0});  // kept in view
    for (u32 f = 0; f < 46; f++) frame();
    wr(chain_timer, p1_chain, u16{0});
    hit(0x61);
    frame();
    EXPECT_EQ(enemy_rom::points(0), 0x20u);
    EXPECT_TRUE(blasting());
  }
  EXPECT_EQ(scene::sounds(), t.last_sounds);
}

TEST_P(Child, TurnsTowardThirtyTwoEveryFewFrames) {
  const ChildType& t = GetParam();
  struct Turn {
    u8 from;
    std::vector<u8> steps;
  };
  for (const Turn& c : {Turn{40, {39, 38, 37}}, Turn{20, {21, 22, 23}}, Turn{32, {31, 32, 31}}}) {
    start();
    wr(body_speed, body(), u8{0});
    wr(body_direction, body(), c.from);
    for (const u8 d : c.steps) {
      frame();
      EXPECT_EQ(rd(body_direction, body()), d) << int{c.from};
      for (u32 f = 1; f < t.turn_every; f++) frame();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Types, Child, testing::ValuesIn(child_types),
                         [](const testing::TestParamInfo<ChildType>& i) { return std::string(i.param.name); });

class ReleasingChild : public Child {
 protected:
  // Past its first kill and its countdown, shot down again this frame.
  void second_kill() {
    ram_write16(child + 32, 0x0100);
    ram_write16(body() + 28, 0);
    wr(body_health, body(), u16{0});
    hit(1);
    frame();
  }
};

TEST_P(ReleasingChild, TheSecondKillReleasesTheFirstListWhateverTheVariant) {
  // The init took random_state to 1 (its variant 3); the list's draws are 0x06, 0x10 and 0x20.
  second_kill();
  EXPECT_TRUE(blasting());
  const std::vector<u32> released = slots_of(0x9F);
  ASSERT_EQ(released.size(), 3u);
  const u16 expected[] = {0x0301, 0x0802, 0x1003};  // (0 + r / 2) << 8 | the list word's low byte
  for (u32 i = 0; i < 3; i++)
    EXPECT_EQ(link_of(released[i]), (Link{0, 0, 0x80, 0x9F000020, 0, 0, expected[i]})) << i;
}

TEST_P(ReleasingChild, StopsAtTheFirstChildThatCannotStart) {
  // One slot left (40): the first list word starts a child, the second finds
  // none and the third is not tried.
  fill_slots_but({7, 40});
  second_kill();
  EXPECT_EQ(slots_of(0x9F), std::vector<u32>{task_slot_address(40)});
  EXPECT_EQ(rd(random_state), 3);  // the init's step and two draws
  EXPECT_TRUE(blasting());
}

INSTANTIATE_TEST_SUITE_P(Type9E, ReleasingChild, testing::Values(child_types[1]),
                         [](const testing::TestParamInfo<ChildType>&) { return std::string("9E"); });

// 0x9D's kill files 0x6257 and then 0x6233 on channel 2, where the later one
// stands at the frame's end; a frame cut by the clock between the two (the
// slowdown's cut) takes its vblank, and so the sound tick, while 0x6257 is
// filed. The cut is placed inside the last blast's own request, before it
// files: the kill frame's cycles less those of that blast (its sound and
// destroy_object) on a twin, plus the move and jsr that lead to the request.
class CutKill : public Child {
 protected:
  void ready() {
    start();
    ram_write16(body() + 28, 0);
    hit(GetParam().held + 1);
    draw_fixture::new_frame();
    sound_requests::clear();
  }
};

TEST_P(CutKill, AVblankBetweenTheTwoRequestsFindsTheFirst) {
  ready();
  const u64 whole = on_fiber::cycles([this] { run_object<version_us>(child); });
  ASSERT_TRUE(blasting());
  ready();
  const u64 blast = on_fiber::cycles([this] {
    blast_sound<version_us>(0x6233);
    blast_object<version_us>(child, body(), 0);
  });
  ready();
  const u64 cut_after = whole - blast + (cost::move_w_mr + cost::jsr_a).cycles;
  EXPECT_EQ(sound_requests::filed_at_cut([this] { run_object<version_us>(child); }, cut_after),
            std::vector<u16>{0x6257});
  EXPECT_EQ(sound_requests::codes(), std::vector<u16>{0x6233});
  EXPECT_TRUE(blasting());
}

INSTANTIATE_TEST_SUITE_P(Type9D, CutKill, testing::Values(child_types[0]),
                         [](const testing::TestParamInfo<ChildType>&) { return std::string("9D"); });

}  // namespace enemies4_two_kill_enemy_test
