// Enemy bullets made from their patterns: the speed byte with its wraps, the
// direction start and its mirror, the sprite phase, a parent's 32-bit sum
// against the offset front end's two 16-bit sums, reused slots, the three
// spawners' ranges and off switches, the kinds' set-ups and the front ends.
#include <gtest/gtest.h>

#include <string>

#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/fence.h"
#include "support/bullet_rom.h"
#include "support/on_fiber.h"

namespace objects_bullet_spawning_test {

constexpr u32 slot = task_slot_address(12);
constexpr u32 parent = body_pool_a + 3 * body_entry_size;
constexpr u32 first = enemy_bullets.address;
constexpr u16 direction_kind = 5;  // its pattern has the direction-dependent start

class BulletSpawning : public testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    bullet_rom::put_tables(rom);
    // Written after the common tables so that this pattern is the one that counts. The low 7 bits
    // of 0x8405 are kind 5.
    bullet_rom::put_pattern(rom, direction_kind, 0x8405, 0x2104, bullet_rom::code(direction_kind));
    on_fiber::start(rom);
    bullet_rom::clear_play();
  }
  // Runs one shot through the common spawner and keeps only the flags. Carry set means no free
  // slot was found. Carry clear does not prove that a bullet was made, since a spawner with fire
  // switched off also returns it clear. A zero `from` means no parent.
  static Flags spawn(u16 kind, u8 direction, u32 position, u32 from = 0, u32 offset = 0) {
    Flags f{};
    on_fiber::run([&] { f = spawn_enemy_bullet<version_us>(kind, direction, position, from, offset, slot); });
    return f;
  }
  // Only the control word is written, which is enough to make a slot count as taken.
  static void fill(RamRecords range) {
    for (u32 i = 0; i < range.count; i++) wr(bullet_control, range.at(i), u16{0x8000});
  }
};

struct SpeedCase {
  u16 speed_word;
  u16 rank;
  u8 speed;
};

TEST_F(BulletSpawning, SpeedIsTheBaseSpeedPlusHalfTheRankInTheLowByte) {
  // Half of rank 9 is 4, so 0x10 becomes 20. Rank 0xFFF0 acts as -16 and takes 8 off. The sum is
  // not clamped: 0x01F0 + 0x10 and 0xFF + 1 both end in a zero low byte, so a high rank can give a
  // bullet speed 0.
  const SpeedCase cases[] = {
      {0x0010, 0, 0x10}, {0x0010, 9, 20}, {0x0010, 0xFFF0, 0x08}, {0x01F0, 0x0020, 0x00}, {0x00FF, 2, 0x00},
  };
  for (const SpeedCase& c : cases) {
    // The base speed is part of the pattern in ROM, so each case needs a ROM of its own and a new
    // start before the rank is written.
    TestRom rom;
    bullet_rom::put_tables(rom);
    bullet_rom::put_pattern(rom, 0, 0x8000, 0x2100, 0x0100, c.speed_word);
    on_fiber::start(rom);
    wr(bullet_control, first, u16{0});
    wr(bullet_rank, c.rank);
    spawn(0, 7, 0x20001000);
    EXPECT_EQ(rd(bullet_speed, first), c.speed) << c.speed_word << " " << c.rank;
    EXPECT_EQ(rd(bullet_direction, first), 7);
    // Position is one long with x in the high word and y in the low word.
    EXPECT_EQ(rd(bullet_position, first), 0x20001000u);
  }
}

// Bit 5 of the direction selects the mirrored half. The record is the same, but both shifts are
// subtracted and both flip bits are inverted (the XOR with 0x0C). Bit 0 plays no part in choosing
// a record, so directions 0 and 1 share one.
TEST_F(BulletSpawning, TheOtherHalfTurnMirrorsTheSameStartRecord) {
  spawn(direction_kind, 1, 0x20001000);
  spawn(direction_kind, 33, 0x20001000);
  const u32 second = enemy_bullets.at(1);
  // 33 & 0x1E = 0: record 0 for both.
  EXPECT_EQ(rd(bullet_x, first), 0x2000 + bullet_rom::start_dx(0));
  EXPECT_EQ(rd(bullet_y, first), 0x1000 + bullet_rom::start_dy(0));
  EXPECT_EQ(rd(bullet_attributes, first), 0x2104 | bullet_rom::start_bits);
  EXPECT_EQ(rd(bullet_x, second), 0x2000 - bullet_rom::start_dx(0));
  EXPECT_EQ(rd(bullet_y, second), 0x1000 - bullet_rom::start_dy(0));
  EXPECT_EQ(rd(bullet_attributes, second), (0x2104 | bullet_rom::start_bits) ^ 0x0C);
  // The masking serves the table lookup only; the slot keeps the direction as it was given.
  EXPECT_EQ(rd(bullet_direction, second), 33);
}

