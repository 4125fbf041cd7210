// Lifetime statistics: counted once per live board frame from work RAM in the
// games that count for records, shown on the STATISTICS page and kept in
// korvalis.stats.
#include "records/stats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "frontend/trackers.h"
#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "records/records.h"
#include "records/records_game.h"
#include "shell/file_writer.h"

LifetimeStats lifetime_stats;

namespace {

// The order must match the stat_ indices, since loading and saving pair key i with counter i. The
// keys are also the names in the file: a renamed one no longer finds its saved value.
constexpr const char* counter_keys[stats_counter_count] = {
    "games",       "credits",          "continues",         "play_frames",     "one_credit_loops",
    "one_credit_clears", "areas_cleared", "bosses",          "midbosses",       "true_boss",
    "enemies",     "deaths",           "extra_lives",       "bombs_used",      "bees",
    "power_ups",   "bomb_items",       "best_chain",        "longest_life_frames", "best_rank",
    "best_score_normal", "best_score_easy", "best_score_hard", "best_score_very_hard",
};
constexpr const char* header_comment =
    "; Korvalis's lifetime statistics (arcade games only: not training, cheats or save states)";

constexpr u32 body_entries = body_pool_a_entries + body_pool_b_entries;  // 150, one run

// What the game looked like on the last counted frame. Events are found as differences from it,
// and entering mode 11 resets it all.
struct GameCount {
  bool following, disqualified, begun, continued;
  u32 ship_type;
  i32 area;
  u32 visit_bees, life_length, since_save;
  u32 last_lives[2], last_bees[2], last_bombs[2], last_power[2];
  bool last_in_play[2];
  bool last_bomb;
  i32 last_mode;
  u16 last_flags[body_entries];
};
GameCount gc;
// While this is empty, nothing is saved.
std::string stats_path;

u32* counter = lifetime_stats.counter;


// The shot power in half steps: the word doubled, and the half step beside it.
u32 power_value(i32 p) {
  const u32 ship = records_players[p].ship;
  // A power word of 3 with the half step set gives 7.
  return u32{rd(ship_power, ship)} * 2 + (rd(ship_half_power, ship) & 1);
}

void raise(u32& best, u32 value) {
  if (value > best) best = value;
}

// A number of at most 4,294,967,295 from a run of digits; false when larger.
bool parse_u32(const char* digits, u32* out) {
  while (*digits == '0' && digits[1] != '\0') digits++;
  // With leading zeros gone, ten digits is the longest a u32 can have, which also keeps strtoull
  // within its range. 4294967296 passes this test and is refused by the next.
  if (std::strlen(digits) > 10) return false;
  const unsigned long long v = std::strtoull(digits, nullptr, 10);
  if (v > 0xFFFFFFFFull) return false;
  *out = static_cast<u32>(v);
  return true;
}

// out may be partly filled when this fails, so callers use it only on true.
bool parse_all(const char (*digits)[256], u32* out, i32 n) {
  for (i32 i = 0; i < n; i++)
    if (!parse_u32(digits[i], &out[i])) return false;
  return true;
}

// Run for both players when a game begins, so that its first frame shows no false differences.
void take_last(i32 p) {
  gc.last_lives[p] = rd(records_players[p].lives);
  gc.last_bees[p] = rd(records_players[p].bees);
  gc.last_bombs[p] = rd(ship_bombs, records_players[p].ship);
  gc.last_power[p] = power_value(p);
  gc.last_in_play[p] = records_ship_in_play(p);
}

bool counting_game_open() { return gc.following && gc.begun && !gc.disqualified; }

// Compares one player with the frame before. It must run before last_bomb and last_mode are
// updated for the frame, and area may be negative for none.
void count_player(i32 p, i32 area) {
  const u32 lives = rd(records_players[p].lives);
  const u32 bees = rd(records_players[p].bees);
  const u32 bombs = rd(ship_bombs, records_players[p].ship);
  const u32 power = power_value(p);
  const bool in_play = records_ship_in_play(p);
  const bool bomb = (rd(bomb_flags) & 0x8000) != 0;
  // The last values are not refreshed outside mode 7, so the first frame back from elsewhere is
  // not compared, only taken as the new starting point.
  if (gc.last_mode == 7) {
    // A death needs both fewer lives and a ship out of play; an extra life needs exactly one more
    // and a ship in play.
    if (lives < gc.last_lives[p] && !in_play) {
      counter[stat_deaths]++;
      if (area >= 0) lifetime_stats.area[area].deaths++;
      if (p == 0) gc.life_length = 0;
    }
    if (lives == gc.last_lives[p] + 1 && in_play) counter[stat_extra_lives]++;
    if (bees > gc.last_bees[p]) {
      counter[stat_bees] += bees - gc.last_bees[p];
      gc.visit_bees += bees - gc.last_bees[p];
    }
    // The bomb flag is shared by both players, so the one whose stock fell by one as it came on is
    // the one who used it: 3 to 2 counts, an unchanged stock does not.
    if (bomb && !gc.last_bomb && bombs + 1 == gc.last_bombs[p]) counter[stat_bombs_used]++;
    // Requiring the ship in play on both frames keeps stocks and power set while it was out from
    // counting as items.
    if (in_play && gc.last_in_play[p]) {
      if (bombs == gc.last_bombs[p] + 1) counter[stat_bomb_items]++;
      // Counted in half steps: from 7 to 9 adds 2. A larger jump is not taken for a power-up.
      if (power == gc.last_power[p] + 1 || power == gc.last_power[p] + 2)
        counter[stat_power_ups] += power - gc.last_power[p];
    }
  }
  take_last(p);
  raise(counter[stat_best_chain], rd(chain_count, records_players[p].chain));
  const u32 score = records_score(p);
  // The two difficulty bits are added to the first score index, so the four score counters must
  // stay together in the order normal, easy, hard, very hard: a value of 2 reaches the hard one.
  raise(counter[stat_best_score_normal + (rd(difficulty) & 3)], score);
  // gc.ship_type is player 1's ship, so player 2's score must not go to it.
  if (p == 0) raise(lifetime_stats.ship[gc.ship_type].best_score, score);
}

void count_enemies() {
  for (u32 i = 0; i < body_entries; i++) {
    // Walks both pools as one array from the start of the first, which relies on the second
    // following it directly.
    const u16 flags = rd(body_flags, body_pool_a + i * body_entry_size);
    const u16 was = gc.last_flags[i];
    if (gc.last_mode == 7 && records_body_destroyed(was, flags)) counter[stat_enemies]++;
    // Stored even when nothing is counted, so that the next frame compares with its true
    // predecessor.
    gc.last_flags[i] = flags;
  }
}

void count_play_frame(i32 area) {
  counter[stat_play_frames]++;
  lifetime_stats.ship[gc.ship_type].play_frames++;
  raise(counter[stat_best_rank], rd(rank));
  // Both players come before the life length and the bees below: a death here sets life_length
  // back to 0, and the bees of both add up in visit_bees.
  count_player(0, area);
  count_player(1, area);
  count_enemies();
  if (records_ship_in_play(0)) {
    gc.life_length++;
    raise(counter[stat_longest_life_frames], gc.life_length);
  }
  if (area >= 0) raise(lifetime_stats.area[area].best_bees, gc.visit_bees);
  // The interval is measured in counted play frames, not in real time; lagged frames do not
  // advance it.
  if (++gc.since_save >= stats_save_interval) {
    gc.since_save = 0;
    stats_save();
  }
}

}  // namespace

