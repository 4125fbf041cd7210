// The second block's opening and multi-part enemies frame by frame on
// synthetic bodies: the two-pod gun enemy 0x16B90, the seven-turret carrier
// 0x176E4, the twin-gun enemy 0x1148C, the opening cannon 0x170BA, the
// opening twin-gun enemy 0x17DD0, the three-shot turret 0x18912 and the gun
// hatch 0x19164.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/bullet_rom.h"
#include "support/draw_fixture.h"
#include "support/enemy_frames.h"
#include "support/enemy_rom.h"
#include "support/game_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies2_opening_enemies_test {

using enemy_rom::Bullet;

constexpr u32 slot = task_slot_address(5);
// The object starts at entry 20 of pool A, so there are pool entries on both sides of it. Tests
// read the entry before its first and the one after its last to see that an update stays within
// its own entries.
constexpr u32 body = body_pool_a + 20 * body_entry_size;
constexpr u32 still_script = enemy_rom::still_script;
// Positions count 64ths of a pixel: sprites come out at position >> 6. 0x3000 is therefore pixel
// 192 across and 0x1800 pixel 96 down.
constexpr u16 x0 = 0x3000, y0 = 0x1800;

// k may run past the object's last entry. Several tests use that to look at the neighbouring
// entry, which has to stay untouched.
u32 entry(u32 k) { return body + k * body_entry_size; }
// Each entry gets a different sprite code, so a list of drawn codes tells which entries were drawn
// and in what order.
u16 code_of(u32 k) { return static_cast<u16>(0x0100 + k); }
// Packs a position as the long the entries hold, x in the high word and y in the low. Table
// offsets are added to it as whole longs, so a negative y offset borrows from x: 0x180 right and
// 0x2C0 up is 0x017FFD40.
u32 at(u16 x, u16 y) { return u32{x} << 16 | y; }

// Common ground for the seven enemy types. A type's SetUp calls this one, puts its own ROM tables
// in, sets the update routine, calls make() and only then writes its RAM fields. The order matters
// because make() starts the program and rewrites every entry with the defaults below.
class OpeningEnemy : public EnemyObject<slot, body> {
 protected:
  void SetUp() override {
    game_rom::put_aim_tables(rom);
    rom.put8(still_script, 0x10);
    rom.put16(enemy_rom::empty_damage_list, 0xFFFF);
  }
  // The program started on the ROM as the type's SetUp left it, and an object
  // of n + 1 entries: every entry in use at (x0, y0) with its own code and the
  // plain blast script (resting at its end), entry 0 on a still motion script.
  void make(u8 n) {
    // Start and make_object come before the field writes, so whatever they leave in the entries is
    // replaced by the loop's values.
    enemy_rom::start(rom);
    // The ship has the object's x and a greater y, so it is straight below. In the 64 directions
    // used here that is 16, the value expected of aimed shots where a test does not move the ship.
    enemy_rom::place_ship(p1_ship, x0, 0x3400);
    enemy_rom::make_object(slot, body, n, 3);
    wr(object_motion_script, slot, still_script);
    // n is the index of the last entry and not a count: make(5) fills six entries.
    for (u32 k = 0; k <= n; k++) {
      wr(body_flags, entry(k), u16{0x8080});
      wr(body_attributes, entry(k), u16{0x2400});
      wr(body_sprite_code, entry(k), code_of(k));
      wr(body_script_pointer, entry(k), enemy_rom::blast_script);
      // The highest positive signed word, so that an entry survives ordinary hits unless a type's
      // SetUp or a test lowers its health.
      wr(body_health, entry(k), u16{0x7FFF});
      wr(body_position, entry(k), at(x0, y0));
    }
  }
  static u8 colour(u32 k) { return rd(body_attributes_high, entry(k)); }
  // Each entry's colour byte by its row {normal, flash}: the normal one on a
  // frame without a hit, XOR the flash value on a hit frame.
  void expect_colour_table(const std::vector<std::array<u8, 2>>& rows) {
    // The first frame has no hit and must show the normal colours. The second has a hit of 1 on
    // entry 0, which must be small enough not to destroy the object. The rows used in these tests
    // all flash to the same colour: {0x22, 0x3D} gives 0x1F, and so does {0x34, 0x2B}.
    frame();
    for (u32 k = 0; k < rows.size(); k++) EXPECT_EQ(colour(k), rows[k][0]) << k;
    hit(0, 1);
    frame();
    for (u32 k = 0; k < rows.size(); k++) EXPECT_EQ(colour(k), rows[k][0] ^ rows[k][1]) << k;
  }
  static size_t effects() { return enemy_rom::kinds_in_use(effect_pool.address, effect_pool.count, effect_pool.size).size(); }
};

// ---- 0x16B90 ----------------------------------------------------------------------------

constexpr Field<u16> cycle_state{24};
// Frames left in the current state. At 0 the state steps down by one, and from state 0 it goes
// round to 9.
constexpr Field<u16> state_timer{26};
// How far the side pieces have slid out, 8 a frame up to 0x400, so the slide takes 128 frames. The
// pods hold their fire until it is complete.
constexpr Field<u16> side_travel{28};
// Frames to wait before the enemy begins to act. The fixtures for 0x170BA, 0x17DD0, 0x18912 and
// 0x19164 use the same word of their slots.
constexpr Field<u16> start_delay{32};
// Counts a pod's burst down. It reads 23 after the burst's first frame, and shots leave at 20, 16,
// 12, 8, 4 and 0, which makes six.
constexpr Field<u16> pod_burst{34};
// Bit 0 is set once the pods may fire. Bit 1 tells whose turn is next and changes with each burst:
// 3 after pod 1 has started, so pod 2 follows, and clear again after pod 2.
constexpr Field<u8> pod_flags{47};

class Enemy16b90 : public OpeningEnemy {
 protected:
  void SetUp() override {
    OpeningEnemy::SetUp();
    for (u32 s = 0; s < 10; s++) {
      rom.put16(0x16DF6 + 2 * s, 2);  // every state 3 frames
      // The picture code carries the state's number, so a code of 0x0504 shows that the table was
      // read for state 4.
      rom.put16(0x16E0A + 2 * s, static_cast<u16>(0x0500 + s));
    }
    // One long of muzzle offset per shot, indexed by the burst count, for pod 1 and then pod 2.
    // Pod 2's have an extra 0x40 in y, so a bullet's position tells which pod's table it came
    // from. At n = 20 pod 1's offset is 0x01500000, that is 0x150 to the right.
    for (u32 n = 0; n < 24; n += 4) {
      rom.put32(0x16FFA + n, 0x00100000u * (n + 1));
      rom.put32(0x17012 + n, 0x00100000u * (n + 1) + 0x40);
    }
    // The spread added to the pod's direction, by the burst count over 4: count 20 reads index 5
    // and adds 6, count 0 reads index 0 and adds 1.
    for (u32 i = 0; i < 6; i++) rom.put8(0x16F64 + i, static_cast<u8>(i + 1));
    update = &large_enemy_update_16b90<version_us>;
    make(5);
    wr(body_flags, body, u16{0xA080});
    wr(body_attributes_high, body, u8{0x2E});
    // Above 0x3C00, the highest of the three damage levels, so no damage effect appears unless a
    // test lowers the health or hits hard.
    wr(body_health, body, u16{0x5000});
    wr(Field<u8>{30}, body, u8{200});  // the pods wait
    wr(Field<u8>{31}, body, u8{40});
    // State 1 with 200 frames left keeps the state cycle at rest in the tests that are not about
    // it.
    wr(cycle_state, slot, u16{1});
    wr(state_timer, slot, u16{200});
  }
  // The side pieces out and the delay over.
  static void ready() {
    wr(pod_flags, slot, u8{1});
    wr(side_travel, slot, u16{0x400});
  }
};

// One hit and its outcome: the health before it, the damage, and the number of damage effects
// expected after a single frame.
struct ThresholdCase {
  std::string name;
  u16 before;
  u16 damage;
  size_t effects;
};

class Thresholds16b90 : public Enemy16b90, public testing::WithParamInterface<ThresholdCase> {};

TEST_P(Thresholds16b90, AnEffectOnceTheHealthIsBelowEachLevel) {
  const ThresholdCase& c = GetParam();
  wr(body_health, body, c.before);
  hit(0, c.damage);
  frame();
  EXPECT_EQ(effects(), c.effects);
  // The byte keeps one bit for each level passed, filled from bit 0 up. Two effects give (1 << 2)
  // - 1 = 3.
  EXPECT_EQ(rd(Field<u8>{56}, slot), (1u << c.effects) - 1);
}

// Each level is tried on both sides: 0x3C10 - 0x10 leaves 0x3C00 exactly and makes no effect,
// while 0x11 leaves 0x3BFF and makes one. The cases near 0x2800 and 0x1400 start below the higher
// levels, whose effects come in the same frame and are counted too. The last case falls to 0x13FF
// and passes all three at once.
INSTANTIATE_TEST_SUITE_P(Cases, Thresholds16b90,
                         testing::Values(ThresholdCase{"At3C00", 0x3C10, 0x10, 0},
                                         ThresholdCase{"Below3C00", 0x3C10, 0x11, 1},
                                         ThresholdCase{"At2800", 0x2810, 0x10, 1},
                                         ThresholdCase{"Below2800", 0x2810, 0x11, 2},
                                         ThresholdCase{"At1400", 0x1410, 0x10, 2},
                                         ThresholdCase{"Below1400", 0x1410, 0x11, 3},
                                         ThresholdCase{"OneHitPastAllThree", 0x3C10, 0x2811, 3}),
                         [](const auto& i) { return i.param.name; });

