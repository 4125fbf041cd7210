/*
 * Plays a tiny scripted game so that the automatic bomb's look-ahead has a loss to foresee. The
 * script counts frames, notes a saving bomb for each player and clears that player's ship flags at
 * the chosen frame if none came. Its progress lies in work RAM and rolls back with a restored
 * state, while the trial counters are host variables and keep counting.
 */
#include "support/bomb_scene.h"

#include "board/board.h"
#include "board/m68k_prelude.h"
#include "board/sound.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/weapons/weapons.h"
#include "records/records.h"
#include "support/action_program.h"

namespace bomb_scene {

Rules rules;
u32 trial_frames;
bool trials_silent;

namespace {

// The script's own cells.
constexpr RamWord frames_run{0x10F800};
constexpr RamWord loss_frame[2] = {RamWord{0x10F802}, RamWord{0x10F804}};
constexpr RamWord saved[2] = {RamWord{0x10F806}, RamWord{0x10F808}};
constexpr RamWord last_port[2] = {RamWord{0x10F80A}, RamWord{0x10F80C}};
constexpr u32 ships[2] = {p1_ship, p2_ship};

void script(u32) {
  const u16 t = static_cast<u16>(rd(frames_run) + 1);
  wr(frames_run, t);
  if (autobomb_looking_ahead()) {
    trial_frames++;
    trials_silent = trials_silent && sound_output_dropped != 0;
  }
  for (int p = 0; p < 2; p++) {
    const u16 port = board_memory.ports[p];
    // Port bits are 0 while pressed, so a set shot bit in the last port word means that shot was
    // released.
    const bool released_before = (rd(last_port[p]) & port_shot) != 0;
    if ((port & port_bomb) == 0 && (!rules.bomb_needs_shot_released || released_before)) {
      wr(saved[p], u16{1});
      wr(bomb_flags, rules.bomb_flags_after);
    }
    // Tested after the bomb, so a bomb on the loss frame itself still saves.
    if (t == rd(loss_frame[p]) && rd(saved[p]) == 0) wr(ship_flags, ships[p], u16{0});
    wr(last_port[p], port);
  }
}

}  // namespace

void start(GameRom& rom) { action_program::start_script(rom, script); }

void set_up(i32 loss_1, u16 port_1, i32 loss_2, u16 port_2, u16 bombs_1, u16 bombs_2) {
  wr(game_mode, u16{7});
  wr(frames_run, u16{0});
  const i32 loss[2] = {loss_1, loss_2};
  const u16 bombs[2] = {bombs_1, bombs_2};
  const u16 ports[2] = {port_1, port_2};
  for (int p = 0; p < 2; p++) {
    wr(ship_flags, ships[p], ship_in_play);
    wr(ship_bombs, ships[p], bombs[p]);
    wr(loss_frame[p], static_cast<u16>(loss[p]));
    wr(saved[p], u16{0});
    // Shot held in the opening port word thus counts as held before the first frame.
    wr(last_port[p], ports[p]);
    board_memory.ports[p] = ports[p];
  }
  wr(bomb_flags, u16{0});
  trial_frames = 0;
  trials_silent = true;
}

}  // namespace bomb_scene
