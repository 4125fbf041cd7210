// The game trackers and the area scores: read from work RAM after every board
// frame, never written to it.
#include "frontend/trackers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "records/records_game.h"
#include "shell/file_writer.h"

// As after tracker_reset: nothing followed, the boss trackers in no area.
TrackerState tracker_state = [] {
  // Everything else starts at 0. An area of -1 differs from any real area index, so the first
  // frame inside an area takes the change branch of both boss updates.
  TrackerState s{};
  s.boss.area = -1;
  s.midboss.area = -1;
  return s;
}();
AreaScores area_scores;
LagWindow tracker_lag_window;
AchievementToast achievement_toast;
u32 tracker_enemy_bullet_count;

namespace {

// References into the one tracker_state, so what tracker_load_state copies in is at once what the
// functions here work on.
TrackerState& ts = tracker_state;
ScoreHistory& sh = tracker_state.history;
TrackedGame& tg = tracker_state.game;
BossTracker& bt = tracker_state.boss;
MidbossTracker& mt = tracker_state.midboss;

// Set from outside through areascore_set_eligible. tracker_reset and the save-state block leave it
// alone.
bool eligible;
bool p2_seen;
// The followed game is a replay being watched (until the next reset): not the player's session.
bool watching_replay;
// Bits gather here until tracker_take_boss_events fetches them, so several defeats between two
// fetches are kept.
u32 boss_events;
// Both scores at the previous tracker_update_boss call, the base for measuring a one-frame jump.
u32 prev_scores[2];

// Each row's boss type needs a case in tracker_boss_health; a type without one gives -1 there and
// its fight is not followed.
constexpr StageFacts stage_facts[5] = {
    {256, 555, 0x31, 100000, 0x42},
    {0, 576, 0x58, 210000, 0x13},
    {0, 629, 0x4B, 300000, 0x21},
    {0, 888, 0x3B, 440000, 0x1E},
    {0, 539, 0x6B, 500000, 0x8B},
};

constexpr u32 midboss_type_30 = 0x1E;
constexpr u32 midboss_type_139 = 0x8B;

const u32 ship_records[2] = {p1_ship, p2_ship};
const RamLong scores[2] = {p1_score, p2_score};
const RamWord lives_words[2] = {p1_lives_word, p2_lives_word};
const RamByte lives_bytes[2] = {p1_lives, p2_lives};
const RamWord bees_words[2] = {p1_bees, p2_bees};
const u32 chain_records[2] = {p1_chain, p2_chain};

u32 score_of(i32 player) { return tracker_read_bcd(scores[player].address); }
bool ship_in_play_of(i32 player) { return (rd(ship_flags, ship_records[player]) & ship_in_play) != 0; }
bool bomb_going_off() { return (rd(bomb_flags) & 0x8000) != 0; }

// Game memory at an address taken from game memory (a record's long can hold
// anything): only a word or long whose bytes all lie in work RAM is read.
bool in_ram(u64 address, u32 width) {
  // The sum is done in 64 bits: in 32 bits, 0xFFFFFFFF + 2 would wrap to 1 and could pass the end
  // test.
  return address >= work_ram_area.address && address + width <= work_ram_area.end();
}
// A signed word, 0 when negative or outside work RAM.
i32 word_health(u64 address) {
  if (!in_ram(address, 2)) return 0;
  // The cast gives the word its sign, so 0xFFFF reads as -1 and becomes 0 instead of 65535.
  return std::max<i32>(static_cast<i16>(ram_read16(static_cast<u32>(address))), 0);
}
// An unsigned word, 0 outside work RAM.
i32 unsigned_word_health(u64 address) {
  return in_ram(address, 2) ? ram_read16(static_cast<u32>(address)) : 0;
}
// A signed long, 0 when not positive or outside work RAM.
i32 long_health(u64 address) {
  if (!in_ram(address, 4)) return 0;
  return std::max<i32>(static_cast<i32>(ram_read32(static_cast<u32>(address))), 0);
}

u32 scan_record(i32 i) { return task_slots.at(4 + static_cast<u32>(i)); }
bool record_in_use(u32 slot) { return (rd(task_status, slot) & task_in_use) != 0; }
// Widened to 64 bits so that adding a field offset to a wild pointer cannot wrap back into work
// RAM.
u64 body_of(u32 slot) { return rd(object_body, slot); }

void clear_game_records() {
  sh = ScoreHistory{};
  tg = TrackedGame{};
}

void queue_area_scores_file() {
  if (area_scores.path.empty()) return;
  u8 bytes[areascore_file_bytes];
  areascore_encode(area_scores.best, bytes);
  filewriter_queue_file(area_scores.path.c_str(), bytes, sizeof bytes);
}

// Player 1's score per area; a counted visit that beats the best writes the file.
void finish_area(u32 score) {
  const i32 a = tg.scored_area;
  // A score below the start gives 0; the unsigned subtraction would otherwise wrap to a huge gain
  // and be stored as a best.
  const u32 gain = score > tg.area_start_score ? score - tg.area_start_score : 0;
  tg.area_done[a] = 1;
  tg.area_gain[a] = gain;
  // Taken before the best is overwritten below, so the finished row keeps the value it was
  // measured against.
  tg.area_prev_best[a] = area_scores.best[a];
  tg.area_ok_at_end[a] = tg.area_ok;
  // Equalling the best is not a new best and writes no file.
  if (tg.area_ok && gain > area_scores.best[a]) {
    tg.area_new_best[a] = 1;
    area_scores.best[a] = gain;
    queue_area_scores_file();
  } else {
    tg.area_new_best[a] = 0;
  }
}

// A nonzero score keeps player 2 counted as in after the ship has gone.
bool player_2_in() { return ship_in_play_of(1) || score_of(1) != 0; }

u32 boss_bit(u32 type) { return type == tracker_true_boss_type ? boss_event_true_boss : boss_event_area_boss; }

}  // namespace

