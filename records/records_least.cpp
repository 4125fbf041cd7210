// Least forms of the records and play modes until they exist: no cheat is
// known.
#include <cstdio>
#include <cstring>

#include "records/records.h"

namespace {
struct LeastCheat {
  const char* name;
  const char* description;
  bool own, needs_value, on;
};
LeastCheat least_cheats[256];
// Also the next free slot: entries are never removed, so an index stays good once given out.
i32 least_cheat_count;
bool cheat_exists(i32 i) { return i >= 0 && i < least_cheat_count; }
}  // namespace

void cheat_register_own() {}
void cheat_register(const char* name, const char* description, bool own, bool needs_value) {
  // A 257th cheat is dropped silently. The text pointers are stored without copying, so the
  // strings must outlive the table.
  if (least_cheat_count >= 256) return;
  least_cheats[least_cheat_count++] = {name, description, own, needs_value, false};
}
i32 cheat_count() { return least_cheat_count; }
bool cheat_can_toggle(i32 i) { return cheat_exists(i) && !least_cheats[i].needs_value; }
bool cheat_is_own(i32 i) { return cheat_exists(i) && least_cheats[i].own; }
const char* cheat_name(i32 i) { return cheat_exists(i) ? least_cheats[i].name : ""; }
const char* cheat_description(i32 i) {
  // Another source's description is held in the table but shown as empty.
  return cheat_exists(i) && least_cheats[i].own ? least_cheats[i].description : "";
}
bool cheat_is_on(i32 i) { return cheat_exists(i) && least_cheats[i].on; }
void cheat_set_on(i32 i, bool on) {
  if (cheat_exists(i)) least_cheats[i].on = on;
}
// Null means no error, so the caller carries on with no cheats added.
ErrorText cheat_load_file(const char*) { return nullptr; }
ErrorText cheat_enable_by_name(const char*, const char* text) {
  // Static, so the returned text outlives the call, but the next call overwrites it. At most 19 +
  // 100 characters and the zero are written, which fits in 160.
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

// The word is active high, so 0 presses nothing.
u16 aiplayer_input() { return 0; }
void aiplayer_reset() {}

void autobomb_frame(bool) {}
void autobomb_clear_pending() {}
bool autobomb_looking_ahead() { return false; }
