// The achievements: the table, the earned dates and their file, the unlock
// queue behind the toast, and the checks that follow a counting game.
#pragma once
#include "board/types.h"
#include "frontend/cards.h"  // AchievementProgress, achv_index_of_key, achv_progress

inline constexpr i32 achv_total = 26;
inline constexpr i32 achv_toast_frames = 230;

// Row indices the checks unlock.
enum AchievementIndex : i32 {
  achv_area1, achv_loop1, achv_all_clear, achv_true_boss, achv_one_credit, achv_one_credit_all,
  achv_no_miss_area, achv_no_miss_loop, achv_no_bomb_area, achv_bees_area, achv_bees_loop,
  achv_chain30, achv_chain100, achv_chain200, achv_score1m, achv_score5m, achv_score10m,
  achv_max_rank, achv_full_power, achv_bomb_slots, achv_extend, achv_team, achv_hard,
  achv_heavy_planes, achv_hover_boat, achv_extend_building,
};

const char* achv_key(i32 index);  // empty past the last
// Dates an achievement not yet earned, queues its toast and rebuilds the file.
void achv_unlock(i32 index);
// One file line (or a piece of a longer one) as the loader reads it.
void achv_apply_line(const char* line);

bool achv_player_in_game(i32 player);
void achv_check_area_specials(i32 area, bool bomb_going_off);

// Every date, the queue, the path, the toast and the check state back to the
// start. For tests.
void achv_forget_all();
void achv_checks_forget();
