// The front end's services to the host shell: menus, toasts, overlays, the side
// panels' trackers and drawing, and menu sounds.
#pragma once
#include <SDL.h>

#include "board/types.h"
#include "frontend/cards.h"
#include "frontend/hitbox_overlay.h"
#include "frontend/panels.h"
#include "frontend/trackers.h"

struct HostActions;


void menu_set_host(const HostActions& actions);
void menu_open_main();
void menu_show_toast(const char* text);
bool menu_is_open();
// False while the menu is closed; otherwise the menu takes the event.
bool menu_handle_event(const SDL_Event& event);
bool menu_take_closed();
void menu_open();
void menu_tick();
// Draws the open menu over the 240 x 320 picture into out.
void menu_draw(const u32* picture, u32* out);
// Gives the picture to show: the given one when no toast shows, else a copy with the toast.
const u32* menu_draw_toast(const u32* picture);
// Whether a toast shows this frame.
bool menu_toast_shows();
// Draws the toast, when one shows, on the picture itself, and counts its frame.
void menu_draw_toast_over(u32* picture);
void menu_draw_corner_lines(u32* picture, const char* const* lines, int count);
void menu_ask_save_replay(int kind);
void menu_open_replays();
void menu_open_training();
bool menu_get_help(const char** title, const char** help);

void tracker_update();
u32 tracker_take_boss_events();
void tracker_reset();
void tracker_begin_game();
void tracker_watch_replay();
// A copy of the trackers (the host part of a save state); the caller frees it with std::free.
u8* tracker_save_state();
void tracker_load_state(const u8* block);


void uisound_play(int sound);
void uisound_mix_effect(i16* samples, int count);
void uisound_mix_track(i16* samples, int count, float music, float effects, float voices);
