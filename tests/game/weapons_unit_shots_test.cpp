// The kind-1 and kind-2 laser units' muzzle flashes and shots in the player's
// shot block: kind 1's flash by angle, kind 2's mirror-image units, their
// searches and the flash step of a frame in which both kind-2 units fire.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/laser_rom.h"
#include "support/on_fiber.h"

namespace weapons_unit_shots_test {

using namespace laser_rom;
using draw_fixture::emitted;
using draw_fixture::Sprite;
using draw_fixture::words;

constexpr u16 power = 3;

// A place moved by an offset as one long: x high, y low.
u32 moved(u32 position, u16 dx, u16 dy) { return position + (u32{dx} << 16 | dy); }

class UnitShots : public testing::Test {
 protected:
  void SetUp() override {
    start(rom, 2, 2);
    for (u32 ship : {p1_ship, p2_ship}) wr(ship_power, ship, power);
    for (u32 laser : {p1_laser, p2_laser}) {
      wr(draw_position, laser, u32{0x18002000});
      wr(draw_position, laser + laser_unit2, u32{0x18002800});
      wr(unit_distance, laser + laser_unit2, u8{2});
      wr(unit_direction, laser + laser_unit2, u8{0});  // 16 a frame towards +x
    }
    wr(p1_laser_level_pointer, count_word(10));
    wr(p2_laser_level_pointer, count_word(10));
    draw_fixture::new_frame();
  }
  // Unit 1's shot of player 1 with the flag as handed in; the flag afterwards.
  static u16 unit1_shot(u16 player = 1, u16 flag = 0) {
    const u32 laser = player != 0 ? p1_laser : p2_laser;
    const u32 ship = player != 0 ? p1_ship : p2_ship;
    const u32 work = player != 0 ? p1_laser_work : p2_laser_work;
    on_fiber::run([&] { kind2_unit1_shot<version_us>(player, ship, work, laser, flag); });
    return flag;
  }
  static bool unit2_shot(u16 flag, u16 count = 4) {
    Flags f;
    const u32 t = 0x4C000 + 0x20 * power;
    on_fiber::run([&] {
      f = spawn_kind2_unit2_shot<version_us>(flag, shot(p1_block, 30), p1_ship, p1_laser_work, p1_laser, count, t);
    });
    return !f.c;
  }
  Rom rom;
};

TEST_F(UnitShots, Kind1FlashByAngle) {
  struct Case {
    u8 angle;
    u16 first;
    // expected
    u32 pair;  // the record: the folded angle AND 0x3E, halved
    u16 attribute;
  };
  for (const Case c : {Case{0, 1, 0, 0x0734}, Case{1, 0, 0, 0x0734}, Case{30, 1, 15, 0x0734},
                       Case{31, 0, 15, 0x0734}, Case{32, 1, 16, 0x0734}, Case{33, 0, 15, 0x0730},
                       Case{34, 1, 15, 0x0730}, Case{48, 0, 8, 0x0730}, Case{63, 1, 0, 0x0730}}) {
    SCOPED_TRACE(testing::Message() << int{c.angle} << " " << c.first);
    wr(unit_angle, p1_laser, c.angle);
    wr(flash_step, p1_laser_work, u16{12});
    draw_fixture::new_frame();
    const u32 entry = shot(p1_block, 9);
    Kind1Flash left{};
    on_fiber::run(
        [&] { left = kind1_unit_flash<version_us>(c.first, entry, p1_ship, p1_laser_work, p1_laser); });
    // The first call steps the flash and takes the y offset negated.
    const u32 s = c.first != 0 ? 2 : 1;
    EXPECT_EQ(rd(flash_step, p1_laser_work), 12 * s);
    const u16 dy = kind1_flash_word(power, c.pair, s, 2);
    const u16 y = c.first != 0 ? static_cast<u16>(0x2000 - dy) : static_cast<u16>(0x2000 + dy);
    const std::vector<u16> expected{c.attribute,
                                    kind1_flash_word(power, c.pair, s, 0),
                                    static_cast<u16>(0x1800 + kind1_flash_word(power, c.pair, s, 1)),
                                    y,
                                    kind1_flash_word(power, c.pair, s, 3),
                                    kind1_flash_word(power, c.pair, s, 4),
                                    kind1_flash_word(power, c.pair, s, 5)};
    EXPECT_EQ(words(entry + 2, 7), expected);
    EXPECT_EQ(emitted().size(), 1u);
    EXPECT_EQ(left.angle_offset, 2 * c.pair);
    EXPECT_EQ(left.dy, static_cast<u16>(y - 0x2000));
  }
  // The step wraps from 24 to 0.
  wr(flash_step, p1_laser_work, u16{24});
  on_fiber::run([] { kind1_unit_flash<version_us>(1, shot(p1_block, 9), p1_ship, p1_laser_work, p1_laser); });
  EXPECT_EQ(rd(flash_step, p1_laser_work), 0);
}

TEST_F(UnitShots, Kind2UnitsAreMirrorImages) {
  for (bool half : {false, true}) {
    SCOPED_TRACE(half);
    wr(ship_half_power, p1_ship, half ? u16{1} : u16{0});
    wr(flash_step, p1_laser_work, u16{0});
    wr(draw_position, p1_unit2, u32{0x18002800});
    draw_fixture::new_frame();
    const u16 flag = unit1_shot();
    EXPECT_EQ(flag, 1);
    ASSERT_TRUE(unit2_shot(flag));
    auto shot_words = [](u16 attribute, u32 position, u8 direction) {
      std::vector<u16> w{0x8005, attribute, kind2_shot_word(power, 0), static_cast<u16>(position >> 16),
                         static_cast<u16>(position)};
      for (u32 k = 3; k < 12; k++) w.push_back(kind2_shot_word(power, k));
      w[13] = static_cast<u16>((w[13] & 0xFF00) | direction);
      w.push_back(power);
      return w;
    };
    const auto f = [](u32 w) { return kind2_flash_word(power, 1, w); };
    const auto t = [](u32 w) { return kind2_shot_word(power, w); };
    // Unit 1: the offsets' y negated and the direction mirrored.
    const u32 flash1 = moved(0x18002000, f(1), static_cast<u16>(-f(2)));
    const u32 shot1 = moved(flash1, t(1), static_cast<u16>(-t(2)));
    EXPECT_EQ(words(shot(p1_block, 31), 15),
              shot_words(half ? 0x1534 : 0x0A34, shot1, static_cast<u8>(-kind2_shot_direction(power) & 0x3F)));
    // Unit 2: moved first, the offsets as stored, the picture mirrored.
    const u32 unit2 = 0x18002800 + (16u << 16);
    EXPECT_EQ(rd(draw_position, p1_unit2), unit2);
    const u32 shot2 = moved(moved(unit2, f(1), f(2)), t(1), t(2));
    EXPECT_EQ(words(shot(p1_block, 30), 15), shot_words(half ? 0x1530 : 0x0A30, shot2, kind2_shot_direction(power)));
    const std::vector<Sprite> s = emitted();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], (Sprite{0x0634, f(0), static_cast<u16>(static_cast<u16>((flash1 >> 16) + f(4)) >> 6),
                            static_cast<u16>(static_cast<u16>(flash1 + f(5)) >> 6), f(3)}));
    EXPECT_EQ(s[1].attribute, 0x0630);
    EXPECT_EQ(s[1].code, f(0));
    for (u32 k : {30u, 31u}) ram_write16(shot(p1_block, k), 0);
  }
}

