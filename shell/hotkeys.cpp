// Hotkeys and the host actions that the menus call.
#include <SDL.h>

#include <cstdio>

#include "board/auto_coin.h"
#include "board/board.h"
#include "board/m68k.h"
#include "board/video.h"
#include "frontend/frontend.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "platform/text.h"
#include "records/records.h"
#include "shell/display.h"
#include "shell/frame_hooks.h"
#include "shell/host_actions.h"
#include "shell/log.h"
#include "shell/main_program.h"
#include "shell/state_slots.h"
#include "updater/updater.h"

// Turns hotkey presses and menu choices into changes of the running game. Those that restart it go
// through shell_board_reset_sequence, so the recording, the crash record and the per-game flags
// start over together. Training and replay starts set up the board first, then the trackers and
// flags, then redraw the picture and reset the audio queue. The variables here are shared with the
// main loop; quitting is no more than shell_running set to false.
bool shell_running;
bool shell_restart_after_exit;
i32 shell_service_hold;
bool shell_training;
bool shell_big_hit;
bool shell_replay_paused;
bool shell_single_step;
i32 shell_training_countdown;
bool shell_training_ship_in_play;
u16 shell_training_stage;
u32 shell_training_run;

namespace {

bool held_before[settings_hotkey_count];
// -1 stands for no monitor applied yet, so the first apply with a setting of 0 or more checks the
// window's display.
i32 last_applied_monitor = -1;

void step_slot_with_toast(i32 step) {
  i32 slot = shell_action_step_slot(step);
  char text[40];
  // Slots count from 0 inside and from 1 on screen: an unfilled slot 0 shows as STATE SLOT 1
  // (EMPTY).
  std::snprintf(text, sizeof text, "STATE SLOT %d%s", slot + 1,
                shell_action_slot_filled(slot) ? "" : " (EMPTY)");
  menu_show_toast(text);
}

TrainingRequest training_request() {
  const SettingsRecord& s = settings_current;
  return TrainingRequest{static_cast<u8>(s.training_area),  static_cast<u8>(s.training_place),
                         static_cast<u8>(s.training_ship),  static_cast<u8>(s.training_power),
                         static_cast<u8>(s.training_max_bombs),
                         static_cast<u8>(s.training_difficulty),
                         static_cast<u8>(s.training_progress)};
}

}  // namespace

void shell_board_reset_sequence(i32 service_hold) {
  replay_save_kept(false);
  m68k_request_reset();
  replay_start_recording();
  crash_reset_record(m68k_slowdown(), static_cast<u8>(shell_action_version()));
  board_reset_auto_coin();
  hiscore_wait_for_defaults();
  aiplayer_reset();
  autobomb_clear_pending();
  shell_big_hit = false;
  // Left set, the restarted game would still count as training, and a retry could put the old
  // training state back over it.
  shell_training = false;
  shell_service_hold = service_hold;
}

void hotkeys_poll() {
  for (int h = 0; h < settings_hotkey_count; h++) {
    // Skipped before its presses are taken: fast forward has no one-time action in the switch
    // below.
    if (h == hotkey_fast_forward) continue;
    bool held = input_hotkey_held(h);
    // One action for each press seen in the events (a tap between two polls
    // included); a press that came without an event (an axis) by its edge.
    int presses = input_take_hotkey_presses(h);
    // A key press counted by its event gives 1 here and 0 on the next poll, where held_before is
    // true and stops a second action. Two taps between polls give 2 and run the action twice. An
    // axis has no press event, so only its change from not held to held counts.
    if (presses == 0 && held && !held_before[h]) presses = 1;
    held_before[h] = held;
    for (int k = 0; k < presses; k++) {
      switch (h) {
        case hotkey_reset: shell_board_reset_sequence(0); break;
        case hotkey_service_menu: shell_board_reset_sequence(240); break;
        case hotkey_save_state: shell_action_save_or_load_state(1); break;
        case hotkey_load_state: shell_action_save_or_load_state(0); break;
        case hotkey_state_slot_previous: step_slot_with_toast(-1); break;
        case hotkey_state_slot_next: step_slot_with_toast(1); break;
        default: break;
      }
    }
  }
}

i32 shell_action_reset(bool with_service) {
  replay_stop_playback();
  shell_board_reset_sequence(with_service ? 240 : 0);
  return shell_service_hold;
}

