#include "shell/main_program.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/auto_coin.h"
#include "board/game_data.h"
#include "board/m68k.h"
#include "board/romset.h"
#include "board/sound.h"
#include "board/video.h"
#include "frontend/frontend.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "platform/files.h"
#include "platform/https.h"
#include "platform/process.h"
#include "platform/standard_streams.h"
#include "platform/stop_signals.h"
#include "platform/text.h"
#include "records/records.h"
#include "shell/crt_look.h"
#include "shell/data_folder.h"
#include "shell/display.h"
#include "shell/file_writer.h"
#include "shell/first_run_window.h"
#include "shell/fps_meter.h"
#include "shell/frame_hooks.h"
#include "shell/host_actions.h"
#include "shell/input.h"
#include "shell/layer_filter.h"
#include "shell/log.h"
#include "shell/message_box.h"
#include "shell/options.h"
#include "shell/pacing.h"
#include "shell/playtest_runner.h"
#include "shell/scalers.h"
#include "shell/settings.h"
#include "shell/state_slots.h"
#include "updater/updater.h"

void (*shell_restart_training_recording)() = &replay_restart_training_recording;
void (*shell_before_sdl_quit)() = nullptr;
u64 shell_board_frames_run;
u64 shell_board_frames_not_lagged;
bool shell_fast_forward_held;

