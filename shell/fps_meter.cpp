/*
 * Gathers counts and tick sums as the host loop runs and turns them into rates and averages about
 * once a second. Callers add board frames, part times and late starts at any point of a host
 * frame; fps_meter_frame then closes that frame, and once a second has passed it fills the overlay
 * texts and fps_figures, checks for a slow renderer, writes the log line and clears the counters.
 * All of this shares one Meter without locking, so it has to stay on one thread. The log is opened
 * by the first report made while show_fps is on.
 */
#include "shell/fps_meter.h"

#include <SDL.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/files.h"
#include "shell/data_folder.h"
#include "shell/display.h"
#include "shell/pacing.h"
#include "shell/scalers.h"
#include "shell/settings.h"

// Indexed by FpsPart, so the order must follow the enum; the array's size alone would not reveal
// two swapped names.
const char* const fps_part_names[fps_part_count] = {"run",     "look",   "draw",  "show",
                                                    "present", "filter", "upload"};

FpsFigures fps_figures;

namespace {

struct PartTimer {
  // Several fps_meter_add calls may build this up within one frame; fps_meter_frame compares the
  // total with max and zeroes it.
  u64 frame;  // this host frame's ticks
  u64 sum;
  u64 max;
};

struct Meter {
  u32 game_frames;
  u32 board_frames;
  u32 host_frames;
  u32 late_frames;
  u64 work_sum;
  u64 work_max;
  PartTimer parts[fps_part_count];
  // False until the first fps_meter_frame, which only sets report_time.
  bool started;
  u64 report_time;
  // Left alone by clear_counters, so the overlay keeps the last report's texts until the next one.
  char texts[fps_text_count][fps_text_size];
};

Meter meter;
// Reports in a row in which the renderer's present kept the pictures below the
// board's pace, and whether that has been said in the log.
int slow_present_reports = 0;
bool slow_renderer_said = false;
constexpr int slow_present_reports_to_say = 5;
std::FILE* log_file = nullptr;
std::string log_path;  // the open log's, as an end at once names it
std::string log_folder;
bool log_folder_set = false;
bool sound_open = false;
u64 (*clock_now)() = nullptr;
u64 clock_frequency = 0;

u64 now_ticks() { return clock_now ? clock_now() : SDL_GetPerformanceCounter(); }

u64 ticks_a_second() {
  // A frequency of 0 becomes 1, since ms and the rates divide by this value.
  if (clock_now) return clock_frequency ? clock_frequency : 1;
  u64 f = SDL_GetPerformanceFrequency();
  return f ? f : 1;
}

// Converted to double before multiplying, so large tick counts cannot overflow: 50,000 ticks at
// 10,000,000 a second give 5.0 ms.
double ms(u64 ticks) { return static_cast<double>(ticks) * 1000.0 / static_cast<double>(ticks_a_second()); }

const char* on_off(bool on) { return on ? "on" : "off"; }

// N is deduced from the table itself, so an index outside it gives "?" instead of a read past the
// end. The sign is tested before the cast, which would turn -1 into a huge number.
template <std::size_t N>
const char* name_of(const char* const (&names)[N], i32 index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? names[index] : "?";
}

// The local time in the given strftime format.
void local_time_text(const char* format, char* out, std::size_t size) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // strftime returns 0 when the text does not fit and leaves the buffer's contents unspecified, so
  // it is made an empty string.
  if (std::strftime(out, size, format, &tm) == 0) out[0] = 0;
}

// Starts a new interval. The parts' frame fields are not touched here; fps_meter_frame has already
// zeroed them by the time it calls this.
void clear_counters() {
  meter.game_frames = meter.board_frames = meter.host_frames = meter.late_frames = 0;
  meter.work_sum = meter.work_max = 0;
  for (PartTimer& p : meter.parts) p.sum = p.max = 0;
}

void write_log_line(double game, double board, double window, double work_avg, double work_max) {
  // Named while it is written (on the main thread, which a file system that
  // stopped answering holds there), should the program be ended at once.
  const WriteNote note(log_path.c_str());
  char time_text[16];
  local_time_text("%H:%M:%S", time_text, sizeof time_text);
  std::fprintf(log_file, "%s  game %5.1f  board %5.1f  window %5.1f  late %2u  work %5.2f/%5.2f |",
               time_text, game, board, window, meter.late_frames, work_avg, work_max);
  const double n = meter.host_frames ? meter.host_frames : 1;
  // The average spreads the interval's sum over its host frames, while the second figure is the
  // largest total of a single frame. A part taking 2, 2 and 5 ms in three frames is written as
  // 3.00/5.00.
  for (int i = 0; i < fps_part_count; ++i) {
    std::fprintf(log_file, "  %s %5.2f/%5.2f", fps_part_names[i], ms(meter.parts[i].sum) / n,
                 ms(meter.parts[i].max));
  }
  std::fputc('\n', log_file);
  // Flushed line by line, so that the lines written so far reach the file even if the program ends
  // abruptly.
  std::fflush(log_file);
}

