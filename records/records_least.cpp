// Least forms of the records and play modes until they exist: no cheat is
// known, and the playtest has no judge.
#include <cstdio>
#include <cstring>

#include "records/records.h"

ErrorText areascore_load() { return nullptr; }

void achv_load(const char*) {}
void achv_check_frame(bool) {}
bool achv_toast_showing() { return false; }
bool achv_pop_unlocked(const char**) { return false; }
int achv_unlocked_waiting() { return 0; }
void achv_show_toast(const char*, int) {}

i32 achv_count() { return 0; }
i32 achv_earned_count() { return 0; }
const char* achv_title(i32) { return ""; }
const char* achv_description(i32) { return ""; }
const char* achv_earned_date(i32) { return nullptr; }

void stats_load(const char*) {}
i32 stats_row_count() { return 0; }
const char* stats_row_label(i32) { return ""; }
const char* stats_row_value(i32) { return nullptr; }
void stats_save() {}
void stats_count_frame(bool, u32) {}

namespace {
struct LeastCheat {
  const char* name;
  const char* description;
  bool own, needs_value, on;
};
LeastCheat least_cheats[256];
i32 least_cheat_count;
bool cheat_exists(i32 i) { return i >= 0 && i < least_cheat_count; }
}  // namespace

void cheat_register_own() {}
void cheat_register(const char* name, const char* description, bool own, bool needs_value) {
  if (least_cheat_count >= 256) return;
  least_cheats[least_cheat_count++] = {name, description, own, needs_value, false};
}
i32 cheat_count() { return least_cheat_count; }
bool cheat_can_toggle(i32 i) { return cheat_exists(i) && !least_cheats[i].needs_value; }
bool cheat_is_own(i32 i) { return cheat_exists(i) && least_cheats[i].own; }
const char* cheat_name(i32 i) { return cheat_exists(i) ? least_cheats[i].name : ""; }
const char* cheat_description(i32 i) {
  return cheat_exists(i) && least_cheats[i].own ? least_cheats[i].description : "";
}
bool cheat_is_on(i32 i) { return cheat_exists(i) && least_cheats[i].on; }
void cheat_set_on(i32 i, bool on) {
  if (cheat_exists(i)) least_cheats[i].on = on;
}
ErrorText cheat_load_file(const char*) { return nullptr; }
ErrorText cheat_enable_by_name(const char*, const char* text) {
  static char error[160];
  std::snprintf(error, sizeof error, "no cheat is called %.100s", text);
  return error;
}
void cheat_print_list(const char*) {}
void cheat_apply_frame() {}
bool cheat_any_on() {
  for (i32 i = 0; i < least_cheat_count; i++)
    if (least_cheats[i].on) return true;
  return false;
}
bool cheat_ai_player_2_on() { return false; }
void cheat_apply_debug_switches() {}

u16 aiplayer_input() { return 0; }
void aiplayer_reset() {}

void autobomb_frame(bool) {}
void autobomb_clear_pending() {}
bool autobomb_looking_ahead() { return false; }

bool playtest_parse_ships(const char* text) {
  return std::strcmp(text, "all") == 0 || std::strcmp(text, "A") == 0 ||
         std::strcmp(text, "B") == 0 || std::strcmp(text, "C") == 0;
}
void playtest_begin(const char*, int) {}
u16 playtest_input() { return 0; }
// Without a judge the playtest cannot pass: it fails at once and says why.
int playtest_judge_frame() { return 2; }
const char* playtest_status() { return "PLAYTEST"; }
const char* playtest_finish(double, bool) { return "the playtest is not part of this build"; }
const char* playtest_summary() { return "the playtest is not part of this build"; }
