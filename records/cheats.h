// The cheat list: the program's own cheats first, then the plain memory writes
// of a cheat file in MAME's format. Switched on by name (--cheat) or by the
// menu, applied once after every board frame.
#pragma once
#include "board/types.h"

constexpr i32 cheat_max_entries = 96;  // own cheats included
constexpr i32 cheat_max_actions = 128;
constexpr i32 cheat_max_own = 32;
// A larger cheat file is refused unread: no real one comes near it.
constexpr u64 cheat_file_limit = u64{16} << 20;

struct CheatEntry {
  char name[64];
  i32 first_action;  // into the action array
  i32 action_count;
  bool usable;       // every action is a plain memory write
  bool needs_value;  // a parameter, and no value given yet
  bool on;
  u32 value;         // the parameter's
  void (*function)();       // own cheats only
  const char* description;  // own cheats only
};

struct CheatAction {
  u32 address;  // 24 bits
  u32 value;
  u8 width;     // 1, 2 or 4 bytes
  bool every_frame;
  bool from_parameter;
  bool done;    // a once action written since the cheat came on
};

// A row of the own cheats' registry.
struct OwnCheat {
  const char* name;
  const char* description;
  void (*function)();
};
i32 cheat_own_count();
const OwnCheat* cheat_own(i32 index);  // null out of range

// Builds the list from the registry and the file. A second build from the same
// path gives the first one's result and keeps every switch.
ErrorText cheat_build_list(const char* path);
// The whole file with a NUL after it (free it with std::free), or null when it
// cannot be read whole or is over the size limit; why then says which (": left
// alone" for a file there that is not taken, which was said).
char* cheat_read_file(const char* path, ErrorText* why = nullptr);
const CheatEntry* cheat_entry(i32 index);    // null out of range
const CheatAction* cheat_action(i32 index);  // null out of range

// The own cheats' per-frame functions.
void cheat_no_frame_effect();
void cheat_p1_infinite_lives();
void cheat_p1_infinite_bombs();
void cheat_p1_invincible();
void cheat_p1_max_power();
void cheat_p1_endless_chain();
void cheat_p2_infinite_lives();
void cheat_p2_infinite_bombs();
void cheat_p2_invincible();
void cheat_p2_max_power();
void cheat_p2_endless_chain();
void cheat_debug_ram_editor();
