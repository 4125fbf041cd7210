#include "shell/crt_look.h"

// Until the look is built it declines, and the picture path draws the
// picture its ordinary way.
bool crtlook_draw(SDL_Renderer*, const u32*, const SDL_FRect&, double, int) { return false; }

void crtlook_release() {}
