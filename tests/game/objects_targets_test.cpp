// Targets: the target ship with its fall-back, the hit bits of the ships that
// can be targeted, aiming and turning, sectors, the alternating target and the
// distances against a limit and the stage's range.
#include <gtest/gtest.h>

#include <string>

#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace objects_targets_test {

constexpr u32 slot = task_slot_address(5);
constexpr u32 body = body_pool_a;
constexpr u32 bullet = 0x10F000;  // a bullet-like record: position at +6 and +8, target at +40

class Targets : public testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    game_rom::put_aim_tables(rom);
    rom.put16(0x7A4A, 0x0123);  // the word before the stage table
    for (u32 k = 0; k < 5; k++) rom.put16(0x7A4C + 2 * k, static_cast<u16>(0x1000 * (k + 1)));
    on_fiber::start(rom);
    // The entry in the middle; player 1 below it, player 2 to its right.
    place(body, 0x2000, 0x2000);
    place(p1_ship, 0x2000, 0x3000);
    place(p2_ship, 0x3000, 0x2000);
    ships(ship_in_play, ship_in_play);
  }
  static void place(u32 record, u16 x, u16 y) {
    ram_write16(record + 6, x);
    ram_write16(record + 8, y);
  }
  static void ships(u16 p1, u16 p2) {
    wr(ship_flags, p1_ship, p1);
    wr(ship_flags, p2_ship, p2);
  }
  template <typename F>
  static auto on_program(F f) {
    decltype(f()) r{};
    on_fiber::run([&] { r = f(); });
    return r;
  }
};

constexpr u16 down = ship_in_play | ship_down;  // in play but not to be targeted

struct ChoiceCase {
  const char* name;
  u16 p1, p2;
  u8 preferred;  // slot byte +5
  u32 target;
  bool none;
  u8 hit_bits;
};

