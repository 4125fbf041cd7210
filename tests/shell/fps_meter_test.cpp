// The FPS meter against a fake clock of 1000 ticks a second: its texts and
// figures, late frames, the per-part timers and the FPS log's lines.
#include "shell/fps_meter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "platform/stop_signals.h"
#include "shell/display.h"
#include "shell/settings.h"
#include "support/program_run.h"
#include "support/wait_until.h"

namespace fps_meter_test {

u64 fake_now = 0;
u64 fake_clock() { return fake_now; }

class FpsMeter : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = settings_current;
    settings_set_defaults(settings_current);
    settings_current.show_fps = false;
    fps_meter_reset();
    fps_meter_set_clock(fake_clock, 1000);
    const char* tmp = std::getenv("KV_TEST_TMP");
    folder_ = std::filesystem::path(tmp ? tmp : "/tmp") /
              ("fps_meter_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    fps_meter_set_log_folder((folder_.string() + "/").c_str());
  }
  void TearDown() override {
    fps_meter_reset();
    fps_meter_set_clock(nullptr, 0);
    fps_meter_set_log_folder(nullptr);
    fps_meter_set_sound_open(false);
    settings_current = saved_;
  }

  // One host frame whose work ends at `now`, `work` ticks after it began, with
  // two board frames (one of them lagged) and 3 ticks of board work; then its
  // wait ends at once, `late` ticks (ms) after the next deadline.
  void frame(u64 now, u64 work = 4, u64 late = 0) {
    fps_meter_count_board_frame(false);
    fps_meter_count_board_frame(true);
    fps_meter_add(fps_part_run, 3);
    fake_now = now;
    fps_meter_frame(now - work);
    fps_meter_frame_started(now, now - late);
  }

  // The first call at 1000, then ten frames 100 ticks apart, the last one at
  // 2000: one second, eleven host frames. One frame starts late, one works 9
  // ticks and spends 10 ticks in the run part, one starts 1 ms after its
  // deadline, which the schedule makes up whole (up to 1.7376 ms).
  void one_second() {
    frame(1000);
    for (u64 t = 1100; t <= 2000; t += 100) {
      if (t == 1300) {
        fps_meter_add(fps_part_run, 5);
        fps_meter_add(fps_part_run, 2);
        frame(t, 9);
      } else if (t == 1500) {
        frame(t, 4, 2);  // 2 ms after the deadline: late
      } else if (t == 1700) {
        frame(t, 4, 1);  // 1 ms after: not late
      } else {
        frame(t);        // at the deadline: not late
      }
    }
  }

  std::string log_text() const {
    std::ifstream in(folder_ / "korvalis_fps.log");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  SettingsRecord saved_{};
  std::filesystem::path folder_;
};

TEST_F(FpsMeter, ReportsOnceASecond) {
  frame(1000);
  EXPECT_STREQ(fps_meter_text(0), "");  // nothing before the first report
  for (u64 t = 1100; t < 2000; t += 100) frame(t);
  EXPECT_STREQ(fps_meter_text(0), "");
  frame(2000);
  EXPECT_STRNE(fps_meter_text(0), "");
}

TEST_F(FpsMeter, TextsAndFigures) {
  one_second();
  EXPECT_STREQ(fps_meter_text(0), "GAME 11.0 FPS");
  EXPECT_STREQ(fps_meter_text(1), "BOARD 22.0  WINDOW 11.0");
  // work: ten frames of 4 ms and one of 9: 49 / 11 = 4.45 ms
  EXPECT_STREQ(fps_meter_text(2), "LATE 1  WORK 4.5/9.0MS");
  EXPECT_DOUBLE_EQ(fps_figures.game_fps, 11.0);
  EXPECT_DOUBLE_EQ(fps_figures.board_fps, 22.0);
  EXPECT_DOUBLE_EQ(fps_figures.window_fps, 11.0);
  EXPECT_EQ(fps_figures.late_frames, 1u);
  EXPECT_NEAR(fps_figures.work_average_ms, 49.0 / 11, 1e-9);
  EXPECT_DOUBLE_EQ(fps_figures.work_max_ms, 9.0);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "korvalis_fps.log"));  // show_fps off

  // The next second starts from zero: five frames in half a second more.
  for (u64 t = 2100; t <= 3500; t += 100) frame(t, 2);
  EXPECT_STREQ(fps_meter_text(0), "GAME 10.0 FPS");
  EXPECT_STREQ(fps_meter_text(2), "LATE 0  WORK 2.0/2.0MS");
}

TEST_F(FpsMeter, ReportsOverTheTimeThatPassed) {
  frame(1000);
  frame(1500);
  frame(3000);  // two seconds since the first call: three frames
  EXPECT_STREQ(fps_meter_text(0), "GAME 1.5 FPS");
  EXPECT_STREQ(fps_meter_text(1), "BOARD 3.0  WINDOW 1.5");
}

