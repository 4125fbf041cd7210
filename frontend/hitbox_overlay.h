// The hitbox overlay: each ship's hitbox as a lit box with a soft glow and the
// point of every enemy bullet as a white pixel in a green cross, drawn on the
// picture about to be shown. The game's memory describes the frame
// being built while the picture shows an earlier one, so every board frame is
// captured into a ring of four and drawn from one or two frames back.
#pragma once
#include "board/types.h"

struct ShipBox {
  u8 shown;
  i32 x0, x1, y0, y1;  // board pixels
};

struct HitboxCapture {
  ShipBox ship[2];
  i32 bullet_count;  // 0..75
  u16 bullet_x[75];  // board pixels
  u16 bullet_y[75];
};

inline constexpr u32 overlay_ring_size = 4;

struct OverlayState {
  HitboxCapture ring[overlay_ring_size];
  u32 capture_count;    // board frames captured since the start; never reset
  u32 seen_frames[2];   // the ship's sprite seen near it, frames in a row (up to 3)
  u32 unseen_frames[2]; // not seen, frames in a row (up to 8)
  u8 shown[2];
};

extern OverlayState overlay_state;

// Once after every board frame, replays included, after the sprites were drawn.
void overlay_capture_hitboxes();
// On the 240 x 320 picture: the capture frames_back + 1 captures ago.
void overlay_draw_hitboxes(u32* picture, int frames_back, bool ships, bool bullets);
// One pixel of the picture moved towards a colour, or towards white; nothing outside it.
void overlay_blend_pixel(u32* picture, i32 column, i32 row, u32 colour, u32 percent);
void overlay_lighten_pixel(u32* picture, i32 column, i32 row, u32 percent);
// Back to the start: no capture, no ship seen. For tests.
void overlay_reset();
