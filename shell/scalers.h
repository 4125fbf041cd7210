// Pixel-art scalers: scale2x, scale3x, xBR at 2, 3 and 4, and MMPX 2x.
//
// Pictures are 32-bit ARGB8888 words, rows packed top to bottom. A filter
// enlarges a w x h picture by its factor into factor*w x factor*h pixels.
// scale2x and scale3x run on the calling thread; xBR and MMPX split the rows
// between the calling thread and up to seven worker threads, and return only
// when every band is done. Call from one thread only (the main thread).
#pragma once
#include "board/types.h"

// Filter kinds by index, as the [video] filter setting holds them:
// 0 off, 1 scale2x, 2 scale3x, 3 xbr2x, 4 xbr3x, 5 xbr4x, 6 mmpx.

// Writes source enlarged by the kind's factor into output. Kind 0, or an index
// outside 1..6, copies the source unchanged (w x h pixels). When the working
// buffers cannot be had, the picture is enlarged without filtering.
void scaler_filter_picture(int kind, const u32* source, int w, int h, u32* output);

// The same for one layer of the board's picture: a pixel of all-zero bits is
// transparent, and MMPX keeps it out of its brightness comparisons.
void scaler_filter_layer_picture(int kind, const u32* source, int w, int h, u32* output);

// 1 for kind 0 and for an index outside 0..6.
int scaler_filter_factor(int kind);
// The settings file's name ("off" for an index outside 0..6).
const char* scaler_filter_ini_name(int kind);
// The menus' name ("OFF" for an index outside 0..6).
const char* scaler_filter_menu_name(int kind);
// True for the kinds whose output pixels are always copies of input pixels
// (scale2x, scale3x, MMPX), which can be run on each layer apart.
bool scaler_filter_works_by_layer(int kind);

// Stops and joins the workers and frees the buffers. A later filter call makes
// the pool again.
void scaler_shutdown();

// The number of workers the pool is made with at its next first use: -1 (the
// default) for the processor count less 1, at most 7; 0 to 7 for that many.
// A running pool is stopped first. For tests and measurements.
void scaler_set_pool_size(int workers);
// Workers in the pool now: -1 before its first use and after a shut-down.
int scaler_worker_count();
