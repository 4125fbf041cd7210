#include "shell/message_box.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/stop_signals.h"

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

// SDL's box is as wide as its longest line and shows on the first display: the
// text is wrapped to that display's width.
bool sdl_box(Uint32 flags, const char* title, const char* text) {
  int screen_width = 0;
  SDL_Rect bounds;
  if ((SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) &&
      SDL_GetDisplayBounds(0, &bounds) == 0)
    screen_width = bounds.w;
  const std::string fitted = shell_box_fit_screen(text, screen_width);
  return SDL_ShowSimpleMessageBox(flags, title, fitted.c_str(), nullptr) == 0;
}

// Appends item's lines, wrapped at blanks to width characters, to lines.
void wrap_into(std::vector<std::string>& lines, const std::string& item, size_t width) {
  std::string line;
  size_t at = 0;
  while (at < item.size()) {
    size_t end = item.find(' ', at);
    if (end == std::string::npos) end = item.size();
    std::string word = item.substr(at, end - at);
    at = end + 1;
    // A word longer than a line (a path) is broken where the line ends.
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(line);
      line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  lines.push_back(line);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t k = 0; k < lines.size(); k++) out += (k > 0 ? "\n" : "") + lines[k];
  return out;
}

struct Box {
  Uint32 flags;
  const char* title;
  const char* text;
};

constexpr const char* box_call = "--korvalis-message-box";

const char* kind_of(Uint32 flags) {
  if ((flags & SDL_MESSAGEBOX_ERROR) != 0) return "error";
  if ((flags & SDL_MESSAGEBOX_WARNING) != 0) return "warning";
  return "information";
}

// In the child: SDL's box in a fresh image of the program, which opens a
// display connection of its own. The fork's copy of this process's connection
// is never used: a copy that sent or read anything on it (SDL raises the window
// that had the focus once the box closes) would leave the program's own
// connection broken. Only calls that a signal handler may make, up to the exec.
int show_box(void* arg) {
  const Box* b = static_cast<const Box*>(arg);
  if (shell_box_shower == &sdl_box && shell_box_program != nullptr) {
    char* argv[] = {const_cast<char*>("korvalis"), const_cast<char*>(box_call), const_cast<char*>(kind_of(b->flags)),
                    const_cast<char*>(b->title), const_cast<char*>(b->text), nullptr};
    close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);  // nothing of ours goes along
    execv(shell_box_program, argv);
    return 1;
  }
  return shell_box_shower(b->flags, b->title, b->text) ? 0 : 1;
}

}  // namespace

ShellBoxShower shell_box_shower = &sdl_box;
const char* shell_box_program = nullptr;

bool shell_is_box_call(int argc, char** argv) {
  return argc == 5 && std::strcmp(argv[1], box_call) == 0;
}

int shell_box_call(int argc, char** argv) {
  if (!shell_is_box_call(argc, argv)) return 1;
  const Uint32 flags = std::strcmp(argv[2], "error") == 0     ? SDL_MESSAGEBOX_ERROR
                       : std::strcmp(argv[2], "warning") == 0 ? SDL_MESSAGEBOX_WARNING
                                                              : SDL_MESSAGEBOX_INFORMATION;
  return shell_box_shower(flags, argv[3], argv[4]) ? 0 : 1;
}

std::string shell_box_text(const std::string& text, size_t width, size_t max_lines) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t nl = text.find('\n', start);
    const std::string paragraph = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // A list of "a; b; c" gets an item a line.
    size_t from = 0;
    for (;;) {
      const size_t semi = paragraph.find("; ", from);
      if (semi == std::string::npos) {
        wrap_into(lines, paragraph.substr(from), width);
        break;
      }
      wrap_into(lines, paragraph.substr(from, semi + 1 - from), width);
      from = semi + 2;
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  if (max_lines > 0 && lines.size() > max_lines) {
    lines.resize(max_lines - 1);
    lines.push_back("(and more: korvalis.log has all of it)");
  }
  return joined(lines);
}

size_t shell_box_columns(int screen_width) {
  if (screen_width <= 0) return shell_box_widest_line;
  const int columns = (screen_width - shell_box_margin_pixels) / shell_box_character_pixels;
  return static_cast<size_t>(std::clamp(columns, 20, static_cast<int>(shell_box_widest_line)));
}

std::string shell_box_fit_screen(const std::string& text, int screen_width) {
  const size_t width = shell_box_columns(screen_width);
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t nl = text.find('\n', start);
    wrap_into(lines, text.substr(start, nl == std::string::npos ? std::string::npos : nl - start), width);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return joined(lines);
}

bool shell_driver_shows_nothing(const char* driver) {
  return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0;
}

bool shell_show_message_box(Uint32 flags, const char* title, const char* text) {
  // Once the program is asked to end, nothing waits for the user any more.
  if (platform_stop_requested()) return false;
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  const char* env = SDL_getenv("SDL_VIDEODRIVER");
  bool headless = (driver != nullptr && shell_driver_shows_nothing(driver)) ||
                  (driver == nullptr && env != nullptr && shell_driver_shows_nothing(env)) ||
                  (driver == nullptr && SDL_getenv("DISPLAY") == nullptr &&
                   SDL_getenv("WAYLAND_DISPLAY") == nullptr);
  if (headless && shell_box_shower == &sdl_box) return false;
  // The box runs in a process of its own, so that a stop signal can end it (and
  // the program with it) however long it waits for the user.
  Box box{flags, title, text};
  return platform_run_in_child(&show_box, &box) == 0;
}

void shell_message_box(Uint32 flags, const char* title, const char* text) {
  if (!shell_show_message_box(flags, title, text)) log_text(title, text);
}
