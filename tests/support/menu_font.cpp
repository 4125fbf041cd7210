/*
 * Builds the test font in memory, hooks it into ROM region 4, and turns a drawn frame back into
 * text by finding each glyph's mark and reading its code bits.
 */
#include "support/menu_font.h"

#include <vector>

#include "board/romset.h"

namespace {

constexpr u32 region_bytes = 0x40000;
std::vector<u8> font;

// Two pens share a byte, even k in the high half: r 1, k 3 is the low half of byte 5.
void put_pen(u8* glyph, i32 r, i32 k, u8 pen) {
  u8& pair = glyph[4 * r + k / 2];
  pair = (k & 1) == 0 ? static_cast<u8>((pair & 0x0F) | (pen << 4)) : static_cast<u8>((pair & 0xF0) | pen);
}

}  // namespace

void menu_font_install() {
  font.assign(region_bytes, 0);
  for (u32 tile = 0; tile < region_bytes / 32; tile++) {
    u8* glyph = &font[tile * 32];
    // Tile 33 stands for code 65, 'A'.
    const u32 code = (tile + 32) & 0x7F;
    put_pen(glyph, 0, 7, 15);
    for (i32 k = 0; k < 7; k++)
      if ((code >> k) & 1) put_pen(glyph, 1, k, 1);
    for (i32 k = 0; k < 8; k++) put_pen(glyph, 2, k, static_cast<u8>(k + 1));
    for (i32 k = 0; k < 7; k++) put_pen(glyph, 3, k, static_cast<u8>(k + 9));
  }
  loaded_rom_set.regions[4] = font.data();
  loaded_rom_set.region_sizes[4] = region_bytes;
}

void menu_font_remove() {
  loaded_rom_set.regions[4] = nullptr;
  loaded_rom_set.region_sizes[4] = 0;
}

SeenText menu_font_read(const u32* frame, i32 y, i32 width) {
  SeenText seen;
  if (y < 0 || y + 8 > 320) return seen;
  i32 last = -1;
  for (i32 x = 0; x + 8 <= width; x++) {
    if (frame[y * width + x] != 0x101018) continue;
    // Glyphs appear turned: tile row r, column k lands at x + r, y + 7 - k.
    const u32 colour = frame[(y + 7) * width + x + 2];  // pen 1: the colour itself
    u32 code = 0;
    for (i32 k = 0; k < 7; k++)
      if (frame[(y + 7 - k) * width + x + 1] == colour) code |= 1u << k;
    if (last < 0) {
      seen.x = x;
    } else {
      // Marks at 8 and 24 leave one blank: 16 / 8 - 1.
      for (i32 gap = (x - last) / 8 - 1; gap > 0; gap--) {
        seen.text += ' ';
        seen.colours.push_back(0);
      }
    }
    seen.text += static_cast<char>(code);
    seen.colours.push_back(colour);
    last = x;
    // With the loop's own step this skips the whole glyph.
    x += 7;
  }
  return seen;
}
