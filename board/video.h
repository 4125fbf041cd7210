// The board's video chip: sprites, three tile layers, composition and the turn.
#pragma once
#include "board/types.h"

struct VideoConfig {
  u32 layer_count;          // 3
  u32 small_tile_layers;    // bit k: layer k is 8x8 only, without line scroll
  i32 layer_x_offset;       // 19
  i32 layer_y_offset;       // -18
  u16 layer_palette_base;   // 0x400
  u16 background_colour;    // 0x7F0
  u32 sprite_bank_size;     // words in one sprite RAM bank
  u32 palette_size;         // palette words
  u8 layer_depth_mask;
  u16 colours_per_row;      // 16 when 0
  u8 sprite_nibble_order;
};

extern const VideoConfig korvalis_video_config;