TEST_F(Enemy16b90, TheDamageEffectsSitAtTheirOwnOffsets) {
  // 0x3C10 - 0x2811 leaves 0x13FF, below all three levels, so the effects are made in one frame
  // and lie one after another in the pool.
  wr(body_health, body, u16{0x3C10});
  hit(0, 0x2811);
  frame();
  const auto places = enemy_rom::positions_in_use(effect_pool.address, effect_pool.count, effect_pool.size);
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0], at(x0, y0));  // the effects take the parent's place; the offset rides in +20
  EXPECT_EQ(ram_read32(effect_pool.address + 20), 0x00000800u);
  EXPECT_EQ(ram_read32(effect_pool.address + effect_pool.size + 20), 0xFFBFF680u);
  EXPECT_EQ(ram_read32(effect_pool.address + 2 * effect_pool.size + 20), 0xFB3FFEC0u);
}

TEST_F(Enemy16b90, ThePodSensorsAreLeftAt1SoLaterHitFramesGive4Back) {
  wr(body_health, body, u16{0x3000});
  // A hit of 0 damage makes a hit frame without a loss, so any change in the body's health comes
  // from the pods' share alone.
  hit(0, 0);
  frame();
  EXPECT_EQ(rd(body_health, body), 0x3000);
  EXPECT_EQ(rd(body_health, entry(1)), 1);
  EXPECT_EQ(rd(body_health, entry(2)), 1);
  hit(0, 0);
  frame();
  EXPECT_EQ(rd(body_health, body), 0x3004);
  hit(1, 10);  // a pod alone: its 10 less the 4
  frame();
  EXPECT_EQ(rd(body_health, body), 0x3004 - 6);
  // Each of the three hit frames in a row XORs the colour the last one left, so it alternates:
  // 0x2E to 0x1F, back to 0x2E, and to 0x1F again.
  EXPECT_EQ(colour(0), 0x2E ^ 0x31 ^ 0x31 ^ 0x31);
  for (u32 k = 1; k <= 5; k++) EXPECT_EQ(colour(k), colour(0)) << k;
  frame();  // no hits: the sensors stay
  EXPECT_EQ(rd(body_health, entry(1)), 1);
}

// Hits count on the main body and its two pods only; the colour reaches the
// five pieces around the body and not the entry after them.
TEST_F(Enemy16b90, TheHitStepEndsAtThePodsAndTheColourAtThePieces) {
  expect_no_hit_step_on(3, false);
  // The first entry past the six that make(5) filled. Its 0x11 differs from the body's normal
  // 0x2E, its flash 0x1F and its blink 0x35, so a colour step that ran one entry too far would
  // show.
  wr(body_attributes_high, entry(6), u8{0x11});
  frame();
  EXPECT_EQ(colour(5), colour(0));
  EXPECT_EQ(colour(6), 0x11);
}

TEST_F(Enemy16b90, BelowHealth1400ItBlinksOnTwoFramesInSixteen) {
  for (const auto& [health, frame_no, blink] :
       {std::tuple{u16{0x13FF}, u16{0x10}, true}, std::tuple{u16{0x13FF}, u16{0x11}, true},
        std::tuple{u16{0x13FF}, u16{0x12}, false}, std::tuple{u16{0x1400}, u16{0x10}, false}}) {
    wr(body_health, body, health);
    frames = frame_no;
    frame();
    EXPECT_EQ(colour(0), blink ? 0x35 : 0x2E) << health << " " << frame_no;
  }
  // A hit on a blink frame starts from the normal colour.
  wr(body_attributes_high, body, u8{0x35});
  // The colour still holds the blink's 0x35 here. The flash has to be worked out from 0x2E, giving
  // 0x1F; XORed onto 0x35 it would give 0x04.
  hit(0, 0);
  frames = 0x13;
  frame();
  EXPECT_EQ(colour(0), 0x2E ^ 0x31);
}