void areascore_encode(const u32 best[tracker_area_count], u8 out[areascore_file_bytes]) {
  std::memcpy(out, areascore_magic, 8);
  // The bytes are placed by shifting, so the file is the same on any host: a best[1] of 0x01020304
  // puts 04 03 02 01 at offsets 12 to 15.
  for (i32 i = 0; i < tracker_area_count; i++)
    for (i32 b = 0; b < 4; b++) out[8 + 4 * i + b] = static_cast<u8>(best[i] >> (8 * b));
}

bool areascore_decode(const u8* bytes, u64 size, u32 best[tracker_area_count]) {
  // The size must match exactly, and all tests come before the first write to best, so a refused
  // file leaves the caller's values as they were.
  if (bytes == nullptr || size != areascore_file_bytes || std::memcmp(bytes, areascore_magic, 8) != 0)
    return false;
  for (i32 i = 0; i < tracker_area_count; i++) {
    u32 v = 0;
    // Widened to u32 before the shift: a byte of 0x80 or more moved up by 24 would not fit a
    // signed int.
    for (i32 b = 0; b < 4; b++) v |= u32{bytes[8 + 4 * i + b]} << (8 * b);
    best[i] = v;
  }
  return true;
}

// Indexes above 4 get the last row, so any value of the stage word is a valid argument.
const StageFacts& tracker_stage_facts(u32 stage_index) { return stage_facts[std::min<u32>(stage_index, 4)]; }

u32 tracker_read_bcd(u32 address) {
  u32 value = 0;
  for (u32 i = 0; i < 4; i++) {
    const u64 a = u64{address} + i;
    const u32 byte = in_ram(a, 1) ? ram_read8(static_cast<u32>(a)) : 0;
    // Each byte adds two decimal digits: 00 12 34 56 goes 0, 12, 1234, 123456. Even four bytes of
    // FF stay far below the u32 limit.
    value = value * 100 + (byte >> 4) * 10 + (byte & 0xF);
  }
  return value;
}

