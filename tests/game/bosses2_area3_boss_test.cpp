// The area-3 boss through the object runner, frame by frame: the arrival, the
// damage of the core and the outer arm pieces (with the health arithmetic
// that takes d2's high word from the motion pass), the kill's points to every
// ship in play, the timeout and the whole end sequence, the escorts, the
// turret and the escape timer, an arm cycle with the second arm's mirrored
// shots, and the gun's volleys.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/bosses2/bosses2.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/sound_requests.h"

namespace bosses2_area3_boss_test {

namespace scene = object_scene;

constexpr u8 type = 0x4B;
constexpr u16 x0 = 0x3000, y0 = 0x1000;
constexpr u32 start_health = 0x00010000;
constexpr u16 gun_code = 0x574;
constexpr u32 volley_list_a = 0x031A00;  // through 0x3A108 (period 4)
constexpr u32 volley_list_b = 0x031A40;  // through 0x3A0D8

u32 slot() { return scene::slot(); }
u32 body() { return scene::body(); }
u32 entry(u32 k) { return scene::entry(k); }
using scene::pairs_in_queue;
using scene::set_slot_byte;
using scene::slots_of_type;
using scene::set_slot_word;
using scene::slot_byte;
using scene::slot_word;
using scene::byte_of;
using scene::set_byte;
using scene::hp;
u32 health() { return ram_read32(entry(1) + 16); }
void set_health(u32 v) { ram_write32(entry(1) + 16, v); }
u16 swing(u32 w1) { return static_cast<u16>(0x0100 + 8 * w1); }
u16 shot_direction(u32 w2) { return static_cast<u16>(0x0700 | (3 + w2)); }
u32 shot_long(u32 table, u32 w2) { return table + w2; }
u16 escort_word(u32 i) { return static_cast<u16>(0x0E00 + i); }
u32 flash_place(u32 i) { return 0x10000000u * (i + 1) + 0x0100u * (i + 1); }

struct BossSetup {
  std::vector<u8> script = {0x10, 0x00};  // still
  u8 arm1_rest = 0xFF;                    // long rests: the arms idle
  u8 arm2_rest = 0xFF;
  u8 arm_rest_length = 0x80;
  u8 turret_count = 0;  // 0: the first respawn after 256 frames
  u8 turret_period = 3;
  u8 volley_index = 0;
  u8 next_volley_index = 4;
  u8 volley_period = 4;
  u16 random_word = 0;  // every word of the random word table
  bool fence_past_body = false;  // the pool entry past the nine entries fenced before the init
};

std::optional<fence::Fence> past_body;

void put_boss(TestRom& rom, const BossSetup& s) {
  std::vector<enemy_rom::TemplateRecord> parts(9);
  for (u32 k = 0; k < 9; k++) {
    parts[k].attribute = (k == 3 || k == 5) ? 0x2900 : 0x2500;
    parts[k].code = static_cast<u16>(0x300 + k);
  }
  for (const u32 k : {0u, 4u, 6u}) parts[k].health = 0x7FFF;
  parts[1].timer = static_cast<u16>(start_health >> 16);
  parts[1].scroll_step = static_cast<u16>(start_health);
  parts[1].script = u32{s.turret_count} << 24 | u32{s.turret_period} << 16;
  parts[3].speed = s.arm1_rest;
  parts[5].speed = s.arm2_rest;
  parts[3].direction = parts[5].direction = s.arm_rest_length;
  parts[8].code = gun_code;
  parts[8].health = 0x7000;  // byte +24 0x70, byte +25 0 (opening)
  parts[8].bytes[0] = s.volley_index;
  parts[8].bytes[1] = s.next_volley_index;
  parts[8].bytes[2] = 16;
  parts[8].bytes[3] = s.volley_period;
  const u32 list = scene::put_type(rom, type, 0x39652, 0x3985C, 0x396B8, parts);
  // The damage list: one effect at health 0x8000 and below, then its end.
  rom.put32(list, 0x00008000);
  rom.put16(list + 4, 2);
  rom.put32(list + 6, 0);
  rom.put16(list + 10, 0x8000);
  for (u32 i = 0; i < 128; i++) rom.put16(0x3FA8 + 2 * i, s.random_word);
  for (u32 i = 0; i < 4; i++) rom.put16(0x3A21C + 2 * i, escort_word(i));
  for (u32 i = 0; i < 3; i++) rom.put16(0x3A08C + 2 * i, static_cast<u16>(0x2301 + 0x101 * i));
  for (u32 i = 0; i < 3; i++) rom.put32(0x3984C + 4 * i, flash_place(i));
  for (u32 w1 = 0; w1 <= 66; w1 += 2) rom.put16(0x3A094 + w1, swing(w1));
  for (u32 w2 = 0; w2 <= 24; w2 += 2) {
    rom.put16(0x39E9A + w2, shot_direction(w2));
    rom.put32(0x3A224 + 2 * w2, shot_long(0x01000000, w2));
    rom.put32(0x3A258 + 2 * w2, shot_long(0x02000000, w2));
  }
  // Volley lists: {count less one, direction steps}.
  rom.put32(0x3A108, volley_list_a);
  rom.put16(volley_list_a, 0);
  rom.put16(volley_list_a + 2, 50);  // 16 + 50 wraps to 2
  rom.put32(0x3A0D8, volley_list_b);
  rom.put16(volley_list_b, 2);
  rom.put16(volley_list_b + 2, 0);
  rom.put16(volley_list_b + 4, 4);
  rom.put16(volley_list_b + 6, 4);
}


// Every started object's slot freed again (so that later starts find room).
void free_started() {
  for (u32 i = 7; i < 61; i++) {
    const u32 s = task_slots.address + 64 * i;
    if (s != slot()) ram_write16(s, 0);
  }
}

u32 sprites_with_code(u16 code) {
  u32 n = 0;
  for (const draw_fixture::Sprite& s : draw_fixture::emitted()) n += s.code == code;
  return n;
}


class Area3Boss : public testing::Test {
 protected:
  void start(const BossSetup& s = {}) {
    TestRom rom;
    put_boss(rom, s);
    scene::put_debris_records(rom);
    scene::start(rom, {.x = x0, .y = y0, .script = s.script});
    if (s.fence_past_body) past_body = scene::fence_past_body(9);
    scene::begin(type);
  }
  // The arrival's last frame run: the boss hittable, in the arms phase.
  static void arrive() {
    set_slot_word(34, 1);
    scene::frame();
  }
  static void hit(u32 k, u16 bits, u16 damage) {
    wr(body_flags, entry(k), static_cast<u16>(rd(body_flags, entry(k)) | bits));
    wr(body_health, entry(k), static_cast<u16>(hp(k) - damage));
  }
};

// The init's records and the frames' placement of the nine entries stop at
// the body's end: the pool entry past it is untouched.
TEST_F(Area3Boss, NothingIsWrittenPastItsNineEntries) {
  BossSetup s;
  s.fence_past_body = true;
  start(s);
  ASSERT_EQ(scene::entry(9), scene::first_body + 9 * body_entry_size);
  EXPECT_TRUE(past_body->intact());
  arrive();
  for (u32 f = 0; f < 60; f++) {
    scene::frame();
    ASSERT_TRUE(past_body->intact()) << f;
  }
}

TEST_F(Area3Boss, InitSetsTheFightWords) {
  wr(homing_bullet_speed, u16{7});
  wr(late_boss_phase, u16{1});
  start();
  EXPECT_EQ(rd(tracked_boss), body());
  EXPECT_EQ(rd(boss_flags) & 1, 1);
  EXPECT_EQ(slot_word(22), 10800);
  EXPECT_EQ(slot_word(34), 300);
  EXPECT_EQ(slot_word(42), 0xF002);
  EXPECT_EQ(rd(homing_bullet_speed), 0xFFFE);
  EXPECT_EQ(rd(late_boss_phase), 0);
  EXPECT_EQ(ram_read32(slot() + 54), 0x396B8u + 9 * 28);
  EXPECT_EQ(health(), start_health);
  EXPECT_EQ(rd(body_position, body()), u32{x0} << 16 | y0);
}

TEST_F(Area3Boss, ArrivalDrawsEntrySevenTwiceAndNoGunThenBecomesHittableAndQueuesOnce) {
  start();
  for (u32 f = 1; f < 300; f++) {
    scene::frame();
    ASSERT_EQ(sprites_with_code(0x307), 2u) << f;
    ASSERT_EQ(sprites_with_code(gun_code), 0u) << f;
  }
  for (const u32 k : {0u, 4u, 6u}) EXPECT_EQ(rd(body_flags, entry(k)) & body_hittable, 0) << k;
  EXPECT_EQ(pairs_in_queue(), 0u);
  scene::frame();
  for (const u32 k : {0u, 4u, 6u}) EXPECT_NE(rd(body_flags, entry(k)) & body_hittable, 0) << k;
  EXPECT_EQ(ram_read32(pair_queue.address), body());
  EXPECT_EQ(sprites_with_code(0x307), 1u);
  EXPECT_EQ(sprites_with_code(gun_code), 1u);
  // The escape timer ran in the first 299 frames only.
  EXPECT_EQ(slot_word(22), 10800 - 299);
  scene::frames(5);
  EXPECT_EQ(pairs_in_queue(), 1u);
  EXPECT_EQ(slot_word(22), 10800 - 299);  // the arms phase does not count
}

struct DamageCase {
  bool moving_left;
  u32 k;
  u16 damage;
  u32 change;  // added to the health long
};
class Area3Damage : public Area3Boss, public testing::WithParamInterface<DamageCase> {};

TEST_P(Area3Damage, CoreCountsInFullOuterArmPiecesHalfAndD2sHighWordRides) {
  const DamageCase c = GetParam();
  BossSetup s;
  if (c.moving_left) s.script = {0xC0, 2, 0x20, 0x00};  // speed 2 toward direction 32 (lower x)
  start(s);
  arrive();
  const u32 before = health();
  hit(c.k, body_hit_by_p1, c.damage);
  scene::frame();
  EXPECT_EQ(health(), before + c.change);
  for (const u32 k : {0u, 4u, 6u}) EXPECT_EQ(hp(k), 0x7FFF) << k;
  EXPECT_EQ(rd(body_flags, entry(c.k)) & (body_hit_by_p1 | body_hit_by_p2), 0);
}

// The game's own arithmetic: a hit while the core moves to lower x adds
// 0x10000 - d to the health. Players know the fight this way; keep it.
INSTANTIATE_TEST_SUITE_P(Hits, Area3Damage,
                         testing::Values(DamageCase{false, 0, 0x1000, static_cast<u32>(-0x1000)},
                                         DamageCase{false, 4, 0x1000, static_cast<u32>(-0x800)},
                                         DamageCase{false, 6, 0x1000, static_cast<u32>(-0x800)},
                                         DamageCase{false, 4, 1, 0},
                                         DamageCase{true, 0, 0x1000, 0xF000}));

TEST_F(Area3Boss, TwoEntriesHitTogetherPayTheCoresHittersAndCountBoth) {
  start();
  enemy_rom::place_ship(p2_ship, 0x2000, 0x3800);
  arrive();
  const u32 before = health();
  hit(0, body_hit_by_p2, 0x1000);
  hit(4, body_hit_by_p1, 0x1000);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(1), 0x10u);
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_EQ(health(), before - 0x1800);
}

