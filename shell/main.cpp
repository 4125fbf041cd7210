// The program's entry.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "platform/leak_check.h"
#include "platform/standard_streams.h"
#include "platform/stop_signals.h"
#include "shell/main_program.h"
#include "shell/message_box.h"

int main(int argc, char** argv) {
  // First of all: no file the program opens is taken for a closed standard
  // stream, and no write, not even the log's first line, may end the program.
  platform_open_closed_standard_streams();
  platform_ignore_write_signals();
  SDL_SetMainReady();
  // A message box of the program, shown by a fresh copy of it.
  if (shell_is_box_call(argc, argv)) return shell_box_call(argc, argv);
  shell_box_program = "/proc/self/exe";
  shell_before_sdl_quit = &platform_check_leaks;
  return shell_main(argc, argv);
}