TEST_F(Enemy16b90, State4StreamsSevenBulletsFourFramesApartEachFlippingTheTarget) {
  // Player 2 is straight above and player 1 straight below, so an aim taken again after the target
  // flips would turn from 16 to 48.
  enemy_rom::place_ship(p2_ship, x0, 0x0400);
  // State 5 with no time left steps down to state 4 in the first frame.
  wr(cycle_state, slot, u16{5});
  wr(state_timer, slot, u16{0});
  std::vector<Bullet> stream;
  std::vector<u8> targets;
  // Seven shots four frames apart span 25 frames. The loop runs 30, so an eighth would be caught
  // as well.
  for (int f = 0; f < 30; f++) {
    frame();
    // The list is read after every frame and holds that frame's shots, so each bullet is counted
    // once.
    for (const Bullet& b : enemy_rom::bullets()) {
      stream.push_back(b);
      targets.push_back(rd(object_target, slot));
    }
  }
  ASSERT_EQ(stream.size(), 7u);
  for (const Bullet& b : stream) {
    EXPECT_EQ(b.kind, 1);
    EXPECT_EQ(b.direction, 16);  // aimed once, at player 1 below
    EXPECT_EQ(b.position, at(x0 - 0xC0, y0));
  }
  // The target is read after the shot that flips it, so the first entry is already 1. Seven flips
  // are an odd number and leave the other player as the target.
  EXPECT_EQ(targets, (std::vector<u8>{1, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(rd(body_sprite_code, entry(3)), 0x0504);
}

TEST_F(Enemy16b90, The144FrameArrivalThenThe128FrameSlideThenThePods) {
  // State 0 with no time left would go round to 9 at once. The start delay holds it there for 144
  // frames, and the frame after them brings state 9 and the first 8 of side travel.
  wr(start_delay, slot, u16{144});
  wr(cycle_state, slot, u16{0});
  wr(state_timer, slot, u16{0});
  wr(Field<u8>{30}, body, u8{0});
  frames_for(144);
  EXPECT_EQ(rd(cycle_state, slot), 0);
  EXPECT_EQ(rd(side_travel, slot), 0);
  frame();
  EXPECT_EQ(rd(cycle_state, slot), 9);
  EXPECT_EQ(rd(side_travel, slot), 8);
  // One frame of the slide has run, and 127 more bring 128 * 8 = 0x400. The pods have still not
  // fired in the frame the slide completes.
  frames_for(127);
  EXPECT_EQ(rd(side_travel, slot), 0x400);
  EXPECT_EQ(rd(pod_burst, slot), 0);
  const auto sprites = draw_fixture::emitted();
  ASSERT_EQ(sprites.size(), 6u);
  EXPECT_EQ(sprites[0].code, code_of(4));
  // The side travel and the entry's own x offset are added in 64ths of a pixel, and the sum is
  // then shifted down to the screen column.
  EXPECT_EQ(sprites[0].x, static_cast<u16>((x0 + 0x400 + rd(body_x_offset, entry(4))) >> 6));
  frame();
  EXPECT_EQ(rd(pod_flags, slot), 3);
  EXPECT_EQ(rd(pod_burst, slot), 23);
}

TEST_F(Enemy16b90, PodsTakeTurnsWithBurstsOfSixSpreadShots) {
  ready();
  wr(Field<u8>{30}, body, u8{0});
  wr(Field<u8>{31}, body, u8{30});
  std::vector<Bullet> first;
  // The burst starts in the first frame with a count of 23 and its last shot leaves at count 0 in
  // the 24th, so 26 frames hold the whole burst and none of the next.
  for (int f = 0; f < 26; f++) {
    frame();
    for (const Bullet& b : enemy_rom::bullets()) first.push_back(b);
  }
  ASSERT_EQ(first.size(), 6u);
  const u8 pod_1 = rd(body_direction, entry(1));
  // The shots come in falling order of the count: shot 0 has n = 20, direction pod + 6 and x
  // offset 0x150, shot 5 has n = 0, direction pod + 1 and x offset 0x10. The pod's direction read
  // after the burst is still the one it fired along.
  for (u32 i = 0; i < 6; i++) {
    const u32 n = 20 - 4 * i;
    EXPECT_EQ(first[i].kind, 0) << i;
    EXPECT_EQ(first[i].direction, static_cast<u8>(pod_1 + n / 4 + 1)) << i;
    EXPECT_EQ(first[i].position, at(x0, y0) + 0x00100000u * (n + 1)) << i;
  }
  std::vector<Bullet> second;
  for (int f = 0; f < 31; f++) {
    frame();
    for (const Bullet& b : enemy_rom::bullets()) second.push_back(b);
  }
  ASSERT_EQ(second.size(), 6u);
  EXPECT_EQ(rd(pod_flags, slot) & 2, 0);
  // The last shot of the second burst reads its table at n = 0. The 0x40 in y shows that it was
  // pod 2's table.
  EXPECT_EQ(second[5].position, at(x0, y0) + 0x00100000u + 0x40);
}

// A mended fault: pod 2 aims from the main body's y + 0x9C0, where the
// routine's register holds whatever the frame's earlier steps left in it.
TEST_F(Enemy16b90, MendedFaultPod2AimsFromTheMainBodysYPlus9C0) {
  ready();
  wr(pod_flags, slot, u8{3});  // pod 2's turn next
  wr(Field<u8>{30}, body, u8{0});
  // Straight below pod 2's aim point: direction 16 from there only.
  enemy_rom::place_ship(p1_ship, static_cast<u16>(x0 + 0x580), static_cast<u16>(y0 + 0x9C0 + 0x1000));
  frame();
  EXPECT_EQ(rd(body_direction, entry(2)), 16);
  EXPECT_EQ(rd(pod_burst, slot), 23);
}

TEST_F(Enemy16b90, FrozenObjectsSettleInState0) {
  wr(objects_frozen, u16{1});
  wr(cycle_state, slot, u16{2});
  // From state 2 the frozen object still steps down through state 1 to 0, but does not go on to 9.
  // Twenty frames are far more than the three each state lasts. Unfrozen, it goes round to 9
  // within three frames.
  wr(state_timer, slot, u16{0});
  frames_for(20);
  EXPECT_EQ(rd(cycle_state, slot), 0);
  wr(objects_frozen, u16{0});
  frames_for(3);
  EXPECT_EQ(rd(cycle_state, slot), 9);
}

TEST_F(Enemy16b90, TheKillBlowsUpTheBodyAndBothPodsAndEndsWhenAllThreeRest) {
  wr(body_health, body, u16{0x0010});
  hit(2, 0x0011);  // the pod's loss alone takes the body below 0
  // The random state moves on by one for each draw, so starting it at 0 makes it equal to the
  // number of draws: 35 + 20 * 3 = 95.
  wr(random_state, u16{0});
  frame();
  // Points are BCD: 4,500 for the enemy and 10 for the hit.
  EXPECT_EQ(enemy_rom::points(0), 0x4510u);  // with the hit's 10
  // Four debris bursts of five on the body and one more on each of the three
  // blasting parts: each of the 35 pieces draws a random byte for its kind,
  // and the 20 that find room in the pool three more (life, speed, direction).
  EXPECT_EQ(rd(random_state), 35 + 20 * 3);
  EXPECT_TRUE(sounded(0xA25C));
  for (u32 k = 0; k < 3; k++) EXPECT_TRUE(blasting(k)) << k;
  EXPECT_EQ(rd(body_position, entry(1)), at(x0 + 0x180, y0 - 0x200));
  const auto remains = enemy_rom::kinds_in_use(event_object_pool.address, event_object_pool.count, 32);
  EXPECT_EQ(remains, (std::vector<u16>{0x8001, 0x8004, 0x8001, 0x8004, 0x8001}));
  // The body's remains, then each pod's wreck and remains where it moved to.
  const u32 pod1 = rd(body_position, entry(1)), pod2 = rd(body_position, entry(2));
  // Positions are compared with those the pods have after the kill, since the kill moves them to
  // their places around the body before their remains are made.
  EXPECT_EQ(enemy_rom::positions_in_use(event_object_pool.address, event_object_pool.count, 32),
            (std::vector<u32>{rd(body_position, body), pod1, pod1, pod2, pod2}));
  const auto pictures = enemy_rom::entries_in_use(event_object_pool);
  EXPECT_EQ(pictures[1], enemy_rom::picture_entry(4, 0x2E20, 0x0EF0, pod1, 0x0405, 0xF800F600));
  EXPECT_EQ(pictures[3], enemy_rom::picture_entry(4, 0x2E20, 0x0F04, pod2, 0x0405, 0xF800F600));
  frames_for(enemy_rom::blast_frames);
  EXPECT_TRUE(ended());
}

// ---- 0x176E4 ---------------------------------------------------------------------------

constexpr Field<u8> standing{29};

// The carrier's entry 0 is the body and entries 1 to 7 are the turrets, each with its own health,
// colour and timers. Large timer values keep every gun silent until a test sets one to 0.
class Enemy176e4 : public OpeningEnemy {
 protected:
  void SetUp() override {
    OpeningEnemy::SetUp();
    // Two words for each turret, its x and y offset from the body. Row k belongs to entry k + 1,
    // so turret 3 sits 0x300 right of and 0x30 below the body.
    for (u32 k = 0; k < 7; k++) {
      rom.put16(0x176C8 + 4 * k, static_cast<u16>(0x100 * (k + 1)));
      rom.put16(0x176C8 + 4 * k + 2, static_cast<u16>(0x10 * (k + 1)));
    }
    // The body's muzzle offsets, n in both x and y, so that a bullet's position gives the index it
    // was fired with.
    for (u32 n = 0; n < 8; n++) rom.put32(0x1771E + 4 * n, 0x00010000u * n + n);
    for (u32 i = 0; i < 3; i++) rom.put16(0x149F6 + 2 * i, static_cast<u16>(0x0A00 + i));
    update = &enemy_update_176e4<version_us>;
    make(13);
    wr(body_flags, body, u16{0xA000});
    wr(body_health, body, u16{100});
    wr(Field<u8>{28}, body, u8{0});
    wr(Field<u8>{30}, body, u8{200});  // the body's burst waits
    for (u32 k = 1; k <= 7; k++) {
      wr(body_flags, entry(k), u16{0xA080});
      wr(body_health, entry(k), u16{50});
      wr(Field<u8>{28}, entry(k), u8{5});
      wr(Field<u8>{30}, entry(k), u8{200});
    }
  }
};

// Entries 0 to 7 go to draw list A while their byte +29 is below 0x80.
TEST_F(Enemy176e4, OnlyEntriesWithByte29Below0x80AreQueued) {
  // 0x7F and 0x80 are the two sides of the test: entry 2 is still queued and entry 3 is the only
  // one of the eight missing from the list.
  wr(standing, entry(2), u8{0x7F});
  wr(standing, entry(3), u8{0x80});
  frame();
  std::vector<u16> expected;
  for (const u32 k : {0u, 1u, 2u, 4u, 5u, 6u, 7u}) expected.push_back(code_of(k));
  EXPECT_EQ(codes(draw_fixture::list_a()), expected);
}

TEST_F(Enemy176e4, ATurretHitFlashesTheTurretAloneAndCostsTheBodyNothing) {
  frame();
  hit(3, 10);
  frame();
  // 0x19 ^ 0x06 is 0x1F on the turret that was hit. The body keeps 0x19 and its health of 100, so
  // a turret's damage is not passed on.
  EXPECT_EQ(colour(3), 0x19 ^ 0x06);
  EXPECT_EQ(colour(0), 0x19);
  EXPECT_EQ(rd(body_health, body), 100);
  EXPECT_EQ(rd(body_position, entry(3)), at(x0 + 0x300, y0 + 0x30));
  hit(0, 10);
  frame();
  EXPECT_EQ(colour(0), 0x19 ^ 0x06);
  // Turret 3 took no hit in this frame, so its colour is back to normal while the body flashes.
  EXPECT_EQ(colour(3), 0x19);
}

TEST_F(Enemy176e4, TheBodysDeathBlowsUpTheStandingTurretsWithoutPoints) {
  // An attribute word of 0 marks a turret as gone. It gets no blast when the body dies, and its
  // byte +29 stays below 0x80.
  wr(body_attributes, entry(4), u16{0});  // long gone
  // One more than the health of 100, since the entry dies when its health falls below 0. The kills
  // of the other types follow the same pattern, such as 301 on 300.
  hit(0, 101);
  sound_requests::clear();
  frame();
  EXPECT_EQ(enemy_rom::points(0), 0x120u);  // 110 and the hit's 10
  EXPECT_EQ(sound_requests::code(2), 0x6233);
  EXPECT_EQ(rd(standing, body), 0xFF);
  EXPECT_TRUE(blasting(0));
  for (u32 k = 1; k <= 7; k++) EXPECT_EQ(blasting(k), k != 4) << k;
  // Nothing standing is queued by the update: the blasts draw themselves.
  for (u32 k = 0; k <= 7; k++) EXPECT_EQ(rd(standing, entry(k)) >= 0x80, k != 4) << k;
  // Run to one frame short of the blast's length and then one more, which pins the end of the
  // object to the exact frame.
  frames_for(enemy_rom::blast_frames - 1);
  EXPECT_FALSE(ended());
  frame();
  EXPECT_TRUE(ended());
}

TEST_F(Enemy176e4, TheBodysOwnBlastSoundWithEveryTurretGone) {
  // With the turrets gone only the body is left to blast, so the sound has to be its own.
  for (u32 k = 1; k <= 7; k++) wr(body_attributes, entry(k), u16{0});
  hit(0, 101);
  sound_requests::clear();
  frame();
  EXPECT_EQ(sound_requests::code(2), 0x6233);
  for (u32 k = 1; k <= 7; k++) EXPECT_FALSE(blasting(k)) << k;
}

TEST_F(Enemy176e4, WithEveryTurretGoneTheBodyStillFiresItsBursts) {
  for (u32 k = 1; k <= 7; k++) wr(body_attributes, entry(k), u16{0});
  wr(Field<u8>{30}, body, u8{0});
  wr(Field<u8>{28}, body, u8{0});
  std::vector<Bullet> shots;
  for (int f = 0; f < 31; f++) {
    frame();
    for (const Bullet& b : enemy_rom::bullets()) shots.push_back(b);
  }
  ASSERT_EQ(shots.size(), 8u);
  for (u32 i = 0; i < 8; i++) {
    // The index falls from 7 to 0 through the burst: the first bullet starts at 0x00070007 from
    // the body and the last at the body's own position.
    const u32 n = 7 - i;
    EXPECT_EQ(shots[i].kind, 0) << i;
    EXPECT_EQ(shots[i].direction, 16) << i;
    EXPECT_EQ(shots[i].position, at(x0, y0) + 0x00010000u * n + n) << i;
  }
  EXPECT_EQ(rd(Field<u8>{28}, body), 29);
}

TEST_F(Enemy176e4, TheOverlayIsWrittenOnEvenFramesInThreePictures) {
  std::vector<u16> pictures;
  for (int f = 0; f < 8; f++) {
    frame();
    const auto sprites = draw_fixture::emitted();
    // The overlay is drawn in every other frame, and the frames between emit no sprites at all.
    if (f % 2 == 1) {
      EXPECT_TRUE(sprites.empty());
      continue;
    }
    ASSERT_EQ(sprites.size(), 6u);
    for (const auto& s : sprites) EXPECT_EQ(s.code, sprites[0].code);
    pictures.push_back(sprites[0].code);
  }
  // The picture index counts down and goes round: 2, 1, 0, then 2 again. The six sprites of one
  // frame share the same picture.
  EXPECT_EQ(pictures, (std::vector<u16>{0x0A02, 0x0A01, 0x0A00, 0x0A02}));
}

TEST_F(Enemy176e4, LeavingDuringTheBlastEndsTheObject) {
  hit(0, 101);
  frame();
  // Column 0x7400 >> 6 = 464 is off the screen. The object ends at once and does not wait for the
  // rest of its blast.
  wr(body_x, body, u16{0x7400});
  frame();
  EXPECT_TRUE(ended());
}

TEST_F(Enemy176e4, ABodyWithAttributeWord0IsNeverHitAndNeverFires) {
  // The body counts as gone, yet turret 1 stays active. Both have their timers at 0, so the single
  // bullet expected shows that the body's burst is held back and the turret's is not.
  wr(body_attributes, body, u16{0});
  wr(Field<u8>{30}, body, u8{0});
  wr(Field<u8>{30}, entry(1), u8{0});
  wr(Field<u8>{28}, entry(1), u8{0});
  wr(body_direction, entry(1), u8{16});
  hit(0, 101);
  frame();
  EXPECT_FALSE(blasting(0));
  EXPECT_EQ(rd(body_flags_high, body) & 0x18, 0x10);
  const auto shots = enemy_rom::bullets();
  ASSERT_EQ(shots.size(), 1u);  // turret 1's, at the ship below it
  EXPECT_EQ(shots[0].kind, 0);
}

// ---- 0x1148C ---------------------------------------------------------------------------

constexpr Field<u8> shots_left{29};
// Frames until a gun's next shot. It is counted down first and tested for 0 after, so 1 fires in
// the next frame. Between shots of a burst it is set to 4, and after the sixth to the gun's byte
// +31.
constexpr Field<u8> next_shot{30};

class Enemy1148c : public OpeningEnemy {
 protected:
  void SetUp() override {
    OpeningEnemy::SetUp();
    // One long for each of 16 sectors of four directions, with its own byte offset added in y.
    // Direction 16 lies in sector 4 and so reads offset 16.
    for (u32 s = 0; s < 64; s += 4) rom.put32(0xEF6C + s, 0x00400000u + s);
    update = &enemy_update_1148c<version_us>;
    make(3);
    wr(object_rom_data, slot, enemy_rom::empty_damage_list);
    wr(body_health, body, u16{1000});
    wr(object_word_22, slot, u16{0xFFFF});
    for (u32 k = 1; k <= 2; k++) {
      wr(shots_left, entry(k), u8{6});
      // Long enough that neither gun fires in the short tests, which set the timer themselves when
      // they want a shot.
      wr(next_shot, entry(k), u8{200});
      wr(Field<u8>{31}, entry(k), u8{40});
      wr(body_direction, entry(k), u8{16});
    }
  }
};

TEST_F(Enemy1148c, AHitInABlinkFrameFlashesFromTheNormalColours) {
  // 0x35 is the colour a blink leaves. The flash must start from the normal 0x27 and 0x2F, and
  // with their own flash values both come to 0x1F.
  wr(body_attributes_high, body, u8{0x35});
  wr(body_attributes_high, entry(3), u8{0x35});
  hit(0, 10);
  frame();
  EXPECT_EQ(colour(0), 0x27 ^ 0x38);
  EXPECT_EQ(colour(3), 0x2F ^ 0x30);
  EXPECT_EQ(colour(1), colour(0));
}

TEST_F(Enemy1148c, ItBlinksBelow200OnlyInFramesWithoutHits) {
  // 199 is the highest health that blinks and 200 the lowest that does not. The hull and entry 3
  // blink to the same 0x35 though their normal colours differ.
  for (const auto& [health, blink] : {std::pair{u16{199}, true}, std::pair{u16{200}, false}}) {
    wr(body_health, body, health);
    frames = 0x20;
    frame();
    EXPECT_EQ(colour(0), blink ? 0x35 : 0x27) << health;
    EXPECT_EQ(colour(3), blink ? 0x35 : 0x2F) << health;
  }
}

TEST_F(Enemy1148c, BurstsOfSixFourFramesApartAndAGunOutsideTheZoneKeepsItsCount) {
  // Fires in the first frame, so the shot frames start at 0. The sixth shot comes in frame 20 and
  // reloads the timer with 40, and the three frames after it leave 37.
  wr(next_shot, entry(1), u8{1});
  std::vector<int> shot_frames;
  for (int f = 0; f < 24; f++) {
    frame();
    if (!enemy_rom::bullets().empty()) shot_frames.push_back(f);
  }
  EXPECT_EQ(shot_frames, (std::vector<int>{0, 4, 8, 12, 16, 20}));
  EXPECT_EQ(rd(shots_left, entry(1)), 6);
  EXPECT_EQ(rd(next_shot, entry(1)), 40 - 3);
  const auto b = enemy_rom::bullets();
  // Outside the fire zone: no shot, the count kept, tried again 4 frames later.
  wr(next_shot, entry(1), u8{1});
  wr(shots_left, entry(1), u8{3});
  // The body moves to y 0x0100, which takes the gun out of the fire zone. The count of 3 therefore
  // has to outlast a refused shot.
  wr(body_y, body, u16{0x0100});
  frame();
  EXPECT_TRUE(enemy_rom::bullets().empty());
  EXPECT_EQ(rd(shots_left, entry(1)), 3);
  EXPECT_EQ(rd(next_shot, entry(1)), 4);
}

TEST_F(Enemy1148c, AShotGoesAlongTheGunsSectorFromItsMuzzleWithPattern4) {
  wr(next_shot, entry(2), u8{1});
  frame();
  const auto shots = enemy_rom::bullets();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].kind, 4);
  EXPECT_EQ(shots[0].direction, 16);
  // Gun 2: 256 back and 1,728 below the hull.
  EXPECT_EQ(shots[0].position, at(x0 - 0x100, y0 + 0x6C0) + 0x00400000u + 16);
  EXPECT_EQ(rd(body_sprite_code, entry(2)), 0x3180 + 16);
}

TEST_F(Enemy1148c, TheMapSpriteIsProbedAtTheHullsPlaceOnOddFrames) {
  wr(object_word_22, slot, u16{2800});
  // The map sprite is queued on odd frame counts only, so the count is set to 3 here and the next
  // frame, an even one, must queue nothing.
  frames = 3;
  frame();
  MapPoint point{};
  // The expected column and row come from the program's own map routine at the hull's position, so
  // the test does not depend on how the map is scrolled.
  on_fiber::run([&] { point = stage_map_point(x0, y0, 0x0204); });
  const auto probed = draw_fixture::list_a();
  ASSERT_EQ(probed.size(), 1u);
  EXPECT_EQ(probed[0], (draw_fixture::Sprite{0x3F30, 0x01BC, point.column, point.row, 0x0204}));
  frame();
  EXPECT_TRUE(draw_fixture::list_a().empty());
}

// A frame runs the two guns and no third: each hands the target to the other
// player, so it ends where it began, and the hull and the two guns are drawn.
TEST_F(Enemy1148c, AFrameRunsTheTwoGunsAndNoMore) {
  // Entry 3 has its timer at 1 like the guns. If it were run as one there would be a third bullet,
  // and a third change of player would leave the target flipped.
  for (u32 k = 1; k <= 3; k++) wr(next_shot, entry(k), u8{1});
  const u8 target = rd(object_target, slot);
  frame();
  EXPECT_EQ(rd(object_target, slot), target);
  EXPECT_EQ(enemy_rom::bullets().size(), 2u);
  EXPECT_EQ(codes(draw_fixture::list_b()), (std::vector<u16>{code_of(0), 0x3180 + 16, 0x3180 + 16}));
}

TEST_F(Enemy1148c, ARankWrappedTimerGivesALongWait) {
  // The timer is an unsigned byte, so 0xFE is not taken as -2. The first frame brings it to 0xFD,
  // and it reaches 0 in the frame numbered 0xFD, 253 frames later.
  for (u32 k = 1; k <= 2; k++) wr(next_shot, entry(k), u8{0xFE});  // 2 less a rank of 4
  int first = -1;
  for (int f = 0; f < 300 && first < 0; f++) {
    frame();
    if (!enemy_rom::bullets().empty()) first = f;
  }
  EXPECT_EQ(first, 0xFD);
}

TEST_F(Enemy1148c, TheKillGivesAnItemOfKind2AndFourBlastsAndTheBlastGroup) {
  wr(object_word_22, slot, u16{2800});
  // The cell holds its number 2800 with bit 15 set. The kill has to clear that bit and leave the
  // number as it was.
  ram_write16(map_cell_flags.address, u16{0x8000 | 2800});
  hit(0, 1001);
  frame();
  EXPECT_EQ(enemy_rom::points(0), 0x1210u);
  EXPECT_TRUE(sounded(0x6263));
  for (u32 k = 0; k < 4; k++) EXPECT_TRUE(blasting(k)) << k;
  EXPECT_FALSE(blasting(4));  // the entry after its four
  EXPECT_EQ(enemy_rom::kinds_in_use(item_pool.address, item_pool.count, item_pool.size).size(), 1u);
  EXPECT_EQ(enemy_rom::spawned().size(), 4u);
  EXPECT_EQ(ram_read16(map_cell_flags.address), 2800);
  // The blast frames run entries 3 down to 0 and no entry beside them.
  const u32 before = body - body_entry_size;
  frame();
  EXPECT_FALSE(ended());
  // Exactly one less than the full length: each blast script was run once in the frame, neither
  // skipped nor run twice.
  for (u32 k = 0; k < 4; k++) EXPECT_EQ(rd(body_script_timer, entry(k)), enemy_rom::blast_frames - 1) << k;
  EXPECT_EQ(rd(body_script_timer, before), 0);
  EXPECT_EQ(rd(body_script_timer, entry(4)), 0);
}

// The shared carrier frame with a first fire x (0x2800 here, as another
// carrier has it): a gun fires from that x on, one unit left of it not.
void no_items(u32, u32) {}
constexpr TwinGunCarrier carrier_from_x{0x27, 0x38, 0, 6, 4, 4, 0x2800, true, false, &no_items};
// Binds the carrier's constants, since the update routine of the fixture takes the slot and the
// body alone.
void carrier_from_x_frame(u32 s, u32 b) { twin_gun_carrier_frame<version_us>(s, b, carrier_from_x); }

TEST_F(Enemy1148c, WithAFirstFireXTheGunsFireFromItOn) {
  for (const auto& [gun_x, fires] : {std::pair<u16, bool>{0x27FF, false}, {0x2800, true}}) {
    // Each case starts from a fresh object, because the first one leaves its timers run down.
    // SetUp also puts the type's own update back, so the carrier's has to be set after it.
    SetUp();
    update = &carrier_from_x_frame;
    // The limit applies to the gun's x and not the body's: for a gun at 0x27FF the body goes to
    // 0x28FF.
    wr(body_x, body, static_cast<u16>(gun_x + 0x100));  // gun 1 0x100 left of the body
    wr(next_shot, entry(1), u8{1});
    frame();
    EXPECT_EQ(enemy_rom::bullets().size(), fires ? 1u : 0u) << gun_x;
  }
}

TEST_F(Enemy1148c, TheKillsItemIsABomb) {
  hit(0, 1001);
  frame();
  const auto items = enemy_rom::kinds_in_use(item_pool.address, item_pool.count, item_pool.size);
  ASSERT_EQ(items.size(), 1u);
  // The kind word also carries other bits, so it is masked before the comparison with 2.
  EXPECT_EQ(items[0] & item_kind_bits, 2);
}

// ---- 0x170BA ---------------------------------------------------------------------------

constexpr Field<u16> opening_step{24};
constexpr Field<u16> slide_out{26};
// Frames left in a volley. It starts at 0x38, 56 frames, with a pair of shots every eighth frame,
// which makes seven pairs.
constexpr Field<u16> volley_left{34};

class Cannon170ba : public OpeningEnemy {
 protected:
  void SetUp() override {
    OpeningEnemy::SetUp();
    // One picture per opening step, with the step in its low digit: 0x0807 is the fully open one.
    for (u32 s = 0; s < 8; s++) rom.put16(0x172F6 + 2 * s, static_cast<u16>(0x0800 + s));
    update = &large_enemy_update_170ba<version_us>;
    make(2);
    wr(body_flags, body, u16{0xA000});
    wr(body_health, body, u16{300});
    // A second wait after the start delay. 112 frames and then 42 bring the first step in frame
    // 154.
    wr(Field<u16>{28}, body, u16{41});
    wr(start_delay, slot, u16{112});
    wr(Field<u8>{30}, body, u8{0});
    wr(Field<u8>{31}, body, u8{60});
    wr(body_flags, entry(1), u16{0x8000});
    wr(body_flags, entry(2), u16{0x8000});
  }
};

TEST_F(Cannon170ba, ItWaitsOpensInSevenStepsAndSlidesOutFromStep4) {
  std::vector<std::pair<u16, int>> steps;  // each step and the frame it came
  // The sum of the start delay, the second wait, six steps of five frames after the first, and one
  // frame more. Step 7 comes in frame 184, the last but one.
  for (int f = 1; f <= 112 + 42 + 30 + 1; f++) {
    const u16 before = rd(opening_step, slot);
    frame();
    if (rd(opening_step, slot) != before) steps.push_back({rd(opening_step, slot), f});
    EXPECT_TRUE(enemy_rom::bullets().empty() || rd(opening_step, slot) == 7) << f;
  }
  const std::vector<std::pair<u16, int>> expected = {{1, 154}, {2, 159}, {3, 164}, {4, 169},
                                                     {5, 174}, {6, 179}, {7, 184}};
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(rd(slide_out, slot), 0x200);
  EXPECT_EQ(rd(body_sprite_code, entry(1)), 0x0807);
  EXPECT_EQ(codes(draw_fixture::emitted()), (std::vector<u16>{code_of(2), 0x0807, code_of(0)}));
  // The slide-out is added to x before the shift to pixels, so 0x200 shows as 8 pixels to the
  // right.
  EXPECT_EQ(draw_fixture::emitted()[0].x, (x0 + 0x200) >> 6);
}

TEST_F(Cannon170ba, AVolleyOfSevenPairsKeepsGoingWhileTheShipComesNear) {
  wr(start_delay, slot, u16{0});
  wr(opening_step, slot, u16{7});
  // Both ships must be far enough away for a volley to start: player 1 is 0x1C00 below and player
  // 2 0x3000 above, where y wraps below 0.
  enemy_rom::place_ship(p2_ship, x0, static_cast<u16>(y0 - 0x3000));
  const u8 target = rd(object_target, slot);
  frame();
  EXPECT_EQ(rd(volley_left, slot), 0x38);
  EXPECT_EQ(rd(object_target, slot), target ^ 1);
  // The ship comes within 0x1000: the volley goes on.
  enemy_rom::place_ship(p1_ship, x0, static_cast<u16>(y0 + 0x200));
  enemy_rom::place_ship(p2_ship, x0, static_cast<u16>(y0 - 0x200));
  std::vector<Bullet> shots;
  for (int f = 0; f < 56; f++) {
    frame();
    for (const Bullet& b : enemy_rom::bullets()) shots.push_back(b);
  }
  ASSERT_EQ(shots.size(), 14u);
  for (u32 i = 0; i < 14; i += 2) {
    EXPECT_EQ(shots[i].kind, 1);
    EXPECT_EQ(shots[i].position, at(x0 + 0x980, y0));
    EXPECT_EQ(shots[i + 1].kind, 0);
    EXPECT_EQ(shots[i + 1].position, at(x0 + 0x500, y0));
    // The two streams turn away from each other by 2 directions a pair, the first upwards and the
    // second downwards, so the pair at i = 12 is 12 off on each side. The u8 casts keep the
    // difference right across the byte's wrap.
    EXPECT_EQ(static_cast<u8>(shots[i].direction - shots[0].direction), i) << i;
    EXPECT_EQ(static_cast<u8>(shots[1].direction - shots[i + 1].direction), i) << i;
  }
  // Near now: the next volley waits.
  wr(Field<u8>{30}, body, u8{0});
  frame();
  EXPECT_EQ(rd(volley_left, slot), 0);
}

// The nearer ship at 0x1000 exactly is far enough for a volley; at 0xFFF it is not.
TEST_F(Cannon170ba, AVolleyStartsWithTheNearerShipAt0x1000AndNotAt0xFFF) {
  for (const u16 d : {u16{0x1000}, u16{0x0FFF}}) {
    // All of the volley's state is set again for each distance, since the first pass leaves a
    // volley running.
    wr(start_delay, slot, u16{0});
    wr(opening_step, slot, u16{7});
    wr(volley_left, slot, u16{0});
    wr(Field<u8>{30}, body, u8{0});
    enemy_rom::place_ship(p1_ship, x0, static_cast<u16>(y0 + d));
    enemy_rom::place_ship(p2_ship, x0, static_cast<u16>(y0 + 0x3000));
    frame();
    EXPECT_EQ(rd(volley_left, slot), d == 0x1000 ? 0x38 : 0) << d;
  }
}

// The first stream aims from x + 0x980, the second from x + 0x500: a ship
// 0x2400 below lies on the rounding edge from both muzzles at once when it
// is 0x240 right of the first (0x6C0 of the second): there it rounds down,
// to directions 16 and 15, and one unit further right up, to 15 and 14.
TEST_F(Cannon170ba, TheTwoStreamsAimFromTheirOwnMuzzles) {
  for (const auto& [dx, first, second] :
       {std::tuple{u16{0x240}, u8{16}, u8{15}}, std::tuple{u16{0x241}, u8{15}, u8{14}}}) {
    SetUp();
    wr(start_delay, slot, u16{0});
    wr(opening_step, slot, u16{7});
    // Both ships go to the same place, so the aim does not depend on which player the volley
    // targets.
    for (const u32 ship : {p1_ship, p2_ship})
      enemy_rom::place_ship(ship, static_cast<u16>(x0 + 0x980 + dx), static_cast<u16>(y0 + 0x2400));
    frame();
    ASSERT_EQ(rd(volley_left, slot), 0x38);
    EXPECT_EQ(rd(Field<u8>{27}, body), first) << dx;
    EXPECT_EQ(rd(Field<u8>{26}, body), second) << dx;
  }
}

TEST_F(Cannon170ba, ConsecutiveVolleysAimAtAlternatingPlayers) {
  wr(start_delay, slot, u16{0});
  wr(opening_step, slot, u16{7});
  // No pause between volleys: one frame starts a volley and 56 count it down, so the three take 3
  // * 57 frames.
  wr(Field<u8>{31}, body, u8{0});
  enemy_rom::place_ship(p1_ship, static_cast<u16>(x0 + 0x980), static_cast<u16>(y0 + 0x2000));  // 16
  enemy_rom::place_ship(p2_ship, static_cast<u16>(x0 + 0x980), static_cast<u16>(y0 - 0x2000));  // 48
  std::vector<u8> aims;
  for (int f = 0; f < 3 * 57; f++) {
    frame();
    // The count stands at 0x38 only in the frame that starts a volley, so each aim is taken once.
    if (rd(volley_left, slot) == 0x38) aims.push_back(rd(Field<u8>{27}, body));
  }
  ASSERT_EQ(aims.size(), 3u);
  EXPECT_NE(aims[0], aims[1]);
  EXPECT_EQ(aims[0], aims[2]);
}

TEST_F(Cannon170ba, TheKillsThreeDebrisBursts) {
  hit(0, 301);
  // Read before the frame because the kill draws from it. The expected debris is then made by
  // three bursts started from the same state.
  const u16 random = rd(random_state);
  frame();
  ASSERT_TRUE(blasting(0));
  EXPECT_EQ(enemy_rom::kinds_in_use(debris_pool.address, debris_pool.count, debris_pool.size).size(), 15u);
  // The wreck at the base, whole, and the three bursts there in colour 0x34.
  EXPECT_EQ(enemy_rom::entries_in_use(event_object_pool),
            (std::vector<std::vector<u16>>{
                enemy_rom::picture_entry(2, 0x3420, 0x05E5, rd(body_position, body), 0x0707, 0xF400F200)}));
  EXPECT_EQ(colour(0), 0x34);
  EXPECT_EQ(object_scene::debris(), object_scene::debris_made_by(
                                        [] {
                                          for (u32 k = 0; k < 3; k++) spawn_debris_burst<version_us>(body);
                                        },
                                        random));
}

TEST_F(Cannon170ba, OnlyTheBaseTakesHits) {
  // The 1000 is well above the base's health of 300, so damage passed on from either other entry
  // would destroy the enemy here.
  hit(1, 1000);
  hit(2, 1000);
  frame();
  EXPECT_EQ(colour(0), 0x34);
  EXPECT_EQ(colour(1), 0x33);
  hit(0, 301);
  frame();
  EXPECT_TRUE(blasting(0));
  EXPECT_EQ(enemy_rom::points(0), 0x3310u);
  EXPECT_TRUE(sounded(0xA25C));
  EXPECT_EQ(enemy_rom::spawned().size(), 9u);
  // The base goes up in a blast, while entry 1 is simply cleared.
  EXPECT_EQ(rd(body_flags, entry(1)), 0);
}

// ---- 0x17DD0 ---------------------------------------------------------------------------

constexpr Field<u16> extension{22};
// Frames until a part's own blast after the kill. 0xFFFF means that none is pending, and a part
// returns to it when its blast starts.
constexpr Field<u16> blast_order{28};

class Enemy17dd0 : public OpeningEnemy {
 protected:
  void SetUp() override {
    OpeningEnemy::SetUp();
    // Two sets of offsets for entries 1 to 9. The first moves the parts in x alone and the second,
    // used on the kill, in y alone, so a part's position shows which set placed it.
    for (u32 k = 0; k < 9; k++) {
      rom.put32(0x17D88 + 4 * k, 0x01000000u * (k + 1));
      rom.put32(0x17DAC + 4 * k, 0x00000100u * (k + 1));
    }
    // Rows of three words for gun 2's salvo of four. The first word is the x offset, so the
    // bullets start 0x100 apart.
    for (u32 n = 0; n < 4; n++) {
      rom.put16(0x1812A + 6 * n, static_cast<u16>(0x100 * n));
      rom.put16(0x1812A + 6 * n + 2, 0);
      rom.put16(0x1812A + 6 * n + 4, static_cast<u16>(n));
    }
    update = &enemy_update_17dd0<version_us>;
    make(9);
    wr(body_flags, body, u16{0xA080});
    wr(body_health, body, u16{100});
    wr(start_delay, slot, u16{168});
    wr(body_tag, body, u8{0});
    for (u32 k = 0; k <= 9; k++) wr(blast_order, entry(k), u16{0xFFFF});
    // Both guns are ready at once. The reload of 7 counts down to 0 and fires in the frame after,
    // so a shot comes every eighth frame.
    for (u32 k : {1u, 2u}) {
      wr(Field<u8>{30}, entry(k), u8{0});
      wr(Field<u8>{31}, entry(k), u8{7});
    }
  }
};

// A lethal hit at column x, with or without a bomb going off, and whether it destroys the enemy.
struct RefillCase {
  std::string name;
  u16 x;
  bool bomb;
  bool destroyed;
};

class Refill17dd0 : public Enemy17dd0, public testing::WithParamInterface<RefillCase> {};

// From x 0x3C00 on, a hit that would kill sets the health to 0x160 instead and earns just the
// hit's 10 points. A bomb overrides this, and one unit further left the hit kills as usual.
TEST_P(Refill17dd0, ALethalHitFarRightRefillsUnlessABombGoesOff) {
  const RefillCase& c = GetParam();
  wr(body_x, body, c.x);
  wr(bomb_flags, c.bomb ? u16{0x8000} : u16{0});
  hit(0, 101);
  frame();
  EXPECT_EQ(blasting(0), c.destroyed);
  EXPECT_EQ(rd(body_health, body), c.destroyed ? rd(body_health, body) : 0x160);
  EXPECT_EQ(enemy_rom::points(0), c.destroyed ? 0x1320u : 0x10u);
  EXPECT_EQ(enemy_rom::kinds_in_use(event_object_pool.address, event_object_pool.count, event_object_pool.size),
            c.destroyed ? std::vector<u16>{0x8000} : std::vector<u16>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, Refill17dd0,
                         testing::Values(RefillCase{"At3C00", 0x3C00, false, false},
                                         RefillCase{"At3BFF", 0x3BFF, false, true},
                                         RefillCase{"BombAt3C00", 0x3C00, true, true}),
                         [](const auto& i) { return i.param.name; });

TEST_F(Enemy17dd0, TheColoursOfItsTenEntries) {
  std::vector<std::array<u8, 2>> rows(10, {0x22, 0x3D});
  rows[6] = {0x32, 0x2D};
  expect_colour_table(rows);
}

TEST_F(Enemy17dd0, TheWaitTheJoltAndTheOpeningTo32Pixels) {
  std::vector<u16> seen;
  // 168 frames of waiting, one for the jolt to 1, one for the first 0x20, and 63 more steps of
  // 0x20 reach 64 * 0x20 = 0x800, which is 32 pixels.
  for (int f = 0; f < 168 + 2 + 63; f++) {
    frame();
    if (f >= 167 && f <= 170) seen.push_back(rd(extension, slot));
  }
  EXPECT_EQ(seen, (std::vector<u16>{0, 1, 0x20, 0x40}));
  EXPECT_EQ(rd(extension, slot), 0x800);
  EXPECT_EQ(rd(body_y, entry(4)), y0 - 0x800);
  EXPECT_EQ(rd(body_y, entry(5)), y0 + 0x800);
  EXPECT_EQ(rd(body_sprite_code, entry(4)), 0x07D5);
  EXPECT_EQ(rd(body_x_offset, entry(4)), 0xFC01);
  // The parts are queued from the highest entry down to the body.
  EXPECT_EQ(codes(draw_fixture::list_a()),
            (std::vector<u16>{code_of(6), 0x07D7, 0x07D5, code_of(3), code_of(2), code_of(1), code_of(0)}));
}

TEST_F(Enemy17dd0, Gun1FiresTwelveBulletsInALifeAndGun2KeepsItsSalvos) {
  wr(start_delay, slot, u16{0});
  wr(extension, slot, u16{0x800});
  std::vector<u16> kinds;
  u32 salvos = 0;
  // Ten firing turns of eight frames. Gun 2 fires its four bullets in each, while gun 1 stops
  // after four volleys of three and its timer rests at 0xFF.
  for (int f = 0; f < 8 * 10; f++) {
    frame();
    const auto shots = enemy_rom::bullets();
    u32 gun_2 = 0;
    for (const Bullet& b : shots) {
      kinds.push_back(b.kind);
      if (b.kind == 1) gun_2++;
    }
    if (gun_2 != 0) {
      EXPECT_EQ(gun_2, 4u);
      salvos++;
    }
  }
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), u16{0}), 12);
  EXPECT_EQ(salvos, 10u);
  EXPECT_EQ(rd(Field<u8>{30}, entry(1)), 0xFF);
}

