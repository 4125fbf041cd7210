#include "shell/message_box.h"

#include <unistd.h>

#include <cstring>

namespace {

// With plain writes: the crash report shows its box from a signal handler.
void log_text(const char* title, const char* text) {
  const char* parts[] = {title, ": ", text, "\n"};
  for (const char* p : parts) {
    size_t left = std::strlen(p);
    while (left > 0) {
      const ssize_t n = write(STDERR_FILENO, p, left);
      if (n <= 0) return;
      p += n;
      left -= static_cast<size_t>(n);
    }
  }
}

}  // namespace

bool shell_driver_shows_nothing(const char* driver) {
  return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0;
}

bool shell_show_message_box(Uint32 flags, const char* title, const char* text) {
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  const char* env = SDL_getenv("SDL_VIDEODRIVER");
  bool headless = (driver != nullptr && shell_driver_shows_nothing(driver)) ||
                  (driver == nullptr && env != nullptr && shell_driver_shows_nothing(env)) ||
                  (driver == nullptr && SDL_getenv("DISPLAY") == nullptr &&
                   SDL_getenv("WAYLAND_DISPLAY") == nullptr);
  return !headless && SDL_ShowSimpleMessageBox(flags, title, text, nullptr) == 0;
}

void shell_message_box(Uint32 flags, const char* title, const char* text) {
  if (!shell_show_message_box(flags, title, text)) log_text(title, text);
}