TEST_F(Area3Boss, KillPaysEveryShipInPlayAndStartsTheEnd) {
  start();
  enemy_rom::place_ship(p2_ship, 0x2000, 0x3800);
  arrive();
  set_health(0x100);
  hit(0, body_hit_by_p1, 0x1000);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(0x10, 0x300000));
  EXPECT_EQ(enemy_rom::points(1), 0x300000u);
  EXPECT_EQ(rd(boss_flags) & 2, 2);
  EXPECT_EQ(slot_word(24), 160);
  EXPECT_EQ(slot_word(48), 1);
  EXPECT_EQ(rd(large_enemy_count), 0);
  // The wrecks: entries 1 and 2 their attribute and code, the arms (3, 5)
  // their attribute alone; the records' sizes and offsets kept.
  EXPECT_EQ(scene::picture(entry(1)), (scene::Picture{0x2510, 0x0DA3, 0x0101, 0, 0}));
  EXPECT_EQ(scene::picture(entry(2)), (scene::Picture{0x2510, 0x0D85, 0x0101, 0, 0}));
  EXPECT_EQ(scene::picture(entry(3)), (scene::Picture{0x2910, 0x0303, 0x0101, 0, 0}));
  EXPECT_EQ(scene::picture(entry(5)), (scene::Picture{0x2910, 0x0305, 0x0101, 0, 0}));
  EXPECT_EQ(rd(fade_source), 0x28B64u);  // the defeat's fade
  EXPECT_EQ(slots_of_type(0x18).size(), 24u);  // eight around each of entries 0, 3 and 6
}

