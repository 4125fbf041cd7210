// Keyboard and gamepads into the players' input words.
#pragma once
#include <SDL.h>

#include <cstddef>

#include "shell/settings.h"

// A player's ten buttons, active high: bit n is action n of the action order
// (bit 0 up ... bit 9 service); bits 10-15 are 0.
using InputWord = u16;

inline constexpr int input_slot_count = 2;

// The device a player's pad comes from. Free while joystick is null; a game
// controller also holds its own joystick.
struct PadSlot {
  SDL_GameController* controller;
  SDL_Joystick* joystick;
  i32 instance_id;
};

// Slot 0 is player 1's, slot 1 player 2's; they live for the whole run.
extern PadSlot input_pad_slots[input_slot_count];

// Both words and the hotkeys read their bindings from settings_current and
// their pads from input_pad_slots.
InputWord input_player_word(int player);
bool input_hotkey_held(int hotkey);

// Presses seen in SDL's events: a key or button pressed and released between
// two reads is not lost. The main program hands every event that the menu does
// not take to input_note_event.
void input_note_event(const SDL_Event& event);
// The player's word with the keys and buttons pressed since the presses were
// last forgotten counted as held: what the live board frame gives the game,
// which then forgets them (input_forget_game_presses).
InputWord input_player_word_with_presses(int player);
void input_forget_game_presses();
// How often the hotkey was pressed since the last call (0 when it was not).
int input_take_hotkey_presses(int hotkey);
// Forgets every press seen so far, the game's and the hotkeys' (at the end of a
// host frame, and when the menu closes).
void input_clear_presses();

// The pad part of a player's word.
InputWord input_pad_word(const PadSlot* slot,
                         const PadBinding (&bindings)[settings_action_count]
                                                     [settings_binding_entries],
                         bool left_stick, i32 stick_deadzone);
// True while that one input is pressed on the slot's device.
bool input_pad_binding_down(const PadSlot* slot, const PadBinding& binding);

// Opens SDL's joystick device index into the first free slot; true when opened.
bool input_open_device(PadSlot* slots, int device_index);
// Closes the slot or slots holding that joystick instance id.
void input_close_device(PadSlot* slots, i32 instance_id);
// Closes slots whose device is gone and offers every other attached device.
void input_poll_devices(PadSlot* slots);
// Adds the folder's gamecontrollerdb.txt to SDL's layouts; the folder ends
// with its separator.
void input_load_pad_layouts(const char* folder);

// For the menus: a binding captured from a plain joystick's event.
bool input_binding_from_joystick_event(const SDL_Event& event, PadBinding& out);
// 1 up, 2 down, 3 left, 4 right or 0, from the slot's d-pad, hat or stick.
int input_pad_menu_direction(const PadSlot* slot, int threshold);
// The short display text of a plain-joystick binding ("BTN 3", "AXIS 2+", "HAT UP").
void input_joystick_binding_text(const PadBinding& binding, char* buffer, std::size_t size);
// The button number of a plain joystick's button-press event, else -1.
int input_joystick_button_down(const SDL_Event& event);

// The keyboard state the words read: SDL_GetKeyboardState by default; tests
// put their own in (null restores SDL's).
using InputKeyboardSource = const Uint8* (*)(int* count);
void input_set_keyboard_source(InputKeyboardSource source);
