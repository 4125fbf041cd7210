// Save-state slots, the EEPROM file and the version switch.
#include "shell/state_slots.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/auto_coin.h"
#include "board/board.h"
#include "board/eeprom.h"
#include "board/game_data.h"
#include "board/m68k.h"
#include "board/romset.h"
#include "board/video.h"
#include "frontend/frontend.h"
#include "platform/files.h"
#include "platform/text.h"
#include "records/records.h"
#include "shell/data_folder.h"
#include "shell/file_writer.h"
#include "shell/display.h"
#include "shell/frame_hooks.h"
#include "shell/host_actions.h"
#include "shell/input.h"
#include "shell/log.h"
#include "shell/main_program.h"
#include "shell/settings.h"

ShellSlot shell_slots[shell_slot_count];
i32 shell_current_slot = 0;
SavedBoardState* shell_training_state = nullptr;
u8* shell_training_trackers = nullptr;
bool shell_tainted = false;
SettingsRecord shell_settings_saved;
std::string shell_settings_path;
u8 shell_eeprom_last_saved[128];
void (*shell_slots_toast)(const char* text) = menu_show_toast;

static_assert(sizeof shell_eeprom_last_saved == sizeof board_memory.eeprom);

namespace {

std::string eeprom_path;
// The file is the user's, not ours to replace: a configured file that did not hold an
// EEPROM image, or one that is there but could not be read.
bool eeprom_path_refused;
// The last write failed: the next check tries again even when the image is unchanged.
bool eeprom_write_failed;

void toast(const char* format, i32 number) {
  char text[64];
  std::snprintf(text, sizeof text, format, number);
  shell_slots_toast(text);
}

// A first run's image: the version's default with C AUTO FIRE on and word 1 set.
void prepare_default_image() {
  board_memory.eeprom[4] |= 0x0004;
  board_memory.eeprom[1] = 0xFFFF;
}

void set_window_title(i32 version) {
  if (display_window != nullptr)
    SDL_SetWindowTitle(display_window, shell_window_title(version, shell_fast_forward_held));
}

}  // namespace

// ---- Slots ----

bool shell_take_state(SavedBoardState** state, u8** trackers) {
  SavedBoardState* s = m68k_save_state();
  u8* t = tracker_save_state();
  if (s == nullptr || t == nullptr) {
    m68k_free_state(s);
    std::free(t);
    return false;
  }
  *state = s;
  *trackers = t;
  return true;
}

void shell_drop_state(SavedBoardState** state, u8** trackers) {
  m68k_free_state(*state);
  std::free(*trackers);
  *state = nullptr;
  *trackers = nullptr;
}

bool shell_store_slot(i32 index) {
  SavedBoardState* state;
  u8* trackers;
  if (!shell_take_state(&state, &trackers)) return false;
  ShellSlot& slot = shell_slots[index];
  shell_drop_state(&slot.state, &slot.trackers);
  slot.state = state;
  slot.trackers = trackers;
  slot.training_run = shell_training ? shell_training_run : 0;
  return true;
}

bool shell_put_back_state(SavedBoardState* state, const u8* trackers) {
  // The run time refuses a state taken with other game data (before a reload or
  // a version switch); nothing else is touched then.
  if (!m68k_load_state(state)) return false;
  aiplayer_reset();
  autobomb_clear_pending();
  replay_stop_recording();
  crash_mark_not_replayable("a save state was put back");
  tracker_load_state(trackers);
  board_reset_auto_coin();
  hiscore_restore_ram();
  video_draw_sprites();
  display_render_board_picture();
  shell_reset_audio_queue();
  shell_tainted = true;
  return true;
}

void shell_action_save_or_load_state(u8 save) {
  const i32 number = shell_current_slot + 1;
  ShellSlot& slot = shell_slots[shell_current_slot];
  if (save) {
    if (shell_store_slot(shell_current_slot)) toast("STATE SAVED (SLOT %d)", number);
    else shell_slots_toast("NO MEMORY FOR A SAVE STATE");
    return;
  }
  if (slot.state == nullptr) {
    toast("SLOT %d IS EMPTY", number);
    return;
  }
  // The load ends the replay recording: a game it would have offered as a
  // replay is said to be lost with it.
  const bool replay_ends = replay_can_keep_arcade();
  if (!shell_put_back_state(slot.state, slot.trackers)) {
    // It can never be put back: the slot is emptied and reported as such.
    std::fprintf(stderr, "slot %d: the save state belongs to other game data\n", number);
    shell_drop_state(&slot.state, &slot.trackers);
    slot.training_run = 0;
    toast("SLOT %d IS EMPTY", number);
    return;
  }
  toast(replay_ends ? "SLOT %d LOADED: REPLAY ENDED" : "STATE LOADED (SLOT %d)", number);
}

i32 shell_action_step_slot(i32 step) {
  i64 next = (i64{shell_current_slot} + step) % shell_slot_count;
  if (next < 0) next += shell_slot_count;
  shell_current_slot = static_cast<i32>(next);
  return shell_current_slot;
}

bool shell_action_slot_filled(i32 index) {
  return index >= 0 && index < shell_slot_count && shell_slots[index].state != nullptr;
}

void shell_free_slots() {
  for (ShellSlot& slot : shell_slots) {
    shell_drop_state(&slot.state, &slot.trackers);
    slot.training_run = 0;
  }
  shell_drop_state(&shell_training_state, &shell_training_trackers);
}

// ---- The EEPROM file ----

const char* shell_eeprom_path() { return eeprom_path.c_str(); }

