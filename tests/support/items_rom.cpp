/*
 * Fills a ROM with tables whose values follow from their index, puts an item into its pool entry
 * and runs the update routine its flags select. A test installs the ROM, calls put_item() and then
 * run_kind() on the same entry.
 */
#include "support/items_rom.h"

#include "game/players/players.h"
#include "game/startup/object_helpers.h"
#include "support/on_fiber.h"

namespace items_rom {

Rom::Rom() {
  for (u32 i = 0; i < 256; i++) {
    put8(0x3C98 + i, random_3c98(i));
    put8(0x3DAA + i, random_3daa(i));
  }
  // A plain script for every popup word: stand, move, drift and end.
  for (u32 n = 0; n < 16; n++) {
    put32(popup_script_pointers + 4 * n, popup_script(n));
    // Script 3, for example, lies at 0x036180 with attribute 0x2103 and the word 0x4003.
    script(n, {0, popup_attribute(n), 0x0003, static_cast<u16>(0x4000 + n), 2, 0x4100, 2, 0});
  }
  for (u32 r = 0; r < 19; r++) {
    const CaptionFrame f = caption_frame(r);
    const u32 at = power_up_caption_frames + 10 * r;
    put16(at, f.code);
    put16(at + 2, f.size);
    put16(at + 4, f.x_offset);
    put16(at + 6, f.y_offset);
    put16(at + 8, f.frames);
  }
  for (u32 l = 0; l < 5; l++) {
    put16(ships_rom::shot_levels(1) + 2 * l, type1_levels[l]);
    put16(ships_rom::laser_levels(1) + 2 * l, static_cast<u16>(0x0700 + l));
  }
}

void Rom::script(u32 n, std::vector<u16> words) {
  // Scripts are 0x80 bytes apart, so more than 64 words would run into the next one.
  for (u32 k = 0; k < words.size(); k++) put16(popup_script(n) + 2 * k, words[k]);
}

void put_item(u32 i, u16 flags, u16 x, u16 y, u8 direction, u8 speed) {
  const u32 e = item_pool.at(i);
  // All 32 bytes are cleared first, so an entry used before keeps nothing from its last item.
  for (u32 o = 0; o < 32; o += 2) ram_write16(e + o, 0);
  ram_write16(e, flags);
  ram_write16(e + 2, 0x3B30);
  ram_write16(e + 4, 0x0361);
  ram_write16(e + 6, x);
  ram_write16(e + 8, y);
  ram_write16(e + 10, 0x0101);
  ram_write16(e + 24, 0x0700);
  ram_write8(e + 26, speed);
  ram_write8(e + 27, direction);
  ram_write16(e + 28, 0x0201);
}

void run_kind(u32 i) {
  const u32 e = item_pool.at(i);
  on_fiber::run([e] {
    // The low four bits of the flags word choose the routine; values from 4 up run nothing.
    switch (ram_read16(e) & 0xF) {
      case 0:
        power_up_item_update<version_us>(e);
        break;
      case 1:
        full_power_item_update<version_us>(e);
        break;
      case 2:
        bomb_item_update<version_us>(e);
        break;
      case 3:
        life_item_update<version_us>(e);
        break;
      default:
        break;
    }
  });
}

}  // namespace items_rom
