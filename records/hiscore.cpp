// The game's ranking table kept on disk, one file a program version. The board
// forgets the table at every reset; the game's own default table showing after
// a reset is the moment to put the saved one back, and every change in a game
// that counts is written again.
#include <cstdio>
#include <cstring>
#include <string>

#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "platform/text.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "records/records.h"
#include "records/records_game.h"
#include "shell/data_folder.h"
#include "shell/file_writer.h"

namespace {

constexpr u32 table_bytes = ranking_table.bytes;  // 90
constexpr char magic[8] = {'K', 'V', 'H', 'I', 'S', 'C', '0', '1'};
constexpr const char* file_names[2] = {"korvalis.hiscore", "korvalis_jpn.hiscore"};

struct HiscoreLoader {
  std::string path;
  u8 saved[table_bytes];
  bool saved_valid;
  bool waiting = true;
  bool armed;
  bool applied;
  u8 last_seen[table_bytes];
};
HiscoreLoader loader;

u32 big_endian_long(const u8* p) {
  return u32{p[0]} << 24 | u32{p[1]} << 16 | u32{p[2]} << 8 | p[3];
}

void write_table(const u8* table) {
  for (u32 i = 0; i < table_bytes; i++) ram_write8(ranking_table.at(i), table[i]);
}

bool defaults_showing() {
  for (u32 i = 0; i < 5; i++)
    if (ram_read32(ranking_table.at(4 * i)) != 0x800000u - i * 0x100000u) return false;
  return rd(top_score) == 0x800000u;
}

}  // namespace

ErrorText hiscore_read_file(const char* path) {
  loader.path = path != nullptr ? std::string(path) : std::string(paths_data_folder()) + file_names[0];
  loader.saved_valid = false;
  // Only a regular file, and no more of it than the header and the table. A
  // table of the run is kept, but saved only where a path is left.
  std::string bytes;
  if (!records_read_file(loader.path, sizeof magic + table_bytes, bytes)) return nullptr;
  const bool whole = bytes.size() == sizeof magic + table_bytes && std::memcmp(bytes.data(), magic, sizeof magic) == 0;
  if (!whole) return "not a Korvalis high score file: the game's defaults are used (and saved over it)";
  std::memcpy(loader.saved, bytes.data() + sizeof magic, table_bytes);
  loader.saved_valid = true;
  return nullptr;
}

void hiscore_load_for_version() {
  const std::string path = std::string(paths_data_folder()) + file_names[records_game_version()];
  if (ErrorText e = hiscore_read_file(path.c_str())) std::fprintf(stderr, "%s: %s\n", platform_printable(path).c_str(), e);
}

void hiscore_copy_ram_table(u8* out) {
  for (u32 i = 0; i < table_bytes; i++) out[i] = ram_read8(ranking_table.at(i));
}

void hiscore_update(bool save_enabled, bool may_save) {
  if (loader.waiting) {
    if (!defaults_showing()) return;
    loader.waiting = false;
    if (!save_enabled) return;
    if (loader.saved_valid) {
      write_table(loader.saved);
      wr(top_score, big_endian_long(loader.saved));
      loader.applied = true;
    }
    hiscore_copy_ram_table(loader.last_seen);
    loader.armed = true;
    return;
  }
  if (!save_enabled || !loader.armed || !may_save || m68k_frame_lagged()) return;
  u8 table[table_bytes];
  hiscore_copy_ram_table(table);
  if (std::memcmp(table, loader.last_seen, table_bytes) == 0) return;
  u8 file[sizeof magic + table_bytes];
  std::memcpy(file, magic, sizeof magic);
  std::memcpy(file + sizeof magic, table, table_bytes);
  if (!loader.path.empty()) filewriter_queue_file(loader.path.c_str(), file, sizeof file);
  std::memcpy(loader.last_seen, table, table_bytes);
  std::memcpy(loader.saved, table, table_bytes);
  loader.saved_valid = true;
}

bool hiscore_take_applied() {
  const bool applied = loader.applied;
  loader.applied = false;
  return applied;
}

const u8* hiscore_saved_table() { return loader.saved; }

void hiscore_restore_ram() {
  if (!loader.armed || !loader.saved_valid) return;
  write_table(loader.saved);
  const u32 first = big_endian_long(loader.saved);
  if (rd(top_score) < first) wr(top_score, first);
  hiscore_copy_ram_table(loader.last_seen);
}

void hiscore_wait_for_defaults() {
  loader.waiting = true;
  loader.armed = false;
}
