/*
 * Builds a program image byte by byte, installs it as game data and starts a program on it. The
 * constructor lays down the fixed tables, and a test then adds its own messages and bytes.
 * install_game() comes after the last change, because it computes the sum word, and before any
 * start function. The start functions share one routine that registers a descriptor, and a last
 * group of helpers reads video memory and makes direction tables.
 */
#include "support/game_rom.h"

#include <cmath>
#include <cstdlib>

#include "game/startup/startup.h"
#include "game_jp/startup/startup_jp.h"
#include "support/rom_forge.h"

GameRom::GameRom(int version) : version_(version) {
  // Every message has at least an empty text.
  const u32 empty = next_text_;
  // One terminator byte at 0x060000 serves as the text of all 256 entries, so the first real
  // message goes to 0x060001.
  put8(next_text_++, 0x5C);
  for (u32 id = 0; id < 256; id++) {
    put16(0x0028BC + 8 * id, 0xC000);
    put16(0x0028BC + 8 * id + 2, 0);
    put32(0x0028BC + 8 * id + 4, empty);
  }
  // Objects in slots 5 to 54 form one group; every other slot stands alone.
  task_group(5, 49);
  put8(0x0033DA, 20);
  put8(0x0033DB, 21);
  put8(0x0033DC, 0);
  const char digits[] = "0123456789ABCDEF";
  for (u32 k = 0; k < 16; k++) put8(0x003B26 + k, static_cast<u8>(digits[k]));
  // Coin tables: setting k of slot 1 takes k + 1 coins for k + 2 credits; slot
  // 2 takes k + 2 coins for 1 credit.
  put16(0x00CD24, 0);
  for (u16 k = 0; k < 4; k++) {
    put16(0x00CD44 + 4 * k, static_cast<u16>(k + 1));
    put16(0x00CD46 + 4 * k, static_cast<u16>(k + 2));
    put16(0x00CD64 + 4 * k, static_cast<u16>(k + 2));
    put16(0x00CD66 + 4 * k, 1);
  }
  for (u16 k = 0; k < 6; k++) {
    put16(at(0x03464A) + 2 * k, static_cast<u16>(0x10 + k));
    put16(at(0x03465A) + 2 * k, static_cast<u16>(0x20 + k));
  }
}

// Text is appended at next_text_, which only moves forward. A second call for the same id points
// the entry at the new text and leaves the old bytes unused.
void GameRom::message(u32 id, u16 attribute, i16 offset, const std::string& text) {
  put16(0x0028BC + 8 * id, attribute);
  put16(0x0028BC + 8 * id + 2, static_cast<u16>(offset));
  put32(0x0028BC + 8 * id + 4, next_text_);
  for (char c : text) put8(next_text_++, static_cast<u8>(c));
  put8(next_text_++, 0x5C);
}

u32 GameRom::at(u32 us_address) const {
  return version_ == version_us ? us_address : rom_address<version_jp>(us_address);
}

u16 GameRom::sum() const {
  const u32 stored = at(0x034256);
  u16 s = 0;
  for (u32 a = 0; a < bytes.size(); a++) {
    // Skipping both bytes of the stored word keeps the result independent of it, so storing the
    // sum again gives the same value.
    if (a == stored || a == stored + 1) continue;
    s = static_cast<u16>(s + bytes[a]);
  }
  return s;
}

void GameRom::install_game() {
  store_sum();
  install_as_is();
}

void GameRom::install_as_is() const {
  forge::install_rom_set(forge::Bytes(bytes.begin(), bytes.end()), version_);
}

namespace game_rom {

namespace {

void (*test_body)();
// The descriptor's entry takes no argument, so the test's routine reaches it through test_body,
// which must be set before the start. A body that returns ends the whole process.
void body_entry() {
  test_body();
  std::abort();
}
const VectorEntry body_vectors[] = {
    {0x000434, &unused_interrupt_loop},
    {0x000622, &vblank_interrupt<version_us>},
};
// The 2 is the number of entries in body_vectors and must change with that array.
const ProgramDescriptor body_program = {program_table_list_us, program_table_count, body_vectors, 2,
                                        &body_entry};
const VectorEntry jp_body_vectors[] = {
    {0x000434, &unused_interrupt_loop},
    {0x000622, &vblank_interrupt<version_jp>},
};
const ProgramDescriptor jp_body_program = {program_table_list_jp, program_table_count, jp_body_vectors, 2,
                                           &body_entry};

void start(const ProgramDescriptor* d, int version = version_us) {
  m68k_program_descriptors[version] = d;
  // Slowdown, frame phase and frame hook are put back here, so that one test's settings don't
  // carry over into the next start.
  m68k_set_slowdown(0);
  m68k_set_frame_phase(0);
  m68k_set_frame_hook(nullptr);
  if (m68k_start_program() != nullptr) std::abort();
}

}  // namespace

void start_us_program() { start(game_program_descriptor(0)); }

void start_body(void (*body)()) {
  test_body = body;
  start(&body_program);
}

void start_jp_program() { start(&japanese_program_descriptor(), version_jp); }

void start_jp_body(void (*body)()) {
  test_body = body;
  start(&jp_body_program, version_jp);
}

u32 text_cell(u32 address) {
  // The byte address becomes a word index that wraps at 0x2000 words, in the upper half of the
  // layer's memory: 0x400004 gives 0x2002, and the cell is words 0x2002 and 0x2003.
  const u32 index = (((address - 0x400000) / 2) & 0x1FFF) + 0x2000;
  return u32{board_memory.vram[2][index]} << 16 | board_memory.vram[2][index + 1];
}

u16 sprite_word(u32 address) { return board_memory.sprite_ram[(address - 0x500000) / 2]; }

i16 unit(double angle, bool sine) {
  return static_cast<i16>(std::lround(64 * (sine ? std::sin(angle) : std::cos(angle))));
}

void put_aim_tables(TestRom& rom) {
  constexpr double pi = 3.14159265358979323846;
  for (u32 k = 0; k <= 8; k++) {
    // A full circle is 64 steps, so k = 8 is 45 degrees and both words there are 45, from 45.25
    // rounded.
    const double angle = k * 2 * pi / 64;
    rom.put16(0x7448 + 4 * k, static_cast<u16>(unit(angle, false)));
    rom.put16(0x744A + 4 * k, static_cast<u16>(unit(angle, true)));
  }
  constexpr u16 octant_base[8] = {16, 32, 16, 0, 48, 32, 48, 64};
  for (u32 k = 0; k < 8; k++) rom.put16(0x753C + 2 * k, octant_base[k]);
}

}  // namespace game_rom
