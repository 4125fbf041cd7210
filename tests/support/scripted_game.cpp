/*
 * Plays one frame of a pretend game per call: start() hands frame() to the action program, and
 * each call reads the port word, then acts on game_mode, which goes from 0 through 11 to 7. The
 * stage and loop are held both in game memory and in private copies, and a difference between them
 * shows that something else moved the game.
 */
#include "support/scripted_game.h"

#include "board/board.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "support/action_program.h"

namespace {
constexpr u32 bit_down = 1, bit_right = 3, bit_shot = 4, bit_start = 7, bit_coin = 8;
// Frames from the host's move to the next area's start.
constexpr i32 stage_clear_frames = 5;
}  // namespace

void ScriptedGame::start(GameRom& rom) {
  action_program::start_script(rom, [this](u32 n) { frame(n); });
}

void ScriptedGame::clear_stage() { next_area_in_ = stage_clear_frames; }

void ScriptedGame::frame(u32 n) {
  // Frame 0 is the body beginning again, so the record of the last run goes, while the scenario
  // fields and on_play stay.
  if (n == 0) {
    ports.clear();
    downs.clear();
    shots.clear();
    moves.clear();
    play_frames = 0;
    coined_ = false;
    select_frame_ = 0;
    next_area_in_ = -1;
  }
  const u16 port = board_memory.ports[0];
  ports.push_back(port);
  switch (rd(game_mode)) {
    case 0:
      // The coin is noted before start is tested, so both pressed in one frame are enough.
      if (pressed(port, bit_coin)) coined_ = true;
      if (coined_ && !ignores_start && pressed(port, bit_start)) {
        wr(game_mode, u16{11});
        select_frame_ = 0;
      }
      break;
    case 11: {
      select_frame_++;
      if (pressed(port, bit_down)) downs.push_back(select_frame_);
      if (pressed(port, bit_shot)) shots.push_back(select_frame_);
      // Frames count from 1: with select_frames at 3 the third frame ends the select, and shots
      // before it are only noted.
      const bool over = select_frames == 0 ? pressed(port, bit_shot) : select_frame_ >= select_frames;
      if (over) {
        wr(game_mode, u16{7});
        wr(p1_lives, u8{3});
        wr(stage, u16{0});
        wr(loop, u16{0});
        wr(stage_progress, start_progress);
        wr(ship_flags, p1_ship, ship_in_play);
        wr(ship_x, p1_ship, u16{0x0800});
        wr(ship_y, p1_ship, u16{0x1E00});
        stage_ = 0;
        loop_ = 0;
      }
      break;
    }
    case 7: {
      play_frames++;
      // Compared before the script's own step below, which updates memory and copies together, so
      // its own area changes never land in moves.
      if (rd(stage) != stage_ || rd(loop) != loop_) {
        moves.emplace_back(rd(stage), rd(loop));
        stage_ = rd(stage);
        loop_ = rd(loop);
      }
      // The countdown rests at -1 or 0. A clear_stage() from on_play in play frame 10 sets 5,
      // first counted down in frame 11, so the next area begins in frame 15.
      if (next_area_in_ > 0 && --next_area_in_ == 0) {
        stage_++;
        if (stage_ == 5) {
          stage_ = 0;
          loop_++;
        }
        wr(stage, stage_);
        wr(loop, loop_);
        wr(stage_progress, u16{0xFFFC});  // counting up to the stage's scroll start
      } else {
        // The cast wraps at 16 bits: from 0xFFFC the count reaches 0 four frames later.
        wr(stage_progress, static_cast<u16>(rd(stage_progress) + 1));
      }
      if (pressed(port, bit_right)) wr(ship_y, p1_ship, static_cast<u16>(rd(ship_y, p1_ship) + 0x10));
      if (on_play) on_play(*this, play_frames);
      break;
    }
    default: break;
  }
}