// Once in a run, in the log: the renderer in use shows fewer pictures than the
// board's 57.55 a second for five reports in a row while the host frame's work
// without the renderer's present fits the frame, so that the present holds the
// pictures back; the other kind of renderer (the processor's, or the graphics
// card's) may keep the pace.
void note_slow_renderer(double window, double work_avg, double present_avg) {
  // One board frame at 57.55 a second: 1000 / 57.55 ms.
  const double period_ms = 17.376;
  // The limits come to about 13.9 ms for the work without the present and 15.6 ms for all of it.
  // With 50 pictures a second, 19 ms of work and 10 ms of present, the rest is 9 ms and the report
  // counts as slow; with 2 ms of present the rest is 17 ms, so the present is not to blame.
  const bool slow = window < 57.0 && present_avg > 0.0 && work_avg - present_avg < period_ms * 0.8 &&
                    work_avg > period_ms * 0.9;
  // One report that is not slow starts the run of five again.
  slow_present_reports = slow ? slow_present_reports + 1 : 0;
  if (slow_renderer_said || slow_present_reports < slow_present_reports_to_say) return;
  slow_renderer_said = true;
  SDL_RendererInfo info;
  // info is filled only when the call succeeds, so each later read of it is guarded by known.
  const bool known = display_renderer != nullptr && SDL_GetRendererInfo(display_renderer, &info) == 0;
  const bool software = known && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  std::fprintf(stderr,
               "renderer %s: %.1f pictures a second, %.1f ms a frame in its present, short of the board's "
               "57.55; the renderer setting %s may keep the pace\n",
               known && info.name ? info.name : "?", window, present_avg, software ? "auto" : "software");
}

}  // namespace

// The pointer leads into the meter's own buffer, which the next report overwrites; a line out of
// range gives an empty text.
const char* fps_meter_text(int line) {
  return line >= 0 && line < fps_text_count ? meter.texts[line] : "";
}

void fps_meter_count_board_frame(bool lagged) {
  ++meter.board_frames;
  if (!lagged) ++meter.game_frames;
}

void fps_meter_add(FpsPart part, u64 ticks) {
  // fps_part_count is itself an FpsPart value but lies one past the end of parts.
  if (part < 0 || part >= fps_part_count) return;
  meter.parts[part].frame += ticks;
  meter.parts[part].sum += ticks;
}

void fps_meter_frame_started(u64 start, u64 deadline) {
  if (pacing_started_late(start, deadline, pacing_period(ticks_a_second()))) ++meter.late_frames;
}

void fps_meter_frame(u64 frame_start) {
  const u64 now = now_ticks();
  // Done on every call, ahead of the early returns below, so that each host frame's total is
  // measured by itself.
  for (PartTimer& p : meter.parts) {
    if (p.frame > p.max) p.max = p.frame;
    p.frame = 0;
  }
  ++meter.host_frames;
  // Ticks are unsigned, so a start later than now would wrap to an enormous value; it counts as 0.
  const u64 work = now > frame_start ? now - frame_start : 0;
  meter.work_sum += work;
  if (work > meter.work_max) meter.work_max = work;

  if (!meter.started) {
    meter.started = true;
    meter.report_time = now;
    return;
  }
  if (now - meter.report_time < ticks_a_second()) return;

  // The time that really passed, usually a little over a second, so the rates are not inflated: 58
  // board frames in 1.008 s give 57.5, not 58.
  const double s = static_cast<double>(now - meter.report_time) / static_cast<double>(ticks_a_second());
  // At least 1, as this call has already counted its own frame, so the divisions by n are sound.
  const double n = meter.host_frames;
  const double game = meter.game_frames / s;
  const double board = meter.board_frames / s;
  const double window = meter.host_frames / s;
  const double work_avg = ms(meter.work_sum) / n;
  const double work_max = ms(meter.work_max);
  std::snprintf(meter.texts[0], fps_text_size, "GAME %.1f FPS", game);
  std::snprintf(meter.texts[1], fps_text_size, "BOARD %.1f  WINDOW %.1f", board, window);
  std::snprintf(meter.texts[2], fps_text_size, "LATE %u  WORK %.1f/%.1fMS", meter.late_frames,
                work_avg, work_max);
  fps_figures.game_fps = game;
  fps_figures.board_fps = board;
  fps_figures.window_fps = window;
  fps_figures.late_frames = meter.late_frames;
  fps_figures.work_average_ms = work_avg;
  fps_figures.work_max_ms = work_max;

  // Runs whether or not show_fps is on, and before the counters it draws on are cleared.
  note_slow_renderer(window, work_avg, ms(meter.parts[fps_part_present].sum) / n);
  if (settings_current.show_fps) {
    // When opening fails, log_file stays null and the next report tries again. Once open, the file
    // stays open even if show_fps is switched off and on.
    if (!log_file) fps_log_open();
    if (log_file) write_log_line(game, board, window, work_avg, work_max);
  }

  // Must come after write_log_line, which reads the late count and the parts' sums and maxima
  // straight from the meter.
  clear_counters();
  // The next interval counts from now, not from the old time plus a second, so a long stall gives
  // one report instead of a burst of them.
  meter.report_time = now;
}

