// The first-run ROM set window.
#include "shell/first_run_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "board/data_file.h"
#include "board/romset.h"
#include "platform/stop_signals.h"
#include "platform/text.h"

namespace {

struct Glyph {
  char c;
  const char* rows[7];
};

// 5 x 7 glyphs, "#" lit. '+' is there for the missing list's ", +N MORE".
// The window's own texts are capitals; paths and file names keep their case.
const Glyph font[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    // Small letters of their own: a path is shown in its own case.
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'b', {"#....", "#....", "####.", "#...#", "#...#", "#...#", "####."}},
    {'c', {".....", ".....", ".###.", "#....", "#....", "#...#", ".###."}},
    {'d', {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'f', {"..##.", ".#..#", ".#...", "###..", ".#...", ".#...", ".#..."}},
    {'g', {".....", ".....", ".####", "#...#", ".####", "....#", ".###."}},
    {'h', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {'j', {"...#.", ".....", "..##.", "...#.", "...#.", "#..#.", ".##.."}},
    {'k', {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#...#", "#...#"}},
    {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'p', {".....", ".....", "####.", "#...#", "####.", "#....", "#...."}},
    {'q', {".....", ".....", ".####", "#...#", ".####", "....#", "....#"}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####."}},
    {'t', {".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##."}},
    {'u', {".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"}},
    {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'w', {".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."}},
    {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
    {'y', {".....", ".....", "#...#", "#...#", ".####", "....#", ".###."}},
    {'z', {".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"}},
};

const Glyph* glyph_of(char c) {
  for (const Glyph& g : font)
    if (g.c == c) return &g;
  return nullptr;
}

constexpr u32 background = 0x0C0C1C;
constexpr u32 title_colour = 0xF0C040;
constexpr u32 title_shadow = 0x301000;
constexpr int window_width = 640;
constexpr int window_height = 400;
constexpr const char* window_title = "Korvalis: the ROM set";

i32 stage_version = 0;
bool stage_japanese = false;
std::string stage_folder;  // the Japanese stage's, in full

void set_colour(SDL_Renderer* r, u32 rgb) {
  SDL_SetRenderDrawColor(r, static_cast<u8>(rgb >> 16), static_cast<u8>(rgb >> 8), static_cast<u8>(rgb), 255);
}

struct OpenWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool open() {
    int display = romset_game_data_setup().monitor_index;
    if (display < 0 || display >= SDL_GetNumVideoDisplays()) display = 0;
    window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display), window_width, window_height, 0);
    if (window == nullptr) return false;
    romset_window_set_icon(window);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
      close();
      return false;
    }
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    return true;
  }
  void close() {
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
  }
  ~OpenWindow() { close(); }
};

bool is_close(const SDL_Event& e) {
  return e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
}

// How often the window looks again where it says the set is looked for, so
// that a set copied there is taken as a dropped one is.
constexpr u64 look_again_ms = 1000;

// The looks of one window at the place it names: path, and the folder whose
// entries are watched.
class LookAgain {
 public:
  LookAgain(std::string path, std::string folder)
      : path_(std::move(path)), folder_(std::move(folder)), mark_(romset_look_mark(path_, folder_)),
        looked_at_(SDL_GetTicks64()) {}
  const std::string& path() const { return path_; }
  // True when a look is due and anything changed there since the last one.
  bool changed() {
    if (SDL_GetTicks64() - looked_at_ < look_again_ms) return false;
    looked_at_ = SDL_GetTicks64();
    std::string mark = romset_look_mark(path_, folder_);
    if (mark == mark_) return false;
    mark_ = std::move(mark);
    return true;
  }

 private:
  std::string path_, folder_, mark_;
  u64 looked_at_;
};

// Reads the set at path for the version, as the load reads it; null once its
// data is loaded.
ErrorText read_set(const std::string& path, i32 version) {
  romset_note_read_path(path);
  return romset_read_version_set(path, version);
}

// The path of a drop event, taken over from SDL.
std::string take_drop(SDL_Event& e) {
  std::string path = e.drop.file != nullptr ? e.drop.file : "";
  SDL_free(e.drop.file);
  e.drop.file = nullptr;
  return path;
}

// What a window does next: close (a stop, or an event that ends it), or read
// the set at path (dropped, or the place looked at, where anything changed);
// neither: draw and wait again.
struct NextRead {
  bool ended = false;
  bool drop = false;
  std::string path;
};

// Waits up to 250 ms for the window's next event.
NextRead next_read(LookAgain& look, bool (*ends)(const SDL_Event&)) {
  SDL_Event e;
  const bool event = SDL_WaitEventTimeout(&e, 250) != 0;
  // A stop (a logout, a shutdown, kill) closes the window as its close button
  // does; the program then goes on to its normal shut-down.
  if (platform_stop_requested() || (event && ends(e))) return {true, false, {}};
  if (event && e.type == SDL_DROPFILE) return {false, true, take_drop(e)};
  if (look.changed()) return {false, false, look.path()};
  return {};
}

// The window that asks for a set: its close button and Escape end it.
bool ends_asking(const SDL_Event& e) {
  return is_close(e) || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE);
}

// The offer of the Japanese set: a click and the keys that skip it end it too.
bool ends_offer(const SDL_Event& e) {
  if (is_close(e) || e.type == SDL_MOUSEBUTTONDOWN) return true;
  if (e.type != SDL_KEYDOWN) return false;
  const SDL_Keycode k = e.key.keysym.sym;
  return k == SDLK_RETURN || k == SDLK_ESCAPE || k == SDLK_SPACE || k == SDLK_KP_ENTER;
}

}  // namespace