// A hit that brings the health long to 0 exactly leaves the boss standing.
TEST_F(Area3Boss, AHealthOfZeroStands) {
  start();
  arrive();
  set_health(0x100);
  hit(0, body_hit_by_p1, 0x100);
  scene::frame();
  EXPECT_EQ(health(), 0u);
  EXPECT_EQ(rd(boss_flags) & 2, 0);
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
  // The frame after the hit: the core and the arm at rest.
  wr(frame_count, u16{1});
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, entry(0)), 0x25);
  EXPECT_EQ(rd(body_attributes_high, entry(3)), 0x29);
}

// Below a core health word of 0x4800, on the frames whose count has bits 1-3
// clear, the core and the arm show colour 0x35, and every other piece takes
// it from them; otherwise they stay 0x25 and 0x29.
TEST_F(Area3Boss, TheCoreBlinksBelow0x4800OnTwoFramesInSixteen) {
  struct Case {
    u16 health;
    u16 frame;
    bool blink;
  };
  for (const Case c : {Case{0x47FF, 0, true}, Case{0x47FF, 0x11, true}, Case{0x4800, 0, false},
                       Case{0x47FF, 2, false}, Case{0x47FF, 8, false}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.health << " " << c.frame);
    start();
    arrive();
    wr(body_health, entry(0), c.health);
    wr(frame_count, c.frame);
    scene::frame();
    const u8 core = c.blink ? 0x35 : 0x25, arm = c.blink ? 0x35 : 0x29;
    EXPECT_EQ(rd(body_attributes_high, entry(0)), core);
    EXPECT_EQ(rd(body_attributes_high, entry(3)), arm);
    for (const u32 k : {1u, 2u, 4u, 6u, 7u, 8u}) EXPECT_EQ(rd(body_attributes_high, entry(k)), core) << k;
    EXPECT_EQ(rd(body_attributes_high, entry(5)), arm);
  }
}

