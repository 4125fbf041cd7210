/*
 * Mode, area and player answers are read from game memory on each call, with nothing cached, so
 * they follow the current frame. Player lookups share one address table, while the destroyed test
 * uses just its caller's two flag words.
 */
#include "records/records_game.h"

#include "board/m68k_prelude.h"
#include "board/romset.h"
#include "frontend/trackers.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

u16 records_effective_mode() {
  const u16 mode = rd(game_mode);
  if (mode == 6 || mode == 7) return 7;
  if (mode == 0 && (rd(p1_lives) != 0 || rd(p2_lives) != 0)) return 7;
  return mode;
}

i32 records_area_index() {
  const u16 s = rd(stage);
  const u16 l = rd(loop);
  // Loop 1, stage 3 gives 8; stage 5 would otherwise pass for the next loop's first area.
  if (s >= 5 || l >= 2) return -1;
  return l * 5 + s;
}

u8 records_game_version() { return loaded_rom_set.set_index == 1 ? 1 : 0; }

bool records_body_destroyed(u16 was, u16 now) {
  constexpr u16 live = body_in_use | body_hittable;
  // An entry freed in the same frame has lost body_in_use, so it does not count as destroyed.
  return (was & live) == live && (now & (live | body_script_running)) == (body_in_use | body_script_running);
}

const RecordsPlayer records_players[2] = {
    {p1_ship, p1_chain, p1_lives_word, p1_bees, p1_score, p1_bomb_slots},
    {p2_ship, p2_chain, p2_lives_word, p2_bees, p2_score, p2_bomb_slots},
};

bool records_ship_in_play(i32 player) { return (rd(ship_flags, records_players[player].ship) & ship_in_play) != 0; }

u32 records_score(i32 player) { return tracker_read_bcd(records_players[player].score.address); }
