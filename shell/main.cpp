// The program's entry.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "platform/leak_check.h"
#include "shell/main_program.h"

int main(int argc, char** argv) {
  SDL_SetMainReady();
  shell_before_sdl_quit = &platform_check_leaks;
  return shell_main(argc, argv);
}
