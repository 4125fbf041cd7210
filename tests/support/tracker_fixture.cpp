/*
 * Writes the game's state straight into work RAM and runs the trackers on it without the game
 * program. The setters only store values; nothing is followed until frame calls the trackers'
 * update. clear gives the empty state that the others build on.
 */
#include "support/tracker_fixture.h"

#include <cstring>

#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "frontend/trackers.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace trackfix {

void clear() {
  std::memset(board_memory.work_ram, 0, sizeof board_memory.work_ram);
  m68k_state.lagged = 0;
  tracker_forget_all();
}

void put_bcd(u32 address, u32 value) {
  // From the last byte back, two digits a byte: 1234567 is stored as 01 23 45 67. Digits above the
  // eighth are lost.
  for (i32 i = 3; i >= 0; i--) {
    const u32 pair = value % 100;
    value /= 100;
    ram_write8(address + static_cast<u32>(i), static_cast<u8>((pair / 10) << 4 | pair % 10));
  }
}

void set_score(i32 player, u32 value) { put_bcd(player == 0 ? p1_score.address : p2_score.address, value); }

void set_ranking(const u32 scores[5]) {
  for (u32 k = 0; k < 5; k++) put_bcd(ranking_table.at(4 * k), scores[k]);
}

void set_mode(u16 mode) { wr(game_mode, mode); }

void set_area(u16 s, u16 l) {
  wr(stage, s);
  wr(loop, l);
}

void set_player(i32 player, u16 lives, bool in_play) {
  wr(player == 0 ? p1_lives_word : p2_lives_word, lives);
  // The whole flags word is replaced, so its other bits become 0.
  wr(ship_flags, player == 0 ? p1_ship : p2_ship, static_cast<u16>(in_play ? ship_in_play : 0));
}

u32 put_record(i32 index, u8 type, u32 body) {
  // Index 0 is slot 4; the record's fields not written below keep what they held.
  const u32 slot = task_slots.at(4 + static_cast<u32>(index));
  wr(task_status, slot, task_in_use);
  wr(object_type, slot, type);
  wr(object_body, slot, body);
  return slot;
}

void put_word(u32 address, u16 value) { ram_write16(address, value); }
void put_long(u32 address, u32 value) { ram_write32(address, value); }

void put_bullet(i32 index, u16 x, u16 y) {
  const u32 b = enemy_bullets.at(static_cast<u32>(index));
  wr(bullet_control, b, u16{0x8100});
  wr(bullet_x, b, x);
  wr(bullet_y, b, y);
}

void frame(bool eligible) {
  m68k_state.lagged = 0;
  areascore_set_eligible(eligible);
  tracker_update();
}

// Player 2 is not touched, so player 1 is alone only after a clear.
void start_game() {
  set_area(0, 0);
  set_player(0, 3, true);
  set_mode(11);
  frame();
  set_mode(7);
  frame();
}

}  // namespace trackfix