std::string romset_window_fit_keeping_end(const std::string& text) {
  if (text.size() <= romset_window_line_characters) return text;
  return "..." + text.substr(text.size() - (romset_window_line_characters - 3));
}

bool romset_window_read_failure_text(ErrorText error, char* out, u64 size, i32 version) {
  // A file or folder of the set that is there and cannot be read: the log has
  // its name and the reason.
  if (const std::string unreadable = romset_unreadable_seen(); !unreadable.empty()) {
    const size_t slash = unreadable.find_last_of("/\\", unreadable.size() - 2);
    const std::string name =
        romset_window_fit_keeping_end(unreadable.substr(slash == std::string::npos ? 0 : slash + 1));
    std::snprintf(out, size, "THIS CANNOT BE READ:\n%s\nKORVALIS.LOG SAYS WHY.", name.c_str());
    return true;
  }
  const std::string damaged = romset_damaged_zip();
  if (!damaged.empty()) {
    const size_t slash = damaged.find_last_of("/\\");
    const std::string name = romset_window_fit_keeping_end(damaged.substr(slash == std::string::npos ? 0 : slash + 1));
    std::snprintf(out, size, "THE ZIP IS DAMAGED OR CUT SHORT:\n%s\nA COMPLETE %s FROM MAME WILL DO.", name.c_str(),
                  version == 1 ? "KORVALISJ.ZIP" : "KORVALIS.ZIP");
    return true;
  }
  // The Japanese set looked for beside the US one, with no korvalisj.zip there at
  // all: the chips the read found are the US zip's; the window says where it looked.
  if (error == nullptr && version == 1 && romset_japanese_zip_absent()) return false;
  const bool chips_missing = error != nullptr && std::strstr(error, " has no ") != nullptr;
  if ((error == nullptr && romset_count_found_files() >= 1) || chips_missing) {
    romset_window_missing_text(out, size, version);
    return true;
  }
  if (error == nullptr) return false;
  std::snprintf(out, size, "%s", "THAT ISN'T A .ZIP OR A FOLDER OF THE SET.");
  return true;
}

std::string romset_window_with_data_beside(const char* message, const char* reason) {
  if (!romset_data_beside_rom() || reason == nullptr || romset_unreadable_seen()[0] != 0) return message;
  const char* last = std::strrchr(message, '\n');
  return (last != nullptr ? std::string(message, static_cast<size_t>(last - message)) : std::string(message)) + "\n" +
         reason;
}

bool romset_window_has_glyph(char c) { return glyph_of(c) != nullptr; }

void romset_window_set_stage(i32 version, bool japanese_stage, const std::string& folder) {
  stage_version = version;
  stage_japanese = japanese_stage;
  stage_folder = folder;
}

