#include "records/records_game.h"

#include "board/m68k_prelude.h"
#include "board/romset.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"

u16 records_effective_mode() {
  const u16 mode = rd(game_mode);
  if (mode == 6 || mode == 7) return 7;
  if (mode == 0 && (rd(p1_lives) != 0 || rd(p2_lives) != 0)) return 7;
  return mode;
}

i32 records_area_index() {
  const u16 s = rd(stage);
  const u16 l = rd(loop);
  if (s >= 5 || l >= 2) return -1;
  return l * 5 + s;
}

u8 records_game_version() { return loaded_rom_set.set_index == 1 ? 1 : 0; }

bool records_body_destroyed(u16 was, u16 now) {
  constexpr u16 live = body_in_use | body_hittable;
  return (was & live) == live && (now & (live | body_script_running)) == (body_in_use | body_script_running);
}
