// A synthetic program ROM for the game program's own tests: the vector of the
// vblank interrupt, a message table whose every entry has a text, the task
// group table, the boot notice ids, the hexadecimal digits, the coin and layer
// offset tables, and the stored sum word fixed last. No real data: every byte
// is made here.
#pragma once
#include <string>

#include "support/test_program.h"

struct GameRom : TestRom {
  // A program ROM of a version: the Japanese one holds the same fixed places
  // at the Japanese program's addresses (at()).
  explicit GameRom(int version = 0);
  // Where the version's ROM has what the US ROM has at the US address.
  u32 at(u32 us_address) const;
  // Message id's entry and its text (without the closing backslash).
  void message(u32 id, u16 attribute, i16 offset, const std::string& text);
  // The number of further slots in the task group that begins at index.
  void task_group(u32 index, u8 further) { put8(0x000441 + 8 * index, further); }
  // The sum of every byte but the stored sum word; store_sum writes it there.
  u16 sum() const;
  void store_sum() { put16(at(0x034256), sum()); }
  // Fixes the sum and puts the image into the loaded game data (its version).
  void install_game();
  // Puts the image in as it stands, with whatever sum word it holds.
  void install_as_is() const;

 private:
  int version_;
  u32 next_text_ = 0x060000;
};

namespace game_rom {
// Starts the US program as the host does, from the installed game data.
void start_us_program();
// Starts the Japanese program from the installed game data (a GameRom of
// version 1): the Japanese descriptor stands in for the version's program.
void start_jp_program();
// As start_body, with the Japanese tables and vblank interrupt.
void start_jp_body(void (*body)());
// Starts the US tables and vblank interrupt with body as the entry routine (it
// must never return), for tests of single routines inside the program fiber.
void start_body(void (*body)());
// The text layer's cell at a 68000 address: attribute << 16 | tile code.
u32 text_cell(u32 address);
// The sprite RAM word at a 68000 address.
u16 sprite_word(u32 address);
// A word of the velocities' sine table: 64 cos or 64 sin of the angle, rounded.
i16 unit(double angle, bool sine);
// The tables that moves and aims read: octant 0's x and y parts for steps 0 to
// 8 (0x7448) and the base direction of each octant code (0x753C), so that the
// velocities and aims follow the board's geometry.
void put_aim_tables(TestRom& rom);
// Runs board frames until pred holds or the limit passes; the frames run.
template <typename Pred>
u32 run_until(Pred pred, u32 limit) {
  u32 n = 0;
  while (!pred() && n < limit) {
    m68k_run_frame();
    n++;
  }
  return n;
}
}  // namespace game_rom
