// The achievement checks: a counting game followed from its ship select, once
// per live board frame, from work RAM only.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "frontend/trackers.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "records/achievements.h"
#include "records/records.h"
#include "records/records_game.h"

namespace {

// Object types and item ids the area specials look for.
constexpr u32 heavy_plane_type = 19;
constexpr u32 hover_boat_type = 20;
constexpr u16 hidden_extend_first = 0x390, hidden_extend_last = 0x39F;
constexpr u16 score_popup_first = 889, score_popup_last = 900;
// A body record the specials read lies in the first two body pools.
constexpr u32 body_span_last = 0x17EB;  // body_pool_a + this = 0x104FFF
constexpr Field<u16> item_sprite_code{4};  // which item (the draw request's code)

// What happened in the current area, both players added together. It is replaced whole by zeros
// when another area begins, and achv_progress reads it for its rows.
struct AreaChecks {
  u32 deaths, bombs, bees;
  bool two_players;
  u32 heavy_destroyed;
  bool heavy_seen, bombed;
  // Frames left in which a new score popup still counts for the hover boat; 0 when closed.
  i32 hover_window;
};

// The last_ fields hold the previous checked frame, since most events are found by comparing two
// frames. The rest lasts for the whole game.
struct CheckState {
  bool following, disqualified, continued;
  i32 area;
  AreaChecks in_area;
  // loop_deaths counts deaths in areas 0 to 4 only. play_run is the number of mode 7 frames in a
  // row.
  u32 loop_deaths, bee_areas, play_run;
  u32 last_lives[2], last_bees[2], last_bombs[2];
  bool last_bomb;
  i32 last_mode;
  u16 last_flags[tracker_boss_records];
  // Indexed by item pool entry, so it must be at least as long as item_pool.count.
  u16 last_item[10];
};
// Starts as zeros, so following is false and nothing is checked or shown until mode 11 is entered.
CheckState cs;


u32 power(i32 p) { return rd(ship_power, records_players[p].ship) & 0xFF; }
u32 record_at(i32 i) { return task_slots.at(4 + static_cast<u32>(i)); }
bool record_in_use(u32 r) { return (rd(task_status, r) & task_in_use) != 0; }
u32 difficulty_level() { return rd(difficulty) & 3; }

bool true_boss_present() {
  for (i32 i = 0; i < tracker_boss_records; i++) {
    const u32 r = record_at(i);
    if (record_in_use(r) && rd(object_type, r) == tracker_true_boss_type) return true;
  }
  return false;
}

// An area of -1 means none yet, so the first real area is taken up without an earlier one counting
// as cleared.
void clear_for_game() {
  cs = CheckState{};
  cs.following = true;
  cs.area = -1;
  cs.last_mode = 11;
}

// Takes the index from 0, so 4 is the fifth area and 9 the tenth. It reads cs.in_area, so it must
// run before that is reset for the next area.
void area_cleared(i32 a) {
  achv_unlock(achv_area1);
  if (cs.in_area.deaths == 0) achv_unlock(achv_no_miss_area);
  if (cs.in_area.bombs == 0) achv_unlock(achv_no_bomb_area);
  if (cs.in_area.bees >= 13) {
    achv_unlock(achv_bees_area);
    // Counted before the a == 4 test below, so that the fifth area's own bees can complete the
    // five.
    if (a < 5) cs.bee_areas++;
  }
  if (cs.in_area.two_players) achv_unlock(achv_team);
  if (a == 4) {
    achv_unlock(achv_loop1);
    if (!cs.continued) achv_unlock(achv_one_credit);
    if (cs.loop_deaths == 0 && !cs.continued) achv_unlock(achv_no_miss_loop);
    if (cs.bee_areas >= 5) achv_unlock(achv_bees_loop);
    if (difficulty_level() >= 2) achv_unlock(achv_hard);
  }
  if (a == 9) {
    achv_unlock(achv_all_clear);
    if (!cs.continued) achv_unlock(achv_one_credit_all);
  }
}

void check_player(i32 p, bool bomb) {
  const u32 lives = rd(records_players[p].lives);
  const u32 bees = rd(records_players[p].bees);
  const u32 bombs = rd(ship_bombs, records_players[p].ship);
  const bool ship = records_ship_in_play(p);
  // Differences count only between two mode 7 frames. On the first one the saved values are stale
  // or zero, and the starting lives would look like a continue.
  if (cs.last_mode == 7) {
    // A lower count with no ship in play is a death; a drop while the ship is in play is not
    // counted.
    if (lives < cs.last_lives[p] && !ship) {
      cs.in_area.deaths++;
      if (cs.area >= 0 && cs.area < 5) cs.loop_deaths++;
    } else if (lives > cs.last_lives[p]) {
      // One life more with the ship in play is an extend. Any other rise, such as 0 to 2, is taken
      // as a continue and spoils the one-credit achievements for this game.
      if (ship && lives == cs.last_lives[p] + 1)
        achv_unlock(achv_extend);
      else
        cs.continued = true;
    }
    // Only rises are added, so a counter set back to 0 takes nothing away.
    if (bees > cs.last_bees[p]) cs.in_area.bees += bees - cs.last_bees[p];
    // The bomb flag is common to both players. The one whose stock fell by exactly one, as from 3
    // to 2, on the frame the flag came on is the one who used it.
    if (bomb && !cs.last_bomb && bombs + 1 == cs.last_bombs[p]) cs.in_area.bombs++;
  }
  // Saved before the early return below, so that the next frame has values to compare with even
  // while the thresholds wait.
  cs.last_lives[p] = lives;
  cs.last_bees[p] = bees;
  cs.last_bombs[p] = bombs;
  // play_run was already raised for this frame, so the thresholds are first tested on the 60th
  // mode 7 frame in a row.
  if (!achv_player_in_game(p) || cs.play_run < 60) return;
  const u32 chain = rd(chain_count, records_players[p].chain);
  if (chain >= 30) achv_unlock(achv_chain30);
  if (chain >= 100) achv_unlock(achv_chain100);
  if (chain >= 200) achv_unlock(achv_chain200);
  const u32 s = records_score(p);
  if (s >= 1000000) achv_unlock(achv_score1m);
  if (s >= 5000000) achv_unlock(achv_score5m);
  if (s >= 10000000) achv_unlock(achv_score10m);
  if (power(p) >= 4) achv_unlock(achv_full_power);
  if (rd(records_players[p].bomb_slots) >= 7) achv_unlock(achv_bomb_slots);
}

}  // namespace