std::FILE* (*fps_log_fopen)(const char* path, const char* mode) = &platform_fopen_regular;

void fps_log_open() {
  const std::string path =
      (log_folder_set ? log_folder : std::string(paths_data_folder())) + "korvalis_fps.log";
  // Kept beyond this function because write_log_line names the file by it for every line.
  log_path = path;
  const WriteNote note(path.c_str());  // as each line's write
  // A second call closes the open log first, and the "w" mode then starts the file afresh.
  if (log_file) {
    std::fclose(log_file);
    log_file = nullptr;
  }
  log_file = fps_log_fopen(path.c_str(), "w");
  if (!log_file) return;
  std::FILE* f = log_file;
  const SettingsRecord& s = settings_current;

  char time_text[32];
  local_time_text("%Y-%m-%d %H:%M:%S", time_text, sizeof time_text);
  std::fprintf(f, "Korvalis FPS log, %s\n", time_text);
  SDL_RendererInfo info;
  if (display_renderer && SDL_GetRendererInfo(display_renderer, &info) == 0) {
    std::fprintf(f, "renderer %s%s%s\n", info.name ? info.name : "?",
                 (info.flags & SDL_RENDERER_ACCELERATED) ? " accelerated" : "",
                 (info.flags & SDL_RENDERER_PRESENTVSYNC) ? " vsync" : "");
  }
  std::fprintf(f, "renderer setting %s\n", name_of(settings_renderer_names, s.renderer));
  SDL_DisplayMode mode;
  if (display_window) {
    const int index = SDL_GetWindowDisplayIndex(display_window);
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0) {
      std::fprintf(f, "display %dx%d at %d Hz\n", mode.w, mode.h, mode.refresh_rate);
    }
  }
  int ww = 0, wh = 0, dw = 0, dh = 0;
  if (display_window) SDL_GetWindowSize(display_window, &ww, &wh);
  // On failure both sizes go back to 0, so the heading never shows a half-filled pair.
  if (display_renderer && SDL_GetRendererOutputSize(display_renderer, &dw, &dh) != 0) dw = dh = 0;
  std::fprintf(f, "window %dx%d (drawn %dx%d)%s\n", ww, wh, dw, dh, s.fullscreen ? " full screen" : "");
  // The mask keeps the scanlines index within 0 to 3; a stored 5 is named as entry 1.
  std::fprintf(f,
               "settings: vsync %s, crt %s, filter %s, scaling %s, smooth %s, scanlines %s, rotate %s, "
               "input timing %s, slowdown %s, sound %s\n",
               on_off(s.vsync), name_of(settings_crt_names, s.crt), scaler_filter_ini_name(s.filter),
               name_of(settings_scaling_names, s.scaling), on_off(s.smooth),
               name_of(settings_scanlines_names, s.scanlines & 3), name_of(settings_rotate_names, s.rotate),
               s.arcade_timing ? "arcade" : "fast", on_off(s.slowdown), on_off(sound_open));
  std::fputs(
      "each second: GAME the game's frames, BOARD the board's (57.55), WINDOW the pictures shown, LATE the "
      "frames the PC ran late, WORK a frame's ms (average / most); then each part's ms a frame (average / "
      "most); SHOW holds PRESENT, FILTER (the pixel-art scaler) and UPLOAD (the pictures given to the "
      "graphics card)\n",
      f);
  std::fflush(f);
}

void fps_meter_set_log_folder(const char* folder) {
  // The flag tells null (the data folder) from "" (the working folder), which would look the same
  // in log_folder.
  log_folder_set = folder != nullptr;
  log_folder = folder ? folder : "";
}

void fps_meter_set_sound_open(bool open) { sound_open = open; }

// report_time is in the former clock's ticks, which do not compare with the new one's, so change
// clocks before the first frame or along with fps_meter_reset.
void fps_meter_set_clock(u64 (*now)(), u64 frequency) {
  clock_now = now;
  clock_frequency = frequency;
}

void fps_meter_reset() {
  // Also clears started, so the next fps_meter_frame begins a new interval. The clock, the log
  // folder and the sound flag lie outside the meter and keep their values.
  meter = Meter{};
  slow_present_reports = 0;
  slow_renderer_said = false;
  fps_figures = FpsFigures{};
  if (log_file) std::fclose(log_file);
  log_file = nullptr;
}
