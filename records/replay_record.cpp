// Recording every board frame the player plays, from the last reset (or the
// start of a training game) on, and following the game in game memory to know
// where a game starts and ends, for the question whether to keep it.
#include <cstring>

#include "board/board.h"
#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "records/records_game.h"
#include "records/replay_file.h"

namespace {

// Training attempts this short are not worth keeping over the previous one.
constexpr u32 attempt_least_frames = 170;

// Only the summary and the end frame are set aside here; the inputs themselves stay in live, so
// dropping live loses the waiting game. The functions that drop it clear kept as well.
struct KeptReplay {
  bool waiting;
  ReplayGameSummary summary;
  u32 end_frame;
  bool ended;
};

ReplayRecording live;
ReplayRecording previous_attempt;
bool recording_off = true;
// The recording went off by the last replay_stop_recording and by nothing
// before it: a retry's own put-back of a state, which may keep the attempt.
bool off_by_last_stop;
KeptReplay kept;

bool is_training(const ReplayRecording& r) { return r.header[replay_header_training] != 0; }

// The frames already recorded stay in place, so a game that is waiting can still be written after
// the recording goes off.
void go_off() {
  recording_off = true;
  live.summary.followed = false;
}

// The summary is copied before followed is cleared, which stops the same game from being kept
// twice. Recording goes on behind it; end_frame marks where the game's part of live stops.
void keep(bool ended) {
  kept = KeptReplay{true, live.summary, live.frames.count, ended};
  live.summary.followed = false;
}

// Takes eight decimal digits from the highest nibble down: 0x00012345 gives 12345.
u32 bcd_to_binary(u32 bcd) {
  u32 value = 0;
  for (int shift = 28; shift >= 0; shift -= 4) value = value * 10 + ((bcd >> shift) & 0xF);
  return value;
}

// Ship and difficulty are taken on the first play frame alone, while area and score only ever
// rise. The area arrives counted from 0, with a negative value for none, and is stored from 1:
// index 2 becomes 3.
void note_play(ReplayGameSummary& s, i32 area) {
  if (!s.play_seen) {
    s.play_seen = true;
    s.ship = static_cast<u8>(rd(ship_type, p1_ship) % 3);
    s.difficulty = static_cast<u8>(rd(difficulty) & 3);
  }
  if (area >= 0 && area + 1 > s.area) s.area = static_cast<u8>(area + 1);
  const u32 score = bcd_to_binary(rd(p1_score));
  if (score > s.best_score) s.best_score = score;
}

// The written recording's name, or nullptr.
const char* write_attempt(const ReplayRecording& r) {
  return replay_write_file(r, r.summary, r.frames.count, false);
}

// The descriptor bytes are left at zero; a training recording fills them in afterwards.
void take_header(u8* header, u8 training) {
  std::memset(header, 0, replay_header_bytes);
  header[replay_header_training] = training;
  header[replay_header_slowdown] = m68k_slowdown() != 0;
  header[replay_header_game_version] = records_game_version();
  header[replay_header_frame_phase] = m68k_frame_phase() != 0;
}

}  // namespace

void replay_start_recording() {
  replay_drop(live);
  replay_drop(previous_attempt);
  std::memcpy(live.eeprom, board_memory.eeprom, sizeof live.eeprom);
  take_header(live.header, 0);
  // The cleared summary holds 0 here, which would mean the first area; -1 means none.
  live.summary.previous_area = -1;
  recording_off = false;
  off_by_last_stop = false;
  kept = KeptReplay{};
}

void replay_record_frame(u16 port1, u16 port2, bool big_hit) {
  if (recording_off) return;
  // A full or failing array ends the recording instead of skipping a frame: a gap would shift
  // every later input, and the frame count also dates the RAM writes and the hashes.
  if (live.frames.count >= replay_max_frames ||
      !replay_append(live.frames, ReplayFrame{port1, port2, static_cast<u8>(big_hit ? 1 : 0)}))
    go_off();
}

// Call it after the write is done: the bytes are read back from work RAM. Offsets wrap within 64
// KB, so two bytes from offset 0xFFFF come from 0xFFFF and 0x0000, as playback puts them back.
void replay_record_ram_write(u32 address, u32 bytes) {
  if (recording_off || bytes > replay_ram_write_max) return;
  ReplayRamWrite m{};
  m.frame = live.frames.count;
  m.address = address;
  m.length = static_cast<u16>(bytes);
  for (u32 i = 0; i < bytes; i++) m.bytes[i] = ram_read8(work_ram_area.address | ((address + i) & 0xFFFF));
  if (!replay_append(live.ram_writes, m)) go_off();
}

void replay_stop_recording() {
  // This must read recording_off before go_off sets it. A stop while the recording is already off
  // therefore clears the flag.
  off_by_last_stop = !recording_off;
  go_off();
}