i32 tracker_play_state() { return records_effective_mode(); }
i32 tracker_area_index() { return records_area_index(); }

bool tracker_player_in_game(i32 player) {
  if (!ts.tracked || player < 0 || player > 1) return false;
  return rd(lives_bytes[player]) != 0 || ship_in_play_of(player);
}

u32 tracker_count_enemy_bullets() {
  if (rd(game_mode) != 7) return 0;
  u32 n = 0;
  // Counted when bits 15 and 8 are set and bit 12 is clear: 0x8100 counts, 0x9100 and 0x8000 do
  // not.
  for (u32 i = 0; i < enemy_bullets.count; i++)
    if ((rd(bullet_control, enemy_bullets.at(i)) & 0x9100) == 0x8100) n++;
  return n;
}

i32 tracker_boss_health(u32 type, u32 slot) {
  const u64 b = body_of(slot);
  switch (type) {
    case 0x31: {
      i32 sum = 0;
      // Six parts 32 bytes apart, their health words at body offsets 56, 88 and so on up to 216.
      for (u64 k = 1; k <= 6; k++) sum += word_health(b + 32 * k + 24);
      return sum;
    }
    case 0x58: return word_health(b + 24) + word_health(b + 88) + word_health(b + 726);
    case 0x4B: return long_health(b + 48);
    case 0x3B:
      // The last two words come from the task record itself, not from the body, and are unsigned:
      // a value of 0x8000 or more counts in full.
      return word_health(b + 24) + unsigned_word_health(b + 58) + unsigned_word_health(u64{slot} + 54) +
             unsigned_word_health(u64{slot} + 50);
    case 0x6B:
    case 0x7C: return long_health(b + 28);
    // Kept apart from 0, which tracker_update_boss can take for a defeat.
    default: return -1;
  }
}

void areascore_set_eligible(bool on) { eligible = on; }

// Reading clears the bits, so each event is handed out once.
u32 tracker_take_boss_events() {
  const u32 e = boss_events;
  boss_events = 0;
  return e;
}

// Call it after tracker_reset, which clears the flag, and before the game begins, or
// tracker_begin_game counts the replay as a game and a credit.
void tracker_watch_replay() { watching_replay = true; }

// Ends the following of the current game. The bests, run totals and lag window stay; the next
// frame in mode 11 begins a new game.
void tracker_reset() {
  clear_game_records();
  watching_replay = false;
  ts.tracked = 0;
  bt.area = -1;
  bt.state = boss_none;
  bt.done_mask = 0;
  mt.area = -1;
  mt.state = midboss_none;
}

// Called by tracker_update on the first frame of a newly followed game. The previous values are
// filled from memory as it stands, so the first comparison finds no false death, bomb or bee.
void tracker_begin_game() {
  clear_game_records();
  sh.ranking_noted = 1;
  if (!watching_replay) {
    area_scores.run_games++;
    area_scores.run_credits++;
  }
  bt.state = boss_none;
  bt.done_mask = 0;
  bt.area = -1;
  mt.state = midboss_none;
  mt.area = -1;
  p2_seen = false;
  ts.tracked = 1;
  const u32 top = tracker_read_bcd(ranking_table.address);
  // The history divides by this value, so an empty table must not leave it 0.
  sh.top_score = top == 0 ? 1 : top;
  for (u32 k = 0; k < 5; k++) {
    sh.ranking_scores[k] = tracker_read_bcd(ranking_table.at(4 * k));
    sh.passed_at[k] = -1;
  }
  for (i32 i = 0; i < 2; i++) {
    tg.prev_lives[i] = rd(lives_words[i]);
    tg.prev_bombs[i] = rd(ship_bombs, ship_records[i]);
    tg.prev_bees[i] = rd(bees_words[i]);
  }
  sh.frames_per_point = 8;
  sh.last_stage = rd(stage);
  tg.last_area = tracker_area_index();
  tg.prev_bomb_on = bomb_going_off();
  // No area is open yet; areascore_track_frame opens the first one once play has been seen.
  tg.scored_area = -1;
  tg.prev_state = tracker_play_state();
  tg.last_score = score_of(0);
}

