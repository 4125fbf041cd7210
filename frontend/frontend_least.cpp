// Least forms of the front end until its drawing and panels exist: toasts go
// to the log, panels draw nothing.
#include <cstdio>
#include <cstdlib>

#include "frontend/frontend.h"

void menu_show_toast(const char* text) { std::fprintf(stderr, "toast: %s\n", text); }
const u32* menu_draw_toast(const u32* picture) { return picture; }
void menu_draw_corner_lines(u32*, const char* const*, int) {}

void overlay_capture_hitboxes() {}
void overlay_draw_hitboxes(u32*, int, bool, bool) {}

void tracker_update() {}
u32 tracker_take_boss_events() { return 0; }
void tracker_reset() {}
void tracker_begin_game() {}
u8* tracker_save_state() { return static_cast<u8*>(std::calloc(tracker_state_bytes, 1)); }
void tracker_load_state(const u8*) {}

void panel_set_status(const PanelStatus&) {}
void panel_set_fps_figures(const FpsFigures&, bool) {}
void panel_draw_classic(u32*, u32*, int) {}
void panel_draw_classic_help(u32*, int, const char*, const char*) {}
void cards_draw_panels(u32*, u32*, int, int, CardRects* changed) {
  if (changed != nullptr) *changed = CardRects{};
}
void cards_draw_help(u32*, int, int, const char*, const char*) {}
void cards_force_redraw() {}