void shell_load_eeprom_file(const char* path) {
  const i32 version = loaded_rom_set.set_index;
  // The configured path is the US version's only.
  const bool configured = version != 1 && path != nullptr && path[0] != '\0';
  eeprom_path = configured ? std::string(path)
                           : std::string(paths_data_folder()) + (version == 1 ? "korvalis_jpn.eeprom" : "korvalis.eeprom");
  eeprom_path_refused = false;
  eeprom_write_failed = false;
  {
    // A file that is there but cannot be read, or is no regular file (a FIFO, a
    // folder), is the user's: said as every file not taken is, the default
    // image is used and the file kept.
    std::string bytes;
    const FileFound found = platform_read_own_file(eeprom_path.c_str(), eeprom_file_bytes + 1, bytes);
    const int read = found == FileFound::nothing     ? 0
                     : found == FileFound::not_taken ? 2
                                                     : eeprom_take_image(reinterpret_cast<const u8*>(bytes.data()),
                                                                         bytes.size());
    switch (read) {
      case 0:
        prepare_default_image();
        shell_save_eeprom_file(1);
        break;
      case 2:
        prepare_default_image();
        eeprom_path_refused = true;
        break;
      case -1:
        prepare_default_image();
        if (configured) {
          eeprom_path_refused = true;
          std::fprintf(stderr,
                       "%s is not an EEPROM of 128 bytes: the ROM set's is used (the file is "
                       "left as it is)\n",
                       platform_printable(eeprom_path).c_str());
        } else {
          std::fprintf(stderr,
                       "%s is not an EEPROM of 128 bytes: the ROM set's is used (and saved over "
                       "it)\n",
                       platform_printable(eeprom_path).c_str());
        }
        break;
      default: break;
    }
  }
  std::memcpy(shell_eeprom_last_saved, board_memory.eeprom, sizeof shell_eeprom_last_saved);
  // After a version switch the session's EEPROM file is this one.
  shell_note_session_records();
}

ErrorText (*shell_eeprom_write_function)(const char* path) = &eeprom_write_file;

void shell_save_eeprom_file(u8 force) {
  if (eeprom_path.empty() || eeprom_path_refused) return;
  if (!force && !eeprom_write_failed &&
      std::memcmp(board_memory.eeprom, shell_eeprom_last_saved, sizeof shell_eeprom_last_saved) == 0)
    return;
  if (shell_eeprom_write_function(eeprom_path.c_str()) != nullptr) {
    // What has come to stand at the name and is no regular file (a folder) was
    // said as left alone, once: it stays so for the run, with no second line.
    if (!platform_line_told(eeprom_path.c_str()).empty()) {
      eeprom_path_refused = true;
      return;
    }
    // Told once a run of failures, in one line (the log's, and the terminal's
    // when the frame loop next tells the failures): the autosave and the
    // shut-down try again, unsaid.
    if (!eeprom_write_failed) filewriter_note_failure(eeprom_path.c_str(), std::strerror(errno));
    eeprom_write_failed = true;
    return;
  }
  eeprom_write_failed = false;
  std::memcpy(shell_eeprom_last_saved, board_memory.eeprom, sizeof shell_eeprom_last_saved);
}

bool shell_eeprom_autosave_due(u64 previous_count, u64 count) {
  return previous_count / 60 != count / 60;
}

// ---- The version switch ----

i32 shell_action_version() { return loaded_rom_set.set_index == 1 ? 1 : 0; }

bool shell_action_switch_version(i32 version) {
  const i32 previous = shell_action_version();
  if (version == previous) return true;
  replay_stop_playback();
  replay_save_kept(false);
  shell_save_eeprom_file(0);
  romset_data_extracted = 0;
  // The user's settings as they stand: a failed switch puts them back over the
  // default image that going back to the previous version brings.
  u16 kept_image[eeprom_words];
  std::memcpy(kept_image, board_memory.eeprom, sizeof kept_image);

  // A version this build has no program for is refused before its data is
  // looked for, as the run time would refuse it after.
  ErrorText error = nullptr;
  if (!m68k_version_built(version)) {
    error = "this build has no program for the version of the game data";
  } else {
    error = romset_load_version_data(version, false);
    // A ROM-set window that was open had the keyboard: where no window manager
    // hands it back, the game window takes it.
    if (display_window != nullptr) {
      SDL_RaiseWindow(display_window);
      SDL_SetWindowInputFocus(display_window);
    }
    input_poll_devices(input_pad_slots);
    if (error == nullptr) error = m68k_switch_version();
  }

  if (error == nullptr) {
    const bool extracted = romset_data_extracted != 0;
    shell_load_eeprom_file(settings_current.eeprom);
    hiscore_load_for_version();
    shell_free_slots();
    shell_reset_game();
    settings_current.version = version;
    shell_settings_saved.version = version;
    // A failure was said by the write itself.
    if (!shell_settings_path.empty()) settings_write_file(shell_settings_saved, shell_settings_path.c_str());
    set_window_title(version);
    shell_slots_toast(extracted      ? "ROM DATA EXTRACTED"
                    : version == 1 ? "JAPANESE VERSION"
                                   : "US VERSION");
    return true;
  }

  if (error[0] != '\0') std::fprintf(stderr, "the %s version: %s\n", romset_set_label(version), error);
  if (loaded_rom_set.set_index != previous || !romset_loaded_is(previous)) {
    if (ErrorText e = romset_load_version_data(previous, false))
      std::fprintf(stderr, "the %s version: %s\n", romset_set_label(previous),
                   e[0] != '\0' ? e : "no ROM set");
  }
  if (ErrorText e = m68k_switch_version())
    std::fprintf(stderr, "the %s version: %s\n", romset_set_label(previous), e);
  std::memcpy(board_memory.eeprom, kept_image, sizeof kept_image);
  shell_slots_toast(version == 1 ? "NO JAPANESE ROM SET" : "NO US ROM SET");
  return false;
}