// Counts by comparing each value with the one stored on the previous call, so it must run once per
// followed frame that did not lag.
void tracker_update_game_counts() {
  const i32 state = tracker_play_state();
  const bool play = state == 7;
  if (play) {
    tg.play_frames++;
    if (!watching_replay) area_scores.run_play_frames++;
  }
  tg.in_play = play;
  const i32 area = tracker_area_index();
  if (area >= 0) {
    tg.area_reached[area] = 1;
    tg.last_area = area;
  }
  const bool bomb_on = bomb_going_off();
  for (i32 i = 0; i < 2; i++) {
    const u32 bombs = rd(ship_bombs, ship_records[i]);
    const u32 lives = rd(lives_words[i]);
    const u32 bees = rd(bees_words[i]);
    // A bomb is charged to the player whose stock fell by exactly one on the frame it starts going
    // off, 3 to 2 for example. Adding on the left avoids an unsigned wrap at a previous stock of
    // 0.
    if (bomb_on && !tg.prev_bomb_on && bombs + 1 == tg.prev_bombs[i]) tg.bombs_used[i]++;
    // Fewer lives alone are not enough: the ship must be out of play as well.
    if (lives < tg.prev_lives[i] && !ship_in_play_of(i) && area >= 0) tg.deaths[i][area]++;
    if (bees > tg.prev_bees[i] && area >= 0 && play) tg.area_bees[area] += bees - tg.prev_bees[i];
    tg.prev_bees[i] = bees;
    tg.prev_lives[i] = lives;
    tg.prev_bombs[i] = bombs;
    if (!watching_replay) area_scores.run_best = std::max(area_scores.run_best, score_of(i));
  }
  tg.prev_bomb_on = bomb_on;
  areascore_track_frame(area, state);
}

// Measures player 1's gain between entering and leaving an area, and notes the last points scored.
// Before the first frame in play the area is forced to -1, so no visit opens early.
void areascore_track_frame(i32 area, i32 state) {
  const u32 score = score_of(0);
  if (state == 7)
    tg.play_seen = 1;
  else if (!tg.play_seen)
    area = -1;
  const bool p2_in = player_2_in();
  // One such frame spoils the visit for good; area_ok is set again only when another area opens.
  if (!eligible || (ts.tracked && p2_in) || state == 8) tg.area_ok = 0;
  if (!watching_replay) {
    // Going from mode 8 back into play is counted as a continue.
    if (tg.prev_state == 8 && state == 7) area_scores.run_credits++;
    if (ts.tracked && p2_in && !p2_seen) area_scores.run_credits++;
  }
  p2_seen = ts.tracked && p2_in;
  // The score fell below the starting mark, so the visit no longer counts and measuring restarts
  // from the new score.
  if (tg.scored_area >= 0 && score < tg.area_start_score) {
    tg.area_ok = 0;
    tg.area_start_score = score;
  }
  if (area != tg.scored_area) {
    // A visit is finished when play moves to the next area or to none: from area 2, going to 3 or
    // -1 finishes it, while a jump to 5 drops it. This must come before scored_area changes, since
    // finish_area reads it.
    if (tg.scored_area >= 0 && tg.prev_state == 7 && (area == tg.scored_area + 1 || area == -1))
      finish_area(score);
    tg.scored_area = area;
    tg.area_start_score = score;
    tg.area_ok = eligible && !tracker_player_in_game(1) && state != 8;
  }
  // The last points scored: player 2's while player 2 plays alone.
  const bool follow_2 = ts.tracked && !ship_in_play_of(0) && score == 0 && p2_in;
  const i32 followed = follow_2 ? 1 : 0;
  const u32 s = score_of(followed);
  // Points scored from a stored score of 0 are not reported as a gain.
  if (tg.last_score != 0 && s > tg.last_score) {
    tg.last_gain_seen = 1;
    tg.last_gain = s - tg.last_score;
    tg.last_gain_chain = rd(chain_count, chain_records[followed]);
  }
  // Stored last, because the continue and finish tests above need the previous frame's state.
  tg.prev_state = state;
  tg.last_score = s;
}

