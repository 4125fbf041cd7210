// The FPS meter: once a second it reports how the emulation keeps pace (game,
// board and window frames a second, late host frames, the work time of a host
// frame and of each of its parts) as three overlay texts, the panels' figures
// and, while show_fps is on, one line in korvalis_fps.log.
//
// Main thread only. Times are performance-counter ticks.
#pragma once
#include <cstdio>

#include "board/types.h"

// The parts of a host frame's work, in the log's order. show is the whole
// presentation and holds present, filter and upload.
enum FpsPart : int {
  fps_part_run,      // the board frames
  fps_part_look,     // the automatic bomb's look-ahead
  fps_part_draw,     // the making of the board picture
  fps_part_show,     // the whole presentation of a picture
  fps_part_present,  // the renderer's present
  fps_part_filter,   // the pixel-art scaler
  fps_part_upload,   // textures given to the graphics card
  fps_part_count,
};

// The names of the parts in the log.
extern const char* const fps_part_names[fps_part_count];

// The figures of the last report, for the side panels.
struct FpsFigures {
  bool shown;           // set by the main program: a side panel shows them
  double game_fps;      // the game's own frames a second
  double board_fps;     // board frames a second
  double window_fps;    // host frames (pictures shown) a second
  u32 late_frames;      // host frames that started late
  double work_average_ms;
  double work_max_ms;
};

// The last report's figures (all 0 before the first report). The main
// program sets `shown` before handing them to the panels.
extern FpsFigures fps_figures;

// The three overlay texts of the last report ("GAME %.1f FPS", "BOARD %.1f
// WINDOW %.1f", "LATE %u  WORK %.1f/%.1fMS"); empty before the first report.
inline constexpr int fps_text_count = 3;
inline constexpr int fps_text_size = 32;
const char* fps_meter_text(int line);

// Counts one board frame; the game's frame only when it was not lagged (the
// program finished its frame).
void fps_meter_count_board_frame(bool lagged);

// Adds elapsed ticks to a part's per-frame accumulator and its sum.
void fps_meter_add(FpsPart part, u64 ticks);

// Once per host frame, when its work is done and before the wait for the next
// deadline: frame_start is when the host frame began. Reports once a second.
// When the renderer's present holds the pictures below the board's pace for
// five reports in a row, the log says so once, naming the other kind of
// renderer to try.
void fps_meter_frame(u64 frame_start);

// Once per host frame, when the wait has ended: a frame that starts more than
// a tenth of a period after its deadline counts as late (pacing_started_late).
void fps_meter_frame_started(u64 start, u64 deadline);

// Opens korvalis_fps.log in the data folder (replacing an older one) and writes
// its heading; gives up silently when the file cannot be opened. While it is
// opened, and while each line is written, an end at once names it as left
// unwritten ("<path> (in its write)").
void fps_log_open();
// The open of the log's file (platform_fopen_regular), unless a test puts a
// stand-in here.
extern std::FILE* (*fps_log_fopen)(const char* path, const char* mode);

// The folder the FPS log goes into, ending in a separator ("" the working
// folder); null, the start value, is the data folder. Copied.
void fps_meter_set_log_folder(const char* folder);

// Whether the audio device is open, for the log's heading.
void fps_meter_set_sound_open(bool open);

// The clock the meter reads: a function giving the counter and its ticks a
// second. Null restores SDL's performance counter. For tests.
void fps_meter_set_clock(u64 (*now)(), u64 frequency);

// Forgets every counter, the texts, the figures and the report time, and
// closes the log. For tests.
void fps_meter_reset();
