// The third block's gun variants frame by frame on set fields: the turn steps
// of each while it homes (0x1B17A's pauses, also when it already points at the
// ship), homing over at word +36 = 0, frozen objects, 0x1B47A never firing,
// the hold step that switches 0x1B6EE and 0x1BA3A from their scripts to
// homing, 0x1BA3A's gun picture aimed at the ship, and 0x1B17A's set-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"

namespace enemies3_gun_variants_test {

using Routine = void (*)(u32, u32);

constexpr u32 slot = 0x100002 + 64 * 12;
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u32 second = body + body_entry_size;
constexpr u16 start_x = 0x3000, start_y = 0x1000;
constexpr u32 script = 0x047000;
// The picture records of the 0x18BD6 frame: code 0x70B9 + 4k by sector k.
constexpr u16 picture_code(u32 k) { return static_cast<u16>(0x70B9 + 4 * k); }

struct Variant {
  const char* name;
  Routine update;
  bool holds;                     // homes only once its script holds
  std::vector<int> turn_frames;   // frames 1-20 on which the direction changed, from 4 toward 16
  bool counts_when_frozen;        // the homing time runs on while objects are frozen
};

const Variant variants[] = {
    {"1b17a", &enemy_update_1b17a<version_us>, false, {1, 4, 7, 10}, true},
    {"1b47a", &enemy_update_1b47a<version_us>, false, {5, 10, 15, 20}, false},
    {"1b6ee", &enemy_update_1b6ee<version_us>, true, {5, 10, 15, 20}, false},
    {"1ba3a", &enemy_update_1ba3a<version_us>, true, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19}, false},
};

class GunVariants : public testing::Test {
 protected:
  void SetUp() override {
    for (u32 k = 0; k < 16; k++) {
      for (const u32 table : {0x18C72u, 0x18D12u}) {
        rom.put16(table + 10 * k, picture_code(k));
        rom.put16(table + 10 * k + 8, 0x0101);
      }
    }
    enemy_rom::put_bytes(rom, script, {0x10, 0x03, 0x50, 0x00});  // three frames along 16, then hold
    enemy_rom::put_range_limits(rom, 0x0100);
    enemy_rom::start(rom);
    enemy_rom::place_ship(p1_ship, start_x, 0x3000);  // direction 16 from the enemy
  }
  // The enemy as the variants' set-ups leave it: standing, direction 4,
  // homing for 1624 frames, its countdowns at 0, its gun not due.
  static void make(const Variant& v) {
    enemy_rom::make_object(slot, body, 1, 0x20);
    wr(object_run_flags, slot, static_cast<u8>(v.holds ? 0x41 : 0x01));
    wr(body_flags, body, u16{0xA000});
    wr(body_attributes, body, u16{0x3000});
    wr(body_sprite_code, body, u16{0x7018});
    wr(body_x, body, start_x);
    wr(body_y, body, start_y);
    wr(body_health, body, u16{100});
    wr(body_direction, body, u8{4});
    wr(body_token, body, u16{0xFFFF});
    wr(fire_timer, body, u8{200});
    wr(fire_interval, body, u8{200});
    ram_write16(slot + 36, 0x0658);
    ram_write16(slot + 38, 0);
    ram_write16(slot + 40, 0x302F);
    ram_write16(slot + 48, 0);
    ram_write16(slot + 54, 0);
    wr(object_motion_script, slot, script);
    wr(object_motion_flags, slot, u8{1});
  }
  static void frame(const Variant& v, u16 n) {
    wr(frame_count, n);
    draw_fixture::new_frame();
    on_fiber::run([&] { v.update(slot, body); });
  }
  static std::vector<int> turn_frames(const Variant& v, int n) {
    std::vector<int> out;
    for (int f = 1; f <= n; f++) {
      const u8 before = rd(body_direction, body);
      frame(v, static_cast<u16>(f));
      if (rd(body_direction, body) != before) out.push_back(f);
    }
    return out;
  }
  TestRom rom;
};

class GunVariantEach : public GunVariants, public testing::WithParamInterface<Variant> {};

TEST_P(GunVariantEach, TurnStepsWhileHoming) {
  make(GetParam());
  EXPECT_EQ(turn_frames(GetParam(), 20), GetParam().turn_frames);
  EXPECT_EQ(ram_read16(slot + 36), 0x0658 - 20);
}

