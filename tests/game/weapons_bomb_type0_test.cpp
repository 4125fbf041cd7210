// Ship type 0's bomb: its set-up from the block, the damage delay, what even
// frames touch, the flash and the cycling spawn points of odd frames, the
// particles' places, and the late phase.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/bomb_rom.h"
#include "support/on_fiber.h"

namespace weapons_bomb_type0_test {

using namespace bomb_rom;

constexpr u32 slot = laser_and_bomb_slot;
constexpr u32 bomb = bomb_pool.address;
constexpr u32 place = 0x2000F800;  // x 0x2000, y 0xF800
constexpr u32 flash_index_at = bomb + 18;
constexpr u32 spawn_index_at = bomb + 26;

class BombType0 : public testing::Test {
 protected:
  void SetUp() override { start_with(Type0Block{}); }
  void start_with(const Type0Block& b) {
    rom.put_type0(b);
    start(rom);
    start_plain_bomb(0x8000, 0, place);
  }
  // One frame of the bomb with frame_count n.
  static void frame(u16 n) {
    wr(frame_count, n);
    on_fiber::run([] { bomb_type0_update<version_us>(slot); });
  }
  Rom rom;
};

TEST_F(BombType0, SetUpFromTheBlock) {
  Type0Block b;
  b.damage_delay = 0;
  b.damage_switch = 0x0707;
  start_with(b);
  frame(2);
  EXPECT_EQ(rd(bomb_flags), 0x8100);
  EXPECT_EQ(rd(draw_attribute, bomb), b.picture >> 16);
  EXPECT_EQ(rd(draw_x, bomb), b.x);
  EXPECT_EQ(rd(draw_y, bomb), place & 0xFFFF);  // the ship's y stays
  EXPECT_EQ(rd(draw_size, bomb), b.size);
  EXPECT_EQ(rd(draw_offsets, bomb), b.offsets);
  EXPECT_EQ(ram_read16(bomb + 18), b.flash_index);
  EXPECT_EQ(ram_read16(bomb + 20), b.frames - 1);  // the set-up frame counts
  EXPECT_EQ(ram_read16(bomb + 22), b.threshold);
  EXPECT_EQ(rd(bomb_ship_type), 0);
  // No delay: the switch keeps the block's value. The block's last long also
  // writes record 1's word +0 with the spawn-point table's first word.
  EXPECT_EQ(rd(bomb_damage_switch), 0x0707);
  EXPECT_EQ(ram_read16(bomb_pool.at(1)), spawn_point(0) >> 16);
}

TEST_F(BombType0, DamageDelayTurnsTheFullDamageOn) {
  Type0Block b;
  b.damage_delay = 3;
  start_with(b);
  for (u16 f = 1; f <= 4; f++) {
    frame(f);
    EXPECT_EQ(rd(bomb_damage_switch), f >= 3 ? 1 : 0) << f;
  }
}

// After the set-up, an even frame changes nothing of the pool but the code,
// the frames left and (in the late phase) the flash period; no particle comes.
TEST_F(BombType0, EvenFramesTouchOnlyTheCodeAndThePeriod) {
  for (u16 threshold : {u16{10}, u16{58}}) {
    SCOPED_TRACE(threshold);
    Type0Block b;
    b.threshold = threshold;
    b.damage_delay = 0;
    start_with(b);
    frame(1);
    wr(draw_code, bomb, u16{0x1234});
    std::vector<u16> before;
    for (u32 a = bomb_pool.address; a < particle_pool.end(); a += 2) before.push_back(ram_read16(a));
    frame(2);
    u32 i = 0;
    for (u32 a = bomb_pool.address; a < particle_pool.end(); a += 2, i++) {
      const u32 o = a - bomb;
      if (o == 4 || o == 20 || o == 24) continue;
      EXPECT_EQ(ram_read16(a), before[i]) << std::hex << a;
    }
    EXPECT_EQ(rd(draw_code, bomb), 0);
    EXPECT_EQ(ram_read16(bomb + 20), 58);
    EXPECT_EQ(ram_read8(bomb + 24), b.countdown == 1 ? b.period : b.countdown - 1);  // as frame 1 left it
    EXPECT_EQ(ram_read8(bomb + 25), threshold == 58 ? 2 : b.period);
  }
}

// The flash shows only on odd frames whose countdown runs out; its index and
// the spawn index move on every odd frame, and cycle.
TEST_F(BombType0, FlashAndSpawnIndexOnOddFrames) {
  std::vector<std::pair<u16, u16>> shown;
  std::vector<u16> spawn;
  std::vector<u16> flash;
  for (u16 f = 1; f <= 20; f++) {
    frame(f);
    if (rd(draw_code, bomb) != 0) shown.emplace_back(f, rd(draw_code, bomb));
    if (f % 2 == 1) {
      spawn.push_back(ram_read16(spawn_index_at));
      flash.push_back(ram_read16(flash_index_at));
    }
  }
  const std::vector<std::pair<u16, u16>> expected_shown = {
      {1, flash_code(14)}, {7, flash_code(8)}, {13, flash_code(2)}, {19, flash_code(12)}};
  EXPECT_EQ(shown, expected_shown);
  EXPECT_EQ(spawn, (std::vector<u16>{24, 20, 16, 12, 8, 4, 0, 28, 24, 20}));
  EXPECT_EQ(flash, (std::vector<u16>{12, 10, 8, 6, 4, 2, 0, 14, 12, 10}));
}

// Each odd frame puts two groups of four particles at the bomb's place moved
// by the point's long offsets, with the point's directions and colour 8; the
// bomb's place, index and switch come back as they were, also when the offset
// carries from y into x.
TEST_F(BombType0, ParticlesFromTheSpawnPoint) {
  for (u16 index : {u16{12}, u16{28}}) {
    SCOPED_TRACE(index);
    Type0Block b;
    b.spawn_index = index;
    b.damage_delay = 0;
    b.damage_switch = 0x0300;
    start_with(b);
    for (u32 k = 0; k < particle_pool.count; k++) ram_write16(particle_pool.at(k), 0);
    frame(1);
    const u32 j = index / 4;
    const u32 at = (u32{b.x} << 16) | (place & 0xFFFF);
    EXPECT_EQ(rd(draw_position, bomb), at);
    EXPECT_EQ(rd(bomb_damage_switch), 0x0300);
    EXPECT_EQ(ram_read16(spawn_index_at), index - 4);
    for (u32 k = 0; k < 8; k++) {
      const u32 particle = particle_pool.at(k);
      EXPECT_EQ(ram_read16(particle), 0x8003) << k;
      EXPECT_EQ(ram_read32(particle + 6), at + spawn_offset(j, k / 4)) << k;
      EXPECT_EQ(ram_read8(particle + 2), 8) << k;
    }
    EXPECT_EQ(ram_read16(particle_pool.at(8)), 0);
    // Point 3's first offset carries: x one more, y wrapped.
    if (j == 3) {
      EXPECT_EQ(ram_read32(particle_pool.at(0) + 6), 0x2401E800u);
    }
  }
}

// The late phase starts when the frames left come down to the threshold, the
// equal count included; it is looked at on even frames and with each flash.
TEST_F(BombType0, LatePhaseIncludesEquality) {
  for (u16 threshold : {u16{55}, u16{56}}) {
    SCOPED_TRACE(threshold);
    Type0Block b;
    b.threshold = threshold;
    start_with(b);
    for (u16 f = 1; f <= 4; f++) frame(f);  // 56 frames left after frame 4
    EXPECT_EQ(ram_read8(bomb + 25), threshold == 56 ? 2 : 3);
    frame(5);
    frame(6);
    EXPECT_EQ(ram_read8(bomb + 25), 2);
  }
}

}  // namespace weapons_bomb_type0_test