TEST_F(Enemy17dd0, TheThreeWayVolleyAndTheSalvoDirections) {
  wr(start_delay, slot, u16{0});
  wr(extension, slot, u16{0x800});
  // Gun 1's muzzle is 0x800 right of and below the body. The ship is straight below the muzzle, so
  // the middle bullet goes along 16 and the outer two 3 directions to either side.
  enemy_rom::place_ship(p1_ship, static_cast<u16>(x0 + 0x800), static_cast<u16>(y0 + 0x2000));
  frame();
  const auto shots = enemy_rom::bullets();
  ASSERT_EQ(shots.size(), 7u);
  EXPECT_EQ(shots[0], (Bullet{0, 16, at(x0 + 0x800, y0 + 0x800)}));
  EXPECT_EQ(shots[1].direction, 19);
  EXPECT_EQ(shots[2].direction, 13);
  for (u32 n = 0; n < 4; n++) {
    EXPECT_EQ(shots[3 + n].kind, 1);
    EXPECT_EQ(shots[3 + n].position, at(static_cast<u16>(x0 + 0x100 * n), y0)) << n;
  }
}

// The guns' fire test takes the body 0x600 further right and 0x800 further
// down: the fire zone's right edge (x below 0x5000) and lower edge (y up to
// 0x3C00) seen from there.
TEST_F(Enemy17dd0, TheGunsFireZoneSeenFromTheShiftedBody) {
  // 0x49FF + 0x600 is 0x4FFF and still inside, 0x4A00 gives 0x5000 and is out. In y, 0x3400 +
  // 0x800 is 0x3C00 and still inside, and one more is out.
  for (const auto& [x, y, fires] : {std::tuple{u16{0x49FF}, y0, true}, std::tuple{u16{0x4A00}, y0, false},
                                    std::tuple{x0, u16{0x3400}, true}, std::tuple{x0, u16{0x3401}, false}}) {
    SetUp();
    wr(start_delay, slot, u16{0});
    wr(extension, slot, u16{0x800});
    wr(body_position, body, at(x, y));
    frame();
    EXPECT_EQ(enemy_rom::bullets().size(), fires ? 7u : 0u) << x << " " << y;
  }
}