TEST_F(BulletSpawning, SpritePhasePingPongsByTheCounter) {
  // The phase repeats every four shots, using the counter from before each shot. Direction 4
  // selects record 4 / 2 = 2, whose code is the base for these steps.
  const u16 steps[] = {0, 4, 8, 4};
  for (u32 i = 0; i < 4; i++) {
    spawn(direction_kind, 4, 0x20001000);
    EXPECT_EQ(rd(bullet_sprite_code, enemy_bullets.at(i)), bullet_rom::start_code(2) + steps[i]) << i;
  }
  EXPECT_EQ(rd(bullet_counter), 4);
  // A pattern without the direction start leaves the counter alone.
  spawn(0, 4, 0x20001000);
  EXPECT_EQ(rd(bullet_counter), 4);
  EXPECT_EQ(rd(bullet_sprite_code, enemy_bullets.at(4)), bullet_rom::code(0));
}

TEST_F(BulletSpawning, AParentIsOne32BitSumTheOffsetFrontEndTwo16BitSums) {
  wr(body_x, parent, u16{0x2000});
  wr(body_y, parent, u16{0x0100});
  // With a parent the start table's shift is lost; its picture stays.
  spawn(direction_kind, 1, 0x11112222, parent, 0x0000FFC0);
  // The parent's position is added as a long: 0x20000100 + 0x0000FFC0 = 0x200100C0. The carry out
  // of y raises x by one, and the position argument 0x11112222 is not used at all.
  EXPECT_EQ(rd(bullet_x, first), 0x2001);
  EXPECT_EQ(rd(bullet_y, first), 0x00C0);
  EXPECT_EQ(rd(bullet_parent, first), parent);
  EXPECT_EQ(rd(bullet_parent_offset, first), 0x0000FFC0u);
  EXPECT_EQ(rd(bullet_sprite_code, first), bullet_rom::start_code(0));
  EXPECT_EQ(rd(bullet_attributes, first), 0x2104 | bullet_rom::start_bits);

  u32 offset = 0x0000FFC0;
  wr(body_attributes_low, parent, u8{0});
  // The same offset through the front end adds x and y separately, so the carry out of 0x0100 +
  // 0xFFC0 is dropped and x stays 0x2000. The body passed here supplies only its flip bits, which
  // is why the bullet ends up with no parent.
  on_fiber::run([&] { spawn_enemy_bullet_offset<version_us>(0, 3, 0x20000100, offset, parent, 0, slot); });
  const u32 second = enemy_bullets.at(1);
  EXPECT_EQ(rd(bullet_x, second), 0x2000);
  EXPECT_EQ(rd(bullet_y, second), 0x00C0);
  EXPECT_EQ(rd(bullet_parent, second), 0u);
  EXPECT_EQ(offset, 0xFFC00000u);  // halves exchanged

  // The flips negate the halves: bit 3 x, bit 2 y.
  offset = 0x01000040;
  // Both flips are on, so the offset (0x0100, 0x0040) is subtracted: x is 0x2000 - 0x0100 and y is
  // 0x0100 - 0x0040.
  wr(body_attributes_low, parent, u8{0x0C});
  on_fiber::run([&] { spawn_enemy_bullet_offset<version_us>(0, 3, 0x20000100, offset, parent, 0, slot); });
  EXPECT_EQ(rd(bullet_x, enemy_bullets.at(2)), 0x1F00);
  EXPECT_EQ(rd(bullet_y, enemy_bullets.at(2)), 0x00C0);
  // The caller's offset comes back changed: negated to 0xFF00FFC0, then with its halves exchanged.
  // Code that fires twice with one offset has to load it again, as this test does.
  EXPECT_EQ(offset, 0xFFC0FF00u);
}

