// Records and play modes as the host shell uses them: high scores, area scores,
// achievements, statistics, replays, cheats, training, the computer player 2,
// the automatic bomb and the playtest.
#pragma once
#include "board/types.h"

struct TrainingRequest {
  u8 area;        // 0..9
  u8 place;       // 0 start, 1 midboss, 2 boss, 3 true_boss, 4 part_way
  u8 ship;        // 0..2
  u8 power;       // 0..5
  u8 max_bombs;
  u8 difficulty;  // 0..3
  u8 progress;    // 5..95
};

void hiscore_load_for_version();
void hiscore_update(bool save_allowed, bool counted);
bool hiscore_take_applied();
const u8* hiscore_saved_table();  // 90 bytes, or nullptr
void hiscore_restore_ram();
void hiscore_wait_for_defaults();

ErrorText areascore_load();
void areascore_set_eligible(bool eligible);

void achv_load(const char* path);
void achv_check_frame(bool eligible);
bool achv_toast_showing();
bool achv_pop_unlocked(const char** title);
int achv_unlocked_waiting();
void achv_show_toast(const char* title, int waiting);

void stats_load(const char* path);
void stats_save();
void stats_count_frame(bool eligible, u32 boss_events);

void replay_set_folder(const char* path);
void replay_start_recording();
void replay_record_frame(u16 port1, u16 port2, bool big_hit);
void replay_record_ram_write(u32 address, u32 bytes);
void replay_stop_recording();
bool replay_track_frame();
bool replay_is_playing();
bool replay_playing_training();
bool replay_next_input();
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
int replay_file_version(const char* name);
ErrorText replay_start_playback(const char* name);

void cheat_register_own();
ErrorText cheat_load_file(const char* path);
ErrorText cheat_enable_by_name(const char* path, const char* text);
void cheat_print_list(const char* path);
void cheat_apply_frame();
bool cheat_any_on();
bool cheat_ai_player_2_on();
void cheat_apply_debug_switches();

u16 aiplayer_input();
void aiplayer_reset();

void autobomb_frame(bool both_players);
void autobomb_clear_pending();
bool autobomb_looking_ahead();

ErrorText training_play_to_place(const TrainingRequest& request);
void training_refresh_score_digits();
void training_place_text(const TrainingRequest& request, char* out, u32 size);

bool playtest_parse_ships(const char* text);
void playtest_begin(const char* report_path, int version);
u16 playtest_input();
int playtest_judge_frame();  // 0 running, 1 passed, 2 failed
const char* playtest_status();
const char* playtest_finish(double seconds, bool stopped);
const char* playtest_summary();
