// The playtest: player 1's inputs through every chosen ship's run from coin-up
// to the ending and back to the title, player 1 kept from harm, and the judge
// of each board frame with its report.
#include "records/playtest.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/m68k_prelude.h"
#include "frontend/trackers.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "records/records.h"
#include "shell/file_writer.h"

namespace {

// Input bits, active high.
constexpr u16 in_down = 0x02, in_left = 0x04, in_right = 0x08, in_shot = 0x10, in_bomb = 0x20,
              in_start = 0x80, in_coin = 0x100;

// The limits in board frames: each fails on the frame after it.
constexpr u32 limit_to_select = 69600;   // 20 minutes of the game's time to a ship select
constexpr u32 limit_back_from_select = 600;
constexpr u32 limit_in_area = 104400;    // 30 minutes in one area
constexpr u32 limit_ending = 34800;      // 10 minutes for the ending
constexpr u32 frames_to_note = 30;       // an area is noted when it has stayed this long

constexpr Field<u8> ship_power_low{0x21};  // p1_power: the shot power, 4 = max
constexpr u8 max_shot_power = 4;
constexpr u32 body_entries = body_pool_a_entries + body_pool_b_entries;

constexpr const char* ship_names[3] = {"type A", "type B", "type C"};

// The phases are 0 waiting for a ship select, 1 the select, 2 play and 3 the ending. total_frames
// runs through all ships, while phase_frames restarts with each phase and area_frames with each
// noted area. last_loop and last_stage are what the previous frame showed; the noted pair is the
// last area that stayed long enough to be reported, -1 for none.
struct Playtest {
  i32 first = 0, last = 2, current = 0;
  i32 phase;
  i64 total_frames, phase_frames, select_frames, play_frames, area_frames, run_start;
  i32 last_loop, last_stage;
  i64 in_row;
  i32 noted_loop, noted_stage;
  bool second_loop, true_boss, failed, done, written;
  char report[playtest_report_size];
  u32 length;
  std::string path;
  char summary[256];
  char status[96];
};
Playtest pt;

// Two buffers used in turn, here and for the area texts: a result survives one more call of the
// same function and is overwritten by the second.
char time_texts[2][32];
i32 time_turn;
char area_texts[2][32];
i32 area_turn;

u16 mode() { return rd(game_mode); }
// Mode 0 counts as play only while a player has lives left; with none it is the title side of the
// game.
bool in_play() {
  const u16 m = mode();
  return m == 6 || m == 7 || (m == 0 && (rd(p1_lives) != 0 || rd(p2_lives) != 0));
}
// Modes 8 (the continue's count down) and 11 (the ship select) are neither play nor title, so they
// must not end a run.
bool out_of_game() { return !in_play() && mode() != 8 && mode() != 11; }
i32 runs() { return pt.last - pt.first + 1; }
i32 run_number() { return pt.current - pt.first + 1; }
i64 run_time() { return pt.total_frames - pt.run_start; }

// The in-use test comes first because a freed slot may still hold the type of its last object.
bool true_boss_present() {
  for (i32 i = 0; i < tracker_boss_records; i++) {
    const u32 r = task_slots.at(4 + static_cast<u32>(i));
    if ((rd(task_status, r) & task_in_use) != 0 && rd(object_type, r) == tracker_true_boss_type) return true;
  }
  return false;
}

// Also works in mode 8, but writes nothing until the ship is in play. The shield is only raised to
// 2, never shortened.
void protect_player_1() {
  if (!in_play() && mode() != 8) return;
  if ((rd(ship_flags, p1_ship) & ship_in_play) == 0) return;
  if (rd(ship_shield, p1_ship) < 2) wr(ship_shield, p1_ship, u8{2});
  wr(ship_flags, p1_ship, static_cast<u16>(rd(ship_flags, p1_ship) | ship_full_power));
  wr(ship_power_low, p1_ship, max_shot_power);
  wr(ship_half_power, p1_ship, u16{0});
  wr(p1_max_power_flag, u16{1});
}

const char* where_text() {
  switch (pt.phase) {
    case 0: return "starting a game";
    case 1: return "the ship select";
    case 3: return "the ending";
    default: return pt.noted_loop < 0 ? "" : playtest_area_text(pt.noted_loop, pt.noted_stage);
  }
}

// The run's clock starts at the ship select, so the wait for coin and start is not in the times
// reported.
void begin_run() {
  pt.run_start = pt.total_frames;
  pt.phase = 1;
  pt.phase_frames = 0;
  pt.select_frames = 0;
  playtest_print("%s (%d of %d)\n", ship_names[pt.current], run_number(), runs());
}

void begin_play() {
  pt.phase = 2;
  pt.phase_frames = pt.play_frames = pt.area_frames = 0;
  pt.last_loop = pt.last_stage = pt.noted_loop = pt.noted_stage = -1;
  pt.in_row = 0;
  pt.second_loop = pt.true_boss = false;
}

// Returns 1 when the last chosen ship is through. Otherwise it moves to the next ship, goes back
// to phase 0 for a new coin and returns 0.
int passed() {
  playtest_print("  %-18s at %s: PASSED\n\n", "back at the title", playtest_format_time(run_time()));
  if (pt.current >= pt.last) {
    pt.done = true;
    return 1;
  }
  pt.current++;
  pt.phase = 0;
  pt.phase_frames = 0;
  return 0;
}

// Returns 0 to go on, 1 when all ships have passed and 2 on a failure, which playtest_judge_frame
// hands on unchanged.
int judge_play() {
  pt.play_frames++;
  pt.area_frames++;
  const i32 l = rd(loop), s = rd(stage);
  if (l == pt.last_loop && s == pt.last_stage) {
    pt.in_row++;
  } else {
    pt.last_loop = l;
    pt.last_stage = s;
    pt.in_row = 1;
  }
  // Equality makes this fire once per stay. Loop and stage values that flicker for fewer than 30
  // frames are never noted, and coming back to the area already noted does not restart its time
  // limit. The time printed is taken back by those 30 frames.
  if (pt.in_row == frames_to_note && (l != pt.noted_loop || s != pt.noted_stage)) {
    pt.noted_loop = l;
    pt.noted_stage = s;
    pt.area_frames = 0;
    playtest_print("  %-18s at %s\n", playtest_area_text(l, s), playtest_format_time(run_time() - frames_to_note));
    // Past the second loop's five stages the ending begins. Stage 5 of loop 0 comes before
    // second_loop is set, so it is only the passage between the loops and play goes on.
    if (pt.second_loop && (s >= 5 || l >= 2)) {
      pt.phase = 3;
      pt.phase_frames = 0;
    }
    if (l == 1 && s < 5) pt.second_loop = true;
  }
  // Loop 1, stage 4 is area 10 (1 * 5 + 4 + 1). The flag stays set after the boss is gone, because
  // passing the run depends on it.
  if (!pt.true_boss && l == 1 && s == 4 && true_boss_present()) {
    pt.true_boss = true;
    playtest_print("  %-18s at %s\n", "the true last boss", playtest_format_time(run_time()));
  }
  if (mode() == 8)
    return playtest_fail("the ship was lost in %s (the continue's count down came)", playtest_area_text(l, s));
  if (out_of_game()) {
    if (pt.true_boss && pt.phase_frames > 0) return passed();
    return playtest_fail("the game ended in %s, before the ending", playtest_area_text(l, s));
  }
  if (pt.area_frames > limit_in_area)
    return playtest_fail("%s went on for 30 minutes of the game's time (stuck?)", playtest_area_text(l, s));
  return 0;
}

}  // namespace