void romset_window_draw_text(SDL_Renderer* renderer, int y, const char* text, int scale, u32 colour) {
  int n = static_cast<int>(std::strlen(text));
  int x = ((1 - 6 * n) * scale + window_width) / 2;
  set_colour(renderer, colour);
  for (int i = 0; i < n; i++, x += 6 * scale) {
    const Glyph* g = glyph_of(text[i]);
    if (g == nullptr) continue;
    for (int row = 0; row < 7; row++)
      for (int col = 0; col < 5; col++) {
        if (g->rows[row][col] != '#') continue;
        SDL_Rect px{x + col * scale, y + row * scale, scale, scale};
        SDL_RenderFillRect(renderer, &px);
      }
  }
}

void romset_window_draw_text_fitted(SDL_Renderer* renderer, int y, const char* text, int scale, u32 colour) {
  int limit = 608 / (6 * scale);
  int n = static_cast<int>(std::strlen(text));
  if (n > limit && limit >= 4 && limit <= 159) {
    std::string cut(text, static_cast<size_t>(limit - 3));
    cut += "...";
    romset_window_draw_text(renderer, y, cut.c_str(), scale, colour);
    return;
  }
  romset_window_draw_text(renderer, y, text, scale, colour);
}

std::vector<std::string> romset_window_wrap(const std::string& text) {
  // At blanks, to the window's width; a word longer than a line is broken.
  std::vector<std::string> lines;
  const size_t width = romset_window_line_characters;
  std::string rest = text;
  do {
    size_t cut = rest.size();
    if (cut > width) {
      const size_t blank = rest.rfind(' ', width);
      cut = blank != std::string::npos && blank > 0 ? blank : width;
    }
    lines.push_back(rest.substr(0, cut));
    rest.erase(0, cut);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  } while (!rest.empty());
  return lines;
}

std::vector<RomSetWindowLine> romset_window_message_lines(const char* message, u32 colour) {
  std::vector<std::string> texts;  // the message's own lines
  for (const char* p = message;;) {
    const char* nl = std::strchr(p, '\n');
    texts.push_back(nl != nullptr ? std::string(p, static_cast<size_t>(nl - p)) : std::string(p));
    if (nl == nullptr) break;
    p = nl + 1;
  }
  // Each wrapped, keeping its colour: one line in the message's colour; of
  // several, the first in it, the last grey, the others white.
  std::vector<RomSetWindowLine> lines;
  for (size_t i = 0; i < texts.size(); i++) {
    const u32 c = texts.size() == 1 || i == 0 ? colour : i + 1 == texts.size() ? romset_window_grey : romset_window_white;
    for (const std::string& line : romset_window_wrap(texts[i])) lines.push_back({line, 0, c});
  }
  // As many as the window holds below its texts, at the message's place: the
  // last row only with the rows closer together.
  if (lines.size() > romset_window_message_rows) lines.resize(romset_window_message_rows);
  const int apart = lines.size() == romset_window_message_rows ? 20 : 24;
  for (size_t i = 0; i < lines.size(); i++) lines[i].y = lines.size() == 1 ? 290 : 270 + apart * static_cast<int>(i);
  return lines;
}

