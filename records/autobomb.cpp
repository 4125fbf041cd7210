// The automatic bomb: before a live frame in which a covered ship is in play
// with bombs and not bombing, the board is saved and the next frames are run
// silently, with the inputs as they are and then with a bomb, and the real
// frame gets a bomb only when it saves a ship that would be lost. The board is
// put back after every trial, so the trials leave no trace.
#include <cstring>

#include "board/m68k.h"
#include "board/sound.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/weapons/weapons.h"
#include "records/records.h"

namespace {

bool pending[2];  // release shot was pressed: bomb on the next frame
bool looking_ahead;

constexpr u32 ships[2] = {p1_ship, p2_ship};
constexpr u16 port_shot = 0x10, port_bomb = 0x20;  // active low
// bomb_flags & 0x8100 after a trial: 0x8000 is player 1's bomb still going off.
constexpr u16 bomb_bits = 0x8100, bomb_of_player_1 = 0x8000;
constexpr i32 frames_a = 4, frames_b = 6, frames_c = 7;

bool in_play(i32 p) { return (rd(ship_flags, ships[p]) & ship_in_play) != 0; }
bool has_bombs(i32 p) { return rd(ship_bombs, ships[p]) > 0; }
void press_bomb(u16& port) { port = static_cast<u16>(port & ~port_bomb); }
void release_shot(u16& port) { port = static_cast<u16>(port | port_shot); }

enum class Kind { as_they_are, bomb_first, release_then_bomb };

struct Trial {
  i32 lost[2];  // the first frame after which the ship was out of play, 0 for none
  u16 bomb;     // bomb_flags & 0x8100 after the last frame
};

// Runs a trial from the board as it stands (the snapshot), then puts the
// snapshot back.
Trial run_trial(SavedBoardState* snapshot, const u16 base[2], i32 frames, Kind kind, i32 player) {
  Trial t{{0, 0}, 0};
  sound_output_dropped = 1;
  for (i32 f = 1; f <= frames; f++) {
    u16 ports[2] = {base[0], base[1]};
    if (kind == Kind::bomb_first && f == 1) press_bomb(ports[player]);
    if (kind == Kind::release_then_bomb && f == 1) release_shot(ports[player]);
    if (kind == Kind::release_then_bomb && f == 2) press_bomb(ports[player]);
    board_memory.ports[0] = ports[0];
    board_memory.ports[1] = ports[1];
    m68k_run_frame();
    board_memory.ports[0] = base[0];
    board_memory.ports[1] = base[1];
    sound_clear_audio_ring();
    for (i32 p = 0; p < 2; p++)
      if (t.lost[p] == 0 && !in_play(p)) t.lost[p] = f;
  }
  t.bomb = static_cast<u16>(rd(bomb_flags) & bomb_bits);
  sound_output_dropped = 0;
  m68k_load_state(snapshot);
  return t;
}

}  // namespace

bool autobomb_frame(bool both_players) {
  if (rd(game_mode) != 7 || m68k_reset_or_state_pending()) {
    autobomb_clear_pending();
    return false;
  }
  const i32 covered = both_players ? 2 : 1;
  bool result = false;
  bool candidate[2] = {false, false};
  for (i32 p = 0; p < covered; p++) {
    if (pending[p]) {
      pending[p] = false;
      if (in_play(p) && has_bombs(p)) {
        press_bomb(board_memory.ports[p]);
        result = true;
      }
      continue;
    }
    candidate[p] = in_play(p) && has_bombs(p) && (board_memory.ports[p] & port_bomb) != 0;
  }
  if (!candidate[0] && !candidate[1]) return result;
  SavedBoardState* snapshot = m68k_save_state();
  if (snapshot == nullptr) return result;

  const u16 noted[2] = {board_memory.ports[0], board_memory.ports[1]};
  looking_ahead = true;
  void (*hook)() = m68k_state.frame_hook;
  m68k_set_frame_hook(nullptr);

  const Trial a = run_trial(snapshot, noted, frames_a, Kind::as_they_are, 0);
  for (i32 p = 0; p < covered; p++) {
    // Lost after the first frame, or not lost: nothing can be done or needs to be.
    if (!candidate[p] || a.lost[p] < 2) continue;
    const u16 base[2] = {board_memory.ports[0], board_memory.ports[1]};
    const Trial b = run_trial(snapshot, base, frames_b, Kind::bomb_first, p);
    board_memory.ports[0] = base[0];
    board_memory.ports[1] = base[1];
    if (b.lost[p] == 0 && b.bomb != bomb_of_player_1) {
      press_bomb(board_memory.ports[p]);
      result = true;
      continue;
    }
    if (a.lost[p] >= 3 && (base[p] & port_shot) == 0) {
      const Trial c = run_trial(snapshot, base, frames_c, Kind::release_then_bomb, p);
      board_memory.ports[0] = base[0];
      board_memory.ports[1] = base[1];
      if (c.lost[p] == 0 && c.bomb != bomb_of_player_1) {
        release_shot(board_memory.ports[p]);
        pending[p] = true;
        continue;
      }
    }
    if (b.lost[p] == 0) {
      press_bomb(board_memory.ports[p]);
      result = true;
    }
  }

  m68k_set_frame_hook(hook);
  looking_ahead = false;
  m68k_free_state(snapshot);
  return result;
}

void autobomb_clear_pending() { pending[0] = pending[1] = false; }

bool autobomb_looking_ahead() { return looking_ahead; }