// Null, "all" and "ALL" choose the three ships; "b" or "B" sets first and last to 1. Anything
// else, the empty text and "AB" included, returns false and keeps the earlier choice. Call it
// before playtest_begin, which reads the choice.
bool playtest_parse_ships(const char* text) {
  if (text == nullptr || std::strcmp(text, "all") == 0 || std::strcmp(text, "ALL") == 0) {
    pt.first = 0;
    pt.last = 2;
    return true;
  }
  const char c = text[0];
  if (!((c >= 'A' && c <= 'C') || (c >= 'a' && c <= 'c')) || text[1] != '\0') return false;
  pt.first = pt.last = (c >= 'a' ? c - 'a' : c - 'A');
  return true;
}

// The whole state is reset, so the ship choice is carried over by hand. The noted area must become
// -1, since loop 0, stage 0 is a real area.
void playtest_begin(const char* report_path, int version) {
  const i32 first = pt.first, last = pt.last;
  pt = Playtest{};
  pt.first = first;
  pt.last = last;
  pt.current = first;
  pt.noted_loop = pt.noted_stage = -1;
  pt.path = report_path != nullptr ? report_path : "";
  playtest_print("Korvalis Narvex playtest: %s version, %s\n", version == 1 ? "the Japanese" : "the US",
                 first == last ? ship_names[first] : "every ship");
  playtest_print(
      "(player 1 kept from harm, at MAX power; the ROM set's own EEPROM; the arcade's slowdown on; "
      "nothing saved)\n\n");
  static bool hooked = false;
  // Registered once however often a playtest begins; if atexit refuses, the next begin tries
  // again.
  if (!hooked) hooked = std::atexit(&playtest_report_on_exit) == 0;
}