TEST_F(BulletSpawning, AReusedSlotKeepsWhatTheSpawnerDoesNotWrite) {
  // Each word holds a value made from its own offset, so a stray write shows up and names the
  // place.
  for (u32 o = 16; o < 64; o += 2) ram_write16(first + o, static_cast<u16>(0xA000 + o));
  wr(bullet_parent_offset, first, 0x12345678u);
  wr(bullet_control, first, u16{0});  // freed as the pass frees it
  // Guards the next slot from just after its control word to its end, in case the spawner writes
  // past its own 64 bytes.
  const fence::Fence next = fence::Fence::over(enemy_bullets.at(1) + 2, enemy_bullets.size - 2);
  spawn(0, 9, 0x20001000);
  EXPECT_TRUE(next.intact());
  for (u32 o = 16; o < 64; o += 2) {
    if (o == 26 || o == 32 || o == 34) continue;  // speed and direction, the parent long
    // These two words hold the 0x12345678 written above instead of the fill value, and are checked
    // as one long at the end.
    if (o == 36 || o == 38) continue;
    EXPECT_EQ(ram_read16(first + o), 0xA000 + o) << o;
  }
  EXPECT_EQ(rd(bullet_parent, first), 0u);
  EXPECT_EQ(rd(bullet_parent_offset, first), 0x12345678u);  // no parent: the offset is not stored
}

struct SwitchCase {
  const char* name;
  RamWord off;
  bool common, bank1, bank2;
};

TEST_F(BulletSpawning, EachSpawnerHasItsOwnOffSwitches) {
  // The timer stops the common spawner and bank 1, the freeze stops all three, and bullets_off
  // stops only the common one.
  const SwitchCase cases[] = {
      {"fire_off_timer", fire_off_timer, false, false, true},
      {"objects_frozen", objects_frozen, false, false, false},
      {"bullets_off", bullets_off, false, true, true},
  };
  for (const SwitchCase& c : cases) {
    // Each case starts from a fresh state, since bullets and a switch left from the case before
    // would change the result.
    SetUp();
    wr(c.off, u16{1});
    on_fiber::run([] {
      // The direction-start pattern is used because each such shot raises the counter by one,
      // which gives the last check below a second count of the shots.
      spawn_enemy_bullet<version_us>(direction_kind, 0, 0x20001000, 0, 0, slot);
      spawn_boss_bullet_bank1<version_us>(direction_kind, 0, 0x20001000, 0, 0, slot);
      spawn_boss_bullet_bank2<version_us>(direction_kind, 0, 0x20001000, 0, 0, slot);
    });
    EXPECT_EQ(rd(bullet_control, common_bullets.at(0)) != 0, c.common) << c.name;
    EXPECT_EQ(rd(bullet_control, boss_bullets_1.at(0)) != 0, c.bank1) << c.name;
    EXPECT_EQ(rd(bullet_control, boss_bullets_2.at(0)) != 0, c.bank2) << c.name;
    // Nothing at all is written by a spawner that is off, not even the counter.
    EXPECT_EQ(rd(bullet_counter), int{c.common} + int{c.bank1} + int{c.bank2}) << c.name;
  }
}

TEST_F(BulletSpawning, AFullRangeFiresNothingWhileOtherSlotsAreFree) {
  fill(common_bullets);
  EXPECT_TRUE(spawn(0, 0, 0x20001000).c);
  // The common range ends at slot 54. A full range must not spill over into the bosses' slots,
  // which begin here.
  for (u32 i = 55; i < enemy_bullets.count; i++) EXPECT_EQ(rd(bullet_control, enemy_bullets.at(i)), 0) << i;
  // Each bank takes its own first free slot.
  Flags f1{}, f2{};
  on_fiber::run([&] {
    f1 = spawn_boss_bullet_bank1<version_us>(1, 0, 0x20001000, 0, 0, slot);
    f2 = spawn_boss_bullet_bank2<version_us>(2, 0, 0x20001000, 0, 0, slot);
  });
  EXPECT_FALSE(f1.c);
  EXPECT_FALSE(f2.c);
  EXPECT_EQ(rd(bullet_control, enemy_bullets.at(55)), bullet_rom::control(1));
  EXPECT_EQ(rd(bullet_control, enemy_bullets.at(65)), bullet_rom::control(2));
  fill(boss_bullets_2);
  on_fiber::run([&] { f2 = spawn_boss_bullet_bank2<version_us>(2, 0, 0x20001000, 0, 0, slot); });
  EXPECT_TRUE(f2.c);
  // Bank 2 is full while slot 56, the next free one in bank 1, stays empty: the banks do not
  // borrow from each other either.
  EXPECT_EQ(rd(bullet_control, enemy_bullets.at(56)), 0);
}