// True only on the frame at which a played arcade game ended and was kept, which is the moment to
// ask about saving it.
bool replay_track_frame() {
  if (recording_off) return false;
  const u32 n = live.frames.count;
  const u16 mode = records_effective_mode();
  const i32 area = records_area_index();
  ReplayGameSummary& s = live.summary;
  bool result = false;

  // The second test keeps a count from being hashed twice when no new frame was recorded between
  // two calls.
  if (n > 0 && n % replay_hash_interval == 0 &&
      (live.hashes.count == 0 || live.hashes.items[live.hashes.count - 1].frame != n))
    replay_append(live.hashes, ReplayHashCheck{n, board_hash_state()});

  bool follow = true;
  // A training attempt has no start or end to find in the modes; replay_keep_training keeps it
  // instead.
  if (!is_training(live)) {
    // Entering mode 11 begins a new game, after keeping a played one that was still followed. The
    // frame just recorded becomes its first: with n at 301, start_frame is 300, and playback runs
    // frames 0 to 299 silently.
    if (mode == 11 && s.previous_mode != 11) {
      if (s.followed && s.play_seen) {
        keep(true);
        result = true;
      }
      s = ReplayGameSummary{};
      s.followed = true;
      s.start_frame = n > 0 ? n - 1 : 0;
      follow = false;
    } else if (!s.followed) {
      follow = false;
    } else if (s.play_seen && (mode == 0 || mode == 1 || mode == 5)) {
      keep(true);
      result = true;
      follow = false;
    }
  }
  if (follow && s.followed && mode == 7) note_play(s, area);
  // Cleared means going straight from the tenth area (index 9) in mode 7 to no area. The previous
  // values must still be those of the frame before, so they are updated last.
  if (s.followed && s.previous_area == 9 && area == -1 && s.previous_mode == 7) s.cleared = true;
  s.previous_mode = mode;
  s.previous_area = area;
  return result;
}

bool replay_can_keep_arcade() {
  return !recording_off && !is_training(live) && live.summary.followed && live.summary.play_seen;
}

void replay_keep_arcade() {
  if (replay_can_keep_arcade()) keep(false);
}

void replay_keep_training() {
  if (!recording_off && is_training(live) && live.summary.followed) keep(true);
}

bool replay_has_kept() { return kept.waiting; }

// The wait ends whatever the answer, so a second call saves nothing. nullptr means either declined
// or not written.
const char* replay_save_kept(bool save) {
  const char* name = nullptr;
  if (kept.waiting && save) name = replay_write_file(live, kept.summary, kept.end_frame, kept.ended);
  kept = KeptReplay{};
  return name;
}

// The header and EEPROM image must not point into live, which is dropped before they are copied.
void replay_begin_training(const u8* header, const u16* eeprom) {
  replay_drop(live);
  std::memcpy(live.eeprom, eeprom, sizeof live.eeprom);
  std::memcpy(live.header, header, replay_header_bytes);
  recording_off = false;
  off_by_last_stop = false;
  kept = KeptReplay{};
  const TrainingRequest request = replay_decode_training_descriptor(header + replay_header_descriptor);
  ReplayGameSummary& s = live.summary;
  s.followed = true;
  s.play_seen = true;
  s.area = static_cast<u8>(request.area + 1);
  s.ship = request.ship;
  s.difficulty = request.difficulty;
  s.previous_mode = 7;
  s.previous_area = -1;
  // These writes need recording_off cleared first. With no frame recorded yet they are dated 0, so
  // playback applies them before the first input.
  replay_record_ram_write(ranking_table.address, ranking_table.bytes);
  if (recording_off) return;
  replay_record_ram_write(top_score.address, 68);
  replay_record_ram_write(top_score_digits, 64);
}

void replay_start_training_recording(const TrainingRequest& request) {
  u8 header[replay_header_bytes];
  take_header(header, 1);
  replay_encode_training_descriptor(request, header + replay_header_descriptor);
  replay_drop(previous_attempt);
  replay_begin_training(header, board_memory.eeprom);
}

void replay_restart_training_recording() {
  if (!is_training(live)) return;
  u8 header[replay_header_bytes];
  u16 eeprom[64];
  // Copied out because live is about to be emptied; the retry starts from the same conditions as
  // the attempt before it.
  std::memcpy(header, live.header, sizeof header);
  std::memcpy(eeprom, live.eeprom, sizeof eeprom);
  // Both retries put a state back first, which stops the recording: the
  // attempt just played is kept all the same when only that stop ended it,
  // not when a cheat or anything earlier had.
  const bool attempt_whole = !recording_off || off_by_last_stop;
  if (attempt_whole && live.frames.count > attempt_least_frames) {
    replay_drop(previous_attempt);
    // The plain copy hands the arrays over to previous_attempt. live is then overwritten, not
    // dropped, since a drop would free what previous_attempt now owns.
    previous_attempt = live;
    live = ReplayRecording{};
  }
  replay_begin_training(header, eeprom);
}

bool replay_can_save_now() {
  return is_training(live) &&
         ((!recording_off && live.frames.count > attempt_least_frames) || previous_attempt.frames.count > 0);
}

const char* replay_save_now() {
  if (!is_training(live)) return nullptr;
  // The current attempt comes first; while it has 170 frames or fewer, the one before it is
  // written instead.
  if (!recording_off && live.frames.count > attempt_least_frames) return write_attempt(live);
  if (previous_attempt.frames.count > 0) return write_attempt(previous_attempt);
  return nullptr;
}