u16 playtest_input() {
  if (pt.done) return 0;
  if (mode() == 11) {
    // The presses repeat every 600 frames in case a try is missed. Type A needs no down; type B
    // gets one at frames 61 to 68, type C a second at 91 to 98. Shot follows once the downs are
    // over, for type B from frame 111, in turns of 8 frames on and 8 off.
    const i64 a = pt.select_frames % 600;
    if (a > 60 && a <= (pt.current + 2) * 30 && (a - 61) % 30 < 8) return in_down;
    if (a > pt.current * 30 + 80 && (a / 8) % 2 == 1) return in_shot;
    return 0;
  }
  if (in_play() || mode() == 8) return pt.phase == 2 ? playtest_play_input() : 0;
  if (pt.phase != 0) return 0;
  const i64 p = pt.phase_frames;
  // After 120 quiet frames the coin is held at 121 to 125 and start at 180 to 185; the pair then
  // repeats every 120 frames until the ship select comes.
  if (p <= 120) return 0;
  if (p % 120 < 6) return in_coin;
  if (p % 120 >= 60 && p % 120 <= 65) return in_start;
  return 0;
}

// Steers towards the hittable body with the most health. With best starting at 0, bodies of zero
// or negative health are never a target, and on a tie the first one found stays.
u16 playtest_play_input() {
  u16 input = 0;
  i32 best = 0;
  i32 target_y = -1;
  for (u32 i = 0; i < body_entries; i++) {
    // One index runs through both pools, which works only while pool B lies directly behind pool A
    // with the same entry size.
    const u32 b = body_pool_a + i * body_entry_size;
    if ((rd(body_flags, b) & (body_in_use | body_hittable)) != (body_in_use | body_hittable)) continue;
    if (rd(body_x, b) > 0x4FFF || rd(body_y, b) > 0x3BFF) continue;
    const i32 health = static_cast<i16>(rd(body_health, b));
    if (health > best) {
      best = health;
      target_y = rd(body_y, b);
    }
  }
  if (target_y >= 0) {
    const i32 own_y = static_cast<i16>(rd(ship_y, p1_ship));
    // The band of 256 either side keeps the ship from swinging left and right around its target.
    // With own_y at 4096, 4352 presses nothing and 4353 presses right.
    if (target_y > own_y + 256) input |= in_right;
    else if (target_y < own_y - 256) input |= in_left;
  }
  // Shot is tapped, 2 frames on and 2 off, except in the last 130 of every 650 frames (520 to 649
  // first), where it is held. The bomb is a single frame in 900.
  if ((pt.play_frames / 130) % 5 == 4 || (pt.play_frames / 2) % 2 == 1) input |= in_shot;
  if (pt.play_frames % 900 == 450) input |= in_bomb;
  return input;
}

// Meant for one call per board frame, as the counters it advances also time playtest_input's
// presses. Once the test is done it counts nothing and repeats the verdict, 1 or 2.
int playtest_judge_frame() {
  if (pt.done) return pt.failed ? 2 : 1;
  pt.total_frames++;
  pt.phase_frames++;
  protect_player_1();
  switch (pt.phase) {
    case 0:
      if (mode() == 11)
        begin_run();
      else if (pt.phase_frames > limit_to_select)
        return playtest_fail("no game began (the ship select never came)");
      return 0;
    case 1:
      if (mode() == 11) {
        pt.select_frames++;
      } else if (in_play()) {
        const u32 type = rd(ship_type, p1_ship);
        // Checked before play begins, so that a missed press in the select cannot credit a run to
        // the wrong ship.
        if (static_cast<i32>(type) != pt.current) {
          // The word is the game's own: any of its values is named as it is.
          if (type < 3) return playtest_fail("the ship select gave %s, not %s", ship_names[type], ship_names[pt.current]);
          return playtest_fail("the ship select gave ship type %u (none of A, B and C), not %s", type,
                               ship_names[pt.current]);
        }
        // Time outside the select is tolerated during the phase's first 600 frames, so a short
        // change of mode on the way into play is no failure.
        begin_play();
      } else if (out_of_game() && pt.phase_frames > limit_back_from_select) {
        return playtest_fail("the game went back to its title from the ship select");
      }
      return 0;
    case 2:
      return judge_play();
    default:
      pt.play_frames++;
      if (out_of_game()) {
        // Reaching the title is not enough: without the true last boss seen in area 10 the run
        // fails.
        if (pt.true_boss) return passed();
        return playtest_fail("the ending came without area 10's true last boss");
      }
      if (pt.phase_frames > limit_ending)
        return playtest_fail("the ending did not come back to the title in 10 minutes of the game's time");
      return 0;
  }
}

