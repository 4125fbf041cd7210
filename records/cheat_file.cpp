// The cheat list and its file. The file is outside input: it is read whole (up
// to a size limit) and searched for strings, not parsed as XML, and only plain
// writes of the main processor's program space are taken. A cheat with
// anything else (a condition, an expression, another processor) is listed but
// cannot be switched on, so that no cheat ever does less or other than its
// file says.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "board/board.h"
#include "platform/files.h"
#include "platform/text.h"
#include "records/cheats.h"
#include "records/records.h"

namespace {

using Text = std::string_view;
constexpr size_t none = Text::npos;

CheatEntry entries[cheat_max_entries];
i32 entry_count;
CheatAction actions[cheat_max_actions];
i32 action_count;

bool built;
std::string built_path;
ErrorText built_result;
std::string build_error;
std::string enable_error;

constexpr const char* over_limit = ": over the 16 MiB limit";
// A file there that is not taken, which was said with its reason.
constexpr const char* not_taken = ": left alone";

bool in_range(i32 i) { return i >= 0 && i < entry_count; }

char at(Text t, size_t i) { return i < t.size() ? t[i] : '\0'; }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

u32 hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<u32>(c - '0');
  return static_cast<u32>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
}

// A hexadecimal number as strtoul reads one: leading white space, a sign, an
// optional 0x. Gives false with no digit; p then stays where it was.
bool read_hex(Text t, size_t& p, u32& out) {
  size_t q = p;
  while (std::isspace(static_cast<unsigned char>(at(t, q)))) q++;
  bool negative = false;
  if (at(t, q) == '+' || at(t, q) == '-') negative = at(t, q++) == '-';
  if (at(t, q) == '0' && (at(t, q + 1) == 'x' || at(t, q + 1) == 'X') && is_hex(at(t, q + 2))) q += 2;
  if (!is_hex(at(t, q))) return false;
  u64 v = 0;
  for (; is_hex(at(t, q)); q++) v = v > 0xFFFFFFFFu ? v : v * 16 + hex_digit(at(t, q));
  u32 r = v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(v);
  out = negative ? 0u - r : r;
  p = q;
  return true;
}

// The first occurrence of a string (or, with any_of, of one of its
// characters) at or after a position. It keeps its last find, so that a reader
// whose positions only go forward, as the cheats' walk does, passes over the
// text once for each string, whatever the file holds.
class Finder {
 public:
  Finder(Text t, Text what, bool any_of = false) : t_(t), what_(what), any_of_(any_of) {}
  size_t from(size_t p) {
    if (p < searched_ || (found_ != none && found_ < p)) {
      found_ = any_of_ ? t_.find_first_of(what_, p) : t_.find(what_, p);
      searched_ = p;
    }
    return found_;
  }

 private:
  Text t_, what_;
  bool any_of_;
  size_t searched_ = none;  // the position of the last search (none: none yet)
  size_t found_ = none;
};

// The finders of one walk over a file.
struct Finders {
  explicit Finders(Text t)
      : cheat(t, "<cheat "), close_cheat(t, "</cheat>"), tag_end(t, ">"), desc(t, "desc=\""),
        state(t, "state=\""), quote_or_line(t, "\"\r\n", true), parameter(t, "<parameter"),
        script(t, "<script"), close_script(t, "</script>"), action(t, "<action") {}
  Finder cheat, close_cheat, tag_end, desc, state, quote_or_line, parameter, script, close_script, action;
};

// Where a cheat's start tag and element end. Neither goes past the next
// cheat's start, so that each part of the file belongs to one cheat.
struct Element {
  size_t start, tag_end, end;
};

Element element_at(Text t, Finders& f, size_t start, size_t next) {
  Element e{start, std::min(f.tag_end.from(start), next), next};
  if (e.tag_end == next) return e;
  if (t[e.tag_end - 1] == '/') {
    e.end = e.tag_end + 1;
  } else {
    e.end = std::min(f.close_cheat.from(start), next);
  }
  return e;
}