TEST_F(FpsMeter, LogHeadingThenOneLineASecond) {
  SettingsRecord& s = settings_current;
  s.show_fps = true;
  s.vsync = true;
  s.crt = 2;
  s.filter = 6;
  s.scaling = 1;
  s.smooth = true;
  s.scanlines = 3;
  s.rotate = 2;
  s.arcade_timing = true;
  s.slowdown = false;
  s.renderer = 5;
  fps_meter_set_sound_open(true);
  frame(1000);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "korvalis_fps.log"));  // opened at the first report
  for (u64 t = 1100; t <= 1900; t += 100) frame(t, 4, t == 1500 ? 2 : 0);
  frame(2000, 9);
  const std::string text = log_text();
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  EXPECT_TRUE(std::regex_match(line, std::regex(R"(Korvalis FPS log, \d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << line;
  std::getline(lines, line);
  EXPECT_EQ(line, "renderer setting software");  // no renderer, no window: their lines left out
  std::getline(lines, line);
  EXPECT_EQ(line, "window 0x0 (drawn 0x0)");
  std::getline(lines, line);
  EXPECT_EQ(line,
            "settings: vsync on, crt full, filter mmpx, scaling integer, smooth on, scanlines heavy, rotate left, "
            "input timing arcade, slowdown off, sound on");
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("each second: GAME the game's frames, BOARD the board's (57.55),", 0), 0u) << line;
  std::getline(lines, line);
  EXPECT_TRUE(std::regex_match(
      line, std::regex(R"(\d\d:\d\d:\d\d  game  11\.0  board  22\.0  window  11\.0  late  1  work  4\.45/ 9\.00 \|)"
                       R"(  run  3\.00/ 3\.00  look  0\.00/ 0\.00  draw  0\.00/ 0\.00  show  0\.00/ 0\.00)"
                       R"(  present  0\.00/ 0\.00  filter  0\.00/ 0\.00  upload  0\.00/ 0\.00)")))
      << line;
  EXPECT_FALSE(std::getline(lines, line));

  settings_current.show_fps = false;  // stops the lines, the file stays
  for (u64 t = 2100; t <= 3000; t += 100) frame(t);
  EXPECT_EQ(log_text(), text);
  settings_current.show_fps = true;
  for (u64 t = 3100; t <= 4000; t += 100) frame(t);
  EXPECT_EQ(log_text().size() > text.size(), true);
}

// A frame is late by when it starts, once the wait has ended, not by when its
// work is done: with a nanosecond counter, a tenth of the 17.376 ms period
// after the deadline is still on time.
TEST_F(FpsMeter, AFrameIsLateByItsStartAfterTheWait) {
  constexpr u64 ms = 1000000;
  struct Case {
    const char* what;
    u64 work_end;  // after the frame's first report call, at 1 s
    u64 start;     // when the wait ended
    u64 deadline;
    u32 late;
  } cases[] = {
      {"work done early, starts at the deadline", 5 * ms, 17 * ms, 17 * ms, 0},
      {"work done early, an overshoot the schedule makes up", 5 * ms, 17 * ms + 1737600, 17 * ms, 0},
      {"work done early, just past that", 5 * ms, 17 * ms + 1737601, 17 * ms, 1},
      {"work done early, then a 5 ms oversleep", 5 * ms, 22 * ms, 17 * ms, 1},
      {"work past the deadline by 100 ms, no wait", 117 * ms, 117 * ms, 17 * ms, 1},
  };
  for (const Case& c : cases) {
    fps_meter_reset();
    fps_meter_set_clock(fake_clock, 1000 * ms);
    fake_now = 1000 * ms;
    fps_meter_frame(fake_now - ms);
    fake_now += c.work_end;
    fps_meter_frame(fake_now - c.work_end);
    fps_meter_frame_started(1000 * ms + c.start, 1000 * ms + c.deadline);
    fake_now = 2100 * ms;
    fps_meter_frame(fake_now - ms);  // the report
    EXPECT_EQ(fps_figures.late_frames, c.late) << c.what;
    EXPECT_EQ(std::string(fps_meter_text(2)).rfind("LATE " + std::to_string(c.late) + " ", 0), 0u) << c.what;
  }
}

TEST_F(FpsMeter, LogPartFigures) {
  settings_current.show_fps = true;
  one_second();
  // run: 3 ticks a frame, 10 in one frame: 40 / 11 = 3.64 ms, most 10.
  EXPECT_NE(log_text().find("|  run  3.64/10.00  look  0.00/ 0.00"), std::string::npos) << log_text();
}

// Frames of 25 ms, 20 of them in the renderer's present (40 pictures a
// second): after five such seconds the log says once that the renderer holds
// the pace back; frames whose own work is too long say nothing.
TEST_F(FpsMeter, ARendererWhosePresentHoldsThePaceBackIsSaidOnce) {
  struct Case {
    const char* what;
    u64 present;  // ms of each 25 ms frame
    int seconds;
    int lines;
  } cases[] = {
      {"present-bound, four seconds", 20, 4, 0},
      {"present-bound, five seconds", 20, 5, 1},
      {"present-bound, twelve seconds", 20, 12, 1},
      {"the host's own work", 2, 8, 0},
  };
  for (const Case& c : cases) {
    fps_meter_reset();
    testing::internal::CaptureStderr();
    u64 t = 1000;
    frame(t, 25);
    for (int k = 0; k < c.seconds * 40; k++) {
      t += 25;
      fps_meter_add(fps_part_present, c.present);
      frame(t, 25);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    int lines = 0;
    for (std::size_t at = said.find("short of the board's 57.55"); at != std::string::npos;
         at = said.find("short of the board's 57.55", at + 1))
      lines++;
    EXPECT_EQ(lines, c.lines) << c.what << said;
    if (c.lines > 0) {
      EXPECT_NE(said.find("the renderer setting software may keep the pace\n"), std::string::npos) << said;
    }
  }
}

TEST_F(FpsMeter, LogThatCannotBeOpenedIsTriedAgain) {
  settings_current.show_fps = true;
  const std::filesystem::path later = folder_ / "later";
  fps_meter_set_log_folder((later.string() + "/").c_str());
  one_second();  // the folder does not exist: nothing written
  EXPECT_STREQ(fps_meter_text(0), "GAME 11.0 FPS");
  std::filesystem::create_directories(later);
  for (u64 t = 2100; t <= 3000; t += 100) frame(t);
  std::ifstream in(later / "korvalis_fps.log");
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first.rfind("Korvalis FPS log, ", 0), 0u);
}

TEST_F(FpsMeter, LogReplacesAnOlderOne) {
  {
    std::ofstream old(folder_ / "korvalis_fps.log");
    old << "an older run\n";
  }
  fps_log_open();
  EXPECT_EQ(log_text().find("an older run"), std::string::npos);
  EXPECT_EQ(log_text().rfind("Korvalis FPS log, ", 0), 0u);
}

TEST_F(FpsMeter, LogHeadingDescribesTheRendererAndWindow) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  display_window = SDL_CreateWindow("t", 0, 0, 240, 320, SDL_WINDOW_HIDDEN);
  ASSERT_NE(display_window, nullptr) << SDL_GetError();
  display_renderer = SDL_CreateRenderer(display_window, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(display_renderer, nullptr) << SDL_GetError();
  settings_current.fullscreen = true;
  fps_log_open();
  const std::string text = log_text();
  SDL_DestroyRenderer(display_renderer);
  SDL_DestroyWindow(display_window);
  display_renderer = nullptr;
  display_window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // SDL's window software renderer may report vsync; it is never accelerated.
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(\nrenderer software( vsync)?\nrenderer setting auto\n)")))
      << text;
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(\ndisplay \d+x\d+ at \d+ Hz\n)"))) << text;
  EXPECT_NE(text.find("\nwindow 240x320 (drawn 240x320) full screen\n"), std::string::npos) << text;
}

// The log's open, or the write of its lines, never ends from the moment it is
// held, as on a file system that stopped answering; the heading is written.
std::atomic<bool> fps_log_held{false};
std::atomic<bool> fps_lines_hold{false};
std::FILE* open_held(const char*, const char*) {
  fps_log_held = true;
  for (;;) pause();
}
ssize_t write_unless_held(void*, const char*, size_t size) {
  if (!fps_lines_hold) return static_cast<ssize_t>(size);
  fps_log_held = true;
  for (;;) pause();
}
std::FILE* open_lines_held(const char*, const char*) {
  return fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, &write_unless_held, nullptr, nullptr});
}

