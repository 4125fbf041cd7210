// A synthetic ROM and helpers for the item kinds: the ships' ROM with the two
// random tables filled by a known rule, a popup script for each popup word
// bit, the power-up caption's 19 frames and level tables with chosen words.
#pragma once
#include <vector>

#include "support/ships_rom.h"

namespace items_rom {
// The random bytes at index i (the random word after its step, 0-255).
constexpr u8 random_3c98(u32 i) { return static_cast<u8>(2 * i); }  // 0 at index 0 and 128
constexpr u8 random_3daa(u32 i) { return static_cast<u8>(0x40 + i); }
// The popup script that popup_script_pointers names at 4 n, and its head's
// attribute: 0x2100 + n.
constexpr u32 popup_script(u32 n) { return 0x036000 + 0x80 * n; }
constexpr u16 popup_attribute(u32 n) { return static_cast<u16>(0x2100 + n); }
// Caption frame r (0-18, read from 18 down): code, size, offsets and frames.
struct CaptionFrame {
  u16 code, size, x_offset, y_offset, frames;
};
constexpr CaptionFrame caption_frame(u32 r) {
  return CaptionFrame{static_cast<u16>(0x3A00 + r), static_cast<u16>(0x0200 + r), static_cast<u16>(0xF000 + r),
                      static_cast<u16>(0xE000 + r), static_cast<u16>(2 + r % 3)};
}
// Ship type 1's shot level words: level 2's plus the type is 9, so the level
// pointers stop there.
inline constexpr u16 type1_levels[5] = {32, 5, 8, 3, 2};

struct Rom : ships_rom::Rom {
  Rom();
  // Popup script n: the five head words, then the step words as given.
  void script(u32 n, std::vector<u16> words);
};

// An item entry with its flags, place, direction and (for the power-up items)
// the first run done, wander time 0x700 and the picture words of a fresh item.
void put_item(u32 i, u16 flags, u16 x, u16 y, u8 direction = 0, u8 speed = 12);
// One run of the kind routine of entry i.
void run_kind(u32 i);
}  // namespace items_rom
