/*
 * Fills a synthetic ROM with the tables the ship routines read, taking the values from the
 * header's constexpr functions so that a test can work out the same word. Tables of the game are
 * placed through at(), which gives the version's own address, while the lists they point to sit at
 * fixed addresses. start() then puts that ROM on the fiber and sets the state the two ship tasks
 * begin from.
 */
#include "support/ships_rom.h"

#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/object_helpers.h"
#include "support/on_fiber.h"

namespace ships_rom {

Rom::Rom(int version) : GameRom(version) {
  for (u32 player = 0; player < 2; player++) {
    const u32 head = at(player == 0 ? p1_ship_start_template : p2_ship_start_template);
    for (u32 o = 0; o < 16; o += 2) put16(head + o, start_word(player, o));
    // Replaces the word the loop has just put at offset 0, so it must come after it.
    put16(head, 0x8000);  // in play
  }
  // The template holds the record from offset 0x10 on, so record offset 0x3E lies at template byte
  // 0x2E.
  for (u32 o = 0x10; o < 0x40; o += 2) put16(at(ship_common_template) + o - 0x10, common_word(o));
  for (u32 t = 0; t < 3; t++) {
    put8(at(p1_ship_colours) + t, colour(0, t));
    put8(at(p2_ship_colours) + t, colour(1, t));
    put8(at(ship_speeds) + t, speed(t));
    put16(at(ship_codes) + 2 * t, code(t));
    put32(at(ship_x_extents) + 4 * t, x_extents(t));
    put32(at(ship_shot_level_tables) + 4 * t, shot_levels(t));
    put16(shot_levels(t), 32);  // power 0's count: the whole block
    put32(at(ship_laser_level_tables) + 4 * t, laser_levels(t));
  }
  for (u32 i = 0; i < 16; i++) put8(at(ship_direction_table) + i, direction(i));
  // These two labels point into the middle of their tables, so negative offsets write ahead of
  // them: u = -4 puts 0x09FC four bytes before the label.
  for (i32 u = -4; u <= 4; u += 2) put16(at(ship_bank_codes) + u, bank_code(u));
  for (i32 o = -8; o <= 10; o += 2) put16(at(ship_bank_extents) + o, bank_extent(o));
  const u32 tables[3] = {at(type0_shot_descriptors), at(type1_shot_descriptors), at(type2_shot_descriptors)};
  for (u32 t = 0; t < 3; t++) {
    for (u32 p = 0; p < 5; p++) {
      put32(tables[t] + 4 * p, descriptor(t, p));
      // A descriptor is a long pointer to its codes, the attribute at byte 4 and eleven template
      // words from byte 6: 28 bytes, within the 0x40 between descriptors.
      put32(descriptor(t, p), code_list(t, p));
      put16(descriptor(t, p) + 4, shot_attribute(t, p));
      for (u32 k = 0; k < 11; k++) put16(descriptor(t, p) + 6 + 2 * k, template_word(t, p, k));
      for (u32 c = 0; c < 6; c += 2) put16(code_list(t, p) + c, shot_code(t, p, c));
    }
  }
  for (u32 n = 0; n < 64; n++) put16(count_word(n), static_cast<u16>(n));
  for (u32 kind = 0; kind < 4; kind++) {
    put32(at(item_descriptors) + 4 * kind, item_descriptor(kind));
    for (u32 w = 0; w < 9; w++) put16(item_descriptor(kind) + 2 * w, item_word(kind, w));
  }
  u32 step = at(ship_dying_script_start);
  for (const DyingFrame& f : dying_frames) {
    put16(step, f.duration);
    put16(step + 2, f.code);
    put16(step + 4, f.size);
    put32(step + 6, f.offsets);
    // A dying frame takes 10 bytes, three words and a long; a blast step below has one word fewer
    // and takes 8.
    step += 10;
  }
  step = at(ship_blast_script_start);
  for (const BlastStep& b : blast_steps) {
    put16(step, b.code);
    put16(step + 2, b.size);
    put32(step + 4, b.offsets);
    step += 8;
  }
  game_rom::put_aim_tables(*this);
}

void start(const Rom& rom) {
  on_fiber::start(rom);
  wr(ship_task_player, p1_slot, u8{0});
  wr(ship_task_player, p2_slot, u8{1});
  wr(game_mode, u16{5});
}

}  // namespace ships_rom