enum class Held { open, line, none };

// In the child, the meter runs to its first report, which opens the log
// and writes a line, on a thread of its own; where the log is held, three
// stops come once it is, and the last ends the run at once. Where it is not,
// they come after the report, with a note of another record held.
void report_then_stop(Held held) {
  forge::stops_end_at_once_here(20);
  settings_current.show_fps = true;
  if (held == Held::open) fps_log_fopen = &open_held;
  if (held == Held::line) {
    fps_log_fopen = &open_lines_held;
    fps_log_open();
    fps_lines_hold = true;
  }
  const auto report = [] {
    for (const u64 t : {1000, 2000}) {
      fake_now = t;
      fps_meter_frame(t);
    }
  };
  if (held == Held::none) {
    report();
    platform_note_unwritten("another record");
  } else {
    std::thread(report).detach();
    forge::wait_until([] { return fps_log_held.load(); });
  }
  for (int sig : {SIGTERM, SIGTERM, SIGQUIT}) raise(sig);
  std::exit(0);
}

using FpsMeterDeathTest = FpsMeter;

// The log opened or written by the main thread, which then hangs there: an
// end at once names it as the other files in their writes are. A log opened
// and written in full names nothing.
TEST_F(FpsMeterDeathTest, ALogThatHangsIsNamedByAnEndAtOnce) {
  const std::string log = folder_.string() + "/korvalis_fps.log \\(in its write\\)";
  const struct {
    Held held;
    std::string named;
  } cases[] = {{Held::open, log}, {Held::line, log}, {Held::none, "another record \\(in its write\\)"}};
  for (const auto& c : cases) {
    EXPECT_EXIT(report_then_stop(c.held), testing::KilledBySignal(SIGQUIT),
                "\nSIGQUIT again: the run ends at once, and these are not written: " + c.named + "\n$")
        << static_cast<int>(c.held);
  }
}

}  // namespace fps_meter_test