// The score keeps a player counted between ships, when none is in play.
bool achv_player_in_game(i32 player) { return records_ship_in_play(player) || records_score(player) != 0; }

void achv_check_frame(bool eligible) {
  // Leaves before anything is saved, so the next frame that is not lagged compares with the last
  // one checked.
  if (m68k_frame_lagged()) return;
  const i32 mode = records_effective_mode();
  const i32 area = records_area_index();
  const bool bomb = (rd(bomb_flags) & 0x8000) != 0;
  // Only the change into mode 11 resets, not each frame spent in it. The eligible test must
  // follow, or the reset would wipe a disqualification found on this same frame.
  if (mode == 11 && cs.last_mode != 11) clear_for_game();
  if (!eligible) cs.disqualified = true;
  if (mode == 0 || mode == 1 || mode == 5) {
    cs.following = false;
  } else if (cs.following && !cs.disqualified) {
    // Going from mode 8 straight back to mode 7 also counts as a continue.
    if (cs.last_mode == 8 && mode == 7) cs.continued = true;
    if (area != cs.area) {
      // Cleared means play was running and the area moved on by one or to -1: 3 to 4 counts, 3 to
      // 5 does not. Once cs.area is -1, the next area cannot clear the old one a second time.
      if (cs.area >= 0 && cs.last_mode == 7 && (area == cs.area + 1 || area == -1)) area_cleared(cs.area);
      if (area >= 0) {
        cs.area = area;
        cs.in_area = AreaChecks{};
      } else {
        cs.area = -1;
      }
    }
    if (mode == 7) {
      cs.play_run++;
      check_player(0, bomb);
      check_player(1, bomb);
      if (achv_player_in_game(0) && achv_player_in_game(1)) cs.in_area.two_players = true;
      if (rd(rank) >= 63) achv_unlock(achv_max_rank);
      if (true_boss_present()) achv_unlock(achv_true_boss);
      if (area >= 0) achv_check_area_specials(area, bomb);
    } else {
      cs.play_run = 0;
    }
    cs.last_bomb = bomb;
  }
  // Kept up even when no game is followed, so that the next entry into mode 11 is noticed.
  cs.last_mode = mode;
}