// The damage list's one effect at 0x8000 and below, then its end mark: the
// warning 0xBB7B in the same frame, once.
TEST_F(Area3Boss, TheDamageListsEndSoundsTheWarningOnce) {
  start();
  arrive();
  set_health(0x8000);
  sound_requests::clear();
  scene::frame();
  EXPECT_EQ(enemy_rom::kinds_in_use(effect_pool.address, effect_pool.count, effect_pool.size),
            std::vector<u16>{0x8002});
  EXPECT_EQ(sound_requests::code(3), 0xBB7B);
  sound_requests::clear();
  scene::frame();
  EXPECT_EQ(sound_requests::code(3), 0);
}

TEST_F(Area3Boss, KillWithoutAShipKeepsTheHealthNegativeUntilTheNextHit) {
  start();
  arrive();
  enemy_rom::place_ship(p1_ship, 0x3000, 0x3800, 0);
  set_health(0x100);
  hit(0, body_hit_by_p1, 0x1000);
  scene::frame();
  EXPECT_EQ(health(), 0xFFFF001Eu);
  EXPECT_EQ(rd(boss_flags) & 2, 0);
  EXPECT_EQ(slot_word(24), 0);
  enemy_rom::place_ship(p1_ship, 0x3000, 0x3800);
  hit(0, body_hit_by_p1, 1);
  scene::frame();
  EXPECT_EQ(rd(boss_flags) & 2, 2);
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(0x20, 0x300000));  // two hits and the kill
}

