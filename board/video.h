// The board's video chip: sprites, three tile layers, composition and the turn.
//
// The game only writes video RAM, the layer control words, sprite RAM, the video
// registers and the palette through the bus; this file turns that state and the
// graphics ROM regions into pictures. Sprites are drawn into the sprite buffer
// after every board frame; the tile layers and the composition run when the host
// wants a picture.
#pragma once
#include "board/types.h"

struct VideoConfig {
  u32 layer_count;          // 3
  u32 small_tile_layers;    // bit k: layer k is 8x8 only, without line scroll
  i32 layer_x_offset;       // 19, subtracted from every layer's x scroll
  i32 layer_y_offset;       // -18, subtracted from every layer's y scroll
  u16 layer_palette_base;   // 0x400, palette index of the layers' colour 0
  u16 background_colour;    // 0x7F0
  u32 sprite_bank_size;     // words in one sprite RAM bank
  u32 palette_size;         // palette words; indices are taken modulo this size
  u8 layer_depth_mask;      // 8-bit pen layers; none on this board, not supported
  u16 colours_per_row;      // 16 when 0
  u8 sprite_nibble_order;   // 0: the even pixel of a byte is in the high nibble
};

extern const VideoConfig korvalis_video_config;

constexpr u32 video_width = 320;
constexpr u32 video_height = 240;
constexpr u32 video_pixels = video_width * video_height;
// Tile layers the chip can have (board memory holds three banks).
constexpr u32 video_max_layers = 3;

// One line of one layer, as video_render_layer_line leaves it: per pixel the
// pen, the cell's colour and the pixel's priority key, packed in one word so
// that the composition picks the front layer with one comparison.
struct LayerLineBuffers {
  // pen (bits 0-3) | colour << 4 | key << 10, with key = tile priority x 16 +
  // layer priority x 4 + layer; 0 where the pen is 0.
  u16 pixel[video_width];

  u32 pen(u32 i) const { return pixel[i] & 15; }
  u32 colour(u32 i) const { return pixel[i] >> 4 & 63; }
  u32 key(u32 i) const { return pixel[i] >> 10; }
  u32 tile_priority(u32 i) const { return pixel[i] >> 14; }
};

// The video chip's host buffers (not board memory, not saved).
struct VideoBuffers {
  // pen (bits 0-3, 0 = none) | colour << 8 | sprite priority << 14.
  u16 sprites[video_pixels];
  // 0 = no tile pixel, else the winning tile's priority + 1; 255 under a sprite pixel.
  u8 tile_priority[video_pixels];
  LayerLineBuffers lines[video_max_layers];
  // Tiles of layers 0-3 (0 = the layer draws nothing), and the sprite region.
  u32 tile_counts[4];
  u32 sprite_bytes;  // 0 = no sprite graphics: sprites draw nothing
  u32 sprite_mask;   // sprite_bytes - 1
  // The composed 320 x 240 frame and its upright 240 x 320 turn, for callers
  // that have no buffers of their own.
  u32 frame[video_pixels];
  u32 picture[video_pixels];
};

extern VideoBuffers video_buffers;

// Tile counts and the sprite mask from the ROM regions' sizes; every rendering
// operation calls it first.
void video_setup();
// Draws the shown sprite bank into the sprite buffer, within the pixel budget.
void video_draw_sprites();
// Renders the tile layers line by line: composed over what the frame holds
// (normally the background) with the tile priority map, and/or each layer into
// its own 320 x 240 buffer of colour | key << 24 (layer_buffers[k] for layer k).
// Either pointer may be null.
void video_render_tile_layers(u32* frame, u32* const* layer_buffers);
// One line of one layer at map position (x, y), scrolls already applied.
void video_render_layer_line(u32 layer, i32 x, u32 y, LayerLineBuffers& line);
// Background, tile layers, then the sprite buffer over them.
void video_compose_frame(u32* frame);
// The same, and the frame turned upright into the 240 x 320 picture (as
// video_rotate_frame does) band by band while it is composed.
void video_compose_picture(u32* frame, u32* picture);
// Layers 0-2 into buffers[0..2] and the sprites into buffers[3], each pixel
// colour | key << 24 (0 = transparent); the background colour goes to
// *background. Returns the number of buffers filled (4).
u32 video_render_layers_apart(u32* const* buffers, u32* background);
// Merges per-layer buffers (the last one the sprites) by their keys into a
// picture without keys; pixel_count pixels of each.
void video_merge_layers(const u32* const* buffers, u32 count, u32 background, u32 pixel_count,
                        u32* out);
// Turns the 320 x 240 frame a quarter turn counter-clockwise into 240 x 320.
void video_rotate_frame(const u32* source, u32* destination);
// A palette word (5 bits each: blue 0-4, red 5-9, green 10-14) as 0x00RRGGBB.
u32 video_palette_colour(u16 word);
