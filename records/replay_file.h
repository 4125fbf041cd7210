// Replays in memory and on disk. A replay is every input the board received
// from a reset on, the host's own writes into game memory and a board hash
// every 600 frames, so that playing the inputs back repeats the game and
// notices when it does not. Files are "replays/<date>_<time>.kvreplay".
#pragma once
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/types.h"
#include "records/records.h"

struct ReplayFrame {
  u16 port1;  // the board's active-low port words
  u16 port2;
  u8 flags;   // bit 0: big HIT shown
};

struct ReplayRamWrite {
  u32 frame;    // after this many recorded frames
  u32 address;  // 68000 address of the first byte
  u16 length;   // 0 to replay_ram_write_max
  u8 bytes[128];
};

struct ReplayHashCheck {
  u32 frame;
  u64 hash;  // board_hash_state after that many frames
};

// n consecutive frames with the same input, as the file keeps them.
struct ReplayInputRun {
  u32 frames;
  u16 port1;
  u16 port2;
  u8 flags;
};

constexpr u32 replay_ram_write_max = 128;
constexpr u32 replay_hash_interval = 600;
// The most frames a recording holds: 8 hours from its reset at 58 frames a
// second, far more than any game and the wait before it. The recorder stops
// there, and a file that claims more is refused: playing it would run that
// many board frames before the game's start without a picture.
constexpr u32 replay_max_frames = 1670400;

// A growable array, doubling from 1024 elements.
template <typename T>
struct ReplayArray {
  T* items = nullptr;
  u32 count = 0;
  u32 capacity = 0;
};

struct ReplayGameSummary {
  bool followed;
  bool play_seen;
  u32 start_frame;
  u32 best_score;
  u8 area;  // 1 to 10, 0 before play
  u8 ship;
  u8 difficulty;
  u16 previous_mode;
  i32 previous_area;
  bool cleared;
};

// The header bytes that follow the start frame in the file.
enum ReplayHeaderByte : u32 {
  replay_header_training = 0,
  replay_header_descriptor = 1,  // 6 bytes
  replay_header_slowdown = 7,
  replay_header_game_version = 8,
  replay_header_frame_phase = 9,
  replay_header_bytes = 10,
};

struct ReplayRecording {
  u16 eeprom[64];
  u8 header[replay_header_bytes];
  ReplayGameSummary summary;
  ReplayArray<ReplayFrame> frames;  // a recording's input, frame by frame
  ReplayArray<ReplayRamWrite> ram_writes;
  ReplayArray<ReplayHashCheck> hashes;
  // A loaded file's input as its runs (none of 0 frames), each expanded as it is
  // played, so that the memory grows with the file and not with the frames it
  // declares; run_frames is their sum.
  ReplayArray<ReplayInputRun> runs;
  u32 run_frames;
};

// Where a playback stands in a loaded recording's runs.
struct ReplayRunCursor {
  u32 run = 0;
  u32 used = 0;  // frames of that run played
};
// The next frame of a loaded recording's runs; false after the last.
bool replay_next_run_frame(const ReplayRecording& recording, ReplayRunCursor& cursor, ReplayFrame& frame);
// The bytes a recording's arrays hold.
u64 replay_memory_bytes(const ReplayRecording& recording);

// The recording a replay file was loaded into, for playback.
extern ReplayRecording replay_playback;

// Frees a recording's arrays and clears it.
void replay_drop(ReplayRecording& recording);
// Appends one element (false when the array cannot grow).
bool replay_append(ReplayArray<ReplayFrame>& array, const ReplayFrame& item);
bool replay_append(ReplayArray<ReplayRamWrite>& array, const ReplayRamWrite& item);
bool replay_append(ReplayArray<ReplayHashCheck>& array, const ReplayHashCheck& item);
// The largest single block the replay arrays asked for since the last reset of
// the count, in bytes.
extern u64 replay_allocation_peak;

// The replays folder, with its trailing separator.
const char* replay_folder();

// Writes frames 0 to end_frame - 1 with the summary to a new file of the
// replays folder; the new file's name (valid until the next write), or nullptr
// when nothing was saved.
const char* replay_write_file(const ReplayRecording& recording, const ReplayGameSummary& summary,
                              u32 end_frame, bool ended);
// At the start, a save's temporary (".writing.<pid>.<count>.tmp") that
// a process which no longer runs left in the replays folder in:
//  cut_short: it holds no whole replay: the caller removes it;
//  named_already: it is a second name of a saved replay: the caller removes it;
//  finished: a whole replay that a stop kept from being named is named now,
//   at the empty name its save had claimed, or else at the second it was
//   written (name gives the name);
//  not_named: a whole replay that could not be named (errno): it is kept.
enum class LeftSave { cut_short, named_already, finished, not_named };
// What the replays folder in holds, read once for all the leftovers of a start
// so that settling each costs no look through the folder again: the files of
// its replays (by device and inode), the empty claims that saves made, and the
// names that are taken.
struct ReplayFolderScan {
  struct Claim {
    std::string name;
    std::time_t made_at;
  };
  std::string in;
  std::set<std::pair<u64, u64>> replays;
  std::vector<Claim> claims;
  std::set<std::string> taken;
  // For a second a leftover was written at, the next second free from it.
  std::map<std::time_t, std::time_t> next_free;
};
ReplayFolderScan replay_scan_folder(const std::string& in);
LeftSave replay_finish_left_save(ReplayFolderScan& scan, const std::string& temporary, std::string& name);
// The same for one leftover, with the folder read for it alone.
LeftSave replay_finish_left_save(const std::string& in, const std::string& temporary, std::string& name);
// Reads and checks a header from the file's start; false when this program
// cannot play the file, and then why (when asked) says why not.
bool replay_read_header(std::FILE* file, ReplayListEntry* entry, u32* start_frame,
                        u8 header[replay_header_bytes], ErrorText* why = nullptr);
// Checks a whole file from its start as loading it would, keeping nothing but
// its list entry: null when it plays, else why not (its header refused, longer
// than any recording, cut short, or damaged).
ErrorText replay_check_file(std::FILE* file, ReplayListEntry* entry);
// Loads the named file of the replays folder into the playback recording.
// The errors: "it could not be opened", "it is not a Korvalis replay of this
// version", "it is damaged", and replay_too_long for a file of more than
// replay_max_frames.
ErrorText replay_read_file(const char* name, u32* start_frame);
extern const char* const replay_too_long;
// During playback: every RAM write of the playback recording whose frame has
// come, each byte at its address taken within work RAM.
void replay_apply_ram_writes();
// The replay list's order: file names as byte strings, the larger first (the
// newest, since names begin with the date and time).
bool replay_compare_names(const ReplayListEntry& a, const ReplayListEntry& b);
TrainingRequest replay_decode_training_descriptor(const u8* descriptor);
void replay_encode_training_descriptor(const TrainingRequest& request, u8* descriptor);

// Starts a training attempt at frame 0 with the header bytes and EEPROM image,
// recording the scores the attempt starts from.
void replay_begin_training(const u8* header, const u16* eeprom);