class TargetChoice : public Targets, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(TargetChoice, ThePreferredShipOrTheOther) {
  const ChoiceCase c = GetParam();
  ships(c.p1, c.p2);
  wr(object_target, slot, c.preferred);
  const TargetShips t = on_program([] { return get_target_ship(slot); });
  EXPECT_EQ(t.target, c.target);
  EXPECT_EQ(t.other, c.target == p1_ship ? p2_ship : p1_ship);
  EXPECT_EQ(t.flags.c, c.none);
  EXPECT_EQ(on_program([] { return live_ship_hit_bits(); }), c.hit_bits);
  // Without a ship to target the aim still turns toward the preferred ship.
  wr(body_direction, body, u8{0xC5});
  on_fiber::run([] { aim_direction_at_target<version_us>(slot, body); });
  EXPECT_EQ(rd(body_direction, body), c.target == p1_ship ? 16 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ships, TargetChoice,
    testing::Values(ChoiceCase{"both_prefer_1", ship_in_play, ship_in_play, 0, p1_ship, false, 0x18},
                    ChoiceCase{"both_prefer_2", ship_in_play, ship_in_play, 1, p2_ship, false, 0x18},
                    ChoiceCase{"any_other_byte_prefers_2", ship_in_play, ship_in_play, 0x80, p2_ship, false, 0x18},
                    ChoiceCase{"player_1_down_falls_back", down, ship_in_play, 0, p2_ship, false, 0x08},
                    ChoiceCase{"player_1_out_falls_back", 0, ship_in_play, 0, p2_ship, false, 0x08},
                    ChoiceCase{"player_2_down_falls_back", ship_in_play, down, 1, p1_ship, false, 0x10},
                    ChoiceCase{"bit_8_alone_is_out", ship_down, ship_in_play, 0, p2_ship, false, 0x08},
                    ChoiceCase{"none_prefer_1", 0, down, 0, p1_ship, true, 0x00},
                    ChoiceCase{"none_prefer_2", down, down, 1, p2_ship, true, 0x00}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Targets, BulletsPreferByTheirOwnWord) {
  place(bullet, 0x2000, 0x2000);
  for (const auto& [word, direction] : {std::pair<u16, u16>{0x0000, 16}, std::pair<u16, u16>{0x0001, 0}}) {
    wr(bullet_target, bullet, word);
    const BulletAim a = on_program([] { return aim_bullet_at_target<version_us>(bullet); });
    EXPECT_FALSE(a.flags.c);
    EXPECT_EQ(a.direction, direction) << word;
  }
  ships(0, down);
  EXPECT_TRUE(on_program([] { return aim_bullet_at_target<version_us>(bullet); }).flags.c);
}

TEST_F(Targets, TurningTakesOneStepTheShortWay) {
  struct Case {
    u8 direction;
    u32 target;
    u8 turned;
  };
  for (const Case c : {Case{10, 42, 9}, Case{10, 41, 11}, Case{10, 10, 10}, Case{0, 63, 63}, Case{63, 0, 0},
                       Case{0xCA, 42, 9}}) {
    wr(body_direction, body, c.direction);
    EXPECT_EQ(on_program([&] { return turn_toward_target(body, c.target); }), c.turned) << int(c.direction);
    EXPECT_EQ(rd(body_direction, body), c.turned);
  }
  // Toward the target ship: player 1 lies at 16.
  wr(body_direction, body, u8{20});
  on_fiber::run([] { aim_body_at_target<version_us>(slot, body); });
  EXPECT_EQ(rd(body_direction, body), 19);
}

TEST_F(Targets, TheShipsDirectionAndPositionFromAPoint) {
  wr(object_target, slot, u8{1});
  const ShipAim a = on_program([] { return direction_to_target_ship<version_us>(0x3000, 0x3000, slot); });
  EXPECT_EQ(a.direction, 48);
  EXPECT_EQ(a.ship_x, 0x3000);
  EXPECT_EQ(a.ship_y, 0x2000);
}

TEST_F(Targets, SectorsRoundToSixteenAndTellTheSide) {
  struct Case {
    u8 direction;
    u16 own;
    bool differ, negative;
  };
  // The target, player 1, lies at 16: sector 16.
  for (const Case c : {Case{14, 16, false, false}, Case{17, 16, false, false}, Case{18, 20, true, true},
                       Case{0, 0, true, false}, Case{0x4E, 16, false, false}}) {
    wr(body_direction, body, c.direction);
    const SectorComparison s = on_program([] { return compare_target_sector<version_us>(slot, body); });
    EXPECT_EQ(s.target_sector, 16);
    EXPECT_EQ(s.own_sector, c.own) << int(c.direction);
    EXPECT_EQ(s.flags.c, c.differ) << int(c.direction);
    if (c.differ) {
      EXPECT_EQ(s.flags.n, c.negative) << int(c.direction);
    }
  }
}

TEST_F(Targets, TheAlternatingTargetSwitchesEvery128Frames) {
  struct Case {
    u16 frame;
    u16 p1, p2;
    u8 target;
  };
  // Only bit 15 counts here: a ship that is down is still chosen.
  for (const Case c : {Case{0x0000, ship_in_play, ship_in_play, 0}, Case{0x007F, ship_in_play, ship_in_play, 0},
                       Case{0x0080, ship_in_play, ship_in_play, 1}, Case{0x01FF, ship_in_play, ship_in_play, 1},
                       Case{0x0100, 0, ship_in_play, 1}, Case{0x0080, ship_in_play, 0, 0},
                       Case{0x0000, down, ship_in_play, 0}, Case{0x0080, ship_in_play, down, 1}}) {
    ships(c.p1, c.p2);
    wr(frame_count, c.frame);
    wr(object_target, slot, u8{0x55});
    on_fiber::run([] { pick_target_alternating(slot); });
    EXPECT_EQ(rd(object_target, slot), c.target) << c.frame << " " << c.p1 << " " << c.p2;
  }
}

TEST_F(Targets, DistancesToTheShipsAndTheRangeLimit) {
  // Player 1 at dx 0x300, dy 0x100: 0x300 + 0x80. Player 2 further.
  place(p1_ship, 0x2300, 0x2100);
  place(p2_ship, 0x2000, 0x2800);
  EXPECT_EQ(on_program([] { return ship_distance(p1_ship, body); }), 0x380);
  NearestShip n = on_program([] { return nearest_ship(body); });
  EXPECT_EQ(n.distance, 0x380);
  EXPECT_EQ(n.p1_distance, 0x380);
  // The nearer ship counts, even one that cannot be targeted.
  ships(down, ship_in_play);
  u16 distance = 0x5555;
  Flags in_range = on_program([&] { return is_target_in_range(0x0381, slot, body, distance); });
  EXPECT_EQ(distance, 0x380);
  EXPECT_TRUE(in_range.c);
  // A limit of 0 is never passed.
  EXPECT_FALSE(on_program([&] { return is_target_in_range(0, slot, body, distance); }).c);
  // No ship to target: the distance word keeps its value.
  ships(down, down);
  distance = 0x0010;
  EXPECT_TRUE(on_program([&] { return is_target_in_range(0x0100, slot, body, distance); }).c);
  EXPECT_EQ(distance, 0x0010);
  // Out of play ships are 0x7FFF away.
  ships(0, 0);
  n = on_program([] { return nearest_ship(body); });
  EXPECT_EQ(n.distance, 0x7FFF);
}

TEST_F(Targets, TheStagesRangeIsReadWhereTheIndexPoints) {
  struct Case {
    u16 stage, limit;
  };
  // Stage 4: the fifth word; the developers' stage skip's 0xFFFF: the word before.
  for (const Case c : {Case{0, 0x1000}, Case{4, 0x5000}, Case{0xFFFF, 0x0123}}) {
    wr(stage, c.stage);
    u16 distance = 0;
    const StageRange r = on_program([&] { return is_target_in_stage_range(slot, body, distance); });
    EXPECT_EQ(r.limit, c.limit) << c.stage;
    EXPECT_EQ(distance, 0x1000);  // player 1, straight below
    EXPECT_EQ(r.flags.c, 0x1000 < c.limit) << c.stage;
  }
}

TEST_F(Targets, TheShipAcrossIsTheOneWhoseDistanceIsNotGiven) {
  struct Case {
    const char* name;
    u16 p1, p2;
    u16 p1_y, p2_y;
    u16 distance;
    u32 ship;
  };
  // The entry's y is 0x2000.
  for (const Case c : {Case{"player_1_nearer", ship_in_play, ship_in_play, 0x2100, 0x1C00, 0x080, p2_ship},
                       Case{"player_2_nearer", ship_in_play, ship_in_play, 0x1C00, 0x2100, 0x080, p1_ship},
                       Case{"as_near", ship_in_play, ship_in_play, 0x2100, 0x1F00, 0x080, p1_ship},
                       Case{"player_2_alone", 0, ship_in_play, 0x2000, 0x2400, 0x200, p1_ship},
                       Case{"player_1_alone_down", down, 0, 0x2400, 0x2000, 0x200, p1_ship},
                       Case{"none", 0, 0, 0x2000, 0x2000, 0x7FFF, p1_ship}}) {
    ships(c.p1, c.p2);
    place(p1_ship, 0x2000, c.p1_y);
    place(p2_ship, 0x2000, c.p2_y);
    const ShipAcross a = on_program([] { return nearest_ship_across(body); });
    EXPECT_EQ(a.distance, c.distance) << c.name;
    EXPECT_EQ(a.ship, c.ship) << c.name;
  }
  EXPECT_EQ(on_program([] { return half_y_distance(p1_ship, body); }).ship_y, 0x2000);
}

}  // namespace objects_targets_test