// The test ROM's random words are 0, so the blast groups of the last 20
// frames put a y offset of 0 over the collapse's stage word: the stage clear
// still comes on frame 191.
TEST_F(Area3Boss, TimeoutPaysNothingAndRunsTheWholeEndOnItsFrames) {
  start();
  arrive();
  wr(late_boss_phase, u16{1});
  set_slot_word(22, 1);
  scene::frame();  // the beaten frame
  EXPECT_EQ(rd(boss_flags) & 2, 2);
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_EQ(slot_word(24), 160);
  u32 blast_group_frames = 0;
  for (u32 f = 1; f <= 191; f++) {
    if (f == 170 || f == 191) free_started();
    const u16 fc = rd(frame_count);
    scene::frame();
    if (f <= 160 && (fc & 0xF) == 0) {
      blast_group_frames++;
      ASSERT_TRUE(scene::sounded(0xA25C)) << f;
    }
    if (f == 159) { ASSERT_EQ(rd(body_flags, body()) & body_script_running, 0); }
    if (f == 160) {
      ASSERT_NE(rd(body_flags, body()) & body_script_running, 0);
      ASSERT_EQ(rd(Field<u16>{16}, body()), 10);
    }
    if (f == 169) { ASSERT_TRUE(slots_of_type(0x5B).empty()); }
    if (f == 170) {
      const std::vector<u32> flashes = slots_of_type(0x5B);
      ASSERT_EQ(flashes.size(), 3u);
      for (u32 i = 0; i < 3; i++) {
        EXPECT_EQ(ram_read16(flashes[i] + 48), 7 * i);
        EXPECT_EQ(ram_read32(flashes[i] + 50), flash_place(i));
        EXPECT_EQ(ram_read32(flashes[i] + 8), 0x800u);  // the flash's task words
        EXPECT_EQ(ram_read32(flashes[i] + 12), 0x5B010001u);
      }
      EXPECT_EQ(slot_word(46), 21);
    }
    if (f == 190) {
      ASSERT_TRUE(slots_of_type(0x50).empty());
      ASSERT_EQ(rd(stage_clear_flag), 0);
    }
  }
  EXPECT_EQ(blast_group_frames, 10u);
  const std::vector<u32> cluster = slots_of_type(0x50);
  ASSERT_EQ(cluster.size(), 1u);
  EXPECT_EQ(ram_read32(cluster[0] + 32), rd(body_position, body()) + 0xF4000000u);
  EXPECT_EQ(ram_read32(cluster[0] + 8), 0x800u);  // the final cluster's task words
  EXPECT_EQ(ram_read32(cluster[0] + 12), 0x50000001u);
  EXPECT_TRUE(scene::sounded(0xA736));
  EXPECT_EQ(rd(stage_clear_flag), 1);
  EXPECT_EQ(enemy_rom::points(0), 0u);
  scene::frames(3);  // its last state: drawn, nothing more
  EXPECT_FALSE(scene::ended());
  EXPECT_EQ(slots_of_type(0x50).size(), 1u);
}

// The shower's first group: four blasts by the ROM words at 0x3A08C, each
// heading 0x1000 below the last, all at the group's offset (half a random
// word less 0x1000, a random word) and with the shower's debris words 0x0125,
// 0; debris kinds 4 and 5, then (an even frame) 0, 1 and 2, each a random
// word off the body on both axes.
TEST_F(Area3Boss, AShowerGroupStartsFourBlastsByTheRomWords) {
  constexpr u16 r = 0x1246;
  BossSetup setup;
  setup.random_word = r;
  start(setup);
  arrive();
  wr(late_boss_phase, u16{1});
  set_slot_word(22, 1);
  scene::frame();  // the beaten frame
  free_started();
  while ((rd(frame_count) & 0xF) != 0) scene::frame();
  free_started();
  for (u32 k = 0; k < debris_pool.count; k++) ram_write16(debris_pool.at(k), 0);
  scene::frame();
  ASSERT_TRUE(scene::sounded(0xA25C));
  std::vector<enemy_rom::Spawned> group;
  for (const enemy_rom::Spawned& b : scene::started())
    if (b.start_long != 0x18014500) group.push_back(b);
  ASSERT_EQ(group.size(), 4u);
  const u16 heading = group[0].heading;
  EXPECT_EQ(heading & 0xFF00, 0x4000);
  const u32 types[4] = {0x18012200, 0x18012301, 0x18012402, 0x18012503};
  for (u32 i = 0; i < 4; i++) {
    const enemy_rom::Spawned want{.start_long = types[i],
                                  .parent = body(),
                                  .heading = static_cast<u16>(heading - 0x1000 * i),
                                  .mode = 0,
                                  .offset = u32{r / 2 - 0x1000u} << 16 | r,
                                  .pickup = 0,
                                  .debris = 0x0125,
                                  .debris_kind = 0};
    EXPECT_EQ(group[i], want) << i;
  }
  const u16 x = static_cast<u16>(rd(body_x, body()) + r), y = static_cast<u16>(rd(body_y, body()) + r);
  std::vector<scene::DebrisFrom> debris;
  for (const u16 kind : {4, 5, 0, 1, 2}) debris.push_back({kind, 0x25, x, y});
  EXPECT_TRUE(scene::debris_are(debris));
}

