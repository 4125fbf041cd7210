// The program's entry.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "shell/main_program.h"

int main(int argc, char** argv) {
  SDL_SetMainReady();
  return shell_main(argc, argv);
}