TEST_F(Enemy17dd0, TheBlastDelaysLeaveEntry9OutAndTheEndGoesThroughTheTag) {
  const u16 delays[] = {0, 2, 5, 1, 3};
  for (u32 k = 4; k <= 8; k++) wr(blast_order, entry(k), delays[k - 4]);
  wr(body_tag, body, u8{7});
  // An entry far outside the object that shares its tag of 7. When the object ends, the entries
  // with its tag become hittable, and this one shows it.
  const u32 tagged = body_pool_a + 60 * body_entry_size;
  wr(body_flags, tagged, u16{0x8000});
  wr(body_tag, tagged, u8{7});
  hit(0, 101);
  sound_requests::clear();
  frame();
  EXPECT_EQ(enemy_rom::points(0), 0x1320u);
  EXPECT_EQ(sound_requests::code(2), 0x6234);
  for (u32 k = 1; k <= 9; k++) EXPECT_EQ(rd(body_position, entry(k)), at(x0, y0) + 0x100u * k) << k;
  for (u32 k = 0; k <= 9; k++) EXPECT_EQ(blasting(k), k <= 3) << k;
  std::vector<std::vector<u32>> started;
  for (int f = 0; f < 6; f++) {
    frame();
    std::vector<u32> now;
    for (u32 k = 4; k <= 8; k++)
      if (blasting(k) && rd(blast_order, entry(k)) == 0xFFFF) now.push_back(k);
    started.push_back(now);
  }
  EXPECT_EQ(started[0], (std::vector<u32>{4}));
  EXPECT_EQ(started[1], (std::vector<u32>{4, 7}));
  EXPECT_EQ(started[5], (std::vector<u32>{4, 5, 6, 7, 8}));
  EXPECT_FALSE(blasting(9));
  // Entry 6 began its blast last, so the object lives until that one has run out, well after the
  // body's own.
  frames_for(enemy_rom::blast_frames + 2);
  EXPECT_TRUE(ended());
  EXPECT_NE(rd(body_flags, tagged) & body_hittable, 0);
}