const char* playtest_status() {
  std::snprintf(pt.status, sizeof pt.status, "%s (%d of %d)  %s  %s", ship_names[pt.current], run_number(), runs(),
                where_text(), playtest_format_time(run_time()));
  return pt.status;
}

const char* playtest_finish(double seconds, bool stopped) {
  if (!pt.done && stopped) {
    playtest_print("  STOPPED by the player in %s\n", playtest_status());
    pt.failed = true;
  }
  pt.done = true;
  const double speed = seconds > 0 ? (static_cast<double>(pt.total_frames) / 57.55) / seconds : 0.0;
  char whole_seconds[32];
  std::snprintf(whole_seconds, sizeof whole_seconds, "%.0f", seconds);
  // The unit is chosen from the rounded text, so 1.4 seconds reads "1 second".
  std::snprintf(pt.summary, sizeof pt.summary, "%s: %s of the game's time in %s %s (%.1f times the arcade's speed)",
                pt.failed ? "NOT PASSED" : "ALL PASSED", playtest_format_time(pt.total_frames), whole_seconds,
                std::strcmp(whole_seconds, "1") == 0 ? "second" : "seconds", speed);
  playtest_print("%s\n", pt.summary);
  playtest_write_report();
  return pt.report;
}

const char* playtest_summary() { return pt.summary; }

// Returns 2 so that a judge can return the call itself. The report is written at once, not left
// for playtest_finish.
int playtest_fail(const char* format, ...) {
  char message[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  playtest_print("  FAILED: %s (%s of the game's time into the run)\n", message, playtest_format_time(run_time()));
  pt.failed = true;
  pt.done = true;
  playtest_write_report();
  return 2;
}

void playtest_print(const char* format, ...) {
  if (pt.length > playtest_report_size - 2) return;
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(pt.report + pt.length, playtest_report_size - pt.length, format, args);
  va_end(args);
  if (n <= 0) return;
  // vsnprintf returns the length the text wanted, not what fitted. The clamp keeps length on the
  // closing NUL when the report is full, and later prints are then dropped.
  pt.length = std::min<u32>(pt.length + static_cast<u32>(n), playtest_report_size - 1);
}

// A temporary file renamed over the report: a crash while writing never leaves
// half a report.
void playtest_write_report() {
  if (!pt.path.empty()) filewriter_write_file_whole(pt.path.c_str(), pt.report, pt.length);
  // Set even without a path, so the exit hook does not report a playtest that was already closed.
  pt.written = true;
}

// Covers an exit in mid-run, where no verdict was reached. A finished or already written report is
// left alone.
void playtest_report_on_exit() {
  if (pt.done || pt.written) return;
  playtest_print("\nTHE PROGRAM STOPPED during %s, in %s at %s of the game's time: see korvalis.log\n",
                 ship_names[pt.current],
                 pt.noted_loop < 0 ? "its start" : playtest_area_text(pt.noted_loop, pt.noted_stage),
                 playtest_format_time(run_time()));
  playtest_write_report();
  std::fprintf(stderr, "%s", pt.report);
}

// Loop 1, stage 2 gives "AREA 8". Outside the ten areas second_loop decides the name, so the same
// stage number reads differently before and after the second loop.
const char* playtest_area_text(i32 l, i32 s) {
  char* out = area_texts[area_turn];
  area_turn ^= 1;
  if (s >= 0 && s <= 4 && l >= 0 && l <= 1)
    std::snprintf(out, sizeof area_texts[0], "AREA %d", l * 5 + s + 1);
  else
    std::snprintf(out, sizeof area_texts[0], "%s", pt.second_loop ? "the ending" : "between the loops");
  return out;
}

// Fractions of a second are cut off, not rounded: 210691 frames are 3661.008 seconds and give
// "1:01:01".
const char* playtest_format_time(i64 frames) {
  char* out = time_texts[time_turn];
  time_turn ^= 1;
  const auto seconds = static_cast<long>(static_cast<double>(frames) / 57.55);
  std::snprintf(out, sizeof time_texts[0], "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return out;
}

const char* playtest_report() { return pt.report; }

// Unlike playtest_begin this drops the ship choice too, back to all three.
void playtest_forget() {
  pt = Playtest{};
  pt.noted_loop = pt.noted_stage = -1;
}
