// Lifetime statistics of the counting arcade games, kept in korvalis.stats.
#pragma once
#include "board/types.h"

inline constexpr i32 stats_counter_count = 24;
inline constexpr i32 stats_area_count = 10;
inline constexpr i32 stats_ship_count = 3;
inline constexpr u32 stats_save_interval = 3420;  // board frames of play between saves

enum StatsCounter : i32 {
  stat_games, stat_credits, stat_continues, stat_play_frames, stat_one_credit_loops,
  stat_one_credit_clears, stat_areas_cleared, stat_bosses, stat_midbosses, stat_true_boss,
  stat_enemies, stat_deaths, stat_extra_lives, stat_bombs_used, stat_bees, stat_power_ups,
  stat_bomb_items, stat_best_chain, stat_longest_life_frames, stat_best_rank,
  stat_best_score_normal, stat_best_score_easy, stat_best_score_hard, stat_best_score_very_hard,
};

struct AreaStats {
  u32 reached, cleared, deaths, best_bees;
};
struct ShipStats {
  u32 games, best_score, play_frames;
};
struct LifetimeStats {
  u32 counter[stats_counter_count];
  AreaStats area[stats_area_count];
  ShipStats ship[stats_ship_count];
};

extern LifetimeStats lifetime_stats;

// One file line (or a piece of a longer one) as the loader reads it.
void stats_apply_line(const char* line);
// The whole file's text as stats_save writes it.
void stats_build_text(struct TextBuffer* text);
// Board frames as "m:ss" or "h:mm:ss".
void stats_format_time(char* out, u32 size, u32 frames);
// The counters, the path and the per-game state back to the start. For tests.
void stats_forget_all();
