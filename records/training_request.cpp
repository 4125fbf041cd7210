// What a training request stands for: the stage points its place aims at, the
// power level it gives and the texts that show it.
#include <cstdio>

#include "records/records.h"

namespace {

// In units of the stage's scroll position, by stage within the loop.
constexpr u16 start_points[5] = {256, 0, 0, 0, 0};
constexpr u16 midboss_points[5] = {490, 317, 258, 376, 335};
constexpr u16 boss_points[5] = {555, 576, 629, 888, 539};

// The level the power-ups on the way would have given, areas 1 and 2, at the
// start, past the midboss and at the boss; every later area is at 8.
constexpr u8 on_pace_levels[2][3] = {{0, 2, 5}, {5, 7, 9}};

u32 stage_of(const TrainingRequest& r) { return r.area % 5u; }

}  // namespace

u32 training_held_progress(u32 progress) {
  const u32 p = progress / 5 * 5;
  return p < 5 ? 5 : p > 95 ? 95 : p;
}

u32 training_part_way_point(const TrainingRequest& r) {
  const u32 s = stage_of(r);
  const u32 p = training_held_progress(r.progress);
  return start_points[s] + ((boss_points[s] - start_points[s]) * p + 99) / 100;
}

u32 training_midboss_point(const TrainingRequest& r) { return midboss_points[stage_of(r)]; }

u32 training_power_level(const TrainingRequest& r) {
  if (r.power < 4) return r.power * 2u;
  if (r.power != 4) return 8;
  u32 index = 0;
  switch (r.place) {
    case 0: index = 0; break;
    case 1: index = 1; break;
    case 4: index = midboss_points[stage_of(r)] <= training_part_way_point(r) ? 1 : 0; break;
    default: index = 2; break;
  }
  return r.area < 2 ? on_pace_levels[r.area][index] : 8;
}

void training_place_text(const TrainingRequest& r, char* out, u32 size) {
  if (size == 0) return;
  static const char* const places[4] = {"", " MID-BOSS", " BOSS", " TRUE BOSS"};
  if (r.place == 4)
    std::snprintf(out, size, "AREA %d %u%%", r.area + 1, training_held_progress(r.progress));
  else
    std::snprintf(out, size, "AREA %d%s", r.area + 1, places[r.place & 3]);
}

const char* training_power_text(const TrainingRequest& r) {
  static char text[16];
  static const char* const levels[4] = {"1", "2", "3", "4"};
  const u32 level = training_power_level(r);
  const char* shown = level < 8 ? levels[level / 2] : "MAX";
  if (r.power == 4)
    std::snprintf(text, sizeof text, "ON PACE (%s)", shown);
  else
    std::snprintf(text, sizeof text, "%s", shown);
  return text;
}

const char* training_difficulty_name(i32 difficulty) {
  static const char* const names[4] = {"NORMAL", "EASY", "HARD", "VERY HARD"};
  return names[difficulty & 3];
}
