// The log file, the crash report and the crash input file.
#pragma once

#include "board/types.h"

// Every board frame's inputs since the last reset, for the crash input file.
struct CrashInputRecord {
  u32 frame_count;
  u16* frames;         // 3 words a frame: port 1, port 2, flags
  u32 capacity;        // in frames
  u8 slowdown;
  u8 version;
  u8 high_scores;      // the saved table was put into game RAM since the reset
  u8 frame_phase;
  u16 eeprom[64];
  u8 eeprom_taken;
  u8 high_score_table[90];
  char not_replayable[96];
  u8 frames_recorded;  // set by the first frame of the run, never cleared
  u8 clean_exit;
  u8 report_written;
  // The data folder, held open from the log's start: the crash input file is
  // made in it by its name alone, whatever the folder's path, and a crash
  // builds no path.
  int data_folder_fd;
  u8 data_folder_open;
};
extern CrashInputRecord crash_record;

constexpr u32 crash_frame_limit = 1670400;  // 8 hours at 58 frames a second

// Moves the old log aside, sends standard error to log_path unbuffered, writes
// the first line and installs the crash filter and the exit hook.
void log_open(const char* log_path, const char* data_folder);
// A message that ends the program (or that the user must see): to the log and,
// when the log took standard error over, to where standard error was before
// (the terminal the program was started from). printf's format.
void log_tell(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text to that earlier standard error only (nothing while the log has not
// taken it over).
void log_to_terminal(const char* text);
// When a line could not be written to the log (a full disk, a write error), the
// terminal is told so, once a run (checked each frame and at each told message).
void log_check_written();
void crash_record_frame(u16 flags);
void crash_reset_record(u8 slowdown, u8 version);
void crash_note_slowdown(u8 slowdown);
void crash_note_high_scores(const u8* table);
void crash_mark_not_replayable(const char* reason);
void crash_set_clean_exit();
// Called by the platform's crash filter (in the signal handler): the signal,
// whether it has an address, the address and its offset in the program.
void crash_exception_filter(int code, bool has_address, const void* address, u64 offset);
void crash_exit_hook();
void crash_report();
// The crash input file as bytes (for the report and its tests).
u64 crash_input_file_size(const CrashInputRecord& record);
void crash_input_file_bytes(const CrashInputRecord& record, u8* out);
// Its first 234 bytes, before the frames.
void crash_input_file_header(const CrashInputRecord& record, u8* out);