struct SetupCase {
  u16 kind;
  u8 direction;
  u16 w42, w48, w50, w52;  // 0xFFFF: left as the slot held it
  u8 owner;                // 0xFF: not written
};

TEST_F(BulletSpawning, SetUpsByKind) {
  constexpr u16 kept = 0xFFFF;
  // Kind 24 turns on bit 5 of the direction: 31 gives a step of 2, and 32 gives 0xFFFE, which is
  // -2. For the last row, 0x89 & 0x7F = 9, so it must match the plain kind 9 row.
  const SetupCase cases[] = {
      {0, 0, kept, kept, kept, kept, 0xFF},
      {9, 0, kept, kept, kept, kept, 1},
      {13, 5, kept, 0, 12, 0, 0xFF},
      {17, 0, kept, 2, kept, kept, 0xFF},
      {18, 0, kept, 0, 0, kept, 0xFF},
      {20, 0, kept, 0x2010, kept, kept, 0xFF},
      {21, 0, 3, 0x0303, 0x5BBE, kept, 0xFF},
      {25, 0, 3, 0x0303, 0x5BBE, kept, 0xFF},
      {23, 0, kept, 0x0202, kept, 0x60, 1},
      {24, 31, kept, 0x0202, 2, 10, 1},
      {24, 32, kept, 0x0202, 0xFFFE, 10, 1},
      {0x80 | 9, 0, kept, kept, kept, kept, 1},  // the low 7 bits pick the kind
  };
  // The owner byte is copied from this field of the firing task. Kinds 9, 23 and 24 pick up the 1,
  // and the other kinds listed leave the byte alone.
  wr(object_target, slot, u8{1});
  for (const SetupCase& c : cases) {
    wr(bullet_control, first, u16{0});
    // Filling the words with the `kept` value beforehand is what makes an untouched word
    // recognisable after the spawn.
    for (u32 o = 40; o < 54; o += 2) ram_write16(first + o, kept);
    wr(bullet_owner, first, u8{0xFF});
    spawn(c.kind, c.direction, 0x20001000);
    const std::string k = std::to_string(c.kind) + "/" + std::to_string(c.direction);
    EXPECT_EQ(rd(bullet_code_step, first), c.w42) << k;
    EXPECT_EQ(rd(bullet_word_48, first), c.w48) << k;
    EXPECT_EQ(rd(bullet_word_50, first), c.w50) << k;
    EXPECT_EQ(rd(bullet_word_52, first), c.w52) << k;
    EXPECT_EQ(rd(bullet_owner, first), c.owner) << k;
    EXPECT_EQ(rd(bullet_target, first) >> 8, 0xFF) << k;  // byte +40 is never written
  }
}

TEST_F(BulletSpawning, VelocitySetUpsOfKinds12_13And26) {
  struct Case {
    u16 kind;
    u8 direction;
    u16 vx, vy;
    u8 flips;
  };
  // Speed 0x10: 0x80 along an axis. Kinds 12 and 13 take direction 32 whatever they are given.
  const Case cases[] = {
      {12, 16, 0xFF80, 0, 0x00}, {13, 16, 0xFF80, 0, 0x0C}, {26, 16, 0, 0x80, 0x0C}, {26, 32, 0xFF80, 0, 0x0C},
  };
  for (const Case& c : cases) {
    TestRom rom;
    bullet_rom::put_tables(rom);
    // The pattern starts with both flip bits set (0x0C), so that kind 12 clearing them can be told
    // apart from kinds 13 and 26 leaving them.
    bullet_rom::put_pattern(rom, c.kind, bullet_rom::control(c.kind), 0x210C, 0x0100);
    on_fiber::start(rom);
    bullet_rom::clear_play();
    spawn(c.kind, c.direction, 0x20001000);
    EXPECT_EQ(rd(bullet_velocity_x, first), c.vx) << c.kind;
    EXPECT_EQ(rd(bullet_velocity_y, first), c.vy) << c.kind;
    // The fixed direction 32 of kinds 12 and 13 goes into the velocity only. The slot still
    // records the 16 it was given.
    EXPECT_EQ(rd(bullet_direction, first), c.direction) << c.kind;
    EXPECT_EQ(rd(bullet_attributes_low, first), c.flips) << c.kind;
  }
}