// Tries the area form, then the ship form, then a plain counter; a line that fits none changes
// nothing. "areas_cleared = 5" fails the area form at the "s" and is read as a counter.
void stats_apply_line(const char* line) {
  char area_digits[4];
  char digits[4][256];
  u32 v[4];
  char letter;
  char key[64];
  // The widths leave room for the terminator in each buffer. Areas count from 1 in the file:
  // "area3 = 5 4 2 11" fills area[2].
  if (std::sscanf(line, " area%3[0-9] = %255[0-9] %255[0-9] %255[0-9] %255[0-9]", area_digits, digits[0],
                  digits[1], digits[2], digits[3]) == 5) {
    const int n = std::atoi(area_digits);
    // One number out of range leaves the whole area as it was, never half updated.
    if (n >= 1 && n <= stats_area_count && parse_all(digits, v, 4))
      lifetime_stats.area[n - 1] = AreaStats{v[0], v[1], v[2], v[3]};
    return;
  }
  if (std::sscanf(line, " ship_%c = %255[0-9] %255[0-9] %255[0-9]", &letter, digits[0], digits[1], digits[2]) ==
      4) {
    if (letter >= 'a' && letter <= 'c' && parse_all(digits, v, 3))
      lifetime_stats.ship[letter - 'a'] = ShipStats{v[0], v[1], v[2]};
    return;
  }
  if (std::sscanf(line, " %63[a-z0-9_] = %255[0-9]", key, digits[0]) != 2) return;
  for (i32 i = 0; i < stats_counter_count; i++)
    if (std::strcmp(key, counter_keys[i]) == 0 && parse_u32(digits[0], &v[0])) counter[i] = v[0];
}