namespace {

constexpr const char* release_repository = "korvalis/korvalis";
// A Linux release is a gzip-compressed tar.
constexpr const char* release_package_suffix = "-linux-x86_64.tar.gz";

u16 held_masks[2];
bool japanese_set_missing;
// The session's EEPROM file and statistics, which only the shut-down writes
// whole: named as owed from the frame loop's start until the shut-down has
// written them or handed them to the file writer.
int session_records_owed = -1;
char** program_argv;

u64 counter() { return SDL_GetPerformanceCounter(); }

// The present waits for the monitor: vsync is asked for and the renderer
// presents with it (or SDL stands in for it).
bool vsync_paces_the_loop() {
  SDL_RendererInfo info;
  return settings_current.vsync && display_renderer != nullptr &&
         SDL_GetRendererInfo(display_renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

void quit_sdl() {
  if (shell_before_sdl_quit != nullptr) shell_before_sdl_quit();
  SDL_Quit();
}

// A name of the folders that holds something other than a regular file: said
// in the log and on the terminal.
void tell_file_left_alone(const char* line) { log_tell("%s\n", line); }

[[noreturn]] void fail_start(const char* why) {
  // A release look-up under way is ended first, as at the shut-down: the exit
  // frees what its TLS connection still uses.
  updater_shut_down();
  log_tell("The game does not start: %s\n", why);
  const std::string text = std::string("The game does not start: ") + why;
  shell_message_box(SDL_MESSAGEBOX_ERROR, "Korvalis", text.c_str());
  crash_set_clean_exit();
  quit_sdl();
  std::exit(1);
}

void update_title(bool fast_forward) {
  if (display_window != nullptr)
    SDL_SetWindowTitle(display_window, shell_window_title(shell_action_version(), fast_forward));
}

// A 32 x 32 icon made in the program: a ship's outline on dark blue.
void set_window_icon(SDL_Window* window) {
  static u32 pixels[32 * 32];
  for (int y = 0; y < 32; y++) {
    for (int x = 0; x < 32; x++) {
      int dx = x < 16 ? 15 - x : x - 16;
      bool ship = y >= 4 && y <= 27 && dx <= (y - 4) / 2 && !(y > 20 && dx < 3);
      pixels[y * 32 + x] = ship ? 0xFFE8E8F0u : 0xFF102040u;
    }
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, 32, 32, 32, 32 * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (s != nullptr) {
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
  }
}

// The game texture and the two panel textures, made anew after the render device
// was lost (every texture is gone then, not only some).
bool make_textures() {
  if (!display_make_textures()) return false;
  shell_action_apply_smooth_vsync();
  return true;
}

void handle_events() {
  if (platform_stop_requested()) shell_running = false;  // a stop signal
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
      crtlook_release();
      cards_force_redraw();
      if (e.type == SDL_RENDER_DEVICE_RESET) {
        display_forget_textures();
        if (!make_textures()) std::fprintf(stderr, "textures: %s\n", SDL_GetError());
      }
    }
    if (e.type == SDL_QUIT) {
      shell_running = false;
      continue;
    }
    if (e.type == SDL_JOYDEVICEADDED) {
      input_open_device(input_pad_slots, e.jdevice.which);
      continue;
    }
    if (e.type == SDL_JOYDEVICEREMOVED) {
      input_close_device(input_pad_slots, e.jdevice.which);
      continue;
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_F9) {
        settings_current.show_fps = !settings_current.show_fps;
        continue;
      }
      if (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
        settings_current.fullscreen = !settings_current.fullscreen;
        if (settings_current.fullscreen) display_apply_fullscreen();
        else display_leave_fullscreen();
        continue;
      }
    }
    if (menu_is_open()) {
      menu_handle_event(e);
      continue;
    }
    input_note_event(e);  // so that a quick tap between two frames is not lost
    bool back = (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_ESCAPE) ||
                (e.type == SDL_CONTROLLERBUTTONDOWN && e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK);
    if (replay_is_playing()) {
      bool space = e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_SPACE;
      bool pad_a = e.type == SDL_CONTROLLERBUTTONDOWN && e.cbutton.button == SDL_CONTROLLER_BUTTON_A;
      bool step = (e.type == SDL_KEYDOWN &&
                   (e.key.keysym.sym == SDLK_RIGHT || e.key.keysym.sym == SDLK_PERIOD)) ||
                  (e.type == SDL_CONTROLLERBUTTONDOWN &&
                   e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
      if (space || pad_a) {
        shell_replay_paused = !shell_replay_paused;
        menu_show_toast(shell_replay_paused ? "PAUSED  (RIGHT: A FRAME)" : "PLAYING");
        if (!shell_replay_paused) shell_reset_audio_queue();
      } else if (step) {
        if (!shell_replay_paused) menu_show_toast("PAUSED  (RIGHT: A FRAME)");
        shell_replay_paused = true;
        shell_single_step = true;
      } else if (back) {
        menu_open();
      }
      continue;
    }
    if (back) menu_open();
  }
}

void count_board_frame(u64 started) {
  shell_board_frames_run++;
  if (!m68k_frame_lagged()) shell_board_frames_not_lagged++;
  fps_meter_count_board_frame(m68k_frame_lagged());
  fps_meter_add(fps_part_run, counter() - started);
}

// One board frame of a playing replay; false when no more run this host frame.
bool replay_board_frame(bool fast_forward) {
  if (shell_replay_paused && !shell_single_step) {
    shell_queue_idle_audio();
    return false;
  }
  bool single = shell_single_step;
  shell_single_step = false;
  if (!replay_next_input()) {
    shell_reset_game();
    menu_open_replays();
    return false;
  }
  u64 started = counter();
  shell_begin_board_frame(fast_forward || single);
  m68k_run_frame();
  shell_end_board_frame();
  if (!replay_check_frame()) menu_show_toast("REPLAY OUT OF STEP");
  if (fast_forward || single) sound_clear_audio_ring();
  else shell_queue_frame_audio();
  shell_frame_sprites();
  overlay_capture_hitboxes();
  tracker_update();
  tracker_take_boss_events();
  count_board_frame(started);
  return !shell_replay_paused;
}

void training_frame_checks(bool& more) {
  if (!shell_training) return;
  u16 mode = rd(game_mode);
  if (mode == 6 || mode == 7 || (mode == 0 && (rd(p1_lives) != 0 || rd(p2_lives) != 0))) mode = 7;
  if (shell_training_countdown == 0 && (rd(stage) != shell_training_stage || mode != 7)) {
    replay_keep_training();
    if (replay_has_kept()) {
      menu_ask_save_replay(2);
    } else {
      shell_reset_game();
      menu_open_training();
    }
    more = false;
    return;
  }
  if (!settings_current.training_retry_on_miss) return;
  bool in_play = (ram_read16(p1_ship) & 0x8000) != 0;
  if (shell_training_countdown == 0) {
    if (shell_training_ship_in_play && !in_play && mode == 7) shell_training_countdown = 45;
    shell_training_ship_in_play = in_play;
  } else if (--shell_training_countdown == 0) {
    // Back to the moment the player saved in the current slot during this
    // training, else to the training's own start, which alone starts its
    // recording again.
    const ShellSlot& slot = shell_slots[shell_current_slot];
    if (slot.state != nullptr && slot.training_run == shell_training_run) {
      shell_action_save_or_load_state(0);
      char text[32];
      std::snprintf(text, sizeof text, "RETRY (SLOT %d)", shell_current_slot + 1);
      if (slot.state != nullptr) menu_show_toast(text);
    } else {
      shell_action_training_retry();
    }
    shell_training_ship_in_play = true;
  }
}

// The settings file: --settings, else korvalis.ini in the data folder.
void find_settings_path(int argc, char** argv, const char* folder) {
  const char* settings_option = shell_settings_option(argc, argv);
  shell_settings_path = settings_option != nullptr ? settings_option : std::string(folder) + "korvalis.ini";
}

// --list-cheats only reads (the settings file, when there is one, the command
// line and the cheat file) and prints: it takes no lock, so it also runs while
// a copy of the game holds the data folder, and it writes nothing there (no
// log, no settings file made, no leftover of a write removed, no file copied).
int list_cheats(int argc, char** argv, const char* folder) {
  platform_set_file_notice(&tell_file_left_alone);
  SettingsRecord settings;
  settings_set_defaults(settings);
  find_settings_path(argc, argv, folder);
  struct stat st;
  if (platform_stat(shell_settings_path.c_str(), &st) == 0 || errno != ENOENT) {
    // A file not taken was said once already, through the notice.
    const ErrorText e = settings_read_file(settings, shell_settings_path.c_str());
    if (e != nullptr && platform_line_told(shell_settings_path.c_str()).empty())
      std::fprintf(stderr, "%s: %s.\nThose settings keep their defaults.\n", platform_printable(shell_settings_path).c_str(), e);
  }
  CommandLine cl;
  shell_apply_command_line(argc, argv, settings, cl);
  const std::string cheats = paths_resolve(settings.cheats);
  cheat_register_own();
  cheat_load_file(cheats.c_str());
  std::printf("the cheats of %s:\n", platform_printable(cheats).c_str());
  cheat_print_list(cheats.c_str());
  return 0;
}

}  // namespace

void shell_note_menu_closed() {
  held_masks[0] = input_player_word(0);
  held_masks[1] = input_player_word(1);
  input_clear_presses();
  shell_reset_audio_queue();
}

bool shell_in_fast_boot() {
  return m68k_frames_since_reset() < shell_fast_boot_frames && rd(vblank_count) == 0;
}

const char* shell_window_title(i32 version, bool fast_forward) {
  if (version == 1) return fast_forward ? "Korvalis (Japan, fast forward)" : "Korvalis (Japan)";
  return fast_forward ? "Korvalis (fast forward)" : "Korvalis";
}

bool shell_live_board_frame(bool fast_forward) {
  bool booting = shell_in_fast_boot();
  // A button pressed and released since the last board frame counts for this one.
  u16 w1 = input_player_word_with_presses(0);
  u16 w2 = input_player_word_with_presses(1);
  input_forget_game_presses();
  held_masks[0] &= w1;
  held_masks[1] &= w2;
  u16 p1 = static_cast<u16>(w1 & ~held_masks[0]);
  if (shell_service_hold > 0) {
    p1 |= 0x200;
    if (!booting) shell_service_hold--;
  }
  board_memory.ports[0] = static_cast<u16>(~p1);
  board_memory.ports[1] = static_cast<u16>(~(w2 & ~held_masks[1]));
  if (cheat_ai_player_2_on()) board_memory.ports[1] = static_cast<u16>(~aiplayer_input());
  if (settings_current.free_play) board_auto_coin();
  if (settings_current.autobomb) {
    u64 t = counter();
    autobomb_frame(!cheat_ai_player_2_on());
    fps_meter_add(fps_part_look, counter() - t);
  }
  u16 flags = settings_current.big_hit_display ? 1 : 0;
  replay_record_frame(board_memory.ports[0], board_memory.ports[1], settings_current.big_hit_display);
  crash_record_frame(flags);
  u64 started = counter();
  shell_begin_board_frame(fast_forward || booting);
  m68k_run_frame();
  shell_end_board_frame();
  if (settings_current.big_hit_display && rd(game_mode) == 7) {
    wr(big_hit_flags, static_cast<u8>(rd(big_hit_flags) | 3));
    shell_big_hit = true;
  } else if (!settings_current.big_hit_display && shell_big_hit) {
    wr(big_hit_flags, static_cast<u8>(rd(big_hit_flags) & ~3));
    shell_big_hit = false;
  }
  cheat_apply_frame();
  if (cheat_any_on()) {
    replay_stop_recording();
    crash_mark_not_replayable("a cheat was on");
  }
  if (fast_forward || booting) sound_clear_audio_ring();
  else shell_queue_frame_audio();
  shell_frame_sprites();
  overlay_capture_hitboxes();
  bool cheat = cheat_any_on();
  areascore_set_eligible(!shell_tainted && !shell_training && !cheat && !settings_current.autobomb &&
                         m68k_slowdown() && !replay_is_playing());
  tracker_update();
  if (cheat || settings_current.autobomb) shell_tainted = true;
  hiscore_update(settings_current.save_high_scores, !shell_tainted && !shell_training);
  if (hiscore_take_applied()) {
    replay_record_ram_write(ranking_table.address, ranking_table.bytes);
    replay_record_ram_write(top_score.address, sizeof(u32));
    crash_note_high_scores(hiscore_saved_table());
  }
  bool more = true;
  training_frame_checks(more);
  if (!more) {
    count_board_frame(started);
    return false;
  }
  if (!cheat && !settings_current.autobomb && rd(game_mode) == 11 && shell_tainted) {
    shell_tainted = false;
    hiscore_restore_ram();
  }
  bool eligible = !shell_tainted && !shell_training && !cheat;
  achv_check_frame(eligible);
  stats_count_frame(eligible, tracker_take_boss_events());
  count_board_frame(started);
  achv_toast_frame(display_panels_show(settings_current));
  if (replay_track_frame()) {
    menu_ask_save_replay(0);
    return false;
  }
  return true;
}

void shell_show_picture() {
  const u32* plain = video_buffers.picture;
  const bool hitbox = settings_current.hitbox || (shell_training && settings_current.training_hitbox);
  const bool boxes = hitbox || settings_current.bullets;
  const bool text = fps_meter_text(0) != nullptr && fps_meter_text(0)[0] != 0;
  const bool panels_show = settings_current.show_fps && text && display_panels_show(settings_current) &&
                           settings_current.rotate == 0;
  panel_set_fps_figures(fps_figures, panels_show);
  const bool corner = settings_current.show_fps && text && !panels_show;
  if (!boxes && !menu_toast_shows() && !corner) {
    display_present(plain);
    return;
  }
  // The overlays are drawn on the picture on its way to the screen, not on copies.
  u32* shown = display_open_picture(plain);
  // 8. Overlays.
  if (boxes) overlay_draw_hitboxes(shown, settings_current.arcade_timing ? 2 : 1, hitbox, settings_current.bullets);
  menu_draw_toast_over(shown);
  // 9. The FPS figures: in the corner when no side panel shows them.
  if (corner) {
    const char* lines[3] = {fps_meter_text(0), fps_meter_text(1), fps_meter_text(2)};
    menu_draw_corner_lines(shown, lines, 3);
  }
  display_present_open_picture();
}

void shell_tell_write_failures() {
  log_check_written();
  std::string path, reason;
  u32 more = 0;
  if (!filewriter_take_failure(path, reason, &more)) return;
  // The log has its line already; the terminal and the player are told here.
  const std::string line = platform_printable(path) + ": could not be written (" + reason + ")" +
                           (more > 0 ? ", and other files after it" : "") + "\n";
  log_to_terminal(line.c_str());
  const std::size_t slash = path.rfind('/');
  char toast[31];
  std::snprintf(toast, sizeof toast, "NOT SAVED: %.19s", path.c_str() + (slash != std::string::npos ? slash + 1 : 0));
  for (char* c = toast; *c != 0; c++) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  menu_show_toast(toast);
}

namespace {

// The EEPROM file named in its write (an autosave that hangs) is named so
// alone: the note then speaks for the statistics only.
int take_session_note() {
  return platform_note_unwritten(
      "the session's EEPROM file and statistics (the shut-down had not come to them)", UnwrittenAs::own_words,
      shell_eeprom_path()[0] != 0 ? platform_printable(shell_eeprom_path()).c_str() : nullptr,
      "the session's statistics (the shut-down had not come to them)");
}

}  // namespace

void shell_note_session_records() {
  if (session_records_owed < 0) return;
  platform_notes_change_begin();
  const int note = take_session_note();
  platform_note_written(session_records_owed);
  session_records_owed = note;
  platform_notes_change_end();
}

void shell_shut_down(bool user_files) {
  // A release look-up or download still running is ended before the rest goes.
  updater_shut_down();
  replay_stop_playback();
  if (user_files) {
    // Each named until it is written, should a stop end the program at once
    // before, as what befell it: the EEPROM file in its write, the session's
    // statistics not come to until the file writer's queue names them. Each
    // change is seen whole, so that no record is named twice or not at all.
    platform_notes_change_begin();
    const int eeprom = shell_eeprom_path()[0] != 0
                           ? platform_note_unwritten(platform_printable(shell_eeprom_path()).c_str())
                           : -1;
    const int statistics =
        session_records_owed >= 0
            ? platform_note_unwritten("the session's statistics (the shut-down had not come to them)",
                                      UnwrittenAs::own_words)
            : -1;
    platform_note_written(session_records_owed);
    session_records_owed = -1;
    platform_notes_change_end();
    shell_save_eeprom_file(1);
    platform_note_written(eeprom);
    platform_notes_change_begin();
    stats_save();
    platform_note_written(statistics);
    platform_notes_change_end();
  }
  platform_note_written(session_records_owed);
  session_records_owed = -1;
  // Every record file reaches the disk before the exit counts as the clean one,
  // so that a stop while they are written is still reported.
  filewriter_shutdown();
  shell_tell_write_failures();
  crash_set_clean_exit();
  // A second stop signal: the records are written, the rest is not waited for.
  platform_end_if_hurried();
  if (shell_audio_device != 0) SDL_CloseAudioDevice(shell_audio_device);
  shell_audio_device = 0;
  scaler_shutdown();
  scaler_free_layer_buffers();
  display_shutdown();
  quit_sdl();
}

int shell_main(int argc, char** argv) {
  // Closed standard streams get /dev/null, and a file that outgrows the file
  // size limit or a terminal pipe whose reader is gone is a write that fails,
  // told or dropped as every other: as at the program's entry, for every
  // caller of this routine.
  platform_open_closed_standard_streams();
  platform_ignore_write_signals();
  program_argv = argv;
  // The stop signals end the program at once until the frame loop can shut
  // down normally; SDL is told to leave them to us.
  platform_install_stop_signals();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // --help and --version only print: no file is touched.
  CommandLine early;
  SettingsRecord scratch;
  settings_set_defaults(scratch);
  const ErrorText option_fault = shell_apply_command_line(argc, argv, scratch, early);
  if (option_fault == nullptr && (early.help || early.version)) {
    std::fputs(early.help ? shell_options_help() : "", stdout);
    if (early.version) std::printf("Korvalis %s\n", shell_program_version);
    return 0;
  }
  // A mistyped command line is named on the terminal and ends the start before
  // any file is touched: the logs of the last real run stay as they are.
  if (option_fault != nullptr) {
    std::fprintf(stderr, "korvalis: %s (--help lists the options)\n", option_fault);
    return 2;
  }
  if (early.playtest && !playtest_parse_ships(early.playtest_ships)) {
    std::fprintf(stderr, "--playtest %s: all, or a ship (A, B or C)\n", early.playtest_ships);
    return 1;
  }

  // 1. The data folder, its lock and the log. The lock comes before anything
  // that can take time, so that a second copy started at the same moment ends
  // at once.
  const char* folder = paths_data_folder();
  if (early.list_cheats) return list_cheats(argc, argv, folder);
  // One copy of the program a data folder: a second would move the running
  // copy's log aside and write the same EEPROM, settings and record files. It
  // ends before it touches any of them.
  const FolderLock lock = paths_lock_data_folder();
  if (lock == FolderLock::held_by_another) {
    const std::string text =
        std::string("Korvalis is already running with the data folder ") + (folder[0] != 0 ? folder : "./");
    std::fprintf(stderr, "%s\n", platform_printable(text).c_str());
    shell_show_message_box(SDL_MESSAGEBOX_ERROR, "Korvalis", text.c_str());
    return 1;
  }
  // A folder that cannot be locked could be another copy's: it is not written
  // (where nothing can be written at all, nothing is, and the run goes on).
  if (lock == FolderLock::not_taken && !paths_no_folder_writable()) {
    const std::string text = std::string("Korvalis does not start: the data folder cannot be locked (") +
                             paths_lock_error() + "), so another copy of the program could be using it";
    std::fprintf(stderr, "%s\n", text.c_str());
    shell_show_message_box(SDL_MESSAGEBOX_ERROR, "Korvalis", text.c_str());
    return 1;
  }
  // The HTTPS client's process-wide set-up comes before any thread is started.
  platform_https_init();
  const std::string log_path = std::string(folder) + "korvalis.log";
  log_open(log_path.c_str(), folder);
  platform_set_file_notice(&tell_file_left_alone);
  if (paths_no_folder_writable()) {
    // Nothing will be saved: said on the terminal and, once, in a box.
    log_tell("%s", paths_data_folder_notice());
    shell_show_message_box(SDL_MESSAGEBOX_WARNING, "Korvalis", paths_data_folder_notice());
  } else if (paths_moved_to_user_folder()) {
    // Where the files now live, on the terminal too; the player's files of the
    // program's folder are what the per-user folder starts from.
    log_tell("%s", paths_data_folder_notice());
    for (const std::string& line : paths_copy_from_program_folder()) log_tell("%s\n", line.c_str());
  } else if (paths_data_folder_notice()[0] != 0) {
    log_tell("%s", paths_data_folder_notice());  // where the program's folder is not known
  }

  // 2. Settings: defaults, then the file.
  settings_set_defaults(settings_current);
  find_settings_path(argc, argv, folder);
  const ErrorText settings_error = settings_read_file(settings_current, shell_settings_path.c_str());
  // A file there that is not taken was said on the terminal and in the log, and
  // is never written over in this run: the settings are not saved.
  const bool settings_left_alone = !platform_line_told(shell_settings_path.c_str()).empty();
  // A first start whose settings cannot be written has them all the same (the
  // defaults): that write's failure was said as every failed write is, in the
  // log now and on the terminal once the game runs.
  if (settings_error != nullptr && settings_error != settings_write_failure) {
    if (!settings_left_alone)
      std::fprintf(stderr, "%s: %s.\nThose settings keep their defaults.\n",
                   platform_printable(shell_settings_path).c_str(), settings_error);
    const std::string text = shell_settings_path + ": " + settings_error + ".\nThose settings keep their defaults.";
    // The log has the whole text (above); the box what a screen holds.
    shell_show_message_box(SDL_MESSAGEBOX_WARNING, "Korvalis settings", shell_box_text(text.c_str()).c_str());
  }
  shell_settings_saved = settings_current;

  // 3. The command line over the file.
  CommandLine cl;
  shell_apply_command_line(argc, argv, settings_current, cl);  // taken whole above
  if (cl.notice[0] != 0) log_tell("korvalis: %s\n", cl.notice);
  if (cl.monitor_notice[0] != 0) log_tell("korvalis: %s\n", cl.monitor_notice);
  settings_set_monitor(settings_current.monitor);
  const std::string rom_path = paths_resolve(settings_current.rom);
  const std::string cheats_path = paths_resolve(settings_current.cheats);
  // What writes cut short by a stop left behind, of our own temporaries only.
  paths_remove_leftovers({shell_settings_path, settings_current.eeprom});
  if (settings_left_alone) shell_settings_path.clear();
  // 4-6. SDL, the pad layouts and the renderer hint.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    log_tell("SDL: %s\n", SDL_GetError());
    crash_set_clean_exit();
    return 1;
  }
  // Without a display SDL falls back to a driver that shows nothing, and the game
  // would run unseen; only a user who asked for such a driver gets it. Where no
  // display is named at all, that is what the user is told.
  if (const char* driver = SDL_GetCurrentVideoDriver();
      driver != nullptr && SDL_getenv("SDL_VIDEODRIVER") == nullptr && shell_driver_shows_nothing(driver)) {
    const auto named = [](const char* variable) {
      const char* value = SDL_getenv(variable);
      return value != nullptr && value[0] != 0;
    };
    if (!named("DISPLAY") && !named("WAYLAND_DISPLAY"))
      log_tell("no display: the game needs a desktop (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a "
               "desktop session, or over ssh with X forwarding (ssh -X)\n");
    else
      log_tell("no display to show the game on: SDL's video driver is \"%s\", which shows nothing (start the "
               "game on a desktop, or set SDL_VIDEODRIVER to have that driver)\n",
               driver);
    crash_set_clean_exit();
    quit_sdl();
    return 1;
  }
  input_load_pad_layouts(folder);
  i32 renderer = settings_current.renderer;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer == 0 ? "direct3d12" : settings_renderer_names[renderer]);

  // 7. The game data of the version.
  GameDataSetup setup;
  setup.data_folder = folder;
  setup.rom_path = rom_path;
  setup.rom_named = cl.rom_given;
  setup.monitor_index = settings_monitor_display_index();
  setup.window = romset_first_run_window();
  setup.tell = [](const char* line) { log_tell("%s", line); };
  romset_configure_game_data(setup);
  // The start loads its data afresh: nothing loaded before it counts as its own.
  romset_free_regions(&loaded_rom_set);
  // A data file's name that holds no regular file is not read (the ROM set is);
  // what stands there is said.
  for (i32 version : {0, 1}) platform_tell_if_not_regular(romset_data_file_path(version).c_str());
  // Closed without a set: the user is told what was wrong with the set given,
  // or, when none was there, where it is looked for.
  const auto end_without_set = [] {
    log_tell("%s\n", romset_window_closed_text().c_str());
    shell_tell_write_failures();
    crash_set_clean_exit();
    quit_sdl();
    return 1;
  };
  // The Japanese version falls back to the US one where its set is not given.
  i32 version = settings_current.version;
  if (ErrorText e = romset_load_start_data(&version, cl.rom_given)) {
    if (e[0] != 0) fail_start(e);
    return end_without_set();
  }
  if (version != settings_current.version) japanese_set_missing = true;
  settings_current.version = version;

  // 8. The program.
  if (ErrorText e = m68k_start_program()) fail_start(e);

  // 10-11. The per-user files, the updater's check and the cheats.
  std::string program_folder;
  {
    char* base = SDL_GetBasePath();
    program_folder = base != nullptr ? base : "";
    SDL_free(base);
  }
  if (!cl.playtest) {
    shell_load_eeprom_file(settings_current.eeprom[0] != 0 ? settings_current.eeprom : nullptr);
    hiscore_load_for_version();
    updater_delete_old_files(program_folder.c_str());
    if (settings_current.check_updates)
      updater_start_check(program_folder.c_str(), release_repository, release_package_suffix,
                          shell_program_version);
    achv_load((std::string(folder) + "korvalis.achievements").c_str());
    stats_load((std::string(folder) + "korvalis.stats").c_str());
    if (ErrorText e = areascore_load(nullptr)) std::fprintf(stderr, "korvalis.stages: %s\n", e);
  }
  replay_set_folder((std::string(folder) + "replays/").c_str());
  cheat_register_own();
  // A cheat file not taken was said already.
  if (ErrorText e = cheat_load_file(cheats_path.c_str()); e != nullptr && platform_line_told(cheats_path.c_str()).empty())
    std::fprintf(stderr, "%s: %s\n", platform_printable(cheats_path).c_str(), e);
  if (!cl.playtest) {
    for (int k = 0; k < cl.cheat_count; k++) {
      if (ErrorText e = cheat_enable_by_name(cheats_path.c_str(), cl.cheats[k])) fail_start(e);
    }
  }

  // 12-15. The window, the renderer and the textures.
  int display_index = settings_monitor_display_index();
  // Inside the display's usable bounds: the largest scale up to the setting that fits.
  int w = 240, h = 320;
  display_window_size(settings_current, display_index, &w, &h);
  // A window lowered from its scale is said: on the terminal too when --scale asked for it.
  if (const std::string lowered = display_window_size_notice(settings_current, display_index);
      !lowered.empty() && !settings_current.fullscreen) {
    if (cl.scale_given) log_tell("korvalis: %s\n", lowered.c_str());
    else std::fprintf(stderr, "%s\n", lowered.c_str());
  }
  // Made as a window and then put into full screen (either kind), which sizes it
  // to the display also where no window manager does.
  display_window = SDL_CreateWindow("Korvalis", SDL_WINDOWPOS_CENTERED_DISPLAY(display_index),
                                    SDL_WINDOWPOS_CENTERED_DISPLAY(display_index), w, h, SDL_WINDOW_RESIZABLE);
  if (display_window == nullptr) fail_start(SDL_GetError());
  display_size_window(display_window, settings_current, display_index);  // and its minimum
  set_window_icon(display_window);
  update_title(false);
  {
    int shown = SDL_GetWindowDisplayIndex(display_window);
    SDL_Rect bounds{0, 0, 0, 0};
    SDL_GetDisplayBounds(shown < 0 ? 0 : shown, &bounds);
    const char* name = SDL_GetDisplayName(shown < 0 ? 0 : shown);
    std::fprintf(stderr, "monitor %d of %d (setting %d): %s, %dx%d\n", shown + 1,
                 SDL_GetNumVideoDisplays(), settings_current.monitor,
                 name != nullptr ? platform_printable(name).c_str() : "?",
                 bounds.w, bounds.h);
    // A --monitor held to the range, or not connected, is said with the one the window opens on.
    const int asked = settings_current.monitor;
    if (cl.monitor_given && (cl.monitor_notice[0] != 0 || (asked > 0 && asked != shown + 1)))
      log_tell("korvalis: %s\n", display_monitor_notice(asked, shown < 0 ? 0 : shown).c_str());
  }
  display_renderer = display_create_renderer(display_window, renderer == 5);
  if (display_renderer == nullptr) fail_start(SDL_GetError());
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(display_renderer, &info) == 0)
    std::fprintf(stderr, "renderer %s (setting %s)\n", info.name, settings_renderer_names[renderer]);
  if (!make_textures()) fail_start(SDL_GetError());
  // Once the renderer is made: an OpenGL one makes the window anew, at its first place.
  if (settings_current.fullscreen) display_apply_fullscreen();

  int exit_code = 0;
  bool playtest_done = false;
  if (cl.playtest) {
    // 16. The playtest instead of the game; then the whole shut-down.
    platform_allow_graceful_stop();
    exit_code = shell_playtest_run();
    playtest_done = true;
  }

  if (!playtest_done) {
    // 17. The vblank hook, the menus and the start toast.
    m68k_set_frame_hook(&shell_vblank_hook);
    HostActions actions =
        shell_host_actions(!shell_settings_path.empty() ? shell_settings_path.c_str() : nullptr, &shell_settings_saved);
    menu_set_host(actions);
    if (settings_current.main_menu) menu_open_main();
    if (romset_data_extracted) menu_show_toast("ROM DATA EXTRACTED");
    else if (japanese_set_missing) menu_show_toast("NO JAPANESE ROM SET: THE US VERSION");
    else if (paths_moved_to_user_folder()) menu_show_toast("FILES KEPT IN THE USER FOLDER");

    // 18. Audio.
    if (settings_current.sound_enabled) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "no sound: %s\n", SDL_GetError());
      } else {
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_S16LSB;
        want.channels = 1;
        want.samples = 512;
        shell_audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (shell_audio_device == 0) std::fprintf(stderr, "no sound: %s\n", SDL_GetError());
        else SDL_PauseAudioDevice(shell_audio_device, 0);
      }
    }
    fps_meter_set_sound_open(shell_audio_device != 0);
    shell_reset_audio_queue();

    // 19. Hints, slowdown, the recording, the crash record and the pads.
    SDL_SetHint(SDL_HINT_TIMER_RESOLUTION, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    m68k_set_slowdown(settings_current.slowdown);
    replay_start_recording();
    crash_reset_record(m68k_slowdown(), static_cast<u8>(shell_action_version()));
    input_poll_devices(input_pad_slots);
    u64 frequency = SDL_GetPerformanceFrequency();
    u64 period = pacing_period(frequency);
    u64 deadline = counter() + period;
    PacingWait wait{frequency, 0, false};
    u64 last_autosave_count = m68k_board_frame_count();
    shell_running = true;
    session_records_owed = take_session_note();
    platform_allow_graceful_stop();

    // 2. The frame loop.
    while (shell_running) {
      u64 frame_start = counter();
      u64 count = m68k_board_frame_count();
      if (!replay_is_playing() && shell_eeprom_autosave_due(last_autosave_count, count))
        shell_save_eeprom_file(0);
      shell_tell_write_failures();
      last_autosave_count = count;
      handle_events();
      if (menu_take_closed()) shell_note_menu_closed();
      if (!shell_running) break;
      if (menu_is_open()) {
        static u32 menu_picture[240 * 320];
        menu_tick();
        shell_queue_idle_audio();
        menu_draw(video_buffers.picture, menu_picture);
        display_present(menu_picture);
      } else {
        if (!replay_is_playing()) {
          hotkeys_poll();
          if (static_cast<u8>(settings_current.slowdown) != m68k_slowdown()) {
            m68k_set_slowdown(settings_current.slowdown);
            replay_stop_recording();
            crash_note_slowdown(m68k_slowdown());
          }
        }
        bool ff = input_hotkey_held(hotkey_fast_forward);
        bool booting = shell_in_fast_boot();
        u32 frames = shell_board_frames_wanted(booting, ff, settings_current.fast_forward_speed);
        if (ff != shell_fast_forward_held) {
          update_title(ff);
          if (!ff) shell_reset_audio_queue();
          shell_fast_forward_held = ff;
        }
        panel_set_status(PanelStatus{settings_current.arcade_timing, settings_current.free_play,
                                     cheat_any_on(), ff ? settings_current.fast_forward_speed : 0,
                                     m68k_slowdown() != 0, settings_current.autobomb});
        for (u32 k = 0; k < frames && shell_running; k++) {
          bool more = replay_is_playing() ? replay_board_frame(ff) : shell_live_board_frame(ff);
          if (!more) break;
          if (booting && !shell_in_fast_boot()) break;  // the boot has ended
        }
        shell_draw_pending_sprites();
        if (!settings_current.arcade_timing) {
          shell_apply_upload_early();
          display_render_board_picture();
          shell_undo_upload_early();
        }
        shell_show_picture();
      }
      input_clear_presses();  // what no board frame or hotkey took this host frame
      fps_meter_frame(frame_start);
      // 5. Pacing: the wait, then the next frame's start against its deadline.
      u64 now = pacing_wait(wait, deadline, vsync_paces_the_loop());
      fps_meter_frame_started(now, deadline);
      deadline = pacing_next_deadline(now, deadline, period);
    }
  }

  shell_shut_down(!cl.playtest);
  platform_end_if_hurried();  // no restart after a second stop signal
  if (shell_restart_after_exit && !updater_restart_program(program_argv))
    std::fprintf(stderr, "updated: the new program could not be started, start it again\n");
  return exit_code;
}