// The ten entries are laid out every frame and on the kill; the entry after
// them is another object's.
TEST_F(Enemy17dd0, NothingIsLaidOutPastItsTenEntries) {
  frame();
  EXPECT_EQ(rd(body_position, entry(10)), 0u);
  hit(0, 101);
  frame();
  EXPECT_EQ(rd(body_position, entry(10)), 0u);
}

// Only entries 4 to 8 blow up by their delays: entry 9's word is not read.
TEST_F(Enemy17dd0, Entry9NeverBlowsUpByADelay) {
  for (u32 k = 4; k <= 9; k++) wr(blast_order, entry(k), u16{0});
  hit(0, 101);
  frame();
  // A delay of 0 starts a blast in the first frame after the kill, so three frames would be enough
  // to show one on entry 9.
  frames_for(3);
  EXPECT_FALSE(blasting(9));
}

TEST_F(Enemy17dd0, EachPartsDelayedBlastSounds) {
  const u16 delays[] = {0, 2, 5, 1, 3};
  for (u32 k = 4; k <= 8; k++) wr(blast_order, entry(k), delays[k - 4]);
  hit(0, 101);
  frame();
  std::vector<u16> sounds;
  for (int f = 0; f < 6; f++) {
    // Cleared before each frame so that a sound read afterwards belongs to that frame. The delays
    // hold no 4, which is why the fifth reads 0.
    sound_requests::clear();
    frame();
    sounds.push_back(sound_requests::code(2));
  }
  // One part's blast starts on every frame but the fifth.
  EXPECT_EQ(sounds, (std::vector<u16>{0x6234, 0x6234, 0x6234, 0x6234, 0, 0x6234}));
}

