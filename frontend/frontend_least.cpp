// Least forms of the front end until its menus and panels exist: no menu ever
// opens, toasts go to the log, panels draw nothing.
#include <cstdio>
#include <cstdlib>

#include "frontend/frontend.h"

namespace {
bool main_menu_asked;
}

void menu_set_host(const HostActions&) {}
void menu_open_main() { main_menu_asked = true; }
void menu_show_toast(const char* text) { std::fprintf(stderr, "toast: %s\n", text); }
bool menu_is_open() { return false; }
void menu_handle_event(const SDL_Event&) {}
bool menu_take_closed() { return false; }
void menu_open() {}
void menu_tick() {}
void menu_draw(const u32* picture, u32* out) {
  for (int k = 0; k < 240 * 320; k++) out[k] = picture[k];
}
const u32* menu_draw_toast(const u32* picture) { return picture; }
void menu_draw_corner_lines(u32*, const char* const*, int) {}
void menu_ask_save_replay(int) {}
void menu_open_replays() {}
void menu_open_training() {}
bool menu_get_help(const char**, const char**) { return false; }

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

void uisound_play(int) {}
void uisound_mix_effect(i16*, int) {}
void uisound_mix_track(i16*, int, float, float, float) {}
