// The second loop's extra bullets: the loop, position and range tests, the
// every-second-step toggle, the phase rules by stage and for a game begun by
// the hidden command, the lost-ship rule, phase 3's turn, the even directions,
// the points and the rank that the call leaves as it found it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/bullet_rom.h"
#include "support/on_fiber.h"

namespace objects_extra_bullets_test {

constexpr u32 slot = task_slot_address(12);
constexpr u32 body = body_pool_a + 2 * body_entry_size;
constexpr u32 shot = enemy_bullets.address;
constexpr u16 rank = 0x0040;

// The fired bullet, or kind 0xFFFF for none.
struct Fired {
  u16 kind = 0xFFFF;
  u8 direction = 0;
  u8 speed = 0;
};

class ExtraBullets : public testing::Test {
 protected:
  void SetUp() override { start(0, 0); }
  // Random bytes: the rank's, then the spread's.
  void start(u8 rank_byte, u8 spread_byte) {
    TestRom rom;
    bullet_rom::put_tables(rom);
    rom.put8(0x003C99, rank_byte);
    rom.put8(0x003C9A, spread_byte);
    on_fiber::start(rom);
    bullet_rom::clear_play();
    wr(loop, u16{1});
    wr(game_mode_flags, u8{0});
    wr(stage, u16{3});
    wr(started_in_loop_2, u16{0});
    wr(p1_ship_lost, u16{0});
    wr(p2_ship_lost, u16{0});
    wr(extra_bullet_counter, u16{0});
    wr(bullet_rank, rank);
    wr(p1_point_counter, 0u);
    wr(p2_point_counter, 0u);
    wr(object_target, slot, u8{0});
    wr(body_x, body, u16{0x3000});
    wr(body_y, body, u16{0x0400});
    // Straight below the body, far enough: aim 16.
    ship(p1_ship, ship_in_play, 0x3000, 0x3800);
    ship(p2_ship, 0, 0x3000, 0x3800);
    wr(ship_direction, p1_ship, u8{0x80});
  }
  static void ship(u32 record, u16 flags, u16 x, u16 y) {
    wr(ship_flags, record, flags);
    wr(ship_x, record, x);
    wr(ship_y, record, y);
  }
  // One call with the toggle bit clear; the bullet it made, its slot freed again.
  static Fired fire() {
    wr(body_x_low, body, static_cast<u8>(rd(body_x_low, body) & ~1));
    return call();
  }
  static Fired call() {
    wr(random_state, u16{0});
    on_fiber::run([] { fire_loop2_extra_bullet<version_us>(body, slot); });
    EXPECT_EQ(rd(bullet_rank), rank);
    Fired f{};
    if (rd(bullet_control, shot) != 0) {
      f = Fired{static_cast<u16>(rd(bullet_control, shot) & bullet_kind_mask), rd(bullet_direction, shot),
                rd(bullet_speed, shot)};
      wr(bullet_control, shot, u16{0});
    }
    return f;
  }
};

TEST_F(ExtraBullets, NothingInTheFirstLoopOrDuringTheStageClear) {
  for (const bool first_loop : {true, false}) {
    SetUp();
    if (first_loop)
      wr(loop, u16{0});
    else
      wr(game_mode_flags, u8{0x02});
    EXPECT_EQ(call().kind, 0xFFFF);
    EXPECT_EQ(rd(body_x, body), 0x3000);
    EXPECT_EQ(rd(extra_bullet_counter), 0);
    EXPECT_EQ(rd(p1_point_counter), 0u);
  }
}

struct PlaceCase {
  const char* name;
  u16 x;
  u16 ship_y;
  std::vector<bool> fires;  // over successive calls
};

TEST_F(ExtraBullets, PositionRangeAndTheToggleOfXsBit0) {
  const PlaceCase cases[] = {
      {"x_2bff", 0x2BFF, 0x3800, {false, false, false}},
      {"x_2c00", 0x2C00, 0x3800, {true, false, true, false}},
      {"x_2c01", 0x2C01, 0x3800, {false, true, false, true}},
      {"close", 0x3000, 0x2300, {false, false}},  // 0x1F00 away
      {"at_range", 0x3000, 0x2400, {true, false}},
  };
  for (const PlaceCase& c : cases) {
    SetUp();
    wr(body_x, body, c.x);
    wr(ship_y, p1_ship, c.ship_y);
    std::vector<bool> fires;
    for (size_t i = 0; i < c.fires.size(); i++) fires.push_back(call().kind != 0xFFFF);
    EXPECT_EQ(fires, c.fires) << c.name;
    // The x that fails or is too close is left alone.
    if (!c.fires[0] && !c.fires[1]) {
      EXPECT_EQ(rd(body_x, body), c.x) << c.name;
    }
  }
}

struct PhaseCase {
  const char* name;
  u16 stage;
  u16 hidden;  // started_in_loop_2
  u16 ship_x, ship_y;
  std::vector<u16> phases;
};

TEST_F(ExtraBullets, PhaseSequencesByStage) {
  // In a game begun by the hidden command phase 2 adds the word that the aim
  // leaves in the ship x's register: the remainder of its division. The body
  // aims from x 0x3001 (after its toggle): 8 x 1 by 0x3400 leaves 8; 8 x 0x6FF
  // by 0x3403 and 0x3402 leaves 0x3F5 and 0x3F6, the aim still rounding to 16.
  const PhaseCase cases[] = {
      {"stage_0", 0, 0, 0x3000, 0x3800, {0, 0, 0, 0}},
      {"stage_1", 1, 0, 0x3000, 0x3800, {1, 0, 1, 0}},
      {"stage_2", 2, 0, 0x3000, 0x3800, {1, 2, 0, 1, 2, 0}},
      {"stage_3", 3, 0, 0x3000, 0x3800, {1, 2, 3, 0, 1}},
      {"stage_4", 4, 0, 0x3000, 0x3800, {1, 2, 3, 0, 1}},
      {"hidden_remainder_0", 0, 1, 0x3000, 0x3800, {1, 2, 3, 0, 1}},
      {"hidden_remainder_1", 0, 1, 0x3700, 0x3803, {1, 2, 0, 1, 2, 0}},
      {"hidden_remainder_2", 0, 1, 0x3700, 0x3802, {1, 2, 1, 2}},
  };
  for (const PhaseCase& c : cases) {
    SetUp();
    wr(stage, c.stage);
    wr(started_in_loop_2, c.hidden);
    wr(ship_x, p1_ship, c.ship_x);
    wr(ship_y, p1_ship, c.ship_y);
    std::vector<u16> phases;
    for (size_t i = 0; i < c.phases.size(); i++) {
      // Phase 2 fires kind 1 and then adds its step to the counter; every
      // other phase fires kind 26. All fired straight down.
      const Fired f = fire();
      const u16 counted = rd(extra_bullet_counter) & 3;
      if (f.kind == 26) {
        EXPECT_NE(counted, 2) << c.name << " " << i;
      } else {
        EXPECT_EQ(f.kind, 1) << c.name << " " << i;
      }
      phases.push_back(f.kind == 1 ? 2 : counted);
      EXPECT_EQ(f.direction, 16) << c.name << " " << i;
    }
    EXPECT_EQ(phases, c.phases) << c.name;
  }
}

TEST_F(ExtraBullets, APlayerWhoLostAShipGetsPlainAimedBulletsWithoutRank) {
  struct Case {
    const char* name;
    u16 hidden;
    u8 target;
    bool plain;
  };
  const Case cases[] = {
      {"p1_lost", 0, 0, true},
      {"p2_target_p1_lost", 0, 1, false},
      {"hidden_command", 1, 0, false},  // the flag at 0x10190C keeps the phase rules
  };
  for (const Case& c : cases) {
    SetUp();
    wr(stage, u16{2});
    wr(p1_ship_lost, u16{1});
    wr(started_in_loop_2, c.hidden);
    wr(object_target, slot, c.target);
    if (c.target == 1) ship(p2_ship, ship_in_play, 0x3000, 0x3800);
    wr(extra_bullet_counter, u16{1});  // the next phase would be 2
    const Fired f = fire();
    EXPECT_EQ(f.kind, c.plain ? 26 : 1) << c.name;
    EXPECT_EQ(f.direction, 16) << c.name;
    // Rank 0: the base speed; else rank + (0 + 4), halved.
    EXPECT_EQ(f.speed, c.plain ? bullet_rom::base_speed : bullet_rom::base_speed + (rank + 4) / 2) << c.name;
    // The hidden command's step: the aim's remainder, 8 x 1 by 0x3400.
    EXPECT_EQ(rd(extra_bullet_counter), c.plain ? 1 : c.hidden ? 2 + 8 : 3) << c.name;
  }
}

TEST_F(ExtraBullets, PhaseThreeTurnsBySixByTheShipsMovement) {
  struct Case {
    u8 movement;
    u8 direction;
  };
  const Case cases[] = {{0x80, 16}, {0x90, 16}, {0x0F, 16}, {0x20, 16}, {0x10, 10},
                        {0x1F, 10}, {0x30, 22}, {0x3F, 22}};
  for (const Case& c : cases) {
    SetUp();
    wr(stage, u16{3});
    wr(extra_bullet_counter, u16{2});
    wr(ship_direction, p1_ship, c.movement);
    const Fired f = fire();
    EXPECT_EQ(rd(extra_bullet_counter), 3) << int{c.movement};
    EXPECT_EQ(f.direction, c.direction) << int{c.movement};
  }
}

TEST_F(ExtraBullets, DirectionsAreRoundedToEvenOnes) {
  struct Case {
    u8 spread;  // phase 1: aim 16 + spread / 2
    u8 direction;
  };
  const Case cases[] = {{0x5E, 0}, {0xE2, 2}, {0xE4, 2}, {0x02, 18}};
  for (const Case& c : cases) {
    start(0, c.spread);
    wr(stage, u16{1});
    EXPECT_EQ(fire().direction, c.direction) << int{c.spread};
  }
}

TEST_F(ExtraBullets, TheRankChangeIsSignedAndOnlyForTheSpawn) {
  struct Case {
    u8 byte;
    int change;  // (byte + 4) as a signed byte
  };
  for (const Case c : {Case{0xF8, -4}, Case{0xF9, -3}, Case{0x11, 0x15}}) {
    SCOPED_TRACE(int{c.byte});
    start(c.byte, 0);
    wr(stage, u16{0});
    EXPECT_EQ(fire().speed, bullet_rom::base_speed + (rank + c.change) / 2);
  }
}

TEST_F(ExtraBullets, PointsArePaidWithoutAFreeSlotButNotDuringABomb) {
  struct Case {
    const char* name;
    bool full;
    u16 bomb;
    u8 target;
    u32 p1, p2;
    bool made;
  };
  const Case cases[] = {
      {"p1", false, 0, 0, 0x110, 0, true},
      {"p2", false, 0, 1, 0, 0x110, true},
      {"full", true, 0, 0, 0x110, 0, false},
      {"bomb", false, 0x8000, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SetUp();
    wr(bomb_flags, c.bomb);
    wr(object_target, slot, c.target);
    if (c.target == 1) ship(p2_ship, ship_in_play, 0x3000, 0x3800);
    if (c.full)
      for (u32 i = 0; i < common_bullets.count; i++) wr(bullet_control, common_bullets.at(i), u16{0x8000});
    const Fired f = fire();
    EXPECT_EQ(rd(p1_point_counter), c.p1) << c.name;
    EXPECT_EQ(rd(p2_point_counter), c.p2) << c.name;
    EXPECT_EQ(f.kind == 26, c.made) << c.name;  // a full bank: slot 0 holds its own kind 0
  }
}

}  // namespace objects_extra_bullets_test