// ---- 0x18912 ---------------------------------------------------------------------------

constexpr Field<u16> spread{22};
// 0xFFFF while the turret is in. Otherwise it is the distance slid out, up to 0x200, and it goes
// back in by 0x10 a frame.
constexpr Field<u16> slide{24};

class Turret18912 : public OpeningEnemy {
 protected:
  void SetUp() override {
    OpeningEnemy::SetUp();
    update = &enemy_update_18912<version_us>;
    make(3);
    wr(body_flags, body, u16{0x8080});
    wr(body_health, body, u16{50});
    wr(start_delay, slot, u16{112});
    wr(slide, slot, u16{0xFFFF});
    // The shot countdown runs while the slide is out, and shots leave at 10, 5 and 0. From 12 the
    // first one comes 2 frames after the slide is out, 163 and 165. From the reload of 20 it comes
    // 10 frames after, 279 and 289.
    wr(Field<u8>{30}, entry(1), u8{12});
    wr(Field<u8>{31}, entry(1), u8{20});
  }
};

TEST_F(Turret18912, NothingPlacedPastItsFourEntries) {
  frame();
  EXPECT_EQ(rd(body_position, entry(4)), 0u);
}

TEST_F(Turret18912, TheColoursOfItsFourEntries) {
  expect_colour_table({{0x34, 0x2B}, {0x34, 0x2B}, {0x2A, 0x35}, {0x2A, 0x35}});
}

TEST_F(Turret18912, TheFirstCycleTimeline) {
  std::vector<std::pair<std::string, int>> events;
  bool hittable = false;
  u16 slide_before = rd(slide, slot);
  u8 closing_before = 0;
  for (int f = 1; f <= 290; f++) {
    frame();
    if (!hittable && (rd(body_flags, body) & body_hittable) != 0) events.push_back({"hittable", f}), hittable = true;
    const u16 s = rd(slide, slot);
    if (s == 0x200 && slide_before != 0x200) events.push_back({"out", f});
    // Slid out or in, the value passes 0x140, so the one before it is checked too: 0x150 means on
    // the way in. That is 12 steps of 0x10 after the third shot in frame 175.
    if (s == 0x140 && slide_before == 0x150) events.push_back({"slide at 0x140", f});
    if (s == 0xFFFF && slide_before != 0xFFFF) events.push_back({"in", f});
    slide_before = s;
    const u8 closing = rd(Field<u8>{28}, slot);
    if (closing == 0 && closing_before != 0) events.push_back({"closed", f});
    closing_before = closing;
    // Casting to 16 signed bits keeps the y part of the offset alone, which names the shot: -320,
    // 0 and 320 for the three muzzles.
    for (const Bullet& b : enemy_rom::bullets())
      events.push_back({"shot " + std::to_string(static_cast<i16>(b.position - at(x0, y0))), f});
  }
  // The wait ends in frame 112; the spread reaches 0x280 in the 20th frame
  // after it, the slide 0x200 31 frames later, and the countdown 12 runs from
  // the next frame. The closing spread reaches 0 in frame 212, the wait of 16
  // follows and the second slide is out in frame 279.
  const std::vector<std::pair<std::string, int>> expected = {
      {"hittable", 132}, {"out", 163},   {"shot -320", 165}, {"shot 0", 170}, {"shot 320", 175},
      {"slide at 0x140", 187}, {"in", 207}, {"closed", 212}, {"out", 279}, {"shot -320", 289}};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(rd(Field<u8>{28}, entry(1)), rd(Field<u8>{29}, entry(1)));
}

TEST_F(Turret18912, TheThirdShotWaitsForTheRangeTest) {
  enemy_rom::put_range_limits(rom, 0x2000);
  enemy_rom::start(rom);  // the limits into place: the play state made again
  make(3);
  wr(slide, slot, u16{0x200});
  wr(spread, slot, u16{0x300});
  // One frame short of the third shot, which is due at 0.
  wr(Field<u8>{30}, entry(1), u8{1});
  wr(Field<u8>{31}, entry(1), u8{20});
  enemy_rom::place_ship(p1_ship, x0, static_cast<u16>(y0 + 0x400));  // too near
  frames_for(5);
  EXPECT_TRUE(enemy_rom::bullets().empty());
  // A refused shot also holds the turret out. It starts back in the frame after the shot has gone,
  // with 0x1F0.
  EXPECT_EQ(rd(slide, slot), 0x200);
  enemy_rom::place_ship(p1_ship, x0, static_cast<u16>(y0 + 0x3000));
  frame();
  // One bullet of pattern 0, aimed straight down at the ship.
  EXPECT_EQ(enemy_rom::bullets(), (std::vector<Bullet>{{0, 16, at(x0, y0 + 0x140)}}));
  EXPECT_EQ(rd(Field<u8>{30}, entry(1)), 20);
  frame();
  EXPECT_EQ(rd(slide, slot), 0x1F0);
}

// A stage of the turret's opening at which it is destroyed: how far the side parts have spread and
// how far it has slid out.
struct PhaseCase {
  std::string name;
  u16 spread;
  u16 slide;
};

class Kill18912 : public Turret18912, public testing::WithParamInterface<PhaseCase> {};

