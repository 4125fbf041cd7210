/*
 * Runs the board on the hooks' scripted input without pacing and turns the judge's verdict into
 * the result. Each pass of the loop polls for a stop, runs a batch of board frames and now and
 * then shows a picture. The hook table is shared by the loop and the window title, so it is to be
 * set before a run. The hooks are called in a fixed order: begin, then input and judge_frame
 * around each board frame, then finish, and summary last.
 */
#include "shell/playtest_runner.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "board/m68k.h"
#include "platform/stop_signals.h"
#include "board/sound.h"
#include "board/video.h"
#include "records/records.h"
#include "shell/data_folder.h"
#include "shell/display.h"
#include "shell/frame_hooks.h"
#include "shell/log.h"
#include "shell/message_box.h"
#include "shell/state_slots.h"

namespace {

const PlaytestHooks records_hooks = {&playtest_begin, &playtest_input,  &playtest_judge_frame,
                                     &playtest_status, &playtest_finish, &playtest_summary};
const PlaytestHooks* hooks = &records_hooks;

constexpr int max_frames_a_pass = 64;

// The sprites of the last board frame, drawn only for a picture that is shown:
// no frame hook composes one between the board frames here.
void show_picture() {
  if (shell_skip_unseen) video_draw_sprites();
  display_render_board_picture();
  display_present(video_buffers.picture);
  if (display_window != nullptr) {
    char title[160];
    std::snprintf(title, sizeof title, "Korvalis PLAYTEST  %s  (Esc: stop)", hooks->status());
    SDL_SetWindowTitle(display_window, title);
  }
}

}  // namespace

void shell_playtest_set_hooks(const PlaytestHooks* h) { hooks = h != nullptr ? h : &records_hooks; }

i32 shell_playtest_run() {
  u64 frequency = SDL_GetPerformanceFrequency();
  u64 started = SDL_GetPerformanceCounter();
  const std::string report = std::string(paths_data_folder()) + "korvalis_playtest.txt";
  hooks->begin(report.c_str(), shell_action_version());
  m68k_set_slowdown(1);
  // With vertical sync on, each present could hold the loop to the display's rate.
  if (display_renderer != nullptr) SDL_RenderSetVSync(display_renderer, 0);
  crash_reset_record(1, static_cast<u8>(shell_action_version()));
  crash_mark_not_replayable("a playtest (player 1 kept from harm)");
  int verdict = 0;
  bool stop_asked = false;
  bool stopped = false;
  u64 last_picture = 0;
  while (verdict == 0) {
    // A stop takes effect one pass after it was asked for. If that pass brings a verdict, the loop
    // ends on the verdict and the run does not count as stopped.
    if (stop_asked) {
      stopped = true;
      break;
    }
    if (platform_stop_requested()) stop_asked = true;  // a stop signal
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT ||
          (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat))
        stop_asked = true;
    }
    for (int k = 0; k < max_frames_a_pass && verdict == 0; k++) {
      board_memory.ports[1] = 0xFFFF;
      // The port has a 0 bit where the hook's word has a 1: input 0x0001 gives 0xFFFE. The 0xFFFF
      // above is thus an input of nothing.
      board_memory.ports[0] = static_cast<u16>(~hooks->input());
      crash_record_frame(0);
      shell_begin_board_frame(true);  // a playtest is silent: nothing is mixed
      m68k_run_frame();
      shell_end_board_frame();
      sound_clear_audio_ring();
      if (!shell_skip_unseen) video_draw_sprites();
      verdict = hooks->judge_frame();
    }
    u64 now = SDL_GetPerformanceCounter();
    // At most 30 pictures a second, however many board frames run between them.
    if (now - last_picture >= frequency / 30) {
      last_picture = now;
      show_picture();
      if (display_renderer != nullptr) SDL_RenderPresent(display_renderer);
    }
  }
  crash_set_clean_exit();
  double seconds = static_cast<double>(SDL_GetPerformanceCounter() - started) /
                   static_cast<double>(frequency);
  std::fprintf(stderr, "%s\n", hooks->finish(seconds, stopped));
  bool passed = !stopped && verdict == 1;
  const std::string text = std::string(hooks->summary()) + "\n\nThe report, area by area: " + report;
  shell_message_box(passed ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_WARNING, "Korvalis playtest", text.c_str());
  return passed ? 0 : 1;
}
