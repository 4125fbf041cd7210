// The program's main routine run whole in this process, as a user starts it,
// on folders of a test's own. The run ends SDL and leaves the program's state
// behind it: it belongs in a death test's child.
#pragma once
#include <SDL.h>
#include <sys/resource.h>

#include <atomic>
#include <string>
#include <vector>

namespace forge {

struct ProgramRun {
  std::string program_folder;  // SDL's base path (ends with '/'; empty: none)
  std::string user_folder;     // SDL's per-user folder (empty: none)
  std::vector<std::string> args;  // after the program's name
  // Once the program takes SDL's events (its frame loop, or a first-run
  // window, has taken a probe of support/sdl_events.h): the render device
  // reset (every texture is made again), then these keys pressed and released
  // in turn, each once the program has taken the one before, then SDL's quit
  // this many times, each once the program has taken events
  // run_frames_before_quit times since the one before (a first-run window
  // takes one quit of its own). Nothing of it when there are neither keys nor
  // quits.
  std::vector<SDL_Keycode> keys;
  int quits = 0;
  // Where set, those events wait until it holds true too: a state that a
  // thread of the test's own makes first.
  const std::atomic<bool>* events_after = nullptr;
};

// Before each quit the program takes events this many times: some half a
// second of the frame loop (a host frame takes them once), a moment of a
// first-run window.
inline constexpr int run_frames_before_quit = 30;

// shell_main's exit code.
int run_program(const ProgramRun& run);

// Ends this process (a death test's child that runs the program) by SIGKILL
// once seconds have passed: a watchdog for a program that hangs, which no
// signal the program takes or ignores (it ignores SIGALRM) holds back.
void end_after(unsigned seconds);

// The stop signals (SIGTERM, SIGINT, SIGHUP, SIGQUIT) at their defaults, as a
// terminal starts a program, whatever this test program was started with (a
// script's background job has SIGINT and SIGQUIT ignored, nohup SIGHUP).
void default_stop_signals();

// The stop signals taken on the calling thread too, which the program leaves
// to a thread of its own: a raise() there runs the stop's handler at once, in
// the order raised.
void take_stop_signals_here();

// A death test's child that its stops are to end at once: a watchdog of
// seconds, the stop signals at their defaults and then taken as the program
// takes them, on the calling thread too, the normal shut-down allowed, and no
// time left for the records (a third stop ends the run at once).
void stops_end_at_once_here(unsigned seconds);

// Core files can be written from here on, up to the hard limit (0 when the
// system allows none, where nothing can show that none is written).
rlim_t allow_core_files();

// The data file of a synthetic program (an empty program ROM with the vblank
// vector of support/test_program.h) in folder, which ends with '/'.
bool write_synthetic_data_file(const std::string& folder);

// Files larger than bytes cannot be written by this process and the ones it
// starts, as on a full disk.
void limit_file_size(rlim_t bytes);

// Standard error becomes a pipe, which no file size limit reaches, copied into
// the file at path by a process started now (before the limit). told() gives
// what the copy holds once the program's last end of the pipe has closed.
void terminal_into(const std::string& path);

// Writes to fd (a pipe, a terminal, a socket that nobody reads) until it takes
// nothing more; it is then left as it was given, a descriptor whose writes
// wait.
void fill_until_full(int fd);
std::string told(const std::string& path);

}  // namespace forge
