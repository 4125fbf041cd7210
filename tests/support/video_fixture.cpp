/*
 * Makes graphics and video state from formulas and seeds. VideoTestRoms fills the sprite and tile
 * regions from the two pen functions, which a test can call again for the pen it expects at a
 * pixel. The other functions write board memory directly; the sprite ones fill the bank that video
 * register 4 selects at the time of the call, so that register must be set first.
 */
#include "support/video_fixture.h"

#include <cstdlib>
#include <cstring>
#include <random>

#include "board/board.h"
#include "board/romset.h"

// In layer 0, tile 1 has pen 5 at (0, 0), 6 at (1, 0) and 8 at (0, 1).
u8 video_test_tile_pen(u32 layer, u32 tile, u32 x, u32 y) {
  return static_cast<u8>((tile * 5 + (tile >> 4) + y * 3 + x + layer * 7) & 15);
}

u8 video_test_sprite_pen(u32 p) { return static_cast<u8>((p * 7 + (p >> 8) * 3 + (p >> 4) + (p >> 13)) & 15); }

VideoTestRoms::VideoTestRoms(const VideoRegionSizes& sizes) {
  for (u32 r = 0; r < 4; r++) {
    // Index r stands for region 1 + r: 0 is the sprites, 1 to 3 are the layers r - 1.
    saved_regions_[r] = loaded_rom_set.regions[1 + r];
    saved_sizes_[r] = loaded_rom_set.region_sizes[1 + r];
    const u32 size = r == 0 ? sizes.sprites : sizes.layers[r - 1];
    u8* p = size != 0 ? static_cast<u8*>(std::malloc(size)) : nullptr;
    for (u32 b = 0; b < size; b++) {
      if (r == 0) {
        // Two pens a byte, the left pixel in the high half.
        p[b] = static_cast<u8>(video_test_sprite_pen(2 * b) << 4 | video_test_sprite_pen(2 * b + 1));
      } else {
        // A tile of 8 x 8 takes 32 bytes, 4 a row: byte 37 is tile 1, row 1, pixels 2 and 3.
        const u32 tile = b / 32, y = b / 4 % 8, x = b % 4 * 2;
        p[b] = static_cast<u8>(video_test_tile_pen(r - 1, tile, x, y) << 4 |
                               video_test_tile_pen(r - 1, tile, x + 1, y));
      }
    }
    loaded_rom_set.regions[1 + r] = p;
    loaded_rom_set.region_sizes[1 + r] = size;
  }
}

VideoTestRoms::~VideoTestRoms() {
  for (u32 r = 0; r < 4; r++) {
    // Frees the synthetic region before the saved pointer goes back. Objects that overlap in life
    // must end in reverse order, or one frees what another installed.
    std::free(loaded_rom_set.regions[1 + r]);
    loaded_rom_set.regions[1 + r] = saved_regions_[r];
    loaded_rom_set.region_sizes[1 + r] = saved_sizes_[r];
  }
}

void video_test_clear_state() {
  std::memset(board_memory.vram, 0, sizeof board_memory.vram);
  std::memset(board_memory.layer_ctrl, 0, sizeof board_memory.layer_ctrl);
  std::memset(board_memory.sprite_ram, 0, sizeof board_memory.sprite_ram);
  // This also makes bank 0 the shown one.
  std::memset(board_memory.video_regs, 0, sizeof board_memory.video_regs);
  // Word i * 0x2F1 + 0x1234 (mod 0x8000) is distinct for every i.
  for (u32 i = 0; i < 0x8000; i++) board_memory.palette_ram[i] = static_cast<u16>((i * 0x2F1 + 0x1234) & 0x7FFF);
}

void video_test_random_layers(u32 seed) {
  std::mt19937 rng(seed);
  for (auto& bank : board_memory.vram)
    for (u16& w : bank) w = static_cast<u16>(rng());
  for (u32 k = 0; k < 3; k++) {
    u16* c = board_memory.layer_ctrl[k];
    c[0] = static_cast<u16>((rng() & 0x1FF) | (rng() % 3 == 0 ? 0x4000 : 0));
    c[1] = static_cast<u16>((rng() & 0x1FF) | (rng() % 2 ? 0x2000 : 0) | (rng() % 3 == 0 ? 0x4000 : 0));
    c[2] = static_cast<u16>(rng() & 3);
  }
  board_memory.video_regs[0] = static_cast<u16>(rng());
  board_memory.video_regs[1] = static_cast<u16>(rng());
}

namespace {

// A negative position wraps into ten bits: -100 becomes 0x39C.
u16 ten_bits(int v) { return static_cast<u16>(v & 0x3FF); }

u16* shown_bank() {
  const u32 bank = board_memory.video_regs[4] & 3;
  // A bank is 0x2000 words: 1,024 entries of 8 words.
  return board_memory.sprite_ram + bank * 0x2000;
}

}  // namespace

void video_test_random_sprites(u32 seed, u32 count) {
  std::mt19937 rng(seed);
  u16* bank = shown_bank();
  std::memset(bank, 0, 0x2000 * sizeof(u16));
  // A count above 1,024 stops at the bank's end.
  for (u32 e = 0; e < count && e < 1024; e++) {
    u16* w = bank + e * 8;
    w[0] = static_cast<u16>(rng());
    w[1] = static_cast<u16>(rng());
    // Horizontal positions run from -100 to 379 and vertical ones from -100 to 299, so some
    // sprites lie partly or wholly off the screen. The six bits above a position are random.
    w[2] = static_cast<u16>(ten_bits(static_cast<int>(rng() % 480) - 100) | (rng() & 0xFC00));
    w[3] = static_cast<u16>(ten_bits(static_cast<int>(rng() % 400) - 100) | (rng() & 0xFC00));
    w[4] = static_cast<u16>((rng() % 9) << 8 | (rng() % 9) | (rng() & 0xE0E0));
    w[5] = static_cast<u16>(rng());
  }
}

void video_test_budget_sprites(u32 seed) {
  std::mt19937 rng(seed);
  u16* bank = shown_bank();
  std::memset(bank, 0, 0x2000 * sizeof(u16));
  // 1,024 entries cost 32 each; 206 sprites of 1,024 pixels fill the rest.
  for (u32 e = 0; e < 206; e++) {
    u16* w = bank + e * 8;
    w[0] = static_cast<u16>(rng() & 0x3F3F);
    w[1] = static_cast<u16>(rng());
    // At most 287 across and 207 down, so a sprite of 32 x 32 stays whole on a screen of 320 x 240
    // and no pixel is clipped.
    w[2] = ten_bits(static_cast<int>(rng() % (320 - 32)));
    w[3] = ten_bits(static_cast<int>(rng() % (240 - 32)));
    w[4] = 0x0202;
  }
}