// Runs once per mode 7 frame, as hover_window counts calls. The areas repeat after five, so a % 5
// == 1 matches areas 1 and 6.
void achv_check_area_specials(i32 a, bool bomb) {
  const bool heavy_area = a % 5 == 1;
  const bool boat_area = a % 5 == 2;
  for (i32 i = 0; i < tracker_boss_records; i++) {
    const u32 r = record_at(i);
    const u32 type = record_in_use(r) ? rd(object_type, r) : 0;
    u16 flags = 0;
    if (type == heavy_plane_type || type == hover_boat_type) {
      const u32 body = rd(object_body, r);
      // The subtraction is unsigned: an address below body_pool_a wraps to a huge value, so one
      // comparison checks both ends. Outside the span flags stays 0.
      if (body - body_pool_a <= body_span_last) flags = rd(body_flags, body);
    }
    const u16 was = cs.last_flags[i];
    const bool destroyed = records_body_destroyed(was, flags);
    if (heavy_area && type == heavy_plane_type) {
      if ((flags & (body_in_use | body_hittable)) == (body_in_use | body_hittable)) cs.in_area.heavy_seen = true;
      if (destroyed) cs.in_area.heavy_destroyed++;
    }
    if (boat_area && type == hover_boat_type && destroyed) cs.in_area.hover_window = 4;
    // Saved for records of other types too (as 0), so a reused record does not inherit an earlier
    // body's flags.
    cs.last_flags[i] = flags;
  }
  // Comes after the loop's counting, so a bomb on the very frame of the third kill does not spoil
  // it. A bomb already running when the planes are first seen does.
  if (cs.in_area.heavy_seen && cs.in_area.heavy_destroyed < 3 && bomb) cs.in_area.bombed = true;
  if (heavy_area && cs.in_area.heavy_destroyed >= 3 && !cs.in_area.bombed) achv_unlock(achv_heavy_planes);
  for (u32 e = 0; e < item_pool.count; e++) {
    const u32 entry = item_pool.at(e);
    const u16 id = (rd(item_flags, entry) & 0x8000) != 0 ? rd(item_sprite_code, entry) : 0;
    // Only an entry that was empty on the last check counts as new, so an item that stays is not
    // looked at again.
    if (id != 0 && cs.last_item[e] == 0) {
      if (cs.in_area.hover_window > 0 && id >= score_popup_first && id <= score_popup_last)
        achv_unlock(achv_hover_boat);
      if (a == 3 && id >= hidden_extend_first && id <= hidden_extend_last) achv_unlock(achv_extend_building);
    }
    cs.last_item[e] = id;
  }
  // Lowered last: a window set to 4 covers the frame of the destruction and the next three.
  if (cs.in_area.hover_window > 0) cs.in_area.hover_window--;
}

namespace {

float at_most_one(float f) { return std::min(f, 1.0f); }

// 1000000 as "1,000,000".
void grouped(u32 value, char* out, u32 size) {
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(value));
  u32 o = 0;
  // A pass may write a comma and a digit, and the null still needs a place, hence o + 2 < size.
  // The size must be at least 1.
  for (int i = 0; i < n && o + 2 < size; i++) {
    // A comma goes where the digits left are a multiple of three: with 7 digits, before i = 1 (6
    // left) and i = 4 (3 left).
    if (i > 0 && (n - i) % 3 == 0) out[o++] = ',';
    out[o++] = digits[i];
  }
  out[o] = '\0';
}

void detail_at_area(AchievementProgress* out, i32 a) {
  std::snprintf(out->detail, sizeof out->detail, "AT AREA %d", a + 1);
}

}  // namespace

