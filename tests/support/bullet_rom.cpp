/*
 * Fills a ROM with made-up enemy bullet tables and clears the work RAM that bullet tests depend
 * on. The values come from the header's formulas, so a test can work out which entry a routine
 * read. A test's own pattern has to be put after the full tables, which write all 27 kinds.
 */
#include "support/bullet_rom.h"

#include "game/bosses1/bosses1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace bullet_rom {

void put_pattern(TestRom& rom, u32 k, u16 control, u16 attribute, u16 code, u16 speed_word) {
  const u32 p = patterns + 16 * k;
  // The pointer table holds one long a kind: kind 2's, at 0xBEF0, leads to 0x060020.
  rom.put32(0x00BEE8 + 4 * k, p);
  rom.put16(p, control);
  rom.put16(p + 2, attribute);
  rom.put16(p + 4, code);
  rom.put16(p + 6, 0x0202);
  rom.put16(p + 8, 0xFF00);
  rom.put16(p + 10, 0xFF80);
  rom.put16(p + 12, speed_word);
}

void put_tables(TestRom& rom) {
  game_rom::put_aim_tables(rom);
  for (u32 k = 0; k < 27; k++) put_pattern(rom, k, control(k), attribute(k), code(k));
  for (u32 i = 0; i < 16; i++) {
    const u32 r = 0x00C0A8 + 8 * i;
    rom.put16(r, start_code(i));
    rom.put16(r + 2, start_dx(i));
    rom.put16(r + 4, start_dy(i));
    rom.put16(r + 6, start_bits);
  }
  for (u32 k = 0; k < 27; k++) {
    rom.put8(0x00C26A + k, plain_palette(k));
    // A code for kind 25 would land on 0xC2B8, the size of kind 0.
    if (k < 25) rom.put16(0x00C286 + 2 * k, plain_code(k));
    rom.put16(0x00C2B8 + 2 * k, plain_size(k));
    rom.put16(0x00C2EE + 4 * k, plain_x_offset(k));
    rom.put16(0x00C2F0 + 4 * k, plain_y_offset(k));
  }
  // Six tables of 13 words each, 26 bytes apart.
  for (u32 a = frame_tables; a < frame_tables + 6 * 26; a += 2) rom.put16(a, frame_word(a));
  for (u32 s = 0; s < 32; s++) {
    rom.put8(0x007D04 + s, sector_flips(s));
    rom.put16(0x007D24 + 2 * s, sector_offset(s));
  }
  for (u32 i = 0; i < 4; i++) rom.put16(0x00C768 + 2 * i, kind10_code(i));
  for (u32 i = 0; i < 6; i++) rom.put16(0x00C9C0 + 2 * i, kind18_code(i));
}

void clear_play() {
  for (u32 a = enemy_bullets.address; a < enemy_bullets.end(); a += 2) ram_write16(a, 0);
  wr(boss_flags, u8{0});
  for (const RamWord w : {bomb_flags, scroll_base_step, objects_frozen, fire_off_timer, bullets_off, bullet_rank,
                          bullet_counter, loop, frame_count, random_state})
    wr(w, u16{0});
  wr(ship_flags, p1_ship, u16{0});
  wr(ship_flags, p2_ship, u16{0});
}

}  // namespace bullet_rom