TEST_F(Area3Boss, GunPhaseSendsEscortPairsRespawnsTheTurretAndCountsTheTimer) {
  BossSetup s;
  s.turret_count = 5;
  start(s);
  arrive();
  wr(late_boss_phase, u16{1});
  wr(fire_off_timer, u16{0x7FFF});  // the gun stays shut
  const u16 timer = slot_word(22);
  std::vector<u32> escort_frames, turret_frames;
  std::vector<u16> words;
  for (u32 f = 1; f <= 530; f++) {
    const size_t escorts = slots_of_type(0x64).size(), turrets = slots_of_type(0x1F).size();
    scene::frame();
    if (slots_of_type(0x64).size() > escorts) {
      escort_frames.push_back(f);
      const u32 e = slots_of_type(0x64).back();
      EXPECT_EQ(ram_read16(e + 52), 0x5800);
      EXPECT_EQ(ram_read32(e + 8), 0u);  // the escort's task words
      EXPECT_EQ(ram_read32(e + 12), 0x64000020u);
      words.push_back(ram_read16(e + 54));
    }
    if (slots_of_type(0x1F).size() > turrets) turret_frames.push_back(f);
    if (f == 12) wr(boss_turret_count, u16{1});
  }
  EXPECT_EQ(escort_frames, (std::vector<u32>{240, 288, 528}));
  EXPECT_EQ(words, (std::vector<u16>{escort_word(3), escort_word(2), escort_word(1)}));
  EXPECT_EQ(turret_frames, (std::vector<u32>{5, 8, 11}));
  EXPECT_EQ(ram_read32(slots_of_type(0x1F).front() + 16), body());
  EXPECT_EQ(slot_word(22), timer - 530);
  wr(objects_frozen, u16{1});
  scene::frames(3);
  EXPECT_EQ(slot_word(22), timer - 530);
}

TEST_F(Area3Boss, ArmCycleFrameByFrame) {
  BossSetup s;
  // The arrival's last frame counts the rests once: the second arm re-arms on
  // frame 1, the first ten frames later.
  s.arm1_rest = 12;
  s.arm2_rest = 2;
  start(s);
  arrive();
  std::vector<u32> arm1_shots, arm2_shots;
  std::vector<std::vector<u16>> arm2_words;
  u32 second_done = 0;
  const u8 arm2_flags = byte_of(5, 1);
  ASSERT_EQ(arm2_flags & 0x01, 0);
  for (u32 f = 1; f <= 106; f++) {
    const u16 w1 = slot_word(30);
    const bool swinging = f >= 2 && f <= 34;
    const std::vector<u32> before = slots_of_type(0x5A);
    scene::frame();
    if (swinging) {
      ASSERT_EQ(slot_word(30), w1 - 2) << f;
      const u16 d = static_cast<u16>(-swing(w1));
      ASSERT_EQ(rd(body_y, entry(6)), static_cast<u16>(y0 - 0x0C00 + d)) << f;
      const i16 sd = static_cast<i16>(d);
      ASSERT_EQ(rd(body_y, entry(5)), static_cast<u16>(y0 - 0x0A00 + (sd >> 1) + (sd >> 2))) << f;
    }
    bool shot = false;
    for (const u32 n : slots_of_type(0x5A)) {
      bool old = false;
      for (const u32 b : before) old = old || b == n;
      if (old) continue;
      shot = true;
      if (ram_read16(n + 24) == 1) {
        arm2_shots.push_back(f);
        arm2_words.push_back({ram_read16(n + 20), ram_read16(n + 22), ram_read16(n + 26), ram_read16(n + 32)});
        EXPECT_EQ(ram_read32(n + 28), shot_long(0x02000000, 50 - ram_read16(n + 32)));
        EXPECT_EQ(ram_read32(n + 16), body());
      } else {
        arm1_shots.push_back(f);
      }
    }
    if (shot) {
      EXPECT_EQ(sound_requests::code(2), 0x6866) << f;  // an arm's shot
    }
    if (rd(late_boss_phase) != 0 && second_done == 0) second_done = f;
    if (f == 60) free_started();
  }
  std::vector<u32> expected2, expected1;
  for (u32 i = 0; i < 13; i++) expected2.push_back(50 + 2 * i);
  for (u32 i = 0; i < 6; i++) expected1.push_back(60 + 2 * i);
  EXPECT_EQ(arm2_shots, expected2);
  EXPECT_EQ(second_done, 106u);
  ASSERT_EQ(arm2_words.size(), 13u);
  for (u32 i = 0; i < 13; i++) {
    const u16 w2 = static_cast<u16>(24 - 2 * i);
    const u16 mirrored = static_cast<u16>(0x0700 | (static_cast<u8>(-(3 + w2)) & 0x3F));
    EXPECT_EQ(arm2_words[i], (std::vector<u16>{0x0800, 0x0900, mirrored, static_cast<u16>(50 - w2)})) << i;
  }
  EXPECT_EQ(std::vector<u32>(arm1_shots.begin(), arm1_shots.begin() + 6), expected1);
  EXPECT_EQ(rd(homing_bullet_speed), 0);  // -2 + 2
  EXPECT_EQ(byte_of(5, 26), 0x80);        // the rest begins
  EXPECT_EQ(byte_of(5, 1), arm2_flags | 0x01);  // bit 0: swung back, until the rest ends
  // The first arm is still swinging back: its counters wait through the gun phase.
  const u16 arm1_w1 = slot_word(26);
  EXPECT_EQ(arm1_w1, 68 - 2 * 10);
  wr(fire_off_timer, u16{0x7FFF});
  scene::frames(20);
  EXPECT_EQ(slot_word(26), arm1_w1);
  wr(late_boss_phase, u16{0});
  scene::frame();
  EXPECT_EQ(slot_word(26), arm1_w1 + 2);
}

