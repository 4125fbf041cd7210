// Least forms of the front end until its overlays, trackers and panels exist:
// they draw and track nothing.
#include <cstdlib>

#include "frontend/frontend.h"

void overlay_capture_hitboxes() {}
void overlay_draw_hitboxes(u32*, int, bool, bool) {}

void cards_draw_panels(u32*, u32*, int, int, CardRects* changed) {
  if (changed != nullptr) *changed = CardRects{};
}
void cards_draw_help(u32*, int, int, const char*, const char*) {}
void cards_force_redraw() {}

