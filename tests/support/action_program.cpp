/*
 * Hands C++ callables to an endless program body that advances one board frame at a time. A test
 * stores its callable in the file-level functions, m68k_run_frame() lets the body reach it, and
 * the body gives control back in its wait for the vblank. A start call must come before run(),
 * since it installs the body that empties the queue.
 */
#include "support/action_program.h"

#include "game/startup/startup.h"

namespace action_program {
namespace {

std::function<void()> pending;
std::function<void()> current;

// In the version's program: the queued action, then the version's wait.
template <int V>
void body() {
  for (;;) {
    // Taken out and cleared before the call, so an action runs once and may itself queue another
    // for the next pass.
    if (pending) {
      current = std::move(pending);
      pending = nullptr;
      current();
      current = nullptr;
    }
    wait_for_vblank<V>();
  }
}

std::function<void(u32)> script;

void script_body() {
  for (u32 frame = 0;; frame++) {
    script(frame);
    wait_for_vblank<version_us>();
  }
}

}  // namespace

void start_script(GameRom& rom, std::function<void(u32 frame)> each_frame) {
  pending = nullptr;
  script = std::move(each_frame);
  rom.install_game();
  game_rom::start_body(&script_body);
  m68k_run_frame();
}

void start(GameRom& rom) {
  pending = nullptr;
  rom.install_game();
  game_rom::start_body(&body<version_us>);
  m68k_run_frame();
}

void start_jp(GameRom& rom) {
  pending = nullptr;
  rom.install_game();
  game_rom::start_jp_body(&body<version_jp>);
  m68k_run_frame();
}

void start_version(GameRom& rom, int version) {
  if (version == version_us) start(rom);
  else start_jp(rom);
}

void run(std::function<void()> action) {
  pending = std::move(action);
  m68k_run_frame();
}

void frames(u32 n) {
  for (u32 k = 0; k < n; k++) m68k_run_frame();
}

void palette_fade_frame() {
  run([] {
    run_palette_fade<version_us>();
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
  });
}

}  // namespace action_program
