// The CRT look: the 240 x 320 picture drawn as an arcade monitor would show
// it, brightened, with a soft glow, scanlines and a darker rim, bent over a
// curved tube and seen through red, green and blue phosphor stripes.
//
// Drawn through SDL's renderer with a render-target texture and geometry
// drawing; it declines (and the picture path draws the picture its ordinary
// way) when the renderer cannot render to textures. Main thread only.
#pragma once
#include <SDL.h>

#include "board/types.h"

struct CrtPreset {
  float curvature;         // bend of the tube; the mesh uses 4 x curvature
  float scanline_depth;    // darkening between the game's pixel columns
  float stripe_strength;   // how much each phosphor stripe takes from the other two colours
  float vignette;          // darkening towards the corners
  u8 brighten;             // extra brightness, in 255ths
  u8 glow;                 // strength of the blurred glow, in 255ths
};

// The preset of a crt setting: 0 off (all zeros), 2 full, any other light.
const CrtPreset& crtlook_preset(int crt);

// Draws the 240 x 320 picture with the CRT look into the rectangle (upright,
// turned about its centre by angle: 0, 90 or 270 degrees clockwise); crt is
// the setting's value. False when it declined or failed: nothing reached the
// screen and the caller draws the picture itself.
bool crtlook_draw(SDL_Renderer* renderer, const u32* picture, const SDL_FRect& rect, double angle,
                  int crt);

// Destroys the look's textures and forgets their sizes, so that the next draw
// makes them again (after a render target or device reset).
void crtlook_release();

// Builds the W x H mask texture (scanlines along the game's columns and the
// vignette) that multiplies the target; turned when the picture is on its
// side. False when its pixels or texture cannot be had.
bool crtlook_build_mask(SDL_Renderer* renderer, int w, int h, bool turned, const CrtPreset& preset);

// The glow's blur of the 240 x 320 picture: a 5-pixel box, along the rows,
// then the columns, both twice; alpha 255. The result stays valid until the
// next call.
const u32* crtlook_blur(const u32* picture);

// ---- The processor's tables, for the draw and its tests ----

// The picture's red, green and blue raised by brighten 255ths (held at 255),
// alpha 255, into out (240 x 320).
void crtlook_brighten(const u32* picture, u8 brighten, u32* out);

// The mask's pixels (w x h, opaque grey); false when its working memory
// cannot be had.
bool crtlook_mask_pixels(int w, int h, bool turned, const CrtPreset& preset, u32* out);

// The phosphor stripes' pixels (w x h): along rows, or along columns when
// turned; 2 pixels thick from 1440 lines on.
void crtlook_stripe_pixels(int w, int h, bool turned, const CrtPreset& preset, u32* out);

inline constexpr int crtlook_mesh_rows = 33;     // v = 0..32 / 32
inline constexpr int crtlook_mesh_columns = 25;  // u = 0..24 / 24
inline constexpr int crtlook_mesh_vertices = crtlook_mesh_rows * crtlook_mesh_columns;
inline constexpr int crtlook_mesh_indices = (crtlook_mesh_rows - 1) * (crtlook_mesh_columns - 1) * 6;

// The curved mesh centred at (cx, cy) over an on-screen w x h picture.
void crtlook_build_mesh(float cx, float cy, float w, float h, float curvature,
                        SDL_Vertex vertices[crtlook_mesh_vertices], int indices[crtlook_mesh_indices]);