TEST_F(BulletSpawning, FromAPartAndOnlyInsideTheFireZone) {
  constexpr u32 table = 0x10F000;  // longs in RAM, indexed by the direction word
  // The direction is used as a byte offset without scaling, so direction 8 reads the third long.
  ram_write32(table + 8, 0x0001FFC0);
  u32 read = 0;
  on_fiber::run([&] { read = spawn_enemy_bullet_from_part<version_us>(0, 8, 0x20000100, table, 0, 0, slot); });
  EXPECT_EQ(read, 0x0001FFC0u);
  // This front end adds the part's offset as one long, carry included: 0x20000100 + 0x0001FFC0 =
  // 0x200200C0.
  EXPECT_EQ(rd(bullet_position, first), 0x200200C0u);
  EXPECT_EQ(rd(bullet_direction, first), 8);

  constexpr u32 zone_body = body_pool_a;
  struct Case {
    u16 x, y;
    bool fires;
  };
  // The zone is tested against the body's position, not the bullet's, which is the same in all
  // three cases. The failing values are x 0x1BFF and y 0x01FF.
  const Case cases[] = {{0x3000, 0x2000, true}, {0x1BFF, 0x2000, false}, {0x3000, 0x01FF, false}};
  for (const Case& c : cases) {
    // Slot 0 still holds the shot from the part, so these land in slot 1. It is freed each time,
    // or the first case's bullet would look like a shot in the later ones.
    wr(bullet_control, enemy_bullets.at(1), u16{0});
    wr(body_x, zone_body, c.x);
    wr(body_y, zone_body, c.y);
    on_fiber::run([] { spawn_enemy_bullet_in_zone<version_us>(0, 0, 0x20001000, zone_body, 0, 0, slot); });
    EXPECT_EQ(rd(bullet_control, enemy_bullets.at(1)) != 0, c.fires) << c.x << " " << c.y;
  }
}

// ---- The direction register handed back ---------------------------------------------------

struct DirectionBackCase {
  u16 kind;
  u8 direction;
  bool fire_on;
  u16 d1;
};
class BulletDirectionBack : public testing::TestWithParam<DirectionBackCase> {};

TEST_P(BulletDirectionBack, TheDirectionAsGivenButForPattern26sVelocitySetUp) {
  TestRom rom;
  bullet_rom::put_tables(rom);
  on_fiber::start(rom);
  bullet_rom::clear_play();
  const DirectionBackCase& c = GetParam();
  // Any nonzero timer turns the common spawner off; 1 is enough.
  wr(fire_off_timer, static_cast<u16>(c.fire_on ? 0 : 1));
  BulletShot shot{};
  on_fiber::run([&] { shot = spawn_enemy_bullet<version_us>(c.kind, c.direction, 0x20001000, 0, 0, slot); });
  EXPECT_EQ(shot.d1, c.d1);
  // Carry stays clear even in the case with fire off, so a caller cannot tell a switched-off
  // spawner from a successful shot by this flag.
  EXPECT_FALSE(shot.c);
}

// Pattern 26 works the velocity out in the register: (direction >> 2) & 0x0E;
// with fire off no set-up runs.
INSTANTIATE_TEST_SUITE_P(Patterns, BulletDirectionBack,
                         testing::Values(DirectionBackCase{1, 20, true, 20}, DirectionBackCase{0x14, 45, true, 45},
                                         DirectionBackCase{26, 20, true, (20 >> 2) & 0x0E},
                                         DirectionBackCase{26, 45, true, (45 >> 2) & 0x0E},
                                         DirectionBackCase{26, 20, false, 20}));

}  // namespace objects_bullet_spawning_test