void romset_window_draw(SDL_Renderer* renderer, const char* message, u32 colour, const char* reason) {
  set_colour(renderer, background);
  SDL_RenderClear(renderer);
  romset_window_draw_text(renderer, 74, "KORVALIS", 8, title_shadow);
  romset_window_draw_text(renderer, 70, "KORVALIS", 8, title_colour);
  if (!stage_japanese) {
    bool jp = stage_version == 1;
    romset_window_draw_text(renderer, 170, jp ? "DROP THE JAPANESE ROM SET HERE" : "DROP THE ARCADE ROM SET HERE", 3,
                            romset_window_white);
    romset_window_draw_text(renderer, 210,
                            jp ? "KORVALISJ.ZIP: MAME'S SET, JAPAN VERSION" : "KORVALIS.ZIP: MAME'S SET, US VERSION",
                            2, romset_window_grey);
    romset_window_draw_text(renderer, 232, "THE GAME TAKES ITS DATA FROM IT, ONCE.", 2, romset_window_grey);
  } else {
    romset_window_draw_text(renderer, 150, "US VERSION READY", 3, romset_window_green);
    romset_window_draw_text(renderer, 190, "NOW DROP THE JAPANESE SET TOO (IF YOU HAVE IT)", 2, romset_window_white);
    romset_window_draw_text(renderer, 214, "KORVALISJ.ZIP: MAME'S SET, JAPAN VERSION", 2, romset_window_grey);
    romset_window_draw_text(renderer, 238, "PRESS ENTER OR CLICK TO SKIP: YOU CAN ADD IT LATER.", 2,
                            romset_window_grey);
  }
  if (message != nullptr) {
    for (const RomSetWindowLine& line : romset_window_message_lines(message, colour))
      romset_window_draw_text_fitted(renderer, line.y, line.text.c_str(), 2, line.colour);
  } else if (reason != nullptr || stage_japanese) {
    // Where the set was looked for, by its full path in its own case: a new
    // user does not know which folder "the 'rom' folder" is. What --rom
    // named, as it named it, and what was wrong with it; a folder not made
    // yet is to be made there, and a set put in it is taken.
    std::string where, heading;
    if (stage_japanese) {
      where = stage_folder;
      heading = romset_folder_not_made(where) ? "OR MAKE THIS FOLDER AND PUT KORVALISJ.ZIP IN IT:"
                                              : "NO KORVALISJ.ZIP WAS FOUND IN:";
    } else {
      RomSetPlace place = romset_window_place(stage_version);
      where = std::move(place.shown);
      heading = std::move(place.heading);
    }
    romset_window_draw_text(renderer, 270, heading.c_str(), 2, romset_window_grey);
    romset_window_draw_text(renderer, 292, romset_window_fit_keeping_end(where).c_str(), 2, romset_window_white);
  }
  if (message == nullptr && reason != nullptr) {
    const std::vector<std::string> lines = romset_window_wrap(reason);
    for (size_t i = 0; i < lines.size() && i < 2; i++)
      romset_window_draw_text_fitted(renderer, 318 + 20 * static_cast<int>(i), lines[i].c_str(), 2, romset_window_grey);
  }
  // The way out, said: without a window manager there is no close button.
  if (!stage_japanese)
    romset_window_draw_text(renderer, 374,
                            stage_version == 1         ? "ESC: GO ON WITH THE US VERSION"
                            : romset_data_beside_rom() ? "ESC: QUIT (START IT AGAIN WITHOUT --ROM)"
                                                       : "ESC: QUIT (THE GAME NEEDS THE SET)",
                            2, romset_window_grey);
  SDL_RenderPresent(renderer);
}

void romset_window_set_icon(SDL_Window* window) {
  // A gold ship pointing up over a dark disc, drawn once.
  static u32 pixels[32 * 32];
  static bool drawn = false;
  if (!drawn) {
    drawn = true;
    for (int y = 0; y < 32; y++)
      for (int x = 0; x < 32; x++) {
        int dx = 2 * x - 31, dy = 2 * y - 31;
        u32 p = dx * dx + dy * dy <= 31 * 31 ? 0xFF0C0C1Cu : 0x00000000u;
        int half = (y - 4) / 2;  // the hull widens downwards from row 4
        if (y >= 4 && y < 26 && (x - 16 < half && 15 - x < half)) p = 0xFFF0C040u;
        if (y >= 20 && y < 28 && (x < 8 + (y - 20) || x > 23 - (y - 20)) && x >= 4 && x < 28) {
          if (dx * dx + dy * dy <= 31 * 31) p = 0xFF9090A8u;
        }
        if (y >= 12 && y < 18 && x >= 15 && x < 17) p = 0xFFFF4848u;  // the cockpit
        pixels[y * 32 + x] = p;
      }
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, 32, 32, 32, 32 * 4, SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) return;
  SDL_SetWindowIcon(window, s);
  SDL_FreeSurface(s);
}

