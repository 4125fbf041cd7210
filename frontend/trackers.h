// The trackers: after every board frame they follow the game from work RAM,
// which they only read, and keep what the side panels, the statistics and the
// area scores need and the game itself never stores. Their per-game state goes
// into every save state. Main thread only, between board frames.
#pragma once
#include <string>

#include "board/types.h"

inline constexpr i32 tracker_history_points = 104;
inline constexpr i32 tracker_stage_mark_max = 24;
inline constexpr i32 tracker_area_count = 10;
inline constexpr u32 tracker_lag_window_size = 58;
inline constexpr i32 tracker_boss_records = 64;   // task records scanned from slot 4 on
inline constexpr u32 tracker_true_boss_type = 0x7C;
inline constexpr u32 tracker_true_boss_jump = 1000000;
inline constexpr i32 tracker_result_frames = 180;  // a midboss result stays shown
inline constexpr double board_frame_rate = 57.55064456721915;

// The save-state records are copied as they stand, one after the other, so
// their layout (padding included) is the block's format.
struct ScoreHistory {
  u8 ranking_noted;       // the ranking table was noted when the game began
  u32 top_score;          // the ranking's #1 then (1 for 0): the history's unit
  float history[2][tracker_history_points];  // score / top_score per player and point
  u8 in_game[2][tracker_history_points];
  i32 point_count;        // 0..104
  i32 frames_per_point;   // 8, doubled at every halving
  i32 frame_counter;
  u32 stage_marks[tracker_stage_mark_max];  // the point count at each change of stage
  i32 stage_mark_count;
  u32 last_stage;
  u32 score_now[2];
  u32 ranking_scores[5];
  i32 passed_at[5];       // the point when player 1 passed entry k, -1 not yet
};

struct TrackedGame {
  u32 play_frames;
  u32 play_lag_frames;
  u8 in_play;
  u32 bombs_used[2];
  u32 deaths[2][tracker_area_count];
  u8 area_reached[tracker_area_count];
  u32 prev_lives[2];
  u32 prev_bombs[2];
  u8 prev_bomb_on;
  u32 area_bees[tracker_area_count];  // both players together
  u32 prev_bees[2];
  i32 last_area;          // the last valid area index seen, -1 none
  i32 scored_area;        // the area whose score is measured, -1 none
  u32 area_start_score;
  u8 area_ok;             // the area still counts for the area scores
  u8 area_done[tracker_area_count];
  u8 area_ok_at_end[tracker_area_count];
  u8 area_new_best[tracker_area_count];
  u32 area_gain[tracker_area_count];
  u32 area_prev_best[tracker_area_count];
  i32 prev_state;         // 7 in play, else the game mode
  u8 play_seen;
  u32 last_score;         // of the followed player
  u32 last_gain;
  u32 last_gain_chain;
  u8 last_gain_seen;
};

enum BossState : i32 { boss_none = 0, boss_fighting = 1, boss_defeated = 2, boss_time_up = 3 };
enum MidbossState : i32 {
  midboss_none = 0, midboss_fighting = 1, midboss_defeated = 2, midboss_escaped = 3
};

// Bits of done_mask and of the boss events.
inline constexpr u32 boss_event_area_boss = 1;
inline constexpr u32 boss_event_true_boss = 2;
inline constexpr u32 boss_event_midboss = 4;

struct BossTracker {
  i32 area;         // -1 none
  i32 state;        // BossState
  i32 kind;         // the boss's object type
  i32 health;       // last value
  i32 max_health;   // highest value seen
  u32 done_mask;    // bit 0 the area's boss, bit 1 the true last boss
  u8 sudden_drop;
};

struct MidbossTracker {
  i32 area;         // -1 none
  i32 state;        // MidbossState
  i32 health;
  i32 max_health;
  u8 done;
  i32 result_frames;
};

struct TrackerState {
  u8 tracked;       // a game is followed
  ScoreHistory history;
  TrackedGame game;
  BossTracker boss;
  MidbossTracker midboss;
};

// The block save states carry: tracked, then the four records in order.
inline constexpr u32 tracker_state_bytes =
    1 + sizeof(ScoreHistory) + sizeof(TrackedGame) + sizeof(BossTracker) + sizeof(MidbossTracker);
static_assert(tracker_state_bytes == 1593, "the trackers' save-state block changed its size");

// Kept for the whole run, outside the save states.
struct AreaScores {
  u32 best[tracker_area_count];  // the best score gained in each area
  u32 run_best;        // the highest score reached in tracked games since start
  u32 run_play_frames;
  u32 run_games;
  u32 run_credits;     // games begun, continues and second players joining
  std::string path;    // the area scores file; empty: never written
};

struct LagWindow {
  u8 ring[tracker_lag_window_size];  // 1: that board frame was a lag frame
  u32 index;
  u32 count;           // up to 58
  u32 sum;
};

struct AchievementToast {
  char title[32];      // at most 31 characters
  i32 frames_left;     // counted down by tracker_update
  i32 more;            // further unlocks waiting
};

// The area scores file (korvalis.stages): the magic, then the ten bests of
// areas 1 to 10 as little-endian u32.
inline constexpr char areascore_magic[9] = "KVSTGB01";
inline constexpr u32 areascore_file_bytes = 8 + 4 * tracker_area_count;
// The file's bytes from ten bests.
void areascore_encode(const u32 best[tracker_area_count], u8 out[areascore_file_bytes]);
// The ten bests from a file's bytes; false (best untouched) when it is no area scores file.
bool areascore_decode(const u8* bytes, u64 size, u32 best[tracker_area_count]);

extern TrackerState tracker_state;
extern AreaScores area_scores;
extern LagWindow tracker_lag_window;
extern AchievementToast achievement_toast;
extern u32 tracker_enemy_bullet_count;

// The frame loop's calls (also declared in frontend.h).
void tracker_update();
void areascore_set_eligible(bool eligible);
u32 tracker_take_boss_events();
void tracker_reset();
void tracker_begin_game();
// The game followed from now until the next tracker_reset is a replay being
// watched: the panels follow it, the session's games, credits, play time and
// best score leave it out.
void tracker_watch_replay();
u8* tracker_save_state();
void tracker_load_state(const u8* block);

// A tracked game in which the player (0 or 1) takes part: lives left or the ship in play.
bool tracker_player_in_game(i32 player);
// Eight BCD digits from four bytes, the most significant first; nibbles above 9
// count as they are. A byte outside work RAM reads 0.
u32 tracker_read_bcd(u32 address);
u32 tracker_count_enemy_bullets();
// A boss's health from its task record, -1 for a type without a rule.
i32 tracker_boss_health(u32 type, u32 slot);

// 7 while a game is in play, else the game mode.
i32 tracker_play_state();
// loop x 5 + stage, or -1 between the loops and after the last area.
i32 tracker_area_index();

// The per-stage table.
struct StageFacts {
  i32 start_progress;
  i32 boss_progress;
  u32 boss_type;
  u32 boss_jump;
  u32 midboss_type;
};
const StageFacts& tracker_stage_facts(u32 stage);

// The steps of tracker_update, for tests.
void tracker_update_game_counts();
void areascore_track_frame(i32 area, i32 state);
void tracker_update_boss();
void tracker_update_midboss();
void tracker_record_score_history();

// Everything back to its start, the run's area scores and the lag window too. For tests.
void tracker_forget_all();
