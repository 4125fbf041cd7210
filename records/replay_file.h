// Replays in memory and on disk. A replay is every input the board received
// from a reset on, the host's own writes into game memory and a board hash
// every 600 frames, so that playing the inputs back repeats the game and
// notices when it does not. Files are "replays/<date>_<time>.kvreplay".
#pragma once
#include <cstdio>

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

constexpr u32 replay_ram_write_max = 128;
constexpr u32 replay_hash_interval = 600;
// The most frames a recording holds (about 13 days of play): the recorder stops
// there, and a file that claims more is damaged.
constexpr u32 replay_max_frames = 1u << 26;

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
  ReplayArray<ReplayFrame> frames;
  ReplayArray<ReplayRamWrite> ram_writes;
  ReplayArray<ReplayHashCheck> hashes;
};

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
// Reads and checks a header from the file's start; false when this program
// cannot play the file.
bool replay_read_header(std::FILE* file, ReplayListEntry* entry, u32* start_frame,
                        u8 header[replay_header_bytes]);
// Loads the named file of the replays folder into the playback recording.
ErrorText replay_read_file(const char* name, u32* start_frame);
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