// The value of key="..." whose key begins inside [from, tag_end). Its closing
// quote must come before the line's end and before limit: a quote that is
// missing does not take the rest of the file for a name.
bool attribute(Text t, Finder& key_quote, size_t key_size, Finder& quote_or_line, size_t from, size_t tag_end,
               size_t limit, Text& out) {
  const size_t k = key_quote.from(from);
  if (k == none || k >= tag_end) return false;
  const size_t v = k + key_size;
  const size_t q = quote_or_line.from(v);
  if (q == none || q >= limit || t[q] != '"') return false;
  out = t.substr(v, q - v);
  return true;
}

// A cheat's name cut to max characters, or empty for none or a separator.
Text cheat_name_of(Text t, Finders& f, const Element& e, size_t max) {
  Text name;
  if (!attribute(t, f.desc, 6, f.quote_or_line, e.start, e.tag_end, e.end, name)) return {};
  if (name.size() > max) name = name.substr(0, max);
  if (name.find_first_not_of(' ') == none) return {};
  return name;
}

// One "<action>" at p (just past it); the text must be a plain write whose
// value is a number or the parameter and nothing more.
void read_action(Text t, size_t p, size_t bound, CheatEntry& c, bool once) {
  while (at(t, p) == ' ') p++;
  if (t.compare(p, 9, "maincpu.p") != 0) {
    c.usable = false;
    return;
  }
  const char w = at(t, p + 9);
  if ((w != 'b' && w != 'w' && w != 'd') || at(t, p + 10) != '@') {
    c.usable = false;
    return;
  }
  p += 11;
  u32 address = 0;
  read_hex(t, p, address);
  while (at(t, p) == ' ') p++;
  if (at(t, p) != '=') return;  // not a write: nothing to take
  p++;
  while (at(t, p) == ' ') p++;
  if (action_count >= cheat_max_actions) {
    c.usable = false;
    return;
  }
  CheatAction a{address & 0xFFFFFF, 0, static_cast<u8>(w == 'b' ? 1 : w == 'w' ? 2 : 4), !once, false, false};
  if (t.compare(p, 5, "param") == 0) {
    a.from_parameter = true;
    p += 5;
  } else if (!read_hex(t, p, a.value)) {
    c.usable = false;
    return;
  }
  while (is_blank(at(t, p))) p++;
  if (p >= bound || t.compare(p, 9, "</action>") != 0) {
    c.usable = false;  // an expression, or an action without its end
    return;
  }
  actions[action_count++] = a;
  c.action_count++;
}

// The actions of one script, from its start up to its "</script>", and never
// past the next script's start or its cheat's end.
void read_script(Text t, Finders& f, size_t start, size_t element_end, CheatEntry& c) {
  const size_t tag_end = std::min(f.tag_end.from(start), t.size());
  Text state = "run";
  attribute(t, f.state, 7, f.quote_or_line, start, tag_end, element_end, state);
  if (state.size() > 15) state = state.substr(0, 15);
  const size_t bound = std::min({f.close_script.from(start), f.script.from(start + 7), element_end});
  if (state == "off") return;
  for (size_t a = f.action.from(start); a != none && a < bound; a = f.action.from(a + 7)) {
    if (at(t, a + 7) != '>') {
      c.usable = false;  // an action with attributes: a condition this list does not have
      continue;
    }
    read_action(t, a + 8, bound, c, state == "on");
  }
}

// The file's cheats front to back: at most `most` of its "<cheat " elements,
// named or not, are read; each named one is handed to take with its element
// and its name cut to name_max characters.
template <typename Take>
void walk_cheats(Text t, i32 most, size_t name_max, const Take& take) {
  Finders f(t);
  i32 read = 0;
  for (size_t s = f.cheat.from(0); s != none && read < most; read++) {
    const size_t next_start = f.cheat.from(s + 7);
    const Element e = element_at(t, f, s, next_start == none ? t.size() : next_start);
    const Text name = cheat_name_of(t, f, e, name_max);
    if (!name.empty()) take(f, e, name, f.parameter.from(s) < e.end);
    s = next_start;
  }
}

void read_cheats(Text t) {
  walk_cheats(t, cheat_max_entries - entry_count, 63, [t](Finders& f, const Element& e, Text name, bool parameter) {
    CheatEntry& c = entries[entry_count++];
    c = CheatEntry{};
    std::memcpy(c.name, name.data(), name.size());
    c.name[name.size()] = 0;
    c.first_action = action_count;
    c.usable = true;
    c.needs_value = parameter;
    for (size_t k = f.script.from(e.start); k != none && k < e.end; k = f.script.from(k + 7))
      read_script(t, f, k, e.end, c);
  });
}