// Follows the boss by its health and by the score: a large one-frame gain by either player also
// counts as its defeat. Scores are stored before the area test, so they stay current outside the
// areas too.
void tracker_update_boss() {
  u32 jump = 0;
  for (i32 i = 0; i < 2; i++) {
    const u32 s = score_of(i);
    if (s > prev_scores[i]) jump = std::max(jump, s - prev_scores[i]);
    prev_scores[i] = s;
  }
  const i32 area = tracker_area_index();
  if (area != bt.area) {
    bt.area = area;
    bt.done_mask = 0;
    bt.state = boss_none;
  }
  if (area < 0) return;
  const StageFacts& facts = tracker_stage_facts(rd(stage));
  for (i32 i = 0; i < tracker_boss_records; i++) {
    const u32 slot = scan_record(i);
    if (!record_in_use(slot)) continue;
    const u32 type = rd(object_type, slot);
    // Besides the stage's own boss, the true last boss is accepted in area 9 alone.
    if (type != facts.boss_type && !(type == tracker_true_boss_type && area == 9)) continue;
    const u32 bit = boss_bit(type);
    // A beaten boss may keep its record for a while; without this test the fight would start again
    // and be reported twice.
    if ((bt.done_mask & bit) != 0) continue;
    const i32 h = tracker_boss_health(type, slot);
    if (h < 0) continue;
    if (bt.state != boss_fighting || bt.kind != static_cast<i32>(type)) {
      bt.kind = static_cast<i32>(type);
      bt.state = boss_fighting;
      // A new fight starts from zeros, so the drop test below cannot fire on its first frame.
      bt.sudden_drop = 0;
      bt.max_health = 0;
      bt.health = 0;
    }
    // More than an eighth of the highest health lost in one frame: with a highest of 800, going
    // from 500 to 399 sets the flag. From then on zero health alone is no defeat; the score jump
    // must confirm it.
    if (bt.health - h > bt.max_health / 8) bt.sudden_drop = 1;
    bt.health = h;
    bt.max_health = std::max(bt.max_health, h);
    const u32 needed = type == tracker_true_boss_type ? tracker_true_boss_jump : facts.boss_jump;
    if ((h == 0 && bt.max_health > 0 && !bt.sudden_drop) || jump >= needed) {
      bt.done_mask |= bit;
      boss_events |= bit;
      bt.state = boss_defeated;
    }
    // The first matching record decides the frame. The code after the loop runs only when no boss
    // was found.
    return;
  }
  // The record vanished in mid-fight. Health left over, or a sudden drop before, means time ran
  // out; otherwise it counts as a defeat. The done bit is set either way.
  if (bt.state == boss_fighting) {
    const u32 bit = boss_bit(static_cast<u32>(bt.kind));
    bt.done_mask |= bit;
    if ((bt.health > 0 && bt.max_health > 0) || bt.sudden_drop) {
      bt.state = boss_time_up;
    } else {
      bt.state = boss_defeated;
      boss_events |= bit;
    }
  }
}