// Fills a progress row, or returns false when there is none to show; out may already be cleared by
// then. In state, 2 is failed, 1 is reached or still kept, and 0 is open.
bool achv_progress(i32 index, AchievementProgress* out) {
  if (out == nullptr || index < 0 || index >= achv_total || !cs.following || cs.disqualified || cs.area < 0)
    return false;
  const i32 a = cs.area;
  out->goal = "";
  out->detail[0] = '\0';
  out->fraction = 0;
  out->state = 0;
  const i32 p = achv_player_in_game(0) ? 0 : achv_player_in_game(1) ? 1 : 0;
  const AreaChecks& ar = cs.in_area;
  // The half puts the bar in the middle of the present area: a = 2 gives 0.5. From a = 5 this
  // exceeds 1, so the cases that use it return false first.
  const float to_loop = (static_cast<float>(a) + 0.5f) / 5.0f;
  const float to_end = (static_cast<float>(a) + 0.5f) / 10.0f;
  auto credit = [&](const char* goal, float fraction) {
    out->goal = goal;
    if (cs.continued)
      std::snprintf(out->detail, sizeof out->detail, "CONTINUED");
    else
      detail_at_area(out, a);
    out->fraction = fraction;
    out->state = cs.continued ? 2 : 0;
  };
  // A "no miss" or "no bomb" row: the count so far, failed once it is not 0.
  auto kept_clean = [&](const char* goal, u32 count, float fraction, bool failed) {
    out->goal = goal;
    std::snprintf(out->detail, sizeof out->detail, "%u", count);
    out->fraction = fraction;
    out->state = failed ? 2 : 1;
  };
  switch (index) {
    case achv_area1:
      if (a != 0) return false;
      out->goal = "CLEAR AREA 1";
      std::snprintf(out->detail, sizeof out->detail, "THIS AREA");
      out->fraction = 0.5f;
      return true;
    case achv_loop1:
    case achv_all_clear:
      if (a >= (index == achv_loop1 ? 5 : 10)) return false;
      out->goal = index == achv_loop1 ? "CLEAR AREA 5" : "CLEAR AREA 10";
      detail_at_area(out, a);
      out->fraction = index == achv_loop1 ? to_loop : to_end;
      return true;
    case achv_true_boss:
      if (a != 9) return false;
      out->goal = "TRUE BOSS";
      std::snprintf(out->detail, sizeof out->detail, "AREA 10");
      out->fraction = 0.6f;
      return true;
    case achv_one_credit:
      if (a >= 5) return false;
      credit("1 CREDIT AREA 5", to_loop);
      return true;
    case achv_one_credit_all:
      credit("1 CREDIT AREA 10", to_end);
      return true;
    case achv_no_miss_area:
      kept_clean("NO MISS", ar.deaths, 0.55f, ar.deaths > 0);
      return true;
    case achv_no_miss_loop:
      if (a >= 5) return false;
      kept_clean("NO MISS LOOP", cs.loop_deaths, to_loop, cs.loop_deaths > 0 || cs.continued);
      return true;
    case achv_no_bomb_area:
      kept_clean("NO BOMB", ar.bombs, 0.5f, ar.bombs > 0);
      return true;
    case achv_bees_area:
      out->goal = "ALL 13 BEES";
      std::snprintf(out->detail, sizeof out->detail, "%u/13", ar.bees);
      out->fraction = at_most_one(static_cast<float>(ar.bees) / 13.0f);
      out->state = ar.bees >= 13 ? 1 : 0;
      return true;
    case achv_bees_loop:
      if (a >= 5) return false;
      out->goal = "ALL BEES LOOP";
      std::snprintf(out->detail, sizeof out->detail, "%u/5", cs.bee_areas);
      // Finished areas plus the share of this one: 2 areas and all 13 bees here give 3 / 5 = 0.6.
      // bee_areas rises only when an area is cleared, so the present one is not counted twice.
      out->fraction =
          (static_cast<float>(cs.bee_areas) + at_most_one(static_cast<float>(ar.bees) / 13.0f)) / 5.0f;
      // One area without all its bees is enough to fail: in area index 3 with bee_areas at 2, 2 <
      // 3.
      out->state = cs.bee_areas < static_cast<u32>(a) ? 2 : 0;
      return true;
    case achv_chain30:
    case achv_chain100:
    case achv_chain200: {
      // A higher step shows only once the one before it is earned. This needs the chain indices to
      // stay consecutive, in rising order; the scores below rely on the same.
      if (index != achv_chain30 && achv_earned_date(index - 1) == nullptr) return false;
      const u32 target = index == achv_chain30 ? 30 : index == achv_chain100 ? 100 : 200;
      const u32 best = rd(best_chain, records_players[p].chain);
      out->goal = achv_title(index);
      std::snprintf(out->detail, sizeof out->detail, "BEST %u", best);
      out->fraction = best >= target ? 1.0f : static_cast<float>(best) / static_cast<float>(target);
      out->state = best >= target ? 1 : 0;
      return true;
    }
    case achv_score1m:
    case achv_score5m:
    case achv_score10m: {
      if (index != achv_score1m && achv_earned_date(index - 1) == nullptr) return false;
      const u32 target = index == achv_score1m ? 1000000 : index == achv_score5m ? 5000000 : 10000000;
      const u32 s = records_score(p);
      char missing[16];  // at most "10,000,000"
      // Subtracts only below the target, as the unsigned difference would wrap. A score of 250000
      // towards the first target gives "750,000 TO GO".
      grouped(s >= target ? 0 : target - s, missing, sizeof missing);
      out->goal = achv_title(index);
      std::snprintf(out->detail, sizeof out->detail, "%s TO GO", missing);
      out->fraction = s >= target ? 1.0f : static_cast<float>(s) / static_cast<float>(target);
      out->state = s >= target ? 1 : 0;
      return true;
    }
    case achv_max_rank: {
      const u32 r = std::min<u32>(rd(rank), 63);
      out->goal = "RANK 63";
      std::snprintf(out->detail, sizeof out->detail, "%u/63", r);
      out->fraction = static_cast<float>(r) / 63.0f;
      return true;
    }
    case achv_full_power: {
      const u32 w = std::min<u32>(power(p), 4);
      out->goal = "FULL POWER";
      std::snprintf(out->detail, sizeof out->detail, "LV %u/4", w);
      out->fraction = static_cast<float>(w) * 0.25f;
      return true;
    }
    case achv_bomb_slots: {
      const u32 slots = rd(records_players[p].bomb_slots);
      out->goal = "7 BOMB SLOTS";
      std::snprintf(out->detail, sizeof out->detail, "%u/7", slots);
      // Three slots count as the starting point: 5 give 0.5 and 7 give 1. Testing for 3 or fewer
      // first keeps the unsigned subtraction from wrapping.
      out->fraction = slots <= 3 ? 0.0f : at_most_one(static_cast<float>(slots - 3) * 0.25f);
      return true;
    }
    case achv_hard:
      if (a >= 5 || difficulty_level() < 2) return false;
      out->goal = "CLEAR 5 ON HARD";
      detail_at_area(out, a);
      out->fraction = to_loop;
      return true;
    case achv_heavy_planes:
      if (a % 5 != 1) return false;
      out->goal = "HEAVY METAL";
      if (ar.bombed)
        std::snprintf(out->detail, sizeof out->detail, "BOMBED");
      else
        std::snprintf(out->detail, sizeof out->detail, "%u/3", ar.heavy_destroyed);
      // Runs from 0.2 with none destroyed to 0.9 with three, so the bar is neither empty nor full
      // while the row is open.
      out->fraction = at_most_one(static_cast<float>(ar.heavy_destroyed) / 3.0f) * 0.7f + 0.2f;
      out->state = ar.bombed ? 2 : 0;
      return true;
    case achv_hover_boat:
    case achv_extend_building:
      if (index == achv_hover_boat ? a % 5 != 2 : a != 3) return false;
      out->goal = index == achv_hover_boat ? "PATIENCE" : "HIDDEN EXTEND";
      std::snprintf(out->detail, sizeof out->detail, "THIS AREA");
      out->fraction = 0.3f;
      return true;
    default:  // extend and team: nothing to show
      return false;
  }
}

// Also sets last_mode to 0, so a frame in mode 11 after this starts a new game even if that mode
// was already running.
void achv_checks_forget() { cs = CheckState{}; }