bool contains_case_free(const char* haystack, const char* needle) {
  const size_t n = std::strlen(needle);
  for (const char* h = haystack;; h++) {
    size_t k = 0;
    while (k < n && h[k] != 0 &&
           std::tolower(static_cast<unsigned char>(h[k])) == std::tolower(static_cast<unsigned char>(needle[k])))
      k++;
    if (k == n) return true;
    if (*h == 0) return false;
  }
}

void clear_done(const CheatEntry& c) {
  for (i32 k = 0; k < c.action_count; k++) actions[c.first_action + k].done = false;
}

// A write of width bytes through the bus's byte lanes; a word or long at an odd
// address goes byte by byte, high byte first, since the bus takes words only at
// even addresses.
void write_byte(u32 address, u8 value) {
  bus_write16(address & ~1u, static_cast<u16>(value * 257u), (address & 1) != 0 ? lane_odd : lane_even);
}

void write_value(u32 address, u32 value, u8 width) {
  if (width == 1) {
    write_byte(address, static_cast<u8>(value));
  } else if ((address & 1) != 0) {
    for (u32 k = 0; k < width; k++)
      write_byte((address + k) & 0xFFFFFF, static_cast<u8>(value >> (8 * (width - 1 - k))));
  } else if (width == 2) {
    bus_write16(address, static_cast<u16>(value), lane_word);
  } else {
    bus_write16(address, static_cast<u16>(value >> 16), lane_word);
    bus_write16((address + 2) & 0xFFFFFF, static_cast<u16>(value), lane_word);
  }
}

}  // namespace

char* cheat_read_file(const char* path, ErrorText* why) {
  if (why != nullptr) *why = nullptr;
  if (path == nullptr) return nullptr;
  FileFound found;
  const int fd = platform_open_own_file(path, found);
  if (found == FileFound::not_taken && why != nullptr) *why = not_taken;
  std::FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
  if (f == nullptr) {
    if (fd >= 0) close(fd);
    return nullptr;
  }
  char* text = nullptr;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size >= 0 && static_cast<u64>(size) > cheat_file_limit) {
    if (why != nullptr) *why = over_limit;
  } else if (size >= 0 && std::fseek(f, 0, SEEK_SET) == 0) {
    text = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
    if (text != nullptr && std::fread(text, 1, static_cast<size_t>(size), f) != static_cast<size_t>(size)) {
      std::free(text);
      text = nullptr;
    }
    if (text != nullptr) text[size] = 0;
  }
  std::fclose(f);
  return text;
}

ErrorText cheat_build_list(const char* path) {
  if (path == nullptr) path = "";
  if (built && built_path == path) return built_result;
  built = true;
  built_path = path;
  entry_count = 0;
  action_count = 0;
  for (i32 i = 0; i < cheat_own_count() && entry_count < cheat_max_entries; i++) {
    const OwnCheat* own = cheat_own(i);
    CheatEntry& c = entries[entry_count++];
    c = CheatEntry{};
    std::snprintf(c.name, sizeof c.name, "%s", own->name);
    c.usable = true;
    c.function = own->function;
    c.description = own->description;
  }
  ErrorText why = nullptr;
  char* text = cheat_read_file(path, &why);
  if (text == nullptr) {
    build_error = "no cheat file " + platform_printable(path) + (why != nullptr ? why : "");
    built_result = build_error.c_str();
    return built_result;
  }
  read_cheats(Text(text, std::strlen(text)));
  std::free(text);
  built_result = nullptr;
  return built_result;
}

ErrorText cheat_load_file(const char* path) { return cheat_build_list(path); }

const CheatEntry* cheat_entry(i32 index) { return in_range(index) ? &entries[index] : nullptr; }
const CheatAction* cheat_action(i32 index) {
  return index >= 0 && index < action_count ? &actions[index] : nullptr;
}

