// The CRT look: the picture drawn as an arcade monitor would show it.
#pragma once
#include <SDL.h>

#include "board/types.h"

// Draws the 240 x 320 picture with the CRT look into the rectangle (upright,
// turned about its centre by angle: 0, 90 or 270 degrees clockwise); crt is
// the setting's value. False when it declined or failed: nothing reached the
// screen and the caller draws the picture itself.
bool crtlook_draw(SDL_Renderer* renderer, const u32* picture, const SDL_FRect& rect, double angle,
                  int crt);

// Destroys the look's textures and forgets their sizes, so that the next draw
// makes them again (after a render target or device reset).
void crtlook_release();