void tracker_update_midboss() {
  const i32 area = tracker_area_index();
  if (area != mt.area) {
    mt.area = area;
    mt.done = 0;
    mt.state = midboss_none;
    mt.result_frames = 0;
  }
  if (area < 0) return;
  // Stands before the test of done, so the countdown goes on after the fight. A result set to 180
  // is cleared on the 180th later call in the same area.
  if (mt.result_frames > 0 && --mt.result_frames == 0) mt.state = midboss_none;
  const StageFacts& facts = tracker_stage_facts(rd(stage));
  // The search stops once the stage reaches the boss's progress value, 555 in the first row. The
  // word is signed, so a negative progress counts as earlier.
  if (mt.done || static_cast<i16>(rd(stage_progress)) >= facts.boss_progress) return;
  bool found = false;
  i32 sum = 0;
  for (i32 i = 0; i < tracker_boss_records; i++) {
    const u32 slot = scan_record(i);
    if (!record_in_use(slot) || rd(object_type, slot) != facts.midboss_type) continue;
    found = true;
    const u64 b = body_of(slot);
    // Health is added up over all records of the type, so a midboss made of several objects has
    // one total.
    sum += word_health(b + 24);
    if (facts.midboss_type == midboss_type_30) sum += word_health(b + 28);
    if (facts.midboss_type == midboss_type_139) sum += word_health(b + 184);
  }
  if (found) {
    if (mt.state != midboss_fighting) {
      mt.state = midboss_fighting;
      mt.max_health = 0;
    }
    mt.health = sum;
    mt.max_health = std::max(mt.max_health, sum);
    // Health must have been above 0 at some time; a midboss whose health is not filled in yet is
    // no defeat.
    if (sum == 0 && mt.max_health > 0) {
      mt.done = 1;
      mt.state = midboss_defeated;
      boss_events |= boss_event_midboss;
      mt.result_frames = tracker_result_frames;
    }
  } else if (mt.state == midboss_fighting) {
    mt.done = 1;
    // The record has gone, so the last health seen decides between an escape and a defeat.
    if (mt.health > 0) {
      mt.state = midboss_escaped;
    } else {
      mt.state = midboss_defeated;
      boss_events |= boss_event_midboss;
    }
    mt.result_frames = tracker_result_frames;
  }
}

void tracker_record_score_history() {
  // A full history is halved to make room, so it covers a game of any length at a coarser step:
  // 104 points become 52 and 8 frames per point become 16.
  if (sh.point_count == tracker_history_points) {
    constexpr i32 half = tracker_history_points / 2;
    for (i32 i = 0; i < 2; i++) {
      for (i32 k = 0; k < half; k++) {
        // Keeps the later point of each pair: 0 comes from 1, 51 from 103. The source lies ahead
        // of the target, so this works in place.
        sh.history[i][k] = sh.history[i][2 * k + 1];
        // Either half of the pair is enough, so a short appearance is not lost.
        sh.in_game[i][k] = sh.in_game[i][2 * k] || sh.in_game[i][2 * k + 1];
      }
    }
    sh.frames_per_point *= 2;
    sh.point_count = half;
    // Marks and passing points are point indexes and must shrink with the history: a mark at 11
    // moves to 5.
    for (i32 m = 0; m < sh.stage_mark_count; m++) sh.stage_marks[m] /= 2;
    for (i32& p : sh.passed_at)
      if (p >= 0) p /= 2;
  }
  // Keeps the write inside the arrays whatever count a loaded state brought in.
  const i32 n = std::clamp(sh.point_count, 0, tracker_history_points - 1);
  for (i32 i = 0; i < 2; i++) {
    sh.history[i][n] = static_cast<float>(sh.score_now[i]) / static_cast<float>(sh.top_score);
    sh.in_game[i][n] = tracker_player_in_game(i);
  }
  sh.point_count = n + 1;
}

