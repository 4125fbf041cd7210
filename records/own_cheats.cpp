// The program's own cheats: a registry of rows copied to the head of the cheat
// list, and their per-frame writes into work RAM. Every player cheat writes
// only in a game, and only what it names.
#include "board/m68k_prelude.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "records/cheats.h"
#include "records/records.h"
#include "records/records_game.h"

namespace {

// Rows enter a fixed registry through cheat_register, and cheat_own hands them out by index. The
// player cheats forward to one shared helper per effect, passing that player's row of cells, so
// both players follow the same rules. Three cheats are also known by list index, since their
// effect is asked for or undone outside the per-frame call. cheat_register_own has to run before
// the list is built, or the list holds none of these rows.
OwnCheat registry[cheat_max_own];
i32 registry_count;
bool own_registered;
// Cheat list indices of the three cheats that reach beyond their per-frame
// function, -1 until the own cheats are registered.
i32 ai_player_2_index = -1;
i32 debug_mode_index = -1;
i32 ram_editor_index = -1;
bool ram_editor_seen_on;

// Each player's cells.
struct PlayerCells {
  u32 ship;
  RamByte lives;
  RamByte bomb_slots;
  RamWord max_power_flag;
  u32 chain;  // HitChainRecord
};
// The order fixes the meaning of the index: the p1 functions pass cells[0], the p2 functions
// cells[1].
constexpr PlayerCells cells[2] = {
    {p1_ship, p1_lives, p1_bomb_slots, p1_max_power_flag, p1_chain},
    {p2_ship, p2_lives, p2_bomb_slots, p2_max_power_flag, p2_chain},
};

// The shot power: the low byte of the ship's power word.
constexpr Field<u8> shot_power_byte{ship_power.offset + 1};

bool in_game() { return records_effective_mode() == 7; }
bool ship_up(const PlayerCells& c) { return (rd(ship_flags, c.ship) & ship_in_play) != 0; }

// Only 1 or 2 is raised to 3. A count of 0 stays 0, so a player who is out is not brought back,
// and a count above 3 is not cut down.
void infinite_lives(const PlayerCells& c) {
  if (!in_game()) return;
  const u8 lives = rd(c.lives);
  if (lives == 1 || lives == 2) wr(c.lives, u8{3});
}

// Fills up to the player's own slot count, not a fixed number: with 3 slots and 2 bombs left it
// writes 3. More bombs than slots are left as they are.
void infinite_bombs(const PlayerCells& c) {
  if (!in_game() || !ship_up(c)) return;
  const u16 slots = rd(c.bomb_slots);
  if (rd(ship_bombs, c.ship) < slots) wr(ship_bombs, c.ship, slots);
}

// 2 is a floor: a longer shield, such as one the game has just given, is not shortened.
void invincible(const PlayerCells& c) {
  if (!in_game() || !ship_up(c)) return;
  if (rd(ship_shield, c.ship) < 2) wr(ship_shield, c.ship, u8{2});
}

// The power is written as a byte so that the high half of its word stays as the game left it. The
// full-power flag is ORed in for the same reason: ship_flags also holds ship_in_play, which the
// other cheats test.
void max_power(const PlayerCells& c) {
  if (!in_game() || !ship_up(c)) return;
  wr(shot_power_byte, c.ship, u8{4});
  wr(ship_half_power, c.ship, u16{0});
  wr(c.max_power_flag, u16{1});
  wr(ship_flags, c.ship, static_cast<u16>(rd(ship_flags, c.ship) | ship_full_power));
}

// A timer of 0 means no chain is running and is left alone, so the cheat never starts one. From 1
// up to just below chain_timer_start it is wound back to the start value.
void endless_chain(const PlayerCells& c) {
  if (!in_game()) return;
  const u16 timer = rd(chain_timer, c.chain);
  if (timer >= 1 && timer < chain_timer_start) wr(chain_timer, c.chain, chain_timer_start);
}

struct OwnRow {
  const char* name;
  const char* description;
  void (*function)();
};
constexpr OwnRow own_rows[] = {
    {"AI PLAYER 2",
     "PLAYER 2 FLOWN BY THE COMPUTER: IT JOINS BY ITSELF, DODGES, SHOOTS AND BOMBS WHEN CORNERED. "
     "THE P2 CHEATS WORK FOR IT.",
     cheat_no_frame_effect},
    {"P1 INFINITE LIVES", "PLAYER 1'S LIVES STAY AT 3.", cheat_p1_infinite_lives},
    {"P1 INFINITE BOMBS", "PLAYER 1'S BOMBS REFILL AS SOON AS ONE IS USED.", cheat_p1_infinite_bombs},
    {"P1 INVINCIBLE", "NOTHING CAN HIT PLAYER 1'S SHIP (ITS RESPAWN SHIELD STAYS ON).", cheat_p1_invincible},
    {"P1 MAX POWER", "PLAYER 1'S SHOT AT FULL POWER (MAX).", cheat_p1_max_power},
    {"P1 ENDLESS CHAIN", "PLAYER 1'S CHAIN (GET POINT) NEVER RUNS OUT ONCE STARTED.", cheat_p1_endless_chain},
    {"P2 INFINITE LIVES", "PLAYER 2'S LIVES STAY AT 3.", cheat_p2_infinite_lives},
    {"P2 INFINITE BOMBS", "PLAYER 2'S BOMBS REFILL AS SOON AS ONE IS USED.", cheat_p2_infinite_bombs},
    {"P2 INVINCIBLE", "NOTHING CAN HIT PLAYER 2'S SHIP (ITS RESPAWN SHIELD STAYS ON).", cheat_p2_invincible},
    {"P2 MAX POWER", "PLAYER 2'S SHOT AT FULL POWER (MAX).", cheat_p2_max_power},
    {"P2 ENDLESS CHAIN", "PLAYER 2'S CHAIN (GET POINT) NEVER RUNS OUT ONCE STARTED.", cheat_p2_endless_chain},
};

}  // namespace

