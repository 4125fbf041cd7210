// Hotkeys and the host actions that the menus call.
#pragma once
#include "board/types.h"
#include "shell/input.h"
#include "shell/settings.h"

// The table of host operations handed to the menus once, before the frame loop.
// An absent test counts as false, an absent operation does nothing.
struct HostActions {
  SettingsRecord* settings;        // the live settings (the file with the command line over it)
  SettingsRecord* saved_settings;  // as the settings file holds them: the only one written back
  const char* settings_path;
  PadSlot* gamepads;               // player 1's and player 2's slots
  i32 (*reset_board)(bool service);
  void (*apply_window_settings)();
  void (*apply_picture_settings)();
  void (*apply_input_timing)();
  void (*set_c_auto_fire)(bool on);
  void (*quit)();
  void (*save_or_load_state)(u8 save);
  i32 (*step_state_slot)(i32 delta);
  bool (*state_slot_filled)(i32 slot);
  void (*leave_game)();
  bool (*start_training)();
  bool (*training_running)();
  void (*retry_training)();
  bool (*watch_replay)(const char* name);
  bool (*replay_playing)();
  void (*save_kept_replay)(bool keep);
  bool (*can_keep_replay)();
  void (*keep_replay)();
  void (*save_replay_now)();
  i32 (*game_version)();
  bool (*switch_version)(i32 version);
  bool (*install_update)();
};

// The main loop's host state that these operations change.
extern bool shell_running;
extern bool shell_restart_after_exit;
extern i32 shell_service_hold;
extern bool shell_training;
extern bool shell_big_hit;
extern bool shell_replay_paused;
extern bool shell_single_step;
extern i32 shell_training_countdown;     // frames of the retry countdown, 0 when none runs
extern bool shell_training_ship_in_play;
extern u16 shell_training_stage;         // the stage at the training start
extern u32 shell_training_run;           // the training games started so far: the current one's number

void hotkeys_poll();
i32 shell_action_reset(bool with_service);
void shell_action_apply_window();
void shell_action_apply_smooth_vsync();
void shell_action_redraw();
void shell_action_set_c_auto_fire(bool on);
void shell_action_quit();
void shell_reset_game();
bool shell_action_start_training();
bool shell_action_training_active();
void shell_action_training_retry();
bool shell_action_play_replay(const char* name);
bool shell_action_replay_is_playing();
void shell_action_save_kept_replay(bool save);
void shell_action_save_replay_now();
bool shell_action_install_update();

// The board reset sequence: the kept replay dropped, the reset asked for, a new
// recording and crash record, the host's per-game state cleared.
void shell_board_reset_sequence(i32 service_hold);
// The table for the menus.
HostActions shell_host_actions(const char* settings_path, SettingsRecord* saved);
