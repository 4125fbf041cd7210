// Per-layer filtering: the pixel-art filter run on each tile layer and the
// sprites apart, merged by priority afterwards.
#pragma once
#include "board/types.h"

// Renders the board's layers apart, merges them into the composed 320 x 240
// frame and turns that into the plain 240 x 320 board picture; keeps the
// layer set for the next per-layer filter.
void display_render_board_layers(u32* frame, u32* picture);

// Drops the layer set, so that a stale one is never filtered.
void display_forget_layers();

// Writes the picture filtered layer by layer (240n x 320n) into output; false
// when it declines (no layer set, a kind that cannot work by layer, too much
// drawn over the board picture).
bool scaler_filter_by_layers(int kind, const u32* picture, const u32* board_picture, u32* output);

// Frees the filtered layer buffers (at shut-down).
void scaler_free_layer_buffers();