// cheat_register refuses a null function, so cheats that act only through their index need this
// empty one.
void cheat_no_frame_effect() {}
void cheat_p1_infinite_lives() { infinite_lives(cells[0]); }
void cheat_p1_infinite_bombs() { infinite_bombs(cells[0]); }
void cheat_p1_invincible() { invincible(cells[0]); }
void cheat_p1_max_power() { max_power(cells[0]); }
void cheat_p1_endless_chain() { endless_chain(cells[0]); }
void cheat_p2_infinite_lives() { infinite_lives(cells[1]); }
void cheat_p2_infinite_bombs() { infinite_bombs(cells[1]); }
void cheat_p2_invincible() { invincible(cells[1]); }
void cheat_p2_max_power() { max_power(cells[1]); }
void cheat_p2_endless_chain() { endless_chain(cells[1]); }
void cheat_debug_ram_editor() { wr(ram_editor_on, u8{1}); }

// A full registry or a null function drops the row silently. Only the pointers are kept, so both
// texts must outlive the registry, as string literals do.
void cheat_register(const char* name, const char* description, void (*function)()) {
  if (registry_count >= cheat_max_own || function == nullptr) return;
  registry[registry_count++] = {name, description, function};
}

// The indices are the registry's rows, which the cheat list copies to its head
// in the same order. A second call registers nothing again.
void cheat_register_own() {
  if (own_registered) return;
  own_registered = true;
  const i32 first = registry_count;
  for (const OwnRow& row : own_rows) cheat_register(row.name, row.description, row.function);
  cheat_register("DEBUG MODE",
                 "THE DEVELOPERS' DEBUG MODE, IN PLAY: PAUSE, MOVING THROUGH A STAGE, STAGE SELECT, OBJECT "
                 "SPAWNER, PALETTE EDITOR. THE SHIP CAN'T BE SHOT DOWN. THE CONTROLS: ON THE LEFT.",
                 cheat_no_frame_effect);
  cheat_register("DEBUG RAM EDITOR",
                 "THE DEVELOPERS' MEMORY VIEWER AND EDITOR, AT THE BOTTOM OF THE SCREEN. THE CONTROLS: ON THE "
                 "LEFT.",
                 cheat_debug_ram_editor);
  ai_player_2_index = first;
  // own_rows has 11 rows. With an empty registry they take 0 to 10, debug mode gets 11 and the RAM
  // editor 12. A row added to own_rows must raise this 11, or both indices point at the wrong
  // cheat.
  debug_mode_index = first + 11;
  ram_editor_index = debug_mode_index + 1;
}

i32 cheat_own_count() { return registry_count; }
const OwnCheat* cheat_own(i32 index) {
  return index >= 0 && index < registry_count ? &registry[index] : nullptr;
}

bool cheat_ai_player_2_on() { return ai_player_2_index != -1 && cheat_is_on(ai_player_2_index); }

// Debug mode has its bit ORed in on each call during a game, keeping the other debug flags.
void cheat_apply_debug_switches() {
  if (debug_mode_index != -1 && cheat_is_on(debug_mode_index) && in_game())
    wr(debug_flags, static_cast<u8>(rd(debug_flags) | 0x04));
  if (ram_editor_index != -1) {
    const bool on = cheat_is_on(ram_editor_index);
    // Cleared only on the call that sees the switch go from on to off. While the cheat simply
    // stays off, the cell is not touched.
    if (!on && ram_editor_seen_on) wr(ram_editor_on, u8{0});
    ram_editor_seen_on = on;
  }
}