void stats_load(const char* path) {
  // The path is kept even if reading fails below, so that a later save can still create the file.
  // A null path turns saving off.
  stats_path = path != nullptr ? path : "";
  // Only a regular file, and no more of it than such a file ever holds.
  std::string bytes;
  if (!records_read_file(stats_path, records_text_file_limit, bytes) || bytes.empty()) return;
  // The stream reads straight from bytes, which must stay unchanged until it is closed.
  std::FILE* f = fmemopen(bytes.data(), bytes.size(), "r");
  if (f == nullptr) return;
  char piece[256];  // a longer line is read in parts
  while (std::fgets(piece, sizeof piece, f) != nullptr) stats_apply_line(piece);
  std::fclose(f);
}

// Writes the forms stats_apply_line reads; its first two lines match none of them and are skipped
// on loading.
void stats_build_text(TextBuffer* text) {
  filewriter_text_printf(text, "%s\n[stats]\n", header_comment);
  for (i32 i = 0; i < stats_counter_count; i++)
    filewriter_text_printf(text, "%s = %lu\n", counter_keys[i], static_cast<unsigned long>(counter[i]));
  for (i32 k = 0; k < stats_area_count; k++) {
    const AreaStats& a = lifetime_stats.area[k];
    // The reader fills AreaStats by position, so the numbers must be written in the order of its
    // fields. The same holds for the ships below.
    filewriter_text_printf(text, "area%d = %lu %lu %lu %lu\n", k + 1, static_cast<unsigned long>(a.reached),
                           static_cast<unsigned long>(a.cleared), static_cast<unsigned long>(a.deaths),
                           static_cast<unsigned long>(a.best_bees));
  }
  for (i32 s = 0; s < stats_ship_count; s++) {
    const ShipStats& ship = lifetime_stats.ship[s];
    filewriter_text_printf(text, "ship_%c = %lu %lu %lu\n", 'a' + s, static_cast<unsigned long>(ship.games),
                           static_cast<unsigned long>(ship.best_score),
                           static_cast<unsigned long>(ship.play_frames));
  }
}

void stats_save() {
  if (stats_path.empty()) return;
  TextBuffer text;
  stats_build_text(&text);
  filewriter_text_save(&text, stats_path.c_str());
}