TEST_P(GunVariantEach, HomingOverAtWord36Zero) {
  make(GetParam());
  ram_write16(slot + 36, 0);
  const u16 countdowns = ram_read16(slot + 38);
  EXPECT_TRUE(turn_frames(GetParam(), 20).empty());
  EXPECT_EQ(ram_read16(slot + 36), 0);
  EXPECT_EQ(ram_read16(slot + 38), countdowns);
}

TEST_P(GunVariantEach, FrozenObjectsNeitherMoveNorHome) {
  const Variant& v = GetParam();
  make(v);
  wr(body_speed, body, u8{4});
  wr(objects_frozen, u16{1});
  const std::vector<int> turns = turn_frames(v, 10);
  EXPECT_EQ(rd(body_x, body), start_x);
  EXPECT_EQ(rd(body_y, body), start_y);
  EXPECT_EQ(ram_read16(slot + 36), v.counts_when_frozen ? 0x0658 - 10 : 0x0658);
  if (!v.counts_when_frozen) {
    EXPECT_TRUE(turns.empty());
  }
  EXPECT_TRUE(enemy_rom::bullets().empty());
}

INSTANTIATE_TEST_SUITE_P(Types, GunVariantEach, testing::ValuesIn(variants),
                         [](const testing::TestParamInfo<Variant>& i) { return std::string(i.param.name); });

TEST_F(GunVariants, TheMainDirectionPauseAlsoWhenAlreadyOnTarget) {
  const Variant& v = variants[0];
  make(v);
  wr(body_direction, body, u8{16});  // on the ship already
  std::vector<u8> countdown;
  for (int f = 1; f <= 35; f++) {
    frame(v, static_cast<u16>(f));
    countdown.push_back(ram_read8(slot + 38));
  }
  EXPECT_EQ(rd(body_direction, body), 16);
  EXPECT_EQ(countdown[0], 32);   // the step on frame 1
  EXPECT_EQ(countdown[32], 0);   // 32 frames counted down
  EXPECT_EQ(countdown[33], 32);  // the next step 33 frames after
  // Off target it pauses at 8 and goes on after 33 frames.
  make(v);
  EXPECT_EQ(turn_frames(v, 50), (std::vector<int>{1, 4, 7, 10, 43, 46, 49}));
}

TEST_F(GunVariants, Type1b47aNeverFiresWhateverItsReload) {
  for (const u8 random : {0x00, 0x80}) {
    for (const u8 reload : {0, 1, 5}) {
      enemy_rom::put_bytes(rom, 0x3C98, std::vector<u8>(256, random));
      enemy_rom::start(rom);
      enemy_rom::place_ship(p1_ship, start_x, 0x3000);
      make(variants[1]);
      wr(fire_timer, body, u8{0});
      wr(fire_interval, body, reload);
      for (int f = 1; f <= 60; f++) frame(variants[1], static_cast<u16>(f));
      EXPECT_TRUE(enemy_rom::bullets().empty()) << int{random} << " " << int{reload};
      EXPECT_NE(ram_read8(slot + 48) & 0x80, 0);
    }
  }
  // The same frame fires in 0x1B6EE.
  make(variants[2]);
  wr(fire_timer, body, u8{0});
  wr(fire_interval, body, u8{5});
  frame(variants[2], 1);
  EXPECT_EQ(enemy_rom::bullets().size(), 1u);
}

// The timer held at 0xFE (or written 0xFF when it is not) before the gun's
// countdown takes one off: it swings between 0xFD and 0xFE, in a phase set by
// the first frame's random byte (0 leaves it 0 at first).
TEST_F(GunVariants, Type1b47aHoldsItsFireTimerByTheFirstRandomByte) {
  for (const auto& [random, held] :
       {std::pair<u8, std::vector<u8>>{0x80, {0xFD, 0xFE, 0xFD}}, {0x00, {0xFE, 0xFD, 0xFE}}}) {
    enemy_rom::put_bytes(rom, 0x3C98, std::vector<u8>(256, random));
    enemy_rom::start(rom);
    enemy_rom::place_ship(p1_ship, start_x, 0x3000);
    make(variants[1]);
    std::vector<u8> timers;
    for (int f = 1; f <= 3; f++) {
      frame(variants[1], static_cast<u16>(f));
      timers.push_back(rd(fire_timer, body));
    }
    EXPECT_EQ(timers, held) << int{random};
  }
}

