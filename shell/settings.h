// The settings record, the settings file korvalis.ini and the text forms of
// key and pad bindings.
#pragma once
#include <cstdio>
#include <string_view>

#include "board/types.h"

inline constexpr int settings_player_count = 2;
// Actions of a player's controls, in the order of the InputWord bits:
// up, down, left, right, shot, bomb, button_c, start, coin, service.
inline constexpr int settings_action_count = 10;
// Hotkeys: reset, service_menu, fast_forward, save_state, load_state,
// state_slot_previous, state_slot_next.
inline constexpr int settings_hotkey_count = 7;
// Keys or pad inputs bound to one action or hotkey.
inline constexpr int settings_binding_entries = 4;
inline constexpr int settings_path_size = 512;

enum SettingsAction : int {
  action_up, action_down, action_left, action_right, action_shot,
  action_bomb, action_button_c, action_start, action_coin, action_service,
};

enum SettingsHotkey : int {
  hotkey_reset, hotkey_service_menu, hotkey_fast_forward, hotkey_save_state,
  hotkey_load_state, hotkey_state_slot_previous, hotkey_state_slot_next,
};

// The names used in the file for the actions and hotkeys, in their order.
extern const char* const settings_action_names[settings_action_count];
extern const char* const settings_hotkey_names[settings_hotkey_count];

// Up to four SDL scancodes; 0 is no key. The action is down while any is held.
struct KeyBinding {
  i32 scancodes[settings_binding_entries];
};

enum PadBindingKind : i32 {
  pad_none = 0,
  pad_controller_button = 1,  // index: SDL controller button
  pad_controller_axis = 2,    // index: SDL controller axis (the triggers, 4 and 5)
  pad_joystick_button = 3,    // index: button from 0
  pad_joystick_axis = 4,      // index: axis from 0; extra +1 or -1, the direction that counts
  pad_joystick_hat = 5,       // index: hat from 0; extra the hat bit (1 up, 2 right, 4 down, 8 left)
};

// One gamepad input.
struct PadBinding {
  i32 kind;
  i32 index;
  i32 extra;
};

// Every user setting; the ini key of a field is its name (the training
// fields without their "training_" and sound_enabled as "enabled").
struct SettingsRecord {
  // [game]
  bool free_play;
  i32 version;  // 0 us, 1 japan
  bool arcade_timing;
  i32 fast_forward_speed;  // 2..16 board frames a host frame
  bool hitbox;
  bool bullets;
  bool save_high_scores;
  bool big_hit_display;
  bool check_updates;
  bool slowdown;
  bool autobomb;
  bool main_menu;
  // [training]
  i32 training_area;        // 0..9, written as 1..10
  i32 training_place;       // 0 start, 1 midboss, 2 boss, 3 true_boss, 4 part_way
  i32 training_progress;    // 5..95 in steps of 5
  i32 training_ship;        // 0 a, 1 b, 2 c
  i32 training_power;       // 0 "1", 1 "2", 2 "3", 3 "4", 4 on_pace, 5 max
  bool training_max_bombs;
  bool training_retry_on_miss;
  bool training_hitbox;
  i32 training_difficulty;  // 0 normal, 1 easy, 2 hard, 3 very_hard
  // [window]
  i32 scale;  // 1..16
  bool fullscreen;
  u8 fullscreen_type;  // 0 borderless, 1 exclusive
  i32 monitor;         // 0 main, 1..8
  // [video]
  i32 scaling;    // 0 fit, 1 integer, 2 stretch
  bool smooth;
  i32 scanlines;  // 0 off, 1 light, 2 medium, 3 heavy
  i32 crt;        // 0 off, 1 light, 2 full
  i32 filter;     // 0 off, 1 scale2x, 2 scale3x, 3 xbr2x, 4 xbr3x, 5 xbr4x, 6 mmpx
  bool filter_layers;
  bool show_fps;
  bool vsync;
  i32 renderer;     // 0 auto, 1 direct3d, 2 direct3d11, 3 direct3d12, 4 opengl, 5 software
  i32 rotate;       // 0 none, 1 right, 2 left
  i32 side_panels;  // 0 off, 1 classic, 2 gadgets
  // [sound]
  bool sound_enabled;
  i32 volume;   // 0..100, and the three below
  i32 music;
  i32 effects;
  i32 voices;
  // [files]
  char rom[settings_path_size];     // a zip or a folder
  char eeprom[settings_path_size];  // empty: the version's EEPROM file in the data folder
  char cheats[settings_path_size];
  // [playerN.keyboard] and [playerN.gamepad]
  KeyBinding keyboard_bindings[settings_player_count][settings_action_count];
  PadBinding gamepad_bindings[settings_player_count][settings_action_count]
                             [settings_binding_entries];
  // [hotkeys]
  KeyBinding hotkey_keys[settings_hotkey_count];
  PadBinding hotkey_pad_inputs[settings_hotkey_count][settings_binding_entries];
  // [playerN.gamepad]
  bool left_stick[settings_player_count];
  i32 stick_deadzone[settings_player_count];  // 5..95 per cent of the stick's travel
};

