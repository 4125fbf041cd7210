#include "support/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "board/data_file.h"
#include "platform/stop_signals.h"
#include "shell/data_folder.h"
#include "shell/file_writer.h"
#include "shell/main_program.h"
#include "support/rom_forge.h"
#include "support/sdl_events.h"
#include "support/test_program.h"
#include "support/wait_until.h"

namespace forge {

namespace {

std::string base_folder;
std::string user_folder;

char* copy_of(const std::string& s) {
  if (s.empty()) return nullptr;
  char* p = static_cast<char*>(SDL_malloc(s.size() + 1));
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}
char* fake_base() { return copy_of(base_folder); }
char* fake_pref(const char*, const char*) { return copy_of(user_folder); }
const PathsSource source = {&fake_base, &fake_pref};

// The hook the program had before ours, run after it.
void (*earlier_before_sdl_quit)() = nullptr;
void before_sdl_quit() {
  sdl_ending();
  if (earlier_before_sdl_quit != nullptr) earlier_before_sdl_quit();
}

// Whether the events go on: the program took a probe, or it has not quit SDL
// (one that takes none for so long gets them all the same, queued).
bool go_on() { return events_taken() || !sdl_ended(); }

void push(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  push_event(e);
}

}  // namespace

int run_program(const ProgramRun& run) {
  // What earlier tests of this process left to be told is not this run's.
  std::string path, reason;
  u32 more = 0;
  while (filewriter_take_failure(path, reason, &more)) {
  }
  base_folder = run.program_folder;
  user_folder = run.user_folder;
  paths_set_source(&source);
  paths_forget();
  static std::vector<std::string> kept;  // the arguments live as long as the program
  kept = run.args;
  kept.insert(kept.begin(), "korvalis");
  std::vector<char*> argv;
  for (std::string& a : kept) argv.push_back(a.data());
  argv.push_back(nullptr);
  // No thread of the test calls SDL once the program quits it.
  sdl_starting();
  if (shell_before_sdl_quit != &before_sdl_quit) earlier_before_sdl_quit = shell_before_sdl_quit;
  shell_before_sdl_quit = &before_sdl_quit;
  if (!run.keys.empty() || run.quits > 0) {
    std::thread([keys = run.keys, quits = run.quits, after = run.events_after] {
      while (!SDL_WasInit(SDL_INIT_EVENTS)) SDL_Delay(10);
      if (after != nullptr) wait_until([after] { return after->load(); });
      if (!go_on()) return;
      push(SDL_RENDER_DEVICE_RESET);
      for (SDL_Keycode k : keys) {
        if (!go_on()) return;
        push_key(k);
      }
      for (int k = 0; k < quits; k++) {
        for (int n = 0; n < run_frames_before_quit; n++)
          if (!go_on()) return;
        push(SDL_QUIT);
      }
    }).detach();
  }
  return shell_main(static_cast<int>(argv.size()) - 1, argv.data());
}

void end_after(unsigned seconds) {
  std::thread([seconds] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    kill(getpid(), SIGKILL);
  }).detach();
}

void default_stop_signals() {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) signal(sig, SIG_DFL);
}

void fill_until_full(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  static const char fill[4096] = {};
  // A terminal hands what it holds on to its line discipline a moment later
  // (sooner or later on a busy machine), and then takes more: filled again
  // until a pause leaves it full.
  for (int round = 0; round < 100; round++) {
    bool took = false;
    while (write(fd, fill, sizeof fill) > 0) took = true;
    while (write(fd, fill, 1) > 0) took = true;
    if (!took) break;
    usleep(20000);
  }
  fcntl(fd, F_SETFL, flags);
}

void take_stop_signals_here() {
  sigset_t stops;
  sigemptyset(&stops);
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&stops, sig);
  pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
}

void stops_end_at_once_here(unsigned seconds) {
  end_after(seconds);
  default_stop_signals();
  platform_install_stop_signals();
  take_stop_signals_here();
  platform_allow_graceful_stop();
  platform_records_time_ms = 0;
}

rlim_t allow_core_files() {
  rlimit core{};
  if (getrlimit(RLIMIT_CORE, &core) != 0) return 0;
  core.rlim_cur = core.rlim_max;
  setrlimit(RLIMIT_CORE, &core);
  return core.rlim_max;
}

bool write_synthetic_data_file(const std::string& folder) {
  const TestRom rom;
  install_rom_set(Bytes(rom.bytes.begin(), rom.bytes.end()), 0);
  return romset_write_data_file((folder + "korvalis_usa.dat").c_str()) == nullptr;
}

void limit_file_size(rlim_t bytes) {
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

void terminal_into(const std::string& path) {
  std::remove((path + ".done").c_str());
  int ends[2];
  if (pipe(ends) != 0) std::exit(9);
  if (fork() == 0) {
    close(ends[1]);
    std::FILE* out = std::fopen(path.c_str(), "w");
    char chunk[4096];
    ssize_t n;
    while ((n = read(ends[0], chunk, sizeof chunk)) > 0) std::fwrite(chunk, 1, static_cast<size_t>(n), out);
    std::fclose(out);
    std::fclose(std::fopen((path + ".done").c_str(), "w"));
    _exit(0);
  }
  close(ends[0]);
  dup2(ends[1], STDERR_FILENO);
  close(ends[1]);
}

std::string told(const std::string& path) {
  wait_until([&path] { return file_exists(path + ".done"); });
  return read_text_file(path);
}

}  // namespace forge