// Follows one game from mode 11, through its first frame in mode 7, to mode 0, 1 or 5. Each step
// below compares with gc before updating it, so their order matters.
void stats_count_frame(bool eligible, u32 boss_events) {
  // A lagged frame adds play time alone. gc keeps its last values, so the next frame that does not
  // lag is compared across the gap.
  if (m68k_frame_lagged()) {
    if (eligible && counting_game_open() && gc.last_mode == 7) {
      counter[stat_play_frames]++;
      lifetime_stats.ship[gc.ship_type].play_frames++;
    }
    return;
  }
  const i32 mode = records_effective_mode();
  const i32 area = records_area_index();
  const bool bomb = (rd(bomb_flags) & 0x8000) != 0;
  if (mode == 11 && gc.last_mode != 11) {
    // Saved before the reset below, which would make the old game look closed.
    if (counting_game_open()) stats_save();
    gc = GameCount{};
    gc.following = true;
    // No area yet, so that the first one entered counts as reached but nothing counts as cleared.
    gc.area = -1;
    gc.last_mode = 11;
  }
  // One ineligible frame shuts out the rest of the game, this frame included; only the next entry
  // into mode 11 lifts it.
  if (!eligible) gc.disqualified = true;
  if (mode == 0 || mode == 1 || mode == 5) {
    // The save must come before following is cleared, since counting_game_open tests it. Later
    // frames in these modes then do not save again.
    if (counting_game_open()) stats_save();
    gc.following = false;
  } else if (gc.following && !gc.disqualified && (gc.begun || mode == 7)) {
    // A game counts from its first frame in mode 7, so a start that never gets there adds neither
    // a game nor a credit.
    if (!gc.begun) {
      counter[stat_games]++;
      counter[stat_credits]++;
      gc.begun = true;
      // Lets this first frame pass the mode 7 tests further down, with take_last having set the
      // values it is compared with.
      gc.last_mode = 7;
      gc.ship_type = rd(ship_type, p1_ship) % 3u;
      lifetime_stats.ship[gc.ship_type].games++;
      take_last(0);
      take_last(1);
    } else if (gc.last_mode == 8 && mode == 7) {
      // Going from mode 8 back to mode 7 is a continue: it costs a credit and rules out both
      // one-credit counters for this game.
      counter[stat_continues]++;
      counter[stat_credits]++;
      gc.continued = true;
    }
    if (area != gc.area) {
      // An area is cleared by moving from play to the next one or to none. From index 2 to 3
      // clears the third area; from 2 to 5 clears nothing, though index 5 still counts as reached.
      if (gc.area >= 0 && gc.last_mode == 7 && (area == gc.area + 1 || area == -1)) {
        counter[stat_areas_cleared]++;
        lifetime_stats.area[gc.area].cleared++;
        // Index 4 is the fifth area, whose clearing ends the first loop; index 9 is the tenth and
        // last.
        if (gc.area == 4 && !gc.continued) counter[stat_one_credit_loops]++;
        if (gc.area == 9 && !gc.continued) counter[stat_one_credit_clears]++;
        stats_save();
      }
      if (area >= 0) {
        // Reset before count_play_frame runs, so bees taken on this frame belong to the new area's
        // visit.
        gc.visit_bees = 0;
        lifetime_stats.area[area].reached++;
      }
      gc.area = area;
    }
    // The bits are tested one by one, so a single frame can count several kinds of boss.
    if (boss_events & boss_event_area_boss) counter[stat_bosses]++;
    if (boss_events & boss_event_true_boss) counter[stat_true_boss]++;
    if (boss_events & boss_event_midboss) counter[stat_midbosses]++;
    if (mode == 7) count_play_frame(area);
    // Updated only after count_play_frame, which needs the old value to see the flag come on.
    gc.last_bomb = bomb;
  }
  gc.last_mode = mode;
}

// ---- The STATISTICS page ----------------------------------------------------

namespace {

// The kind decides what a row's index means: a counter, an area from 1, or a ship from 0. Headings
// do not use it.
enum RowKind : i32 {
  row_heading, row_count, row_time, row_best_score, row_area_cleared, row_area_deaths, row_area_bees,
  row_ship_games, row_ship_best, row_ship_time,
};

struct StatsRow {
  i32 kind;
  i32 index;
  char label[32];
};

// Must equal the number of add calls below, as add checks no bound: 18 rows of totals, 8 of
// records, 10 of ships and 31 of areas, headings included.
constexpr i32 row_total = 67;

struct RowTable {
  StatsRow row[row_total];
  RowTable() : row{} {
    i32 n = 0;
    auto add = [&](i32 kind, i32 index, const char* label) {
      row[n].kind = kind;
      row[n].index = index;
      std::snprintf(row[n].label, sizeof row[n].label, "%s", label);
      n++;
    };
    add(row_heading, 0, "TOTALS");
    add(row_count, stat_games, "GAMES PLAYED");
    add(row_count, stat_credits, "CREDITS USED");
    add(row_count, stat_continues, "CONTINUES");
    add(row_time, stat_play_frames, "PLAY TIME");
    add(row_count, stat_areas_cleared, "AREAS CLEARED");
    add(row_count, stat_one_credit_loops, "1CC LOOP 1");
    add(row_count, stat_one_credit_clears, "1CC ALL");
    add(row_count, stat_midbosses, "MID-BOSSES DOWN");
    add(row_count, stat_bosses, "BOSSES DOWN");
    add(row_count, stat_true_boss, "TRUE BOSS DOWN");
    add(row_count, stat_enemies, "ENEMIES DOWN");
    add(row_count, stat_deaths, "DEATHS");
    add(row_count, stat_extra_lives, "EXTRA LIVES");
    add(row_count, stat_bombs_used, "BOMBS USED");
    add(row_count, stat_bees, "BEES");
    add(row_count, stat_power_ups, "POWER-UPS");
    add(row_count, stat_bomb_items, "BOMB ITEMS");
    add(row_heading, 0, "RECORDS");
    add(row_count, stat_best_chain, "BEST CHAIN");
    add(row_time, stat_longest_life_frames, "LONGEST LIFE");
    add(row_count, stat_best_rank, "HIGHEST RANK");
    add(row_best_score, stat_best_score_easy, "BEST EASY");
    add(row_best_score, stat_best_score_normal, "BEST NORMAL");
    add(row_best_score, stat_best_score_hard, "BEST HARD");
    add(row_best_score, stat_best_score_very_hard, "BEST V.HARD");
    add(row_heading, 0, "SHIPS");
    const char* ship_games[stats_ship_count] = {"TYPE A GAMES", "TYPE B GAMES", "TYPE C GAMES"};
    for (i32 s = 0; s < stats_ship_count; s++) {
      add(row_ship_games, s, ship_games[s]);
      add(row_ship_best, s, "  BEST SCORE");
      add(row_ship_time, s, "  PLAY TIME");
    }
    add(row_heading, 0, "AREAS");
    // Areas are stored here from 1, as they are shown, so stats_row_value subtracts 1 to index
    // them.
    for (i32 a = 1; a <= stats_area_count; a++) {
      char label[32];
      std::snprintf(label, sizeof label, "AREA %d CLEARED", a);
      add(row_area_cleared, a, label);
      add(row_area_deaths, a, "  DEATHS");
      add(row_area_bees, a, "  BEST BEES");
    }
  }
};
const RowTable rows;

// Shared by all rows: each call that formats a value overwrites the one before, so use the text
// before asking again. The longest, two ten-digit numbers around " / ", takes 23 characters and
// the terminator.
char row_value[24];

unsigned long ul(u32 v) { return static_cast<unsigned long>(v); }

}  // namespace

