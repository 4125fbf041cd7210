// The shield and hit test, the death start and its dropped items, the dying
// sequence and the end of a lost ship.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/on_fiber.h"
#include "support/ships_rom.h"
#include "support/sound_requests.h"

namespace players_ship_loss_test {

using namespace ships_rom;

constexpr u32 deaths_word = 0x108834;  // spawn_template +20

class ShipLoss : public testing::Test {
 protected:
  void SetUp() override { start(rom); }
  // A ship in play of a type at a place, every other byte numbered.
  static void place_ship(u32 ship, u16 flags, u16 type = 1) {
    for (u32 o = 0; o < 64; o += 2) ram_write16(ship + o, static_cast<u16>(0x3300 + o));
    wr(ship_flags, ship, flags);
    wr(ship_type, ship, type);
    wr(ship_x, ship, u16{0x2400});
    wr(ship_y, ship, u16{0x1800});
    wr(ship_shield, ship, u8{0});
  }
  static void run_update(u32 slot, u32 ship) {
    on_fiber::run([=] { ship_update<version_us>(slot, ship, p1_laser, p1_bomb_slots.address); });
  }
  static u32 items_of_kind(u16 kind) {
    u32 n = 0;
    for (u32 i = 0; i < item_pool.count; i++) n += ram_read16(item_pool.at(i)) == (0x8000 | kind) ? 1 : 0;
    return n;
  }
  Rom rom;
};

TEST_F(ShipLoss, TheHitDecision) {
  enum Outcome { nothing, forgotten, shield_used, death };
  struct HitCase {
    const char* name;
    u8 shield;
    bool bomb_proof;  // flag bit 9
    bool debug;
    bool hit;
    Outcome outcome;
  };
  const HitCase cases[] = {
      {"shield takes the hit", 5, false, false, true, shield_used},
      {"shield counts down", 5, false, false, false, shield_used},
      {"shield with bit 9", 5, true, false, true, shield_used},
      {"bomb-proof", 0, true, false, true, forgotten},
      {"debug mode", 0, false, true, true, forgotten},
      {"no hit", 0, false, false, false, nothing},
      {"hit", 0, false, false, true, death},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const u16 flags = static_cast<u16>(0x8000 | (c.bomb_proof ? 0x0200 : 0) | (c.hit ? 0x1000 : 0));
    place_ship(p1_ship, flags);
    wr(ship_shield, p1_ship, c.shield);
    wr(debug_flags, c.debug ? u8{0x04} : u8{0});
    bool ended = false;
    on_fiber::run([&] { ended = ship_shield_and_hit_test<version_us>(p1_slot, p1_ship); });
    EXPECT_EQ(ended, c.outcome == death);
    if (c.outcome == death) {
      EXPECT_EQ(rd(ship_flags, p1_ship), 0x0100);
      continue;
    }
    EXPECT_EQ(rd(ship_flags, p1_ship), flags & ~0x1000);
    EXPECT_EQ(rd(ship_shield, p1_ship), c.outcome == shield_used ? c.shield - 1 : 0);
  }
}

// Every write of the death start (with the first dying frame it runs at once),
// against a snapshot of work RAM; the sound channels are checked apart.
TEST_F(ShipLoss, DeathStartWritesExactlyItsList) {
  place_ship(p1_ship, 0x9400, 2);  // hit, full power
  wr(ship_half_power, p1_ship, u16{0});
  wr(p1_lives_word, u16{3});
  wr(p1_was_out, u16{1});
  wr(player_flags, u16{0x0040});
  wr(side_scroll_request, u16{0x0200});
  wr(rank_time_counter, u32{0x00012345});
  wr(p1_max_power_flag, u16{1});
  wr(as<u32>(p1_bees), u32{0x00050007});
  wr(p1_pickup_count, u16{9});
  ram_write16(deaths_word, 0x0010);
  // Player 1's laser cells, running or as its stop leaves them.
  auto laser_cells = [](auto write16, bool stopped) {
    write16(p1_laser, stopped ? 0x807F : 0x80FF);
    write16(p1_laser_state, stopped ? 0 : 0x8200);
    write16(p1_laser_impact, stopped ? 0 : 0x8000);
    write16(p1_laser_impact + 22, stopped ? 0 : 5);
    for (u32 i = 0; i < 25; i++) {
      write16(laser_part_pool.at(i), stopped ? 0 : 0x8001);
      write16(laser_part_pool_b.at(i), stopped ? 0 : 0x8002);
    }
  };
  laser_cells([](u32 a, u16 v) { ram_write16(a, v); }, false);
  sound_requests::clear();
  std::vector<u8> before(0x10000);
  for (u32 a = 0; a < 0x10000; a++) before[a] = ram_read8(0x100000 + a);

  run_update(p1_slot, p1_ship);

  std::vector<u8> expected = before;
  auto put16 = [&](u32 a, u16 v) {
    expected[a - 0x100000] = static_cast<u8>(v >> 8);
    expected[a - 0x100000 + 1] = static_cast<u8>(v);
  };
  auto put32 = [&](u32 a, u32 v) {
    put16(a, static_cast<u16>(v >> 16));
    put16(a + 2, static_cast<u16>(v));
  };
  put16(stage_clear_flag.address, 1);
  put16(side_scroll_request.address, 0);
  put32(rank_time_counter.address, 0);
  laser_cells(put16, true);
  put16(p1_ship_lost.address, 1);
  put16(p1_lost_since_start.address, 1);
  put16(deaths_word, 0x0011);
  put16(p1_max_power_flag.address, 0);
  put32(p1_bees.address, 0);
  put16(p1_pickup_count.address, 0);
  put16(p1_ship + 0x3C, 1);  // full power leaves a half step
  put16(p1_ship, 0x0100);
  // The first dying frame at once; the blast's first countdown step.
  put16(p1_ship + 0x04, static_cast<u16>(dying_frames[0].code + 2 * 152));
  put16(p1_ship + 0x0A, dying_frames[0].size);
  put32(p1_ship + 0x0C, dying_frames[0].offsets);
  put32(p1_ship + 0x14, ship_dying_script_start + 10);
  put16(p1_ship + 0x18, dying_frames[0].duration);
  put16(p1_ship + 0x26, 0x722A);
  put16(p1_ship + 0x28, 0x0404);
  put32(p1_ship + 0x2A, 0xF400F800);
  put16(p1_ship + 0x34, 2);
  put32(p1_ship + 0x36, ship_blast_script_start);
  // Lives 3 with the start flag set: six power-up items where the ship was.
  for (u32 i = 0; i < 6; i++) {
    const u32 e = item_pool.at(i);
    put16(e, 0x8000);
    put16(e + 2, item_word(0, 0));
    put16(e + 4, item_word(0, 1));
    put16(e + 6, 0x2400);
    put16(e + 8, 0x1800);
    for (u32 w = 2; w < 9; w++) put16(e + 10 + 2 * (w - 2), item_word(0, w));
  }
  const u32 sounds_from = sound_channel_table.address - 0x100000;
  const u32 sounds_to = sound_channel_table.end() - 0x100000;
  const u32 random_at = random_state.address - 0x100000;
  for (u32 a = 0; a < 0x10000; a++) {
    if ((a >= sounds_from && a < sounds_to) || a == random_at || a == random_at + 1) continue;
    EXPECT_EQ(ram_read8(0x100000 + a), expected[a]) << std::hex << 0x100000 + a;
  }
  // The laser's stop sound, then the death sounds on the player's channels.
  EXPECT_EQ(sound_requests::code(0), 0x0098);
  EXPECT_EQ(sound_requests::code(1), 0x5032);
}

// The rank time counter is counted by the stage task alone: a frame of play
// leaves it, the death start clears it.
TEST_F(ShipLoss, RankTimeIsOnlyClearedHere) {
  place_ship(p1_ship, 0x8000);
  wr(rank_time_counter, u32{0x00000500});
  run_update(p1_slot, p1_ship);
  EXPECT_EQ(rd(rank_time_counter), 0x500u);
  EXPECT_EQ(rd(ship_flags, p1_ship) & 0x8000, 0x8000);
  wr(ship_flags, p1_ship, u16{0x9000});
  run_update(p1_slot, p1_ship);
  EXPECT_EQ(rd(rank_time_counter), 0u);
}

TEST_F(ShipLoss, PlayerTwoHasItsOwnCellsAndSounds) {
  place_ship(p2_ship, 0x9000, 0);
  wr(p2_lives_word, u16{1});
  sound_requests::clear();
  run_update(p2_slot, p2_ship);
  EXPECT_EQ(rd(ship_flags, p2_ship), 0x0100);
  EXPECT_EQ(rd(p2_ship_lost), 1);
  EXPECT_EQ(rd(p2_lost_since_start), 1);
  EXPECT_EQ(rd(p1_ship_lost), 0);
  EXPECT_EQ(rd(ship_half_power, p2_ship), 0x333C);  // no full power: kept
  EXPECT_EQ(rd(ship_code, p2_ship), dying_frames[0].code);  // type 0
  EXPECT_EQ(items_of_kind(item_full_power), 1u);
  EXPECT_EQ(sound_requests::code(0), 0x4031);
  EXPECT_EQ(sound_requests::code(1), 0x1099);
}

TEST_F(ShipLoss, ItemsDroppedByLivesAndStartFlag) {
  struct Drop {
    const char* name;
    u16 lives, start_flag, drop_count;
    u32 used_before;  // entries already in use, from the first
    // expected
    u16 first_kind;
    u32 full_power, bombs, power_ups;
    u16 drop_count_after;
  };
  const Drop drops[] = {
      {"last ship", 1, 0, 0, 0, 1, 1, 0, 0, 0},
      {"two ships left", 2, 1, 0, 0, 2, 0, 1, 6, 0},
      {"start flag set", 3, 1, 4, 0, 0, 0, 0, 6, 4},
      {"first loss", 3, 0, 0, 0, 0, 0, 0, 2, 1},
      {"second loss", 3, 0, 1, 0, 0, 0, 0, 3, 2},
      {"third loss", 9, 0, 2, 0, 0, 0, 0, 4, 3},
      {"full pool loses the rest", 2, 1, 0, 8, 2, 0, 1, 1, 0},
  };
  for (const Drop& d : drops) {
    SCOPED_TRACE(d.name);
    for (u32 i = 0; i < item_pool.count; i++) ram_write16(item_pool.at(i), i < d.used_before ? 0x8009 : 0);
    place_ship(p1_ship, 0x8000);
    wr(p1_lives_word, d.lives);
    wr(p1_was_out, d.start_flag);
    wr(p1_loss_drop_count, d.drop_count);
    on_fiber::run([] { ship_death_start<version_us>(p1_slot, p1_ship); });
    EXPECT_EQ(ram_read16(item_pool.at(d.used_before)), 0x8000 | d.first_kind);
    EXPECT_EQ(items_of_kind(item_full_power), d.full_power);
    EXPECT_EQ(items_of_kind(item_bomb), d.bombs);
    EXPECT_EQ(items_of_kind(item_power_up), d.power_ups);
    EXPECT_EQ(rd(p1_loss_drop_count), d.drop_count_after);
    EXPECT_EQ(rd(p1_lives_word), d.lives);  // the life goes only at the end
  }
}

// From the death start to the end of the task: the dying pictures and the
// blast steps by their countdowns, then 60 frames more; the life is taken, the
// record cleared but for the half-power word and the stage-clear bit (set here
// by a stage clear during the dying), enemy fire held off and the task ended.
// The rank time counter is the stage task's: the dying frames leave it.
TEST_F(ShipLoss, DyingSequenceToTheEndOfTheTask) {
  place_ship(p1_ship, 0x9000, 1);
  wr(ship_half_power, p1_ship, u16{1});
  wr(p1_lives_word, u16{3});
  wr(task_status, p1_slot, u16{0x8002});
  run_update(p1_slot, p1_ship);  // frame 0: the death start
  wr(rank_time_counter, u32{77});
  wr(as<u32>(p1_bees), u32{0x00040001});
  for (u32 frame = 1; frame <= 67; frame++) {
    SCOPED_TRACE(frame);
    if (frame == 30) on_fiber::run([] { set_stage_clear(); });
    run_update(p1_slot, p1_ship);
    if (frame == 4) {
      // The second dying frame: a code of 0 is not offset by the type.
      EXPECT_EQ(rd(ship_code, p1_ship), 0);
      EXPECT_EQ(rd(ship_size, p1_ship), dying_frames[1].size);
      EXPECT_EQ(rd(ship_offsets, p1_ship), dying_frames[1].offsets);
    }
    if (frame == 2 || frame == 5) {
      const BlastStep& b = blast_steps[frame == 2 ? 0 : 1];
      EXPECT_EQ(rd(ship_blast_code, p1_ship), b.code);
      EXPECT_EQ(rd(ship_blast_size, p1_ship), b.size);
      EXPECT_EQ(rd(ship_blast_offsets, p1_ship), b.offsets);
      EXPECT_EQ(rd(ship_blast_countdown, p1_ship), 3);
    }
    if (frame == 8) {
      // The blast's end: the final countdown from 60, its first frame now.
      EXPECT_EQ(rd(ship_flags, p1_ship), 0x0500);
      EXPECT_EQ(rd(ship_blast_code, p1_ship), 0x8000);
      EXPECT_EQ(rd(ship_dying_countdown, p1_ship), 59);
    }
    EXPECT_EQ(rd(task_status, p1_slot), 0x8002);
    EXPECT_EQ(rd(p1_lives_word), 3);
  }
  EXPECT_EQ(rd(ship_dying_countdown, p1_ship), 0);
  for (u32 a = 0x400000; a < 0x404000; a += 4) bus_write32(a, 0x0BADCAFE);
  wr(fire_off_timer, u16{0});
  wr(game_mode_flags_2, u8{0x01});
  run_update(p1_slot, p1_ship);  // the 61st frame of the final countdown
  EXPECT_EQ(rd(task_status, p1_slot), 0);
  EXPECT_EQ(rd(p1_lives_word), 2);
  EXPECT_EQ(rd(game_mode_flags_2), 0x21);
  EXPECT_EQ(rd(p1_bees), 0);
  EXPECT_EQ(rd(p1_bee_value), 1);
  EXPECT_EQ(rd(fire_off_timer), 240);
  for (u32 o = 0; o < 64; o += 2) {
    const u16 kept = o == 0 ? 0x2000 : o == 0x3C ? 1 : 0;
    EXPECT_EQ(ram_read16(p1_ship + o), kept) << o;
  }
  EXPECT_EQ(rd(rank_time_counter), 77u);
  // No lives redraw: the next ship's set-up draws them.
  for (u32 a = 0x400000; a < 0x404000; a += 4) ASSERT_EQ(bus_read32(a), 0x0BADCAFEu) << std::hex << a;
}

}  // namespace players_ship_loss_test
