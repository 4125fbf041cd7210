// Playing a replay back: the board is put into the file's starting conditions
// (EEPROM image, slowdown, frame phase, then a reset and a silent run to the
// game's start, or the training's own run to its place), then the recorded
// port words are fed frame by frame with the host's writes repeated, and the
// hashes are compared; the first difference is reported once. Stopping puts
// back what the start changed.
#include <cstring>

#include "board/board.h"
#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "board/sound.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "records/records.h"
#include "records/records_game.h"
#include "records/replay_file.h"

namespace {

constexpr u8 big_hit_bits = 0x03;

struct Playback {
  bool playing;
  bool training;
  u32 position;
  ReplayRunCursor cursor;
  u32 next_write;
  u32 next_hash;
  u8 flags;
  bool out_of_step;
  bool big_hit_set;
  u16 eeprom[64];
  u8 slowdown;
  u8 frame_phase;
};

Playback state;

bool take_frame(u8* flags) {
  ReplayFrame f{};
  if (!state.playing || !replay_next_run_frame(replay_playback, state.cursor, f)) return false;
  board_memory.ports[0] = f.port1;
  board_memory.ports[1] = f.port2;
  state.flags = f.flags;
  if (flags != nullptr) *flags = f.flags;
  state.position++;
  return true;
}

// False at the first difference of the playback.
bool check_frame() {
  if ((state.flags & 1) != 0 && rd(game_mode) == 7) {
    wr(big_hit_flags, static_cast<u8>(rd(big_hit_flags) | big_hit_bits));
    state.big_hit_set = true;
  } else if ((state.flags & 1) == 0 && state.big_hit_set) {
    wr(big_hit_flags, static_cast<u8>(rd(big_hit_flags) & ~big_hit_bits));
    state.big_hit_set = false;
  }
  replay_apply_ram_writes();
  bool same = true;
  const ReplayArray<ReplayHashCheck>& hashes = replay_playback.hashes;
  while (state.next_hash < hashes.count && hashes.items[state.next_hash].frame <= state.position) {
    const bool differs = hashes.items[state.next_hash].hash != board_hash_state();
    state.next_hash++;
    if (differs && !state.out_of_step) {
      state.out_of_step = true;
      same = false;
      break;
    }
  }
  return same;
}

void put_back_board() {
  std::memcpy(board_memory.eeprom, state.eeprom, sizeof state.eeprom);
  m68k_set_slowdown(state.slowdown);
  m68k_set_frame_phase(state.frame_phase);
}

}  // namespace

void replay_apply_ram_writes() {
  const ReplayArray<ReplayRamWrite>& writes = replay_playback.ram_writes;
  while (state.next_write < writes.count && writes.items[state.next_write].frame <= state.position) {
    const ReplayRamWrite& m = writes.items[state.next_write++];
    for (u32 i = 0; i < m.length; i++)
      ram_write8(work_ram_area.address | ((m.address + i) & 0xFFFF), m.bytes[i]);
  }
}

ErrorText replay_start_playback(const char* name) {
  // A playback started over another first puts back what that one changed, so
  // that the board's own EEPROM image is the one kept for the end.
  replay_stop_playback();
  u32 start_frame = 0;
  if (ErrorText e = replay_read_file(name, &start_frame)) return e;
  const u8* header = replay_playback.header;
  if (header[replay_header_game_version] != records_game_version()) {
    replay_drop(replay_playback);
    return "it is a replay of the game's other version";
  }
  state = Playback{};
  std::memcpy(state.eeprom, board_memory.eeprom, sizeof state.eeprom);
  std::memcpy(board_memory.eeprom, replay_playback.eeprom, sizeof board_memory.eeprom);
  state.slowdown = m68k_slowdown();
  m68k_set_slowdown(header[replay_header_slowdown]);
  state.frame_phase = m68k_frame_phase();
  m68k_set_frame_phase(header[replay_header_frame_phase]);
  state.playing = true;
  state.training = header[replay_header_training] != 0;
  replay_stop_recording();

  if (!state.training) {
    m68k_request_reset();
    while (state.position < start_frame && take_frame(nullptr)) {
      m68k_run_frame();
      sound_clear_audio_ring();
      check_frame();  // a difference before the start is never reported
    }
    return nullptr;
  }
  const TrainingRequest request = replay_decode_training_descriptor(header + replay_header_descriptor);
  if (ErrorText e = training_play_to_place(request)) {
    put_back_board();
    state.playing = false;
    replay_drop(replay_playback);
    return e;
  }
  replay_apply_ram_writes();
  return nullptr;
}

bool replay_next_input(u8* flags) { return take_frame(flags); }

bool replay_check_frame() { return !state.playing || check_frame(); }

void replay_stop_playback() {
  if (!state.playing) return;
  put_back_board();
  state.playing = false;
  replay_drop(replay_playback);
}

bool replay_is_playing() { return state.playing; }

bool replay_playing_training() { return state.playing && state.training; }
