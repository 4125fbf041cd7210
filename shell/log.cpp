#include "shell/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "board/board.h"
#include "board/m68k.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "platform/crash.h"
#include "records/records.h"
#include "shell/message_box.h"

CrashInputRecord crash_record;

namespace {

void note_reason(const char* reason) {
  if (crash_record.not_replayable[0] == 0)
    std::snprintf(crash_record.not_replayable, sizeof crash_record.not_replayable, "%s", reason);
}

void put16le(u8* p, u16 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}

}  // namespace

void log_open(const char* log_path, const char* data_folder) {
  std::time_t now = std::time(nullptr);
  std::snprintf(crash_record.data_folder, sizeof crash_record.data_folder, "%s", data_folder);
  char previous[1100];
  std::snprintf(previous, sizeof previous, "%skorvalis_previous.log", data_folder);
  std::rename(log_path, previous);
  if (std::freopen(log_path, "w", stderr) != nullptr) std::setvbuf(stderr, nullptr, _IONBF, 0);
  char line[32];
  std::strftime(line, sizeof line, "%a %b %e %H:%M:%S %Y", std::localtime(&now));
  std::fprintf(stderr, "Korvalis log, %s\n", line);
  platform_install_crash_filter(&crash_exception_filter);
  std::atexit(&crash_exit_hook);
  // A stop of the translated program ends the process without running exit handlers.
  m68k_set_stop_hook(&crash_exit_hook);
}

void crash_record_frame(u16 flags) {
  crash_record.frames_recorded = 1;
  if (!crash_record.eeprom_taken) {
    std::memcpy(crash_record.eeprom, board_memory.eeprom, sizeof crash_record.eeprom);
    crash_record.eeprom_taken = 1;
  }
  if (crash_record.frame_count >= crash_frame_limit) {
    note_reason("more than 8 hours from the reset");
    return;
  }
  if (crash_record.frame_count >= crash_record.capacity) {
    u32 grown = crash_record.capacity == 0 ? 65536 : crash_record.capacity * 2;
    void* p = std::realloc(crash_record.frames, u64{grown} * 3 * sizeof(u16));
    if (p == nullptr) {
      note_reason("no memory for the inputs");
      return;
    }
    crash_record.frames = static_cast<u16*>(p);
    crash_record.capacity = grown;
  }
  u16* f = crash_record.frames + u64{crash_record.frame_count} * 3;
  f[0] = board_memory.ports[0];
  f[1] = board_memory.ports[1];
  f[2] = flags;
  crash_record.frame_count++;
}

void crash_reset_record(u8 slowdown, u8 version) {
  crash_record.frame_count = 0;
  crash_record.eeprom_taken = 0;
  crash_record.high_scores = 0;
  crash_record.not_replayable[0] = 0;
  crash_record.slowdown = slowdown;
  crash_record.version = version;
  crash_record.frame_phase = m68k_frame_phase();
}

void crash_note_slowdown(u8 slowdown) {
  if (crash_record.frame_count == 0) crash_record.slowdown = slowdown;
  else if (slowdown != crash_record.slowdown) note_reason("the slowdown setting changed");
}

void crash_note_high_scores(const u8* table) {
  if (table == nullptr) return;
  std::memcpy(crash_record.high_score_table, table, sizeof crash_record.high_score_table);
  crash_record.high_scores = 1;
}

void crash_mark_not_replayable(const char* reason) { note_reason(reason); }

void crash_set_clean_exit() { crash_record.clean_exit = 1; }

void crash_exception_filter(int code, const void* address, u64 offset) {
  std::fprintf(stderr, "crashed: exception %08lX at %p (the program's +%llX)\n",
               static_cast<unsigned long>(code), address, static_cast<unsigned long long>(offset));
  crash_report();
}

void crash_exit_hook() {
  if (!crash_record.clean_exit && crash_record.frames_recorded) {
    std::fprintf(stderr, "stopped\n");
    crash_report();
  }
}

u64 crash_input_file_size(const CrashInputRecord& r) { return 234 + u64{r.frame_count} * 6; }

void crash_input_file_bytes(const CrashInputRecord& r, u8* out) {
  std::memcpy(out, "KVCINP02", 8);
  out[8] = static_cast<u8>(r.frame_count);
  out[9] = static_cast<u8>(r.frame_count >> 8);
  out[10] = static_cast<u8>(r.frame_count >> 16);
  out[11] = static_cast<u8>(r.frame_count >> 24);
  out[12] = r.slowdown;
  out[13] = r.version;
  out[14] = r.high_scores;
  out[15] = r.frame_phase;
  for (int k = 0; k < 64; k++) {  // the board's big-endian words
    out[16 + 2 * k] = static_cast<u8>(r.eeprom[k] >> 8);
    out[17 + 2 * k] = static_cast<u8>(r.eeprom[k]);
  }
  std::memcpy(out + 144, r.high_score_table, 90);
  for (u64 k = 0; k < u64{r.frame_count} * 3; k++) put16le(out + 234 + 2 * k, r.frames[k]);
}

void crash_report() {
  if (crash_record.report_written) return;
  crash_record.report_written = 1;
  std::fprintf(stderr,
               "  board frame %llu, %lu frames since the reset, stage %u, loop %u, game mode %u, "
               "autobomb looking ahead: %s\n",
               static_cast<unsigned long long>(board_memory.frame_counter),
               static_cast<unsigned long>(crash_record.frame_count), rd(stage), rd(loop),
               rd(game_mode), autobomb_looking_ahead() ? "yes" : "no");
  char name[64] = "";
  if (crash_record.eeprom_taken) {
    char stamp[48];
    std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "korvalis_crash_%Y%m%d_%H%M%S.inp", std::localtime(&now));
    char path[1200];
    std::snprintf(path, sizeof path, "%s%s", crash_record.data_folder, stamp);
    std::FILE* f = std::fopen(path, "wb");
    if (f != nullptr) {
      u64 size = crash_input_file_size(crash_record);
      auto* bytes = static_cast<u8*>(std::malloc(size));
      bool ok = bytes != nullptr;
      if (ok) {
        crash_input_file_bytes(crash_record, bytes);
        ok = std::fwrite(bytes, 1, size, f) == size;
        std::free(bytes);
      }
      ok = std::fclose(f) == 0 && ok;
      if (ok) {
        std::snprintf(name, sizeof name, "%s", stamp);
      } else {
        std::remove(path);
      }
    }
  }
  if (name[0] != 0) {
    bool reason = crash_record.not_replayable[0] != 0;
    std::fprintf(stderr, "  the inputs since the reset: %s%s%s%s\n", name,
                 reason ? " (not replayable: " : "", reason ? crash_record.not_replayable : "",
                 reason ? ")" : "");
  }
  std::fflush(stderr);
  char text[512];
  if (name[0] != 0) {
    std::snprintf(text, sizeof text,
                  "Korvalis stopped.\n\nWhat happened is in korvalis.log, and the game's inputs up to "
                  "it in %s, beside the program. Sending both lets the problem be played again and "
                  "found.",
                  name);
  } else {
    std::snprintf(text, sizeof text,
                  "Korvalis stopped.\n\nWhat happened is in korvalis.log, beside the program. Sending "
                  "it helps the problem be found.");
  }
  shell_message_box(SDL_MESSAGEBOX_ERROR, "Korvalis", text);
}