struct VolleyCase {
  u8 period;
  std::vector<u8> directions;
};
class Area3Gun : public Area3Boss, public testing::WithParamInterface<VolleyCase> {};

TEST_P(Area3Gun, VolleyFromItsListThenTheGunClosesWithTheOtherPeriodAndCount) {
  BossSetup s;
  s.volley_period = GetParam().period;
  s.next_volley_index = 0x44;
  start(s);
  arrive();
  // The gun fully open, its step due and its volley due.
  set_byte(8, 24, 1);
  ram_write16(entry(8) + 4, 0x579);
  set_byte(8, 30, 1);
  wr(late_boss_phase, u16{1});
  enemy_rom::place_ships_from(rd(body_position, entry(8)), false);  // player 1 at direction 16
  scene::frame();
  std::vector<u8> directions;
  for (const enemy_rom::Bullet& b : enemy_rom::bullets()) {
    EXPECT_EQ(b.kind, 9);
    EXPECT_EQ(b.position >> 16, rd(body_x, entry(8)));
    directions.push_back(b.direction);
  }
  EXPECT_EQ(directions, GetParam().directions);
  EXPECT_TRUE(scene::sounded(0x2238));
  EXPECT_EQ(slot_byte(5), 1);  // the next volley aims at player 2 first
  EXPECT_EQ(byte_of(8, 25), 1);  // closing
  EXPECT_EQ(byte_of(8, 31), GetParam().period ^ 0x18);
  // Five closing steps, two frames apart.
  scene::frames(9);
  EXPECT_EQ(rd(late_boss_phase), 1);
  scene::frame();
  EXPECT_EQ(rd(body_sprite_code, entry(8)), 0x574);
  EXPECT_EQ(rd(late_boss_phase), 0);
  EXPECT_EQ(byte_of(8, 28), 0x44);
  EXPECT_EQ(byte_of(8, 29), 0x44 ^ 0x78);
  EXPECT_EQ(byte_of(8, 30), 16);
  EXPECT_EQ(byte_of(8, 31), GetParam().period ^ 0x18);
}

INSTANTIATE_TEST_SUITE_P(Lists, Area3Gun,
                         testing::Values(VolleyCase{4, {2}},  // one bullet; 16 + 50 wraps
                                         VolleyCase{28, {16, 20, 24}}));

}  // namespace bosses2_area3_boss_test