void tracker_update() {
  if (achievement_toast.frames_left > 0) achievement_toast.frames_left--;
  LagWindow& w = tracker_lag_window;
  const u8 lag = m68k_frame_lagged() ? 1 : 0;
  // Once the ring is full, the oldest entry leaves the sum before its place is overwritten, so sum
  // stays the number of lag frames among the last count frames.
  if (w.count == tracker_lag_window_size)
    w.sum -= w.ring[w.index];
  else
    w.count++;
  w.ring[w.index] = lag;
  w.sum += lag;
  w.index = (w.index + 1) % tracker_lag_window_size;
  // A lag frame adds to the play time, but the game is not examined; the comparisons wait for the
  // next frame without lag.
  if (lag) {
    if (ts.tracked && tg.in_play) {
      tg.play_frames++;
      tg.play_lag_frames++;
      if (!watching_replay) area_scores.run_play_frames++;
    }
    return;
  }
  tracker_enemy_bullet_count = tracker_count_enemy_bullets();
  // Noted before the switch, so that a game is begun once and not on each frame of mode 11.
  const bool was_tracked = ts.tracked != 0;
  switch (rd(game_mode)) {
    case 0:
      // In mode 0 a followed game goes on while either player has lives.
      if (rd(p1_lives) == 0 && rd(p2_lives) == 0) {
        ts.tracked = 0;
        return;
      }
      break;
    case 11: ts.tracked = 1; break;
    case 1:
    case 5: ts.tracked = 0; return;
    default: break;
  }
  if (!ts.tracked) return;
  if (!was_tracked) tracker_begin_game();
  tracker_update_game_counts();
  tracker_update_boss();
  tracker_update_midboss();
  // Needed before the ranking test and the history point below, which both read score_now.
  sh.score_now[0] = score_of(0);
  sh.score_now[1] = score_of(1);
  if (sh.ranking_noted) {
    // No early exit: one large gain can pass several entries at the same point. An entry of 0 is
    // skipped, and a passing once noted is kept.
    for (i32 k = 4; k >= 0; k--)
      if (sh.passed_at[k] < 0 && sh.ranking_scores[k] != 0 && sh.ranking_scores[k] < sh.score_now[0])
        sh.passed_at[k] = sh.point_count;
  }
  const u16 s = rd(stage);
  if (s != sh.last_stage && sh.stage_mark_count < tracker_stage_mark_max) {
    sh.last_stage = s;
    sh.stage_marks[sh.stage_mark_count++] = static_cast<u32>(sh.point_count);
  }
  if (++sh.frame_counter >= sh.frames_per_point) {
    sh.frame_counter = 0;
    tracker_record_score_history();
  }
}

// The caller owns the block and releases it with free; null when memory runs out. The parts are
// copied singly because tracked takes one byte with no padding after it, which leaves the records
// unaligned.
u8* tracker_save_state() {
  u8* block = static_cast<u8*>(std::malloc(tracker_state_bytes));
  if (block == nullptr) return nullptr;
  u8* p = block;
  *p++ = ts.tracked;
  std::memcpy(p, &sh, sizeof sh);
  p += sizeof sh;
  std::memcpy(p, &tg, sizeof tg);
  p += sizeof tg;
  std::memcpy(p, &bt, sizeof bt);
  p += sizeof bt;
  std::memcpy(p, &mt, sizeof mt);
  return block;
}

// Must mirror the order in tracker_save_state. The block has to hold tracker_state_bytes bytes, as
// no size is passed; null changes nothing.
void tracker_load_state(const u8* block) {
  if (block == nullptr) return;
  const u8* p = block;
  ts.tracked = *p++;
  std::memcpy(&sh, p, sizeof sh);
  p += sizeof sh;
  std::memcpy(&tg, p, sizeof tg);
  p += sizeof tg;
  std::memcpy(&bt, p, sizeof bt);
  p += sizeof bt;
  std::memcpy(&mt, p, sizeof mt);
}

// tracker_reset covers the per-game records and the replay flag; the rest is what it leaves
// standing, the file path included.
void tracker_forget_all() {
  tracker_reset();
  area_scores = AreaScores{};
  tracker_lag_window = LagWindow{};
  achievement_toast = AchievementToast{};
  tracker_enemy_bullet_count = 0;
  eligible = false;
  p2_seen = false;
  boss_events = 0;
  prev_scores[0] = prev_scores[1] = 0;
}
