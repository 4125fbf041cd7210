// The Japanese program's ship shots on a Japanese ROM: a press of ship type 0
// fires a burst of three volleys, 4 frames apart; types 1 and 2 fire four.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/ships_rom.h"

namespace jp_shots_test {

using ships_rom::count_word;
using ships_rom::p1_slot;

constexpr u8 shot_bit = 0x10;

// Player 1's ship of the type alone in the game, with a search count that
// keeps every shot of a burst.
void arm(u16 type) {
  for (u32 o = 0; o < ship_record_size; o += 2) ram_write16(p1_ship + o, 0);
  wr(ship_flags, p1_ship, u16{0x8000});
  wr(ship_type, p1_ship, type);
  wr(ship_x, p1_ship, u16{0x1000});
  wr(ship_y, p1_ship, u16{0x2000});
  wr(p1_shot_level_pointer, count_word(32));
  wr(players_out, u16{0x20});
  wr(ship_task_player, p1_slot, u8{0});
  wr(game_mode, u16{5});
  for (u32 k = 0; k < player_shot_pool.count; k++) wr(shot_status, player_shot_pool.at(k), u16{0});
}

u32 shots_in_use() {
  u32 n = 0;
  for (u32 k = 0; k < player_shot_pool.count; k++) n += (rd(shot_status, player_shot_pool.at(k)) & 0x8000) != 0;
  return n;
}

// The frames on which a shot was added after one press on frame 0, and the
// burst count that the press left.
struct Burst {
  std::vector<int> frames;
  u16 count_after_press = 0;
};

Burst one_press(u16 type) {
  Burst b;
  action_program::run([type] { arm(type); });
  u32 before = 0;
  for (int f = 0; f < 24; f++) {
    action_program::run([f, type] {
      wr(p1_controls, f == 0 ? u16{shot_bit} : u16{0});
      if (type == 0) ship_type0_shot<version_jp>(p1_controls.address, p1_slot, p1_ship);
      else if (type == 1) ship_type1_shot<version_jp>(p1_controls.address, p1_slot, p1_ship);
      else ship_type2_shot<version_jp>(p1_controls.address, p1_slot, p1_ship);
    });
    if (f == 0) b.count_after_press = rd(ship_burst_count, p1_ship);
    const u32 n = shots_in_use();
    if (n != before) b.frames.push_back(f);
    before = n;
  }
  return b;
}

TEST(JapaneseShipShots, TypeZeroFiresThreeVolleysTheOthersFour) {
  ships_rom::Rom rom(version_jp);
  action_program::start_jp(rom);
  const Burst type0 = one_press(0);
  EXPECT_EQ(type0.count_after_press, 2);
  EXPECT_EQ(type0.frames, (std::vector<int>{0, 4, 8}));
  for (u16 type : {u16{1}, u16{2}}) {
    SCOPED_TRACE(type);
    const Burst b = one_press(type);
    EXPECT_EQ(b.count_after_press, 3);
    EXPECT_EQ(b.frames, (std::vector<int>{0, 4, 8, 12}));
  }
}

}  // namespace jp_shots_test
