// Least forms of the card panels until they exist: they draw nothing.
#include "frontend/frontend.h"

void cards_draw_panels(u32*, u32*, int, int, CardRects* changed) {
  if (changed != nullptr) *changed = CardRects{};
}
void cards_draw_help(u32*, int, int, const char*, const char*) {}
void cards_force_redraw() {}

