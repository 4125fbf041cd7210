// Save-state slots, the EEPROM file and the switch between the US and Japanese
// versions while the program runs.
#pragma once
#include <string>

#include "board/types.h"

struct SavedBoardState;
struct SettingsRecord;

constexpr i32 shell_slot_count = 5;

struct ShellSlot {
  SavedBoardState* state;  // null: empty
  u8* trackers;            // the trackers' block saved with it (tracker_save_state)
  // The training game (its number, from 1) during which the player saved it;
  // 0 when saved outside a training. A training's retry on a miss goes back to
  // it; the player's slots are never written by the training itself.
  u32 training_run;
};
extern ShellSlot shell_slots[shell_slot_count];
extern i32 shell_current_slot;

// The training's own retry state and its trackers' block.
extern SavedBoardState* shell_training_state;
extern u8* shell_training_trackers;

// Main-loop state these operations change (the main program owns its use):
// the current game is left out of high scores, achievements, statistics and
// area scores (a cheat, the autobomb, a loaded state, a replay).
extern bool shell_tainted;
// The settings as last read or saved, and the settings file's path; the version
// switch writes the file from them. The path is empty while the file there is
// left alone (it was not taken at the start).
extern SettingsRecord shell_settings_saved;
extern std::string shell_settings_path;

// Save: a state into the current slot; load: the current slot's state put back.
void shell_action_save_or_load_state(u8 save);
// current := (current + step) modulo 5, non-negative; the new index.
i32 shell_action_step_slot(i32 step);
bool shell_action_slot_filled(i32 index);

// Takes a state with its trackers' block; false (nothing kept) without memory.
bool shell_take_state(SavedBoardState** state, u8** trackers);
// Frees a state and its trackers' block and clears both.
void shell_drop_state(SavedBoardState** state, u8** trackers);
// Replaces a slot's contents with a new save, its retry-point flag set as given;
// false without memory (the slot unchanged).
bool shell_store_slot(i32 index);
// Puts a state and its trackers' block back with everything the host resets
// around it (the game counts as tainted); false when the state belongs to other
// game data (nothing changed).
bool shell_put_back_state(SavedBoardState* state, const u8* trackers);
// Frees the five slots and the training's retry state.
void shell_free_slots();

// The EEPROM file: read at start and at a version switch, written when changed.
// path: the [files] eeprom path or null (it counts for the US version only).
void shell_load_eeprom_file(const char* path);
// Unless forced, writes only when the image differs from the last saved one.
// Also the write at exit (forced). A configured file that did not hold an EEPROM
// image is never written over.
void shell_save_eeprom_file(u8 force);
// The write itself (eeprom_write_file); tests put their own in.
extern ErrorText (*shell_eeprom_write_function)(const char* path);
// True when the board frame count passed a multiple of 60 since previous_count
// (so that a host frame of many board frames never skips the autosave).
bool shell_eeprom_autosave_due(u64 previous_count, u64 count);
// The EEPROM path in use.
const char* shell_eeprom_path();
// The image as last read or written.
extern u8 shell_eeprom_last_saved[128];

// Where this file's toasts go: menu_show_toast; tests put their own in.
extern void (*shell_slots_toast)(const char* text);

// The version in use (0 US, 1 Japan).
i32 shell_action_version();
// True when the version in use is the one asked for afterwards.
bool shell_action_switch_version(i32 version);
