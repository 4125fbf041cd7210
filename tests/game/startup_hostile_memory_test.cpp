// Both programs under hostile memory: random writes over all of work RAM every
// frame (what a cheat can do), and a program ROM whose data hold random bytes.
// Every run goes in a child process, bounded by a frame limit and a watchdog:
// it may end in the board's stop ("68000 stopped: ...", exit code 3), never in
// a signal, a hang or a sanitizer's report.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "game/startup/startup.h"
#include "platform/crash.h"
#include "support/game_rom.h"

namespace startup_hostile_memory_test {

constexpr u32 frames_per_run = 3000;      // the boot's 602 frames and some 40 s of the game
constexpr u32 writes_per_frame = 8;       // bytes at random addresses of work RAM
constexpr int watchdog_ms = 60000;        // far above a run's time, also sanitized
constexpr u32 lagged_frames_per_run = 2;  // frames that end by the clock (below)
constexpr u32 vector_table_bytes = 0x400;  // kept: the vblank's autovector lies there
constexpr u32 message_table = 0x0028BC;     // kept: 256 entries, and their one text
constexpr u32 message_table_bytes = 8 * 256;

// How a child's run ended.
struct Ending {
  bool exited = false;
  int code = 0;     // exit code, or the signal
  bool hung = false;
  std::string output;  // its standard error
};

// What the crash filter reports, as the program's own filter would: one line
// before the signal's default action ends the child.
void report_crash(int code, bool, const void*, std::uint64_t) {
  char line[64];
  const int n = std::snprintf(line, sizeof line, "crash: signal %d\n", code);
  if (n > 0) (void)!write(STDERR_FILENO, line, static_cast<size_t>(n));
}

// Runs body in a child process with its standard error captured and the
// crash filter installed; the child ends with exit code 0 when body returns.
template <typename Body>
Ending run_in_child(Body body, int watchdog = watchdog_ms) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return Ending{false, -1, false, "no pipe"};
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return Ending{false, -1, false, "no fork"};
  if (pid == 0) {
    close(pipe_fds[0]);
    dup2(pipe_fds[1], STDERR_FILENO);
    close(pipe_fds[1]);
    platform_install_crash_filter(&report_crash);
    alarm(static_cast<unsigned>(watchdog / 1000) + 5);  // the parent's watchdog ends it first
    body();
    std::fflush(nullptr);
    _exit(0);
  }
  close(pipe_fds[1]);
  Ending e;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(watchdog);
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      e.hung = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd p{pipe_fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    if (e.output.size() < 64 * 1024) e.output.append(buffer, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!e.hung) {
    e.exited = WIFEXITED(status);
    e.code = e.exited ? WEXITSTATUS(status) : WIFSIGNALED(status) ? WTERMSIG(status) : -1;
  }
  return e;
}

// A run that ran all its frames, or ended in the board's stop.
testing::AssertionResult ended_well(const Ending& e) {
  if (e.hung) return testing::AssertionFailure() << "hung\n" << e.output;
  if (!e.exited) return testing::AssertionFailure() << "ended by signal " << e.code << "\n" << e.output;
  if (e.code == 0) return testing::AssertionSuccess();
  if (e.code == 3 && e.output.find("68000 stopped: ") != std::string::npos)
    return testing::AssertionSuccess() << e.output;
  return testing::AssertionFailure() << "exit code " << e.code << "\n" << e.output;
}

// The version's synthetic set, its program data random when data_seed is not 0:
// all but the vector table and the messages, whose texts the boot screen
// prints before anything else runs (a random text pointer would hold the boot
// in its own endless text). The stored sum fits, so the boot goes on.
void install_set(int version, u32 data_seed) {
  GameRom rom(version);
  if (data_seed != 0) {
    std::mt19937 random(data_seed);
    for (u32 a = vector_table_bytes; a < rom.bytes.size(); a++) {
      if (a >= message_table && a < message_table + message_table_bytes) continue;
      rom.bytes[a] = static_cast<u8>(random());
    }
  }
  rom.install_game();
}

void start(int version) {
  if (version == version_us) game_rom::start_us_program();
  else game_rom::start_jp_program();
}

// The frames of a run: random inputs on both ports, and ram_seed not 0, random
// bytes written over work RAM before every frame.
void play(u32 ram_seed, u32 input_seed) {
  std::mt19937 ram(ram_seed);
  std::mt19937 input(input_seed);
  u32 lagged = 0;
  for (u32 f = 0; f < frames_per_run; f++) {
    board_memory.ports[0] = static_cast<u16>(input());
    board_memory.ports[1] = static_cast<u16>(input());
    if (ram_seed != 0) {
      for (u32 k = 0; k < writes_per_frame; k++) {
        const u32 r = ram();
        ram_write8(0x100000 | (r & 0xFFFF), static_cast<u8>(r >> 16));
      }
    }
    m68k_run_frame();
    // A program caught in a loop of its own (a text with no end, say) never
    // reaches its wait; the run time ends each such frame by the clock, which
    // is all the host needs. Its frames are long: the run ends there.
    if (m68k_frame_lagged() && ++lagged == lagged_frames_per_run) return;
  }
}

struct Case {
  int version;
  u32 data_seed;  // 0: the plain synthetic set
  u32 ram_seed;   // 0: no writes
};

class HostileMemory : public testing::TestWithParam<Case> {};

TEST_P(HostileMemory, EndsOnlyInTheBoardsStop) {
  const Case c = GetParam();
  const Ending e = run_in_child([&] {
    install_set(c.version, c.data_seed);
    start(c.version);
    play(c.ram_seed, c.data_seed * 31 + c.ram_seed + 1);
  });
  EXPECT_TRUE(ended_well(e));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, HostileMemory,
    testing::Values(Case{version_us, 0, 11}, Case{version_us, 0, 12}, Case{version_us, 0, 13},
                    Case{version_us, 0, 14}, Case{version_jp, 0, 21}, Case{version_jp, 0, 22},
                    Case{version_jp, 0, 23}, Case{version_jp, 0, 24}, Case{version_us, 101, 0},
                    Case{version_us, 102, 0}, Case{version_us, 103, 0}, Case{version_us, 104, 0},
                    Case{version_jp, 201, 0}, Case{version_jp, 202, 0}, Case{version_jp, 203, 0},
                    Case{version_jp, 204, 0}),
    [](const testing::TestParamInfo<Case>& i) {
      return std::string(i.param.version == version_us ? "us" : "jp") +
             (i.param.data_seed != 0 ? "_data" + std::to_string(i.param.data_seed)
                                     : "_ram" + std::to_string(i.param.ram_seed));
    });

// The harness sees what it must fail on: a child's crash comes back as its
// signal through the crash filter, a hang as a hang.
TEST(HostileMemoryHarness, SeesACrashAsItsSignalAndAHangAsAHang) {
  const Ending crash = run_in_child([] {
    volatile std::uintptr_t nowhere = 16;
    *reinterpret_cast<volatile u32*>(nowhere) = 1;
  });
  EXPECT_FALSE(crash.exited);
  EXPECT_EQ(crash.code, SIGSEGV);
  EXPECT_NE(crash.output.find("crash: signal 11"), std::string::npos) << crash.output;
  EXPECT_FALSE(ended_well(crash));
  const Ending hang = run_in_child([] { for (;;) pause(); }, 200);
  EXPECT_TRUE(hang.hung);
  EXPECT_FALSE(ended_well(hang));
}

}  // namespace startup_hostile_memory_test