void shell_action_apply_window() {
  SDL_Window* window = display_window;
  if (window == nullptr) return;
  // Only a changed monitor setting moves the window, so one dragged to another display stays there
  // when some other window setting is applied.
  if (settings_current.monitor != last_applied_monitor) {
    last_applied_monitor = settings_current.monitor;
    settings_set_monitor(settings_current.monitor);
    int target = settings_monitor_display_index();
    if (SDL_GetWindowDisplayIndex(window) != target) {
      // Fullscreen is left before the window is sized and moved; the fullscreen branch further
      // down puts it back on the new display.
      if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window, 0);
      display_size_window(window, settings_current, target);
      SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(target),
                            SDL_WINDOWPOS_CENTERED_DISPLAY(target));
    }
  }
  if (settings_current.fullscreen) {
    display_apply_fullscreen();
  } else {
    display_leave_fullscreen();  // at the size it had before, as F11 leaves it
    const int shown = SDL_GetWindowDisplayIndex(window);
    display_resize_window_about_centre(window, settings_current, shown < 0 ? 0 : shown);
  }
}

void shell_action_apply_smooth_vsync() {
  if (display_game_texture != nullptr)
    SDL_SetTextureScaleMode(display_game_texture,
                            settings_current.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  if (display_renderer != nullptr &&
      SDL_RenderSetVSync(display_renderer, settings_current.vsync ? 1 : 0) != 0)
    std::fprintf(stderr, "vsync: %s\n", SDL_GetError());
}

void shell_action_redraw() {
  if (settings_current.arcade_timing) display_render_board_picture();
}

void shell_action_set_c_auto_fire(bool on) {
  // Refused during playback, where a changed option could part the game from its recorded inputs.
  if (replay_is_playing()) return;
  u16& word = board_memory.eeprom[4];
  word = static_cast<u16>(on ? word | c_auto_fire : word & ~c_auto_fire);
  u8* cell = m68k_ram_pointer(options_low.address, 1);
  bool set = (*cell & c_auto_fire) != 0;
  // The EEPROM word is written either way, the RAM cell only when its bit differs. A call that
  // changes nothing in RAM therefore adds no write to the replay and does not mark the crash
  // record.
  if (set != on) {
    *cell = static_cast<u8>(on ? *cell | c_auto_fire : *cell & ~c_auto_fire);
    replay_record_ram_write(options_low.address, 1);
    crash_mark_not_replayable("C AUTO FIRE changed part way");
  }
}

void shell_action_quit() { shell_running = false; }

void shell_reset_game() {
  replay_stop_playback();
  shell_board_reset_sequence(0);
  tracker_reset();
  shell_tainted = false;
  // Clears the frame's pixels, so the old game's picture is not left in the buffer after the
  // reset.
  for (u32& p : video_buffers.frame) p = 0;
  shell_reset_audio_queue();
}

bool shell_action_start_training() {
  TrainingRequest request = training_request();
  hiscore_wait_for_defaults();
  board_reset_auto_coin();
  shell_service_hold = 0;
  // The run to the chosen place stays out of the recording; the training's own recording starts
  // further down, once the state is taken.
  replay_stop_recording();
  crash_mark_not_replayable("a training game (the game run to its place unrecorded)");
  // A non-null text means failure. The reset sequence then starts the game over with a new
  // recording and leaves shell_training off.
  if (ErrorText e = training_play_to_place(request)) {
    std::fprintf(stderr, "training: %s\n", e);
    replay_stop_playback();
    shell_board_reset_sequence(0);
    return false;
  }
  hiscore_update(settings_current.save_high_scores, false);
  training_refresh_score_digits();
  tracker_reset();
  tracker_begin_game();
  // The training keeps its start in a state of its own: the player's save-state
  // slots stay as the player left them.
  shell_training_run++;
  shell_tainted = true;
  shell_drop_state(&shell_training_state, &shell_training_trackers);
  // Taken after tracker_begin_game, so a retry also gets the trackers as they were when the
  // attempt began. The state of an earlier training is dropped first.
  shell_take_state(&shell_training_state, &shell_training_trackers);
  replay_start_training_recording(request);
  shell_training_stage = rd(stage);
  shell_training = true;
  shell_training_ship_in_play = true;
  shell_training_countdown = 0;
  video_draw_sprites();
  display_render_board_picture();
  shell_reset_audio_queue();
  char place[48];
  training_place_text(request, place, sizeof place);
  char text[64];
  std::snprintf(text, sizeof text, "TRAINING: %s", place);
  menu_show_toast(text);
  return true;
}

bool shell_action_training_active() { return shell_training; }

void shell_action_training_retry() {
  if (!shell_training || shell_training_state == nullptr) return;
  // When the state cannot be put back, the recording, the countdown and the ship flag stay
  // untouched.
  if (!shell_put_back_state(shell_training_state, shell_training_trackers)) return;
  shell_restart_training_recording();
  shell_training_countdown = 0;
  shell_training_ship_in_play = true;
  menu_show_toast("RETRY");
}

bool shell_action_play_replay(const char* name) {
  int version = replay_file_version(name);
  // Only versions 0 and 1 can lead to a switch, and it has to come before playback starts. With
  // another value the running version stays and replay_start_playback decides.
  if ((version == 0 || version == 1) && version != shell_action_version() &&
      !shell_action_switch_version(version))
    return false;
  hiscore_wait_for_defaults();
  if (ErrorText e = replay_start_playback(name)) {
    std::fprintf(stderr, "replay %s: %s\n", platform_printable(name).c_str(), e);
    // A failed start ends in a full game reset, not in a return to the game that ran before.
    shell_reset_game();
    menu_show_toast("REPLAY NOT PLAYABLE");
    return false;
  }
  crash_reset_record(m68k_slowdown(), static_cast<u8>(shell_action_version()));
  crash_mark_not_replayable("a replay playing (its own file plays it again)");
  board_reset_auto_coin();
  tracker_reset();
  tracker_watch_replay();
  if (replay_playing_training()) tracker_begin_game();
  shell_tainted = true;
  shell_training = false;
  shell_big_hit = false;
  shell_replay_paused = false;
  shell_single_step = false;
  video_draw_sprites();
  display_render_board_picture();
  shell_reset_audio_queue();
  menu_show_toast("REPLAY  (SPACE: PAUSE)");
  return true;
}

bool shell_action_replay_is_playing() { return replay_is_playing(); }

void shell_action_save_kept_replay(bool save) {
  if (replay_save_kept(save) != nullptr) menu_show_toast("REPLAY SAVED");
}

void shell_action_save_replay_now() {
  // With an attempt to save, a write that fails is told by the file writer's
  // notice ("NOT SAVED: REPLAYS"), not as nothing to save.
  if (!replay_can_save_now()) menu_show_toast("NO REPLAY TO SAVE");
  else if (replay_save_now() != nullptr) menu_show_toast("REPLAY SAVED");
}

bool shell_action_install_update() {
  // The restart flag is set only once the installer call succeeds; after a failure the program
  // keeps running.
  if (!updater_install()) return false;
  shell_restart_after_exit = true;
  shell_running = false;
  return true;
}

HostActions shell_host_actions(const char* settings_path, SettingsRecord* saved) {
  // Starts with null members, so one added to the struct but not set here counts as absent.
  HostActions a{};
  a.settings = &settings_current;
  a.saved_settings = saved;
  // Only the pointer is kept: the path, like the saved record, has to outlive the table.
  a.settings_path = settings_path;
  a.gamepads = input_pad_slots;
  a.reset_board = &shell_action_reset;
  a.apply_window_settings = &shell_action_apply_window;
  a.apply_picture_settings = &shell_action_apply_smooth_vsync;
  a.apply_input_timing = &shell_action_redraw;
  a.set_c_auto_fire = &shell_action_set_c_auto_fire;
  a.quit = &shell_action_quit;
  a.save_or_load_state = &shell_action_save_or_load_state;
  a.step_state_slot = &shell_action_step_slot;
  a.state_slot_filled = &shell_action_slot_filled;
  a.leave_game = &shell_reset_game;
  a.start_training = &shell_action_start_training;
  a.training_running = &shell_action_training_active;
  a.retry_training = &shell_action_training_retry;
  a.watch_replay = &shell_action_play_replay;
  a.replay_playing = &shell_action_replay_is_playing;
  a.save_kept_replay = &shell_action_save_kept_replay;
  a.can_keep_replay = &replay_can_keep_arcade;
  a.keep_replay = &replay_keep_arcade;
  a.save_replay_now = &shell_action_save_replay_now;
  a.game_version = &shell_action_version;
  a.switch_version = &shell_action_switch_version;
  a.install_update = &shell_action_install_update;
  return a;
}