// The live settings of the run, read by the host parts.
extern SettingsRecord settings_current;

// Names of the named values, indexed by the stored value.
extern const char* const settings_scaling_names[3];
extern const char* const settings_scanlines_names[4];
extern const char* const settings_crt_names[3];
extern const char* const settings_filter_names[7];
extern const char* const settings_renderer_names[6];
extern const char* const settings_rotate_names[3];
extern const char* const settings_side_panels_names[3];
extern const char* const settings_fullscreen_type_names[2];
extern const char* const settings_training_place_names[5];
extern const char* const settings_training_power_names[6];
extern const char* const settings_training_difficulty_names[4];

// Zeroes the record, then sets every default.
void settings_set_defaults(SettingsRecord& record);

// Reads the settings file into the record. Null on success, else a text
// (valid until the next call) naming the lines that were not taken. A file
// that does not exist is written from the record instead, and that result
// is returned; what stands at the name and is left alone gives the line told
// of it, as a file there that is not taken does.
ErrorText settings_read_file(SettingsRecord& record, const char* path);

// Writes the whole file from the record, comments included. Null on success,
// else settings_write_failure, the failure having been said once already: as
// a file that could not be written (filewriter_note_failure), or as what
// stands at the name and is left alone. A path that is a link to a regular
// file keeps its link: the file it names is replaced.
extern const char settings_write_failure[];  // "cannot write the settings file"
ErrorText settings_write_file(const SettingsRecord& record, const char* path);

// Applies one "key = value" line of a section; true when taken.
bool settings_apply_key(SettingsRecord& record, const char* section, const char* key,
                        const char* value);

// Value parsers: true when the value was taken; the output is left unchanged
// otherwise.
bool settings_parse_bool(const char* value, bool& out);
bool settings_parse_int(const char* value, i32 low, i32 high, i32& out);
bool settings_parse_key_binding(const char* value, KeyBinding& out);
bool settings_parse_pad_binding(const char* value, PadBinding (&out)[settings_binding_entries]);

// Binding writers: the value text of a key list or a pad list.
void settings_write_key_binding(std::FILE* file, const KeyBinding& binding);
void settings_write_pad_binding(std::FILE* file,
                                const PadBinding (&bindings)[settings_binding_entries]);

// Plain-joystick input names: joy_button_N, joy_axis_N+ / joy_axis_N-,
// joy_hat_N_up (down, left, right), N from 1.
bool input_parse_joystick_name(const char* text, PadBinding& out);
void input_pad_binding_ini_text(const PadBinding& binding, char* buffer, std::size_t size);

// Splits a list value at commas into at most four trimmed items (views into
// the value); an empty value or "none" is the empty list. Gives the count.
int settings_split_list(std::string_view value, std::string_view (&items)[settings_binding_entries]);

// Trims white space: gives the text from its first non-space character and
// cuts trailing white space off in place.
char* settings_trim(char* text);

// The monitor setting last handed over (0 at start), and the SDL display
// index for it: 0 for main or a monitor SDL does not report, else m - 1.
void settings_set_monitor(i32 m);
int settings_monitor_display_index();
