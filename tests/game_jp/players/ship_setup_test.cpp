// The Japanese program's ship set-up on a Japanese ROM: in the first stage the
// bomb stock is drawn from a progress of 253 on, the progress taken as a
// signed word; the word that the US set-up clears beside the shield is kept.
#include <gtest/gtest.h>

#include <utility>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/ships_rom.h"

namespace jp_ship_setup_test {

using action_program::run;

constexpr u32 first_stock_cell = 0x400008;  // player 1's first stock slot

TEST(JapaneseShipSetUp, TheFirstStagesStockWaitsForAPositiveProgressOf253) {
  const std::pair<u16, bool> cases[] = {{252, false}, {253, true}, {0x7FFF, true}, {0x8000, false}, {0xFFFF, false}};
  for (const auto& [progress_word, drawn] : cases) {
    SCOPED_TRACE(progress_word);
    const u16 progress = progress_word;
    ships_rom::Rom rom(version_jp);
    action_program::start_jp(rom);
    bus_write32(first_stock_cell, 0);
    run([progress] {
      wr(game_mode, u16{5});
      wr(stage, u16{0});
      wr(stage_progress, progress);
      wr(p1_lost_since_start, u16{0});
      wr(p1_bomb_slots, u8{3});
      for (u32 o = 0; o < ship_record_size; o += 2) ram_write16(p1_ship + o, 0);
      start_task(2, 0, 0, 0);
      p1_ship_task<version_jp>(task_slot_address(2));
    });
    EXPECT_EQ(game_rom::text_cell(first_stock_cell) != 0, drawn);
  }
}

// The Japanese set-up clears the word 0x108856 as the US one does.
TEST(JapaneseShipSetUp, TheWord108856IsCleared) {
  ships_rom::Rom rom(version_jp);
  action_program::start_jp(rom);
  run([] {
    wr(game_mode, u16{5});
    wr(stage, u16{1});
    wr(p1_bomb_slots, u8{3});
    ram_write16(0x108856, 0x1234);
    for (u32 o = 0; o < ship_record_size; o += 2) ram_write16(p1_ship + o, 0);
    start_task(2, 0, 0, 0);
    p1_ship_task<version_jp>(task_slot_address(2));
  });
  EXPECT_EQ(ram_read16(0x108856), 0);
  EXPECT_EQ(rd(ship_shield, p1_ship), 0xB4);  // the set-up's steps around it ran
}

}  // namespace jp_ship_setup_test
