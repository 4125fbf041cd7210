// Records and play modes as the host shell uses them: high scores, area scores,
// achievements, statistics, replays, cheats, training, the computer player 2,
// the automatic bomb and the playtest.
#pragma once
#include <string>

#include "board/types.h"

// The most of a text record file (achievements, statistics) that is read: far
// more than the program ever writes.
constexpr u64 records_text_file_limit = u64{1} << 20;

// Reads at most limit bytes of the record file at path: true when it was read.
// No file is no fault (false). A file that is there but is not taken (no
// regular file, or one that cannot be read: said once) empties path, so that
// the run never writes over it.
bool records_read_file(std::string& path, u64 limit, std::string& bytes);

struct TrainingRequest {
  u8 area;        // 0..9
  u8 place;       // 0 start, 1 midboss, 2 boss, 3 true_boss, 4 part_way
  u8 ship;        // 0..2
  u8 power;       // 0..5
  u8 max_bombs;
  u8 difficulty;  // 0..3
  u8 progress;    // 5..95
};

// One row of the menu's replay list.
struct ReplayListEntry {
  char file_name[256];  // within the replays folder
  char given_name[17];  // after the date part and "_", empty when none
  bool training;
  char place[24];
  char date[20];        // "%Y-%m-%d %H:%M"
  u32 score;
  i32 area;
  i32 ship;
  i32 difficulty;
  bool ended;
  bool cleared;
  u32 length;           // board frames
  i32 game_version;
};

void hiscore_load_for_version();
// Reads the saved table from the path (nullptr: korvalis.hiscore of the data
// folder); later saves go to the same path. No file is no fault; one not taken
// is never saved over (records_read_file).
ErrorText hiscore_read_file(const char* path);
void hiscore_copy_ram_table(u8* out);  // the 90 bytes from game memory
void hiscore_update(bool save_enabled, bool may_save);
bool hiscore_take_applied();
const u8* hiscore_saved_table();  // 90 bytes, or nullptr
void hiscore_restore_ram();
void hiscore_wait_for_defaults();

// Reads the ten areas' bests into the trackers' record from the path (nullptr:
// korvalis.stages of the data folder), where later bests are written. No file is no fault;
// one not taken is never written over (records_read_file).
ErrorText areascore_load(const char* path);
void areascore_set_eligible(bool eligible);

void achv_load(const char* path);
void achv_check_frame(bool eligible);
bool achv_toast_showing();
bool achv_pop_unlocked(const char** title);
int achv_unlocked_waiting();
void achv_show_toast(const char* title, int waiting);
// Once per live board frame: the next waiting unlock as a toast, or dropped
// when the side panels are not shown.
void achv_toast_frame(bool panels_shown);

// The achievement list (titles and descriptions empty past the last).
i32 achv_count();
i32 achv_earned_count();
const char* achv_title(i32 index);
const char* achv_description(i32 index);
const char* achv_earned_date(i32 index);  // null when not earned

void stats_load(const char* path);
i32 stats_row_count();
const char* stats_row_label(i32 row);
const char* stats_row_value(i32 row);  // null for a heading row
void stats_save();
void stats_count_frame(bool eligible, u32 boss_events);

// The replays folder's readable replays, newest first, at most max. Each file
// left out is named once a run with the reason ("<path>: <why>: left out of
// the REPLAYS list", or the line of what is no regular file).
i32 replay_list(ReplayListEntry* entries, i32 max);
// The replay files that the last replay_list left out.
i32 replay_left_out();
// True when the last replay_list found the replays folder there but could not
// read it (another owner's, mode 000, no folder but a file of that name): it
// was named once a run with the reason ("<folder>: cannot be read (<why>):
// left alone", or the line of what is no folder).
bool replay_folder_unreadable();
bool replay_rename(const char* file_name, const char* name);
bool replay_delete(const char* file_name);
void replay_set_folder(const char* path);
void replay_start_recording();
void replay_record_frame(u16 port1, u16 port2, bool big_hit);
void replay_record_ram_write(u32 address, u32 bytes);
void replay_stop_recording();
bool replay_track_frame();
bool replay_is_playing();
bool replay_playing_training();
// The next frame's port words to the board (and its flags byte to flags when
// given); false when no replay plays or its frames are over.
bool replay_next_input(u8* flags = nullptr);
bool replay_check_frame();
void replay_stop_playback();
void replay_keep_training();
bool replay_has_kept();
// Gives the written file's name, or nullptr.
const char* replay_save_kept(bool save);
void replay_restart_training_recording();
bool replay_can_keep_arcade();
void replay_keep_arcade();
void replay_start_training_recording(const TrainingRequest& request);
const char* replay_save_now();
// Whether replay_save_now has an attempt to write (a write that then fails is
// told as a file not saved).
bool replay_can_save_now();
int replay_file_version(const char* name);
ErrorText replay_start_playback(const char* name);

// The program's own cheats, registered once at start-up before the cheat list
// is built (records/cheats.h has the rest of the list).
void cheat_register_own();
// Appends an own cheat (name and description kept by reference) to the
// registry that the next cheat list build copies; at most 32, none without a
// per-frame function.
void cheat_register(const char* name, const char* description, void (*function)());
i32 cheat_count();
bool cheat_can_toggle(i32 index);
bool cheat_is_own(i32 index);
const char* cheat_name(i32 index);         // empty out of range
const char* cheat_description(i32 index);  // an own cheat's, else empty
bool cheat_is_on(i32 index);
void cheat_set_on(i32 index, bool on);
ErrorText cheat_load_file(const char* path);
ErrorText cheat_enable_by_name(const char* path, const char* text);
void cheat_print_list(const char* path);
void cheat_apply_frame();
bool cheat_any_on();
bool cheat_ai_player_2_on();
void cheat_apply_debug_switches();

// Player 2's input word (active high) while the computer flies it; 0 out of a
// game. The reset starts every bullet's velocity again and the join anew.
u16 aiplayer_input();
void aiplayer_reset();

// Before a live frame: may press bomb (or release shot now and bomb on the next
// frame) in the port words when that saves a covered ship; true when it
// pressed bomb on this frame. Player 2 is covered when both_players is true.
bool autobomb_frame(bool both_players);
void autobomb_clear_pending();
bool autobomb_looking_ahead();

ErrorText training_play_to_place(const TrainingRequest& request);
void training_refresh_score_digits();
// Progress rounded down to a multiple of 5 and held within 5 to 95.
u32 training_held_progress(u32 progress);
// The stage point (scroll position) of the request's area's midboss.
u32 training_midboss_point(const TrainingRequest& request);
// The stage point (scroll position) a part-way request aims at.
u32 training_part_way_point(const TrainingRequest& request);
// 0 to 9 in half steps of the shot power; 8 and 9 are max power.
u32 training_power_level(const TrainingRequest& request);
void training_place_text(const TrainingRequest& request, char* out, u32 size);
const char* training_power_text(const TrainingRequest& request);
const char* training_difficulty_name(i32 difficulty);  // by the low two bits

bool playtest_parse_ships(const char* text);
void playtest_begin(const char* report_path, int version);
u16 playtest_input();
int playtest_judge_frame();  // 0 running, 1 passed, 2 failed
const char* playtest_status();
const char* playtest_finish(double seconds, bool stopped);
const char* playtest_summary();
