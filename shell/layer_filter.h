// Per-layer filtering: the pixel-art filter run on each tile layer and the
// sprites apart, merged by priority afterwards, so that nothing of one layer
// is smeared into another.
//
// The layer set is rendered at the board picture moment and filtered at the
// present moment. What the host drew over the board picture afterwards
// (overlays, toasts, menus) is found by comparison with the plain board
// picture and pasted on top in enlarged blocks. Main thread only.
#pragma once
#include "board/types.h"

// Above this many pixels drawn over the board picture (a quarter of it) the
// per-layer filter declines and the whole picture is filtered instead.
inline constexpr u32 layer_filter_changed_limit = 19200;

// Renders the board's layers apart, merges them into the composed 320 x 240
// frame and turns that into the plain 240 x 320 board picture; keeps the
// layer set (turned upright) for the next per-layer filter.
void display_render_board_layers(u32* frame, u32* picture);

// Drops the layer set, so that a stale one is never filtered.
void display_forget_layers();

// Layers in the current set (0 = none).
u32 display_layer_count();

// Writes the picture filtered layer by layer (240n x 320n, n the kind's
// factor) into output; false when it declines: no layer set, a kind that
// cannot work by layer, more than layer_filter_changed_limit pixels of the
// picture differing from the plain board picture, or no memory.
bool scaler_filter_by_layers(int kind, const u32* picture, const u32* board_picture, u32* output);

// Pixels of the two 240 x 320 pictures that differ as 32-bit values.
u32 layer_filter_count_changed(const u32* picture, const u32* board_picture);

// Frees the filtered layer buffers (at shut-down).
void scaler_free_layer_buffers();