i32 stats_row_count() { return row_total; }

const char* stats_row_label(i32 row) { return row >= 0 && row < row_total ? rows.row[row].label : ""; }

const char* stats_row_value(i32 row) {
  // nullptr means there is no value to show, which is also the answer for a heading;
  // stats_row_label gives an empty string out of range instead.
  if (row < 0 || row >= row_total) return nullptr;
  const StatsRow& r = rows.row[row];
  char* out = row_value;
  const u32 size = sizeof row_value;
  switch (r.kind) {
    case row_count:
    case row_best_score:
      std::snprintf(out, size, "%lu", ul(counter[r.index]));
      break;
    case row_time:
      stats_format_time(out, size, counter[r.index]);
      break;
    case row_area_cleared:
      std::snprintf(out, size, "%lu / %lu", ul(lifetime_stats.area[r.index - 1].cleared),
                    ul(lifetime_stats.area[r.index - 1].reached));
      break;
    case row_area_deaths:
      std::snprintf(out, size, "%lu", ul(lifetime_stats.area[r.index - 1].deaths));
      break;
    case row_area_bees:
      std::snprintf(out, size, "%lu / 13", ul(lifetime_stats.area[r.index - 1].best_bees));
      break;
    case row_ship_games:
      std::snprintf(out, size, "%lu", ul(lifetime_stats.ship[r.index].games));
      break;
    case row_ship_best:
      std::snprintf(out, size, "%lu", ul(lifetime_stats.ship[r.index].best_score));
      break;
    case row_ship_time:
      stats_format_time(out, size, lifetime_stats.ship[r.index].play_frames);
      break;
    default:
      return nullptr;
  }
  return out;
}

// One board frame is 17,376 microseconds.
void stats_format_time(char* out, u32 size, u32 frames) {
  // Worked out in floating point, since the product would overflow a u32, and the fraction is cut
  // off: 10,000 frames are 173.76 seconds and show as 2:53.
  const auto seconds = static_cast<unsigned long>(frames * 17376.0 / 1000000.0);
  if (seconds < 3600)
    std::snprintf(out, size, "%lu:%02lu", seconds / 60, seconds % 60);
  else
    std::snprintf(out, size, "%lu:%02lu:%02lu", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// Clearing the path as well means later saves do nothing until stats_load names a file again; the
// file on disk is left as it is.
void stats_forget_all() {
  lifetime_stats = LifetimeStats{};
  gc = GameCount{};
  stats_path.clear();
}
