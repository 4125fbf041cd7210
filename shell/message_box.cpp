#include "shell/message_box.h"

#include <cstdio>
#include <cstring>

void shell_message_box(Uint32 flags, const char* title, const char* text) {
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  const char* env = SDL_getenv("SDL_VIDEODRIVER");
  bool headless = (driver != nullptr && std::strcmp(driver, "dummy") == 0) ||
                  (driver == nullptr && env != nullptr && std::strcmp(env, "dummy") == 0) ||
                  (driver == nullptr && SDL_getenv("DISPLAY") == nullptr &&
                   SDL_getenv("WAYLAND_DISPLAY") == nullptr);
  if (headless || SDL_ShowSimpleMessageBox(flags, title, text, nullptr) != 0) {
    std::fprintf(stderr, "%s: %s\n", title, text);
  }
}