TEST_F(UnitShots, FlashStepOncePerFrame) {
  struct Case {
    const char* name;
    bool unit1;
    bool unit2;
    u16 step;
  };
  for (const Case c : {Case{"both", true, true, 12}, Case{"unit 1", true, false, 12},
                       Case{"unit 2", false, true, 12}}) {
    SCOPED_TRACE(c.name);
    wr(flash_step, p1_laser_work, u16{0});
    for (u32 k : {30u, 31u}) ram_write16(shot(p1_block, k), 0);
    draw_fixture::new_frame();
    u16 flag = 0;  // cleared before unit 1's step
    if (c.unit1) flag = unit1_shot(1, flag);
    if (c.unit2) {
      EXPECT_TRUE(unit2_shot(flag));
    }
    EXPECT_EQ(rd(flash_step, p1_laser_work), c.step);
    // Both flashes of the frame show the same step.
    for (const Sprite& s : emitted()) EXPECT_EQ(s.code, kind2_flash_word(power, 1, 0));
  }
}

TEST_F(UnitShots, Kind2Searches) {
  struct Case {
    const char* name;
    u16 out;    // players_out: 0 while both players are in the game
    u32 count;  // the count word's value
    std::vector<u32> taken;
    int found;  // -1 for none
  };
  const std::vector<u32> five{31, 28, 25, 22, 19};
  for (const Case& c : {Case{"first free", 0, 10, {31, 28}, 25}, Case{"two players: five entries", 0, 10, five, -1},
                        Case{"one player: the count's", 0x10, 10, five, 16},
                        Case{"one player, small count", 0x10, 2, {31, 28, 25}, -1},
                        Case{"two players, small count", 0, 3, {31, 28, 25}, 22}}) {
    SCOPED_TRACE(c.name);
    for (u32 k = 0; k < 66; k++) ram_write16(shot(p1_block, k), 0);
    for (u32 k : c.taken) ram_write16(shot(p1_block, k), 0x8000);
    wr(players_out, c.out);
    wr(p1_laser_level_pointer, count_word(c.count));
    wr(ship_side_counts, p1_ship, u16{0x0302});
    wr(flash_step, p1_laser_work, u16{0});
    draw_fixture::new_frame();
    const u16 flag = unit1_shot();
    if (c.found >= 0) {
      EXPECT_EQ(ram_read16(shot(p1_block, static_cast<u32>(c.found))), 0x8005);
      EXPECT_EQ(flag, 1);
      EXPECT_EQ(rd(ship_side_counts, p1_ship), 0x0302);
      EXPECT_EQ(emitted().size(), 1u);
    } else {
      // No room: unit 1's volley ends, no flash.
      EXPECT_EQ(flag, 0);
      EXPECT_EQ(rd(ship_side_counts, p1_ship), 0x0002);
      EXPECT_TRUE(emitted().empty());
      EXPECT_EQ(rd(flash_step, p1_laser_work), 0);
    }
  }
}