bool romset_window_run(const char* data_path, const char* reason, bool* saved, i32 version, std::string* read_from) {
  *saved = false;
  romset_window_set_stage(version, false);
  OpenWindow w;
  if (!w.open()) return false;
  char message[400] = "";
  u32 colour = romset_window_white;
  bool has_message = false;
  // What the read before the window met: a zip damaged or cut short, or chips missing.
  const auto with_data_beside = [&] {
    std::snprintf(message, sizeof message, "%s", romset_window_with_data_beside(message, reason).c_str());
  };
  if (romset_window_read_failure_text(nullptr, message, sizeof message, version)) {
    with_data_beside();
    colour = romset_window_red;
    has_message = true;
  }
  // The place the window names, where the load read the set: the ROM path,
  // and the folder its places lie in.
  const RomSetPlace place = romset_window_place(version);
  LookAgain look(place.read, place.folder);
  for (;;) {
    romset_window_draw(w.renderer, has_message ? message : nullptr, colour, reason);
    const NextRead next = next_read(look, &ends_asking);
    if (next.ended) return false;
    if (next.path.empty()) continue;
    const std::string& path = next.path;
    const bool drop = next.drop;
    romset_window_draw(w.renderer, "READING...", romset_window_white, reason);
    ErrorText err = read_set(path, version);
    if (err != nullptr) {
      // A drop that is not the set is said; a look, only when it found
      // something of the set (a zip cut short, as one still being copied, or
      // chips missing); anything else that came there says nothing of the set.
      const bool tells = drop ? romset_window_read_failure_text(err, message, sizeof message, version)
                              : romset_window_read_failure_text(nullptr, message, sizeof message, version);
      if (tells) {
        with_data_beside();
        std::fprintf(stderr, "%s: %s\n", platform_printable(path).c_str(), err);
        colour = romset_window_red;
        has_message = true;
      }
      continue;
    }
    ErrorText written = romset_write_data_file(data_path);
    romset_tell_data_not_saved(version, written);
    *saved = written == nullptr;
    if (read_from != nullptr) *read_from = path;
    romset_window_draw(w.renderer, "FOUND IT! STARTING...", romset_window_green, reason);
    SDL_Delay(700);
    return true;
  }
}

bool romset_window_one_set(const char* data_path, const char* reason, bool* saved, i32 version) {
  return romset_window_run(data_path, reason, saved, version);
}

bool romset_window_us_then_japanese(const char* us_data_path, const char* jp_data_path, const char* reason,
                                    bool* us_saved, bool* jp_saved) {
  *jp_saved = false;
  std::string read_from;
  if (!romset_window_run(us_data_path, reason, us_saved, 0, &read_from)) return false;
  if (!*us_saved) return true;
  // The folder the US set came from, where the search looks: a Japanese set
  // copied there from now on is taken as a dropped one is.
  const std::string folder = romset_japanese_folder_of(read_from);
  LookAgain look(read_from, folder);
  if (romset_extract_japanese_too(read_from.c_str(), us_data_path, jp_data_path)) {
    *jp_saved = true;
    return true;
  }
  romset_window_set_stage(1, true, romset_path_in_full(folder));
  OpenWindow w;
  if (!w.open()) return true;
  const char* message = nullptr;
  u32 colour = romset_window_white;
  for (;;) {
    romset_window_draw(w.renderer, message, colour, nullptr);
    const NextRead next = next_read(look, &ends_offer);
    if (next.ended) return true;  // a skip, or a stop: the US version is ready
    if (next.path.empty()) continue;
    romset_window_draw(w.renderer, "READING...", romset_window_white, nullptr);
    if (romset_extract_japanese_too(next.path.c_str(), us_data_path, jp_data_path, !next.drop)) {
      *jp_saved = true;
      romset_window_draw(w.renderer, "FOUND IT! STARTING...", romset_window_green, nullptr);
      SDL_Delay(700);
      return true;
    }
    // A look that found no set says nothing: what came there may be anything.
    if (!next.drop) continue;
    message = "THAT ISN'T KORVALISJ.ZIP (JAPAN). TRY ANOTHER,\nOR PRESS ENTER TO SKIP.";
    colour = romset_window_red;
  }
}

RomSetWindow romset_first_run_window() { return {&romset_window_one_set, &romset_window_us_then_japanese}; }