TEST_F(GunVariants, TheCourseFollowsTheGun) {
  for (const int k : {1, 2}) {
    make(variants[k]);
    wr(body_direction, body, u8{23});
    frame(variants[k], 1);
    EXPECT_EQ(rd(body_direction, second), 23);
    EXPECT_EQ(ram_read16(second + 28), 0x0304);  // countdown and reload 4, one counted
  }
}

class GunVariantHold : public GunVariants, public testing::WithParamInterface<int> {};

TEST_P(GunVariantHold, TheHoldStepSwitchesToHomingForGood) {
  const Variant& v = variants[GetParam()];
  make(v);
  wr(object_run_flags, slot, u8{0x01});
  wr(body_speed, body, u8{4});
  enemy_rom::place_ship(p1_ship, 0x4800, start_y);  // direction 0 from the enemy
  // Three frames on the script along 16, the fourth reaches the hold step.
  for (u16 f = 1; f <= 3; f++) {
    frame(v, f);
    EXPECT_EQ(rd(object_run_flags, slot) & 0x40, 0) << f;
    EXPECT_EQ(rd(body_direction, body) & 63, 16) << f;
  }
  frame(v, 4);
  ASSERT_NE(rd(object_run_flags, slot) & 0x40, 0);
  const u32 motion = rd(object_motion_script, slot);
  const u8 counter = rd(object_motion_counter, slot);
  const u16 homing = ram_read16(slot + 36);
  const u32 position = rd(body_position, body);
  for (u16 f = 5; f <= 16; f++) frame(v, f);
  EXPECT_NE(rd(object_run_flags, slot) & 0x40, 0);
  EXPECT_EQ(rd(object_motion_script, slot), motion);
  EXPECT_EQ(rd(object_motion_counter, slot), counter);
  EXPECT_EQ(ram_read16(slot + 36), homing - 12);
  EXPECT_NE(rd(body_position, body), position);
  EXPECT_LT(rd(body_direction, body) & 63, 16);  // turned toward the ship
}

INSTANTIATE_TEST_SUITE_P(Types, GunVariantHold, testing::Values(2, 3));

TEST_F(GunVariants, Type1ba3aAimsItsGunPictureAtTheShip) {
  const Variant& v = variants[3];
  make(v);
  ram_write16(slot + 40, 0);
  ram_write16(slot + 36, 0);
  wr(body_direction, body, u8{40});
  frame(v, 2);
  EXPECT_EQ(ram_read16(slot + 40), 1);
  EXPECT_EQ(rd(body_direction, body), 40);
  EXPECT_EQ(rd(body_sprite_code, body), picture_code(4));  // the ship's sector 16
  ASSERT_EQ(draw_fixture::list_b().size(), 1u);
}

TEST_F(GunVariants, The1b17aSetUp) {
  enemy_rom::put_template(rom, 0x1B142,
                          {{.flags = 0xA000, .attribute = 0x3000, .code = 0x7018, .health = 100,
                            .bytes = {0, 0, 3, 5}},
                           {.flags = 0x8000, .attribute = 0x2A30, .code = 0x715B}});
  enemy_rom::put_placement(rom, start_x, start_y, {0x00, 0x00});
  enemy_rom::start(rom);
  wr(bullet_rank, u16{0x0006});
  wr(map_cell_flags[0], u16{2800});
  enemy_rom::make_init_slot(slot, body, 0xFFFF);
  enemy_rom::run_init(&enemy_init_1b10a<version_us>, slot, body, 1);
  EXPECT_EQ(rd(body_token, body), 2800);
  EXPECT_EQ(ram_read16(slot + 22), 0);
  EXPECT_EQ(ram_read16(slot + 24), 0);
  EXPECT_EQ(ram_read16(slot + 36), 0x0658);
  EXPECT_EQ(ram_read16(slot + 38), 0);
  EXPECT_EQ(rd(fire_interval, body), 5 - 3);
  EXPECT_EQ(rd(body_x, body), start_x);
  EXPECT_EQ(rd(body_sprite_code, second), 0x715B);
}

}  // namespace enemies3_gun_variants_test
