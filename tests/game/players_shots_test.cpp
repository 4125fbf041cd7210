// The ships' shots: the free-entry search by type, player and count, kept
// inside the player's block; the shot's fields from the type's and power's
// template; the burst of a press; the picture cycle and side byte; and the
// fire step's button-C auto fire, laser and type 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "support/on_fiber.h"
#include "support/ships_rom.h"
#include "support/sound_requests.h"

namespace players_shots_test {

using namespace ships_rom;

constexpr u8 shot_bit = 0x10;
constexpr u8 c_bit = 0x40;
constexpr u32 shots_block = 33;  // shot entries a player: player 2's from entry 33

u32 block_of(u32 player) { return player_shot_pool.at(player == 0 ? 0 : shots_block); }
u32 shot_entry(u32 player, i32 k) { return static_cast<u32>(static_cast<i32>(block_of(player)) + 32 * k); }

class ShipShots : public testing::Test {
 protected:
  void SetUp() override {
    start(rom);
    sound_requests::clear();
  }
  static u32 ship_of(u32 player) { return player == 0 ? p1_ship : p2_ship; }
  static RamWord controls_of(u32 player) { return player == 0 ? p1_controls : p2_controls; }
  // A ship of the type and power with the count word n and both players or one.
  static void arm(u32 player, u16 type, u16 power, u32 count, bool alone) {
    const u32 ship = ship_of(player);
    for (u32 o = 0; o < 64; o += 2) ram_write16(ship + o, 0);
    wr(ship_flags, ship, u16{0x8000});
    wr(ship_type, ship, type);
    wr(ship_power, ship, power);
    wr(ship_x, ship, u16{0x1000});
    wr(ship_y, ship, u16{0x2000});
    wr(ship_colour, ship, u8{0x5A});
    wr(player == 0 ? p1_shot_level_pointer : p2_shot_level_pointer, count_word(count));
    wr(players_out, static_cast<u16>(alone ? (player == 0 ? 0x20 : 0x10) : 0));
  }
  // One call of the type's shot routine with the new-press byte; gives the
  // cycles it charged.
  static u64 shoot(u32 player, u8 presses, u8 held = 0) {
    wr(controls_of(player), static_cast<u16>(held << 8 | presses));
    const u32 slot = player == 0 ? p1_slot : p2_slot;
    const u32 ship = ship_of(player);
    const u32 controls = controls_of(player).address;
    return on_fiber::cycles([=] {
      switch (rd(ship_type, ship)) {
        case 0:
          ship_type0_shot<version_us>(controls, slot, ship);
          break;
        case 1:
          ship_type1_shot<version_us>(controls, slot, ship);
          break;
        default:
          ship_type2_shot<version_us>(controls, slot, ship);
          break;
      }
    });
  }
  static void fill_shots(u16 word) {
    for (u32 k = 0; k < player_shot_pool.count; k++) wr(shot_status, player_shot_pool.at(k), word);
  }
  static u32 shots_in_use() {
    u32 n = 0;
    for (u32 k = 0; k < player_shot_pool.count; k++) n += (rd(shot_status, player_shot_pool.at(k)) & 0x8000) != 0;
    return n;
  }
  Rom rom;
};

struct SearchCase {
  const char* name;
  u16 type;
  u32 player;
  bool alone;
  u32 count;
  std::vector<i32> looked_at;  // in order
};

std::vector<i32> run_of(i32 first, i32 last, i32 step) {
  std::vector<i32> v;
  for (i32 k = first; step > 0 ? k <= last : k >= last; k += step) v.push_back(k);
  return v;
}

TEST_F(ShipShots, SearchOrderAndLimitsStayInsideThePlayersBlock) {
  const SearchCase cases[] = {
      {"type 1, two players, count 9", 1, 0, false, 9, run_of(0, 5, 1)},
      {"type 1, alone, count 9", 1, 0, true, 9, run_of(0, 9, 1)},
      {"type 0, two players, count 9", 0, 0, false, 9, run_of(11, 17, 1)},
      {"type 0, player 2 alone, count 3", 0, 1, true, 3, run_of(11, 14, 1)},
      {"type 2, two players, count 9", 2, 0, false, 9, {32, 29, 26, 23, 20}},
      {"type 2, player 2 alone, count 2", 2, 1, true, 2, {32, 29, 26}},
      {"type 0, count 0", 0, 0, true, 0, {11}},
      {"type 1, count 0", 1, 1, true, 0, {0}},
      {"type 2, count 0", 2, 0, true, 0, {32}},
      // Oversized count words end at the block's last or first entry.
      {"type 1, player 1, count 40", 1, 0, true, 40, run_of(0, 32, 1)},
      {"type 1, player 2, count 40", 1, 1, true, 40, run_of(0, 32, 1)},
      {"type 0, player 1, count 40", 0, 0, true, 40, run_of(11, 32, 1)},
      {"type 0, player 2, count 40", 0, 1, true, 40, run_of(11, 32, 1)},
      {"type 2, player 1, count 40", 2, 0, true, 40, run_of(32, 2, -3)},
      {"type 2, player 2, count 40", 2, 1, true, 40, run_of(32, 2, -3)},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each entry alone free: a shot there exactly when the search looks at it.
    for (i32 k = 0; k < static_cast<i32>(shots_block); k++) {
      arm(c.player, c.type, 0, c.count, c.alone);
      fill_shots(0x8000);
      wr(shot_status, shot_entry(c.player, k), u16{0});
      shoot(c.player, shot_bit);
      const bool looked = std::find(c.looked_at.begin(), c.looked_at.end(), k) != c.looked_at.end();
      EXPECT_EQ(rd(shot_status, shot_entry(c.player, k)) != 0, looked) << k;
    }
    // The first entry of the order is taken when all are free.
    arm(c.player, c.type, 0, c.count, c.alone);
    fill_shots(0);
    shoot(c.player, shot_bit);
    EXPECT_EQ(shots_in_use(), 1u);
    EXPECT_NE(rd(shot_status, shot_entry(c.player, c.looked_at.front())), 0);
    // With the player's block full, free-looking guard words on both sides
    // of it stay as they are.
    arm(c.player, c.type, 0, c.count, c.alone);
    fill_shots(0x8000);
    const u32 before = shot_entry(c.player, -1);
    const u32 after = shot_entry(c.player, static_cast<i32>(shots_block));
    ram_write16(before, 0);
    ram_write16(after, 0);
    sound_requests::clear();
    shoot(c.player, shot_bit);
    EXPECT_EQ(ram_read16(before), 0);
    EXPECT_EQ(ram_read16(after), 0);
    EXPECT_EQ(sound_requests::code(c.player), 0);
  }
}

// While both players are in the game a count above the type's bound (6, 5
// and 4) is cut to it; a count at the bound is left alone, so that the shot
// costs the same with one player or two.
TEST_F(ShipShots, ACountAtTheTwoPlayersBoundIsNotCut) {
  for (const auto& [type, bound] : {std::pair<u16, u32>{0, 6}, std::pair<u16, u32>{1, 5}, std::pair<u16, u32>{2, 4}}) {
    u64 cycles[2] = {};
    for (const bool alone : {false, true}) {
      fill_shots(0);
      sound_requests::clear();
      arm(0, type, 1, bound, alone);
      cycles[alone ? 1 : 0] = shoot(0, 0x10);
    }
    EXPECT_EQ(cycles[0], cycles[1]) << "type " << type;
  }
}

TEST_F(ShipShots, ShotFromTheTemplateOfTypeAndPower) {
  struct Fill {
    u16 type;
    u32 player;
    u16 power;
    u16 half;
    u16 sound;
  };
  for (Fill f : {Fill{0, 0, 2, 0, 0x0020}, Fill{1, 1, 4, 1, 0x1028}, Fill{2, 0, 1, 0, 0x0022},
                 Fill{2, 1, 0, 1, 0x1029}, Fill{1, 0, 3, 0, 0x0021}, Fill{0, 1, 0, 0, 0x1027}}) {
    SCOPED_TRACE(testing::Message() << "type " << f.type << " player " << f.player << " power " << f.power);
    arm(f.player, f.type, f.power, 40, true);
    wr(ship_half_power, ship_of(f.player), f.half);
    fill_shots(0);
    sound_requests::clear();
    shoot(f.player, shot_bit);
    const i32 first = f.type == 0 ? 11 : f.type == 1 ? 0 : 32;
    const u32 e = shot_entry(f.player, first);
    const u32 t = f.type, p = f.power;
    EXPECT_EQ(rd(shot_status, e), 0x8000 | f.type | (f.half != 0 ? 0x80 : 0));
    EXPECT_EQ(rd(draw_attribute, e), shot_attribute(t, p));
    EXPECT_EQ(rd(draw_code, e), shot_code(t, p, 0));
    EXPECT_EQ(rd(draw_x, e), static_cast<u16>(template_word(t, p, 0) + 0x1000));
    EXPECT_EQ(rd(draw_y, e), static_cast<u16>(template_word(t, p, 1) + 0x2000));
    for (u32 k = 2; k < 11; k++) EXPECT_EQ(ram_read16(e + 2 * (k + 3)), template_word(t, p, k)) << k;
    EXPECT_EQ(ram_read8(e + 28), 2 * p);
    EXPECT_EQ(ram_read8(e + 29), 2);
    EXPECT_EQ(ram_read8(e + 30), 0x5A);
    EXPECT_EQ(sound_requests::code(f.player), f.sound);
    EXPECT_EQ(rd(ship_burst_count, ship_of(f.player)), 3);
    EXPECT_EQ(rd(ship_burst_timer, ship_of(f.player)), 4);
    EXPECT_EQ(rd(ship_flags, ship_of(f.player)) & 1, 1);
    // The ship's picture follows its bank with every shot.
    EXPECT_EQ(rd(ship_code, ship_of(f.player)), static_cast<u16>(bank_code(0) + 20 * f.type));
  }
}

TEST_F(ShipShots, NoFreeEntryCancelsTheBurst) {
  for (u16 type : {u16{0}, u16{1}, u16{2}}) {
    SCOPED_TRACE(type);
    arm(0, type, 0, 0, true);
    const i32 first = type == 0 ? 11 : type == 1 ? 0 : 32;
    fill_shots(0);
    wr(shot_status, shot_entry(0, first), u16{0x8000});
    wr(ship_search_failed, p1_ship, u8{0x77});
    sound_requests::clear();
    shoot(0, shot_bit);
    EXPECT_EQ(shots_in_use(), 1u);
    EXPECT_EQ(sound_requests::code(0), 0);
    EXPECT_EQ(rd(ship_burst_count, p1_ship), 0);
    EXPECT_EQ(rd(ship_search_failed, p1_ship), type == 2 ? 1 : 0x77);
    // No burst shot follows; a later press with the entry freed fires.
    for (int frame = 0; frame < 6; frame++) shoot(0, 0);
    EXPECT_EQ(shots_in_use(), 1u);
    wr(shot_status, shot_entry(0, first), u16{0});
    shoot(0, shot_bit);
    EXPECT_NE(rd(shot_status, shot_entry(0, first)), 0);
    EXPECT_EQ(rd(ship_search_failed, p1_ship), type == 2 ? 0 : 0x77);
  }
}

// Frames on which a shot was added, for presses on the given frames.
std::vector<int> shot_frames(const std::vector<int>& presses, int frames) {
  std::vector<int> fired;
  u32 before = 0;
  for (int f = 0; f < frames; f++) {
    const bool press = std::find(presses.begin(), presses.end(), f) != presses.end();
    wr(p1_controls, press ? u16{shot_bit} : u16{0});
    on_fiber::run([] { ship_type1_shot<version_us>(p1_controls.address, p1_slot, p1_ship); });
    u32 n = 0;
    for (u32 k = 0; k < shots_block; k++) n += rd(shot_status, shot_entry(0, static_cast<i32>(k))) != 0;
    if (n != before) fired.push_back(f);
    before = n;
  }
  return fired;
}

TEST_F(ShipShots, PressFiresABurstOfThreeMore) {
  arm(0, 1, 0, 32, true);
  fill_shots(0);
  EXPECT_EQ(shot_frames({2}, 24), (std::vector<int>{2, 6, 10, 14}));
  EXPECT_EQ(rd(ship_flags, p1_ship) & 1, 0);
  arm(0, 1, 0, 32, true);
  fill_shots(0);
  EXPECT_EQ(shot_frames({0, 6}, 24), (std::vector<int>{0, 4, 6, 10, 14, 18}));
}

TEST_F(ShipShots, PictureCycleAndSideByteAcrossPressesAndBursts) {
  arm(0, 1, 2, 32, true);
  fill_shots(0);
  shot_frames({0, 2, 9}, 12);  // shots at 0, 2, 6, 9
  const u16 codes[] = {shot_code(1, 2, 0), shot_code(1, 2, 2), shot_code(1, 2, 4), shot_code(1, 2, 0)};
  const u8 sides[] = {2, 0, 2, 0};
  for (u32 k = 0; k < 4; k++) {
    EXPECT_EQ(rd(draw_code, shot_entry(0, static_cast<i32>(k))), codes[k]) << k;
    EXPECT_EQ(ram_read8(shot_entry(0, static_cast<i32>(k)) + 29), sides[k]) << k;
  }
  EXPECT_EQ(rd(shot_status, shot_entry(0, 4)), 0);
}

class FireStep : public ShipShots {
 protected:
  // One frame of the fire step with the frame count, held and new bytes.
  static void frame(u16 count, u8 held, u8 presses) {
    wr(frame_count, count);
    wr(p1_controls, static_cast<u16>(held << 8 | presses));
    on_fiber::run([] { ship_fire_step<version_us>(p1_slot, p1_ship); });
  }
};

TEST_F(FireStep, ButtonCAutoFireShootsOnOddFramesOnly) {
  arm(0, 1, 0, 32, true);
  fill_shots(0);
  wr(low_byte(game_options), u8{0x04});
  std::vector<int> fired;
  u32 before = 0;
  for (int f = 0; f < 12; f++) {
    // A real press on the first, even frame is dropped.
    frame(static_cast<u16>(f), c_bit, f == 0 ? shot_bit : 0);
    const u32 n = shots_in_use();
    if (n != before) fired.push_back(f);
    before = n;
  }
  EXPECT_EQ(fired, (std::vector<int>{1, 3, 5, 7, 9, 11}));
  // Without the setting button C does nothing.
  wr(low_byte(game_options), u8{0});
  for (int f = 12; f < 30; f++) frame(static_cast<u16>(f), c_bit, 0);
  EXPECT_EQ(shots_in_use(), 6u + 3u);  // the last press's burst alone
}

TEST_F(FireStep, LaserStopsTheShotsButNotTheBankPicture) {
  arm(0, 1, 0, 32, true);
  fill_shots(0);
  wr(ship_laser_on, p1_ship, u8{1});
  wr(ship_burst_count, p1_ship, u16{2});
  wr(ship_burst_timer, p1_ship, u16{1});
  wr(ship_bank, p1_ship, u16{8});
  frame(1, 0, shot_bit);
  EXPECT_EQ(shots_in_use(), 0u);
  EXPECT_EQ(rd(ship_burst_count, p1_ship), 2);
  EXPECT_EQ(rd(ship_burst_timer, p1_ship), 1);
  EXPECT_EQ(rd(ship_code, p1_ship), static_cast<u16>(bank_code(4) + 20));
}

TEST_F(FireStep, TypeThreeFiresNothingAndKeepsThePicture) {
  arm(0, 3, 0, 32, true);
  fill_shots(0);
  wr(ship_code, p1_ship, u16{0x4321});
  frame(1, 0, shot_bit);
  EXPECT_EQ(shots_in_use(), 0u);
  EXPECT_EQ(rd(ship_code, p1_ship), 0x4321);
}

}  // namespace players_shots_test