// While both players are in the game a count of 4 or more is capped at 4, and
// the cap's add, bcc and moveq (18 cycles) run at a count of 4 too; a player
// alone takes the count as it is. Only the cap tells the two runs apart.
TEST_F(UnitShots, Kind2CapRunsFromACountOfFour) {
  u64 cycles[2] = {};
  for (const u16 out : {u16{0}, u16{0x10}}) {
    for (u32 k = 0; k < 66; k++) ram_write16(shot(p1_block, k), 0);
    wr(players_out, out);
    wr(p1_laser_level_pointer, count_word(4));
    wr(flash_step, p1_laser_work, u16{0});
    draw_fixture::new_frame();
    u16 flag = 0;
    cycles[out != 0 ? 1 : 0] =
        on_fiber::cycles([&] { kind2_unit1_shot<version_us>(1, p1_ship, p1_laser_work, p1_laser, flag); });
  }
  EXPECT_EQ(cycles[0], cycles[1] + 18);
}

TEST_F(UnitShots, SearchesStayInThePlayersBlock) {
  wr(players_out, u16{0x10});
  wr(p2_laser_level_pointer, count_word(63));
  for (u32 k = 1; k <= 31; k += 3) ram_write16(shot(p2_block, k), 0x8000);
  const u16 flag = unit1_shot(0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(ram_read16(shot(p1_block, 31)), 0);  // three entries below player 2's entry 1
  // Unit 2's search alike; a failed one moves nothing.
  for (u32 k = 0; k <= 30; k += 3) ram_write16(shot(p1_block, k), 0x8000);
  const u32 unit2 = rd(draw_position, p1_unit2);
  EXPECT_FALSE(unit2_shot(0, 63));
  EXPECT_EQ(rd(draw_position, p1_unit2), unit2);
  EXPECT_TRUE(emitted().empty());
}

}  // namespace weapons_unit_shots_test