TEST_P(Kill18912, TheBlastPlacesThePartsWhereTheyWereShown) {
  const PhaseCase& c = GetParam();
  wr(start_delay, slot, u16{5});
  wr(spread, slot, c.spread);
  wr(slide, slot, c.slide);
  hit(0, 51);
  sound_requests::clear();
  frame();
  EXPECT_EQ(enemy_rom::points(0), 0x200u);  // BCD 190 + 10
  EXPECT_EQ(sound_requests::code(2), 0x6234);
  EXPECT_EQ(enemy_rom::kinds_in_use(event_object_pool.address, event_object_pool.count, event_object_pool.size),
            std::vector<u16>{0x8000});
  EXPECT_EQ(rd(body_x, body), x0 + 0x100);
  // The side parts lie 0x300 plus the spread above and below the turret. With a spread of 0x300,
  // entry 2 ends at 0x1800 - 0x600 = 0x1200.
  EXPECT_EQ(rd(body_y, entry(2)), static_cast<u16>(y0 - 0x300 - c.spread));
  EXPECT_EQ(rd(body_y, entry(3)), static_cast<u16>(y0 + 0x300 + c.spread));
  // Entry 1 is left out of the blast, and the check below makes sure it is not drawn any more
  // either.
  for (u32 k = 0; k <= 3; k++) EXPECT_EQ(blasting(k), k != 1) << k;
  for (const auto& sprite : draw_fixture::emitted()) EXPECT_NE(sprite.code, code_of(1));
}

INSTANTIATE_TEST_SUITE_P(Cases, Kill18912,
                         testing::Values(PhaseCase{"Closed", 0, 0xFFFF}, PhaseCase{"Spreading", 0x160, 0xFFFF},
                                         PhaseCase{"SlideOut", 0x300, 0x200}),
                         [](const auto& i) { return i.param.name; });

// ---- 0x19164 ---------------------------------------------------------------------------

constexpr Field<u16> picture_frame{22};
// Frames left open, counted down from 48. The two shots leave at 32 and 16.
constexpr Field<u16> open_timer{26};

class Hatch19164 : public OpeningEnemy {
 protected:
  void SetUp() override {
    OpeningEnemy::SetUp();
    // Nine rows of four words, one for each picture. The frame number is part of several of them,
    // so a drawn code tells its row. Row 0 has 0 in its last word.
    for (u32 f = 0; f <= 8; f++) {
      rom.put16(0x1933E + 8 * f, static_cast<u16>(0x0900 + f));
      rom.put16(0x1933E + 8 * f + 2, 0x0202);
      rom.put16(0x1933E + 8 * f + 4, static_cast<u16>(0xF800 + f));
      rom.put16(0x1933E + 8 * f + 6, f == 0 ? u16{0} : static_cast<u16>(0x0980 + f));
    }
    update = &enemy_update_19164<version_us>;
    make(1);
    wr(body_health, body, u16{40});
    // Counted through 0, so a delay of 15 gives the first opening step in frame 16.
    wr(start_delay, slot, u16{15});
    wr(ground_scroll_speed, u16{0});
    wr(boss_flags, u8{0});
  }
};

TEST_F(Hatch19164, TheColoursOfItsTwoEntries) { expect_colour_table({{0x26, 0x39}, {0x34, 0x2B}}); }

TEST_F(Hatch19164, ItsShotsAreOfKind0) {
  std::vector<u16> kinds;
  // The hatch is open from frame 44 and the shots come in frames 60 and 76, so these 96 frames
  // hold both of them.
  for (int f = 1; f <= 16 + 32 + 48; f++) {
    frame();
    for (const Bullet& b : enemy_rom::bullets()) kinds.push_back(b.kind);
  }
  EXPECT_EQ(kinds, (std::vector<u16>{0, 0}));
}

TEST_F(Hatch19164, TheOpenCycleIsHittableOnlyWhenOpenAndFiresAt32And16) {
  std::vector<int> hittable, shots;
  int opened = -1, closed = -1;
  // One whole cycle and the start of the next: the wait of 16, the opening, 48 frames open, the
  // closing in eight steps of four frames, and 17 more frames to see the next first step.
  for (int f = 1; f <= 16 + 32 + 48 + 32 + 17; f++) {
    frame();
    if ((rd(body_flags, body) & body_hittable) != 0) hittable.push_back(f);
    if (!enemy_rom::bullets().empty()) shots.push_back(f);
    if (opened < 0 && rd(picture_frame, slot) == 8) opened = f;
    if (opened > 0 && closed < 0 && rd(picture_frame, slot) == 0) closed = f;
  }
  EXPECT_EQ(opened, 16 + 28);  // the first step at once, then one every fourth frame
  EXPECT_EQ(closed, opened + 48 + 32);
  ASSERT_FALSE(hittable.empty());
  EXPECT_EQ(hittable.front(), opened);
  // The hatch can still be hit in the frame where its open time runs out, 48 frames after it
  // opened.
  EXPECT_EQ(hittable.back(), opened + 48);
  EXPECT_EQ(shots, (std::vector<int>{opened + 16, opened + 32}));
  // After the wait of 16 the countdown left at 3 gives the first step 20 frames on.
  EXPECT_EQ(closed + 20, 16 + 32 + 48 + 32 + 16);
  EXPECT_EQ(rd(picture_frame, slot), 1);
}

TEST_F(Hatch19164, ShotsAreSkippedWhenRefusedAndMirroredWhenPlacedLow) {
  // Offsets from the body as whole longs. Unmirrored they are 0x180 right with y +0x80 and then
  // -0x2C0, and mirrored the signs of y change over. At y 0x0100 both shots are refused.
  for (const auto& [mirrored, y, expected] :
       {std::tuple{false, y0, std::vector<u32>{0x01800080, 0x017FFD40}},
        std::tuple{true, y0, std::vector<u32>{0x017FFF80, 0x018002C0}}, std::tuple{false, u16{0x0100}, std::vector<u32>{}}}) {
    make(1);
    wr(body_health, body, u16{40});
    wr(object_word_40, slot, u16{mirrored ? u16{1} : u16{0}});
    wr(body_y, body, y);
    wr(picture_frame, slot, u16{8});
    // One above the first firing count, so the first frame fires at 32. The count reaches 16 in
    // the 17th frame, within the 18 run here.
    wr(open_timer, slot, u16{33});
    std::vector<u32> starts;
    for (int f = 0; f < 18; f++) {
      frame();
      for (const Bullet& b : enemy_rom::bullets()) starts.push_back(b.position - at(x0, y));
    }
    EXPECT_EQ(starts, expected) << mirrored << " " << y;
  }
}

// The hatch's end by a hit or by the beaten boss, with the scroll standing or moving, and what it
// should leave behind.
struct HatchKillCase {
  std::string name;
  u16 scroll_speed;
  bool boss_beaten;
  bool ship_live;
  u32 points;
  size_t pickups;
  bool destroyed;
};

class HatchKill : public Hatch19164, public testing::WithParamInterface<HatchKillCase> {};

TEST_P(HatchKill, PickupsWhileTheScrollStandsAndTheBossBeatenEnd) {
  const HatchKillCase& c = GetParam();
  wr(ground_scroll_speed, c.scroll_speed);
  // The last argument of 0 puts player 1's ship in place but not live.
  if (!c.ship_live) enemy_rom::place_ship(p1_ship, x0, 0x3400, 0);
  // The beaten boss takes the place of a hit, so the end it brings earns no points. It comes about
  // only with a live ship.
  if (c.boss_beaten) {
    wr(boss_flags, u8{2});
  } else {
    hit(0, 41);
  }
  sound_requests::clear();
  frame();
  EXPECT_EQ(blasting(0), c.destroyed);
  EXPECT_EQ(enemy_rom::points(0), c.points);
  if (c.destroyed) {
    EXPECT_EQ(sound_requests::code(2), 0x6234);
  }
  EXPECT_EQ(enemy_rom::kinds_in_use(pickup_pool.address, pickup_pool.count, pickup_pool.size),
            std::vector<u16>(c.pickups, 0x8001));  // kind 1
  EXPECT_EQ(rd(body_position, body), c.destroyed ? at(x0, y0) : rd(body_position, body));
  if (c.destroyed) {
    EXPECT_EQ(colour(1), 0x25);
    // The wreck has two possible pictures, and the test accepts either.
    EXPECT_TRUE(rd(body_sprite_code, entry(1)) == 0x0ADB || rd(body_sprite_code, entry(1)) == 0x0AE7);
  }
}

// The 0x330 points are BCD, 320 for the hatch and 10 for the hit. The same kill gives three
// pickups with the scroll at rest and none at speed 0x20.
INSTANTIATE_TEST_SUITE_P(Cases, HatchKill,
                         testing::Values(HatchKillCase{"ScrollStands", 0, false, true, 0x330, 3, true},
                                         HatchKillCase{"ScrollMoves", 0x20, false, true, 0x330, 0, true},
                                         HatchKillCase{"BossBeaten", 0, true, true, 0, 0, true},
                                         HatchKillCase{"BossBeatenNoShip", 0, true, false, 0, 0, false}),
                         [](const auto& i) { return i.param.name; });

TEST_F(Hatch19164, TheRemainsKeepScrollingUntilTheyLeaveTheScreen) {
  hit(0, 41);
  frame();
  // A scroll step of 0x40 is one pixel, and the wreck in entry 1 has to follow it each frame.
  wr(scroll_base_step, u16{0x40});
  const u16 y = rd(body_y, entry(1));
  frame();
  EXPECT_EQ(rd(body_y, entry(1)), static_cast<u16>(y - 0x40));
  ASSERT_FALSE(draw_fixture::emitted().empty());
  EXPECT_EQ(draw_fixture::emitted()[0].code, rd(body_sprite_code, entry(1)));
  // Column 0x6000 >> 6 = 384 is off the screen, which ends the object.
  wr(body_x, body, u16{0x6000});
  frame();
  EXPECT_TRUE(ended());
}

}  // namespace enemies2_opening_enemies_test