ErrorText cheat_enable_by_name(const char* path, const char* text) {
  const ErrorText build = cheat_build_list(path);
  char copy[128];
  std::snprintf(copy, sizeof copy, "%s", text != nullptr ? text : "");
  char* value = std::strchr(copy, '=');
  if (value != nullptr) *value++ = 0;
  i32 found = -1;
  for (i32 i = 0; i < entry_count && found < 0; i++)
    if (contains_case_free(entries[i].name, copy)) found = i;
  if (found < 0) {
    if (build != nullptr)
      enable_error = "no own cheat named like \"" + platform_printable(copy) + "\" (and " + build + ")";
    else
      enable_error = "no cheat named like \"" + platform_printable(copy) + "\" (own, or in " +
                     platform_printable(path != nullptr ? path : "") + ")";
    return enable_error.c_str();
  }
  CheatEntry& c = entries[found];
  if (!c.usable) {
    enable_error = "the cheat \"" + platform_printable(c.name) +
                   "\" patches the program or uses MAME's expressions, which this program does not have";
    return enable_error.c_str();
  }
  if (c.needs_value) {
    if (value == nullptr) {
      const std::string name = platform_printable(c.name);
      enable_error = "the cheat \"" + name + "\" needs a value: --cheat \"" + name + "=VALUE\"";
      return enable_error.c_str();
    }
    // Decimal, 0x hexadecimal or 0 octal, and nothing after the number.
    char* end = value;
    errno = 0;
    const unsigned long v = std::strtoul(value, &end, 0);
    if (end == value || *end != 0 || errno != 0 || v > 0xFFFFFFFFul) {
      enable_error = "the value \"" + platform_printable(value) + "\" of the cheat \"" + platform_printable(c.name) +
                     "\" is no number (decimal, 0x for hexadecimal, 0 for octal)";
      return enable_error.c_str();
    }
    c.value = static_cast<u32>(v);
    c.needs_value = false;
  }
  if (!c.on) clear_done(c);
  c.on = true;
  return nullptr;
}

void cheat_print_list(const char* path) {
  if (cheat_own_count() == 0) cheat_register_own();
  std::printf("  the port's own:\n");
  for (i32 i = 0; i < cheat_own_count(); i++) std::printf("  %s\n", platform_printable(cheat_own(i)->name).c_str());
  ErrorText why = nullptr;
  char* text = cheat_read_file(path, &why);
  if (text == nullptr) {
    std::printf("(no cheat file %s%s)\n", platform_printable(path != nullptr ? path : "").c_str(),
                why != nullptr ? why : "");
    return;
  }
  std::printf("  %s:\n", platform_printable(path).c_str());
  // The cheats that the list reads: those of the file's elements that it takes in.
  walk_cheats(Text(text, std::strlen(text)), cheat_max_entries - cheat_own_count(), 127,
              [](Finders&, const Element&, Text name, bool parameter) {
                std::printf("  %s%s\n", platform_printable(name).c_str(), parameter ? "  (=VALUE)" : "");
              });
  std::free(text);
}

void cheat_apply_frame() {
  for (i32 i = 0; i < entry_count; i++) {
    const CheatEntry& c = entries[i];
    if (!c.on) continue;
    if (c.function != nullptr) {
      c.function();
      continue;
    }
    for (i32 k = 0; k < c.action_count; k++) {
      CheatAction& a = actions[c.first_action + k];
      if (!a.every_frame && a.done) continue;
      a.done = true;
      write_value(a.address, a.from_parameter ? c.value : a.value, a.width);
    }
  }
}

bool cheat_any_on() {
  for (i32 i = 0; i < entry_count; i++)
    if (entries[i].on) return true;
  return false;
}

i32 cheat_count() { return entry_count; }
const char* cheat_name(i32 index) { return in_range(index) ? entries[index].name : ""; }
const char* cheat_description(i32 index) {
  return in_range(index) && entries[index].description != nullptr ? entries[index].description : "";
}
bool cheat_is_on(i32 index) { return in_range(index) && entries[index].on; }
bool cheat_is_own(i32 index) { return in_range(index) && entries[index].function != nullptr; }
bool cheat_can_toggle(i32 index) {
  return in_range(index) && entries[index].usable && !entries[index].needs_value;
}

void cheat_set_on(i32 index, bool on) {
  if (!in_range(index) || !entries[index].usable) return;
  CheatEntry& c = entries[index];
  if (on && !c.on) clear_done(c);
  c.on = on;
}
