// Keyboard and gamepads into the players' input words, and the gamepad slots.
#include "shell/input.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/text.h"

// Turns SDL's keyboard, gamepads and plain joysticks into one word of action bits per player and
// into hotkey presses. input_note_event feeds two stores from the events: a latch for the players'
// words and a press count per hotkey. The words come from the live device state, and
// input_player_word_with_presses adds the latch through the latch_counts switch, so short taps
// still reach the game. The two stores are emptied apart, by input_forget_game_presses and
// input_take_hotkey_presses. The slots filled by input_open_device tie a device to a player and
// find it again by SDL's instance id.
PadSlot input_pad_slots[input_slot_count];

namespace {

InputKeyboardSource keyboard_source = nullptr;

// The presses seen in SDL's events since the game last read the players' words:
// a key or button pressed and released between two reads still counts as held
// for one read.
struct PressLatch {
  bool keys[SDL_NUM_SCANCODES];
  u32 controller_buttons[input_slot_count];  // bit b: controller button b
  u8 joystick_buttons[input_slot_count][128];
  u8 hats[input_slot_count][8];              // hat direction bits pressed
};
PressLatch latch;
// While set, the held state read includes the latch (for the game's word only).
bool latch_counts = false;
// Presses of each hotkey since hotkeys_poll last took them.
int hotkey_presses[settings_hotkey_count];
// The hats' last values, to tell which direction is newly pressed.
u8 last_hats[input_slot_count][8];

const Uint8* keyboard_state(int& count) {
  count = 0;
  const Uint8* state = keyboard_source ? keyboard_source(&count) : SDL_GetKeyboardState(&count);
  if (!state) count = 0;
  return state;
}

bool key_held(const Uint8* state, int count, i32 scancode) {
  // A scancode of 0 or less is no key. One past the source's count is not looked up in the state
  // and can only be held through the latch.
  if (scancode <= 0) return false;
  if (latch_counts && scancode < SDL_NUM_SCANCODES && latch.keys[scancode]) return true;
  return scancode < count && state[scancode] != 0;
}

int slot_index(const PadSlot* slot) {
  for (int s = 0; s < input_slot_count; ++s)
    if (slot == &input_pad_slots[s]) return s;
  // Latches are kept by slot number, so a slot outside input_pad_slots gets -1 and is read from
  // its live state alone.
  return -1;
}

bool controller_button(const PadSlot* slot, int button) {
  const int s = slot_index(slot);
  if (latch_counts && s >= 0 && button >= 0 && button < 32 && (latch.controller_buttons[s] >> button & 1))
    return true;
  return SDL_GameControllerGetButton(slot->controller, static_cast<SDL_GameControllerButton>(button)) != 0;
}

bool joystick_button(const PadSlot* slot, int button) {
  const int s = slot_index(slot);
  if (latch_counts && s >= 0 && button >= 0 && button < 128 && latch.joystick_buttons[s][button]) return true;
  return SDL_JoystickGetButton(slot->joystick, button) != 0;
}

u8 joystick_hat(const PadSlot* slot, int hat) {
  const int s = slot_index(slot);
  u8 bits = SDL_JoystickGetHat(slot->joystick, hat);
  // Latched and live directions are joined: a tap up (1) with right held (2) reads as 3.
  if (latch_counts && s >= 0 && hat >= 0 && hat < 8) bits |= latch.hats[s][hat];
  return bits;
}

int slot_of_instance(i32 id) {
  for (int s = 0; s < input_slot_count; ++s)
    if (input_pad_slots[s].joystick && input_pad_slots[s].instance_id == id) return s;
  return -1;
}

// A pad press of one kind and index, for the hotkeys bound to it.
void count_hotkey_pad_press(int kind, int index, int extra) {
  for (int h = 0; h < settings_hotkey_count; ++h)
    for (const PadBinding& b : settings_current.hotkey_pad_inputs[h])
      if (b.kind == kind && b.index == index && (kind != pad_joystick_hat || (b.extra & extra) != 0)) {
        hotkey_presses[h]++;
        // Leaves the bindings of this hotkey, so one press counts once even when the hotkey has
        // the same input bound twice.
        break;
      }
}

bool slot_holds(const PadSlot& slot, i32 instance_id) {
  return slot.joystick && slot.instance_id == instance_id;
}

void close_slot(PadSlot& slot) {
  // Closing the controller also closes the joystick that SDL opened with it, so only a plain
  // joystick is closed by itself.
  if (slot.controller)
    SDL_GameControllerClose(slot.controller);
  else if (slot.joystick)
    SDL_JoystickClose(slot.joystick);
  slot = {nullptr, nullptr, -1};
}

constexpr int axis_press = 16384;  // a trigger or plain axis is pressed beyond this

const char* controller_type_name(SDL_GameControllerType type) {
  switch (type) {
    case SDL_CONTROLLER_TYPE_XBOX360: return "Xbox 360";
    case SDL_CONTROLLER_TYPE_XBOXONE: return "Xbox One";
    case SDL_CONTROLLER_TYPE_PS3: return "PlayStation 3";
    case SDL_CONTROLLER_TYPE_PS4: return "PlayStation 4";
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO: return "Switch Pro";
    case SDL_CONTROLLER_TYPE_PS5: return "PlayStation 5";
    default: return "gamepad";
  }
}

// SDL finds only controllers that are open, so this tells how a device was opened, not whether a
// layout exists for it.
bool is_controller_instance(SDL_JoystickID id) { return SDL_GameControllerFromInstanceID(id) != nullptr; }

}  // namespace

void input_set_keyboard_source(InputKeyboardSource source) { keyboard_source = source; }

bool input_pad_binding_down(const PadSlot* slot, const PadBinding& b) {
  if (!slot || !slot->joystick) return false;
  switch (b.kind) {
    case pad_controller_button:
      return slot->controller && controller_button(slot, b.index);
    case pad_controller_axis:
      return slot->controller &&
             SDL_GameControllerGetAxis(slot->controller,
                                       static_cast<SDL_GameControllerAxis>(b.index)) > axis_press;
    case pad_joystick_button:
      return joystick_button(slot, b.index);
    case pad_joystick_axis:
      // extra gives the direction: a raw -20000 with -1 becomes 20000, past 16384 and so pressed.
      // 64 bits keep the product from overflowing.
      return i64{SDL_JoystickGetAxis(slot->joystick, b.index)} * b.extra > axis_press;
    case pad_joystick_hat:
      return (joystick_hat(slot, b.index) & b.extra) != 0;
    default:
      return false;
  }
}

InputWord input_pad_word(const PadSlot* slot,
                         const PadBinding (&bindings)[settings_action_count]
                                                     [settings_binding_entries],
                         bool left_stick, i32 stick_deadzone) {
  if (!slot || !slot->joystick) return 0;
  SDL_Joystick* joy = slot->joystick;
  int buttons = SDL_JoystickNumButtons(joy);
  InputWord word = 0;
  for (int a = 0; a < settings_action_count; ++a) {
    bool down = false, plain = false;
    for (const PadBinding& b : bindings[a]) {
      down |= input_pad_binding_down(slot, b);
      // Set by a plain joystick binding whether it is held or not. The range test rests on the
      // order of the pad_ kinds.
      plain |= b.kind >= pad_joystick_button && b.kind <= pad_joystick_hat;
    }
    // A device without a layout: its own buttons stand in for the actions
    // not bound to any of its inputs.
    if (!slot->controller && !plain) {
      // Start takes the last button and coin the one before it. Ten buttons give start 9 and coin
      // 8; four give start 3 and no coin, as button 2 is already C.
      int fallback = -1;
      switch (a) {
        case action_shot: fallback = 0; break;
        case action_bomb: fallback = 1; break;
        case action_button_c: fallback = buttons > 2 ? 2 : -1; break;
        case action_start: fallback = buttons >= 4 ? buttons - 1 : -1; break;
        case action_coin: fallback = buttons >= 5 ? buttons - 2 : -1; break;
        default: break;
      }
      if (fallback >= 0 && joystick_button(slot, fallback)) down = true;
    }
    if (down) word |= 1u << a;
  }

  int x = 0, y = 0;
  if (slot->controller) {
    if (left_stick) {
      x = SDL_GameControllerGetAxis(slot->controller, SDL_CONTROLLER_AXIS_LEFTX);
      y = SDL_GameControllerGetAxis(slot->controller, SDL_CONTROLLER_AXIS_LEFTY);
    }
  } else {
    // A plain joystick's hat 0 steers without a binding; a controller steers by its bindings and,
    // if switched on, its left stick.
    if (SDL_JoystickNumHats(joy) > 0) {
      Uint8 hat = joystick_hat(slot, 0);
      if (hat & SDL_HAT_UP) word |= 1u << action_up;
      if (hat & SDL_HAT_DOWN) word |= 1u << action_down;
      if (hat & SDL_HAT_LEFT) word |= 1u << action_left;
      if (hat & SDL_HAT_RIGHT) word |= 1u << action_right;
    }
    if (left_stick && SDL_JoystickNumAxes(joy) >= 2) {
      x = SDL_JoystickGetAxis(joy, 0);
      y = SDL_JoystickGetAxis(joy, 1);
    }
  }
  // The dead zone is a percentage of full travel: 25 gives 8191, and the stick counts from 8192
  // on. SDL's y grows downward, so a negative y is up.
  int t = stick_deadzone * 32767 / 100;
  if (x < -t)
    word |= 1u << action_left;
  else if (x > t)
    word |= 1u << action_right;
  if (y < -t)
    word |= 1u << action_up;
  else if (y > t)
    word |= 1u << action_down;
  return word;
}

InputWord input_player_word(int player) {
  if (player < 0 || player >= settings_player_count) return 0;
  const SettingsRecord& s = settings_current;
  // Pad and keyboard are joined, so either can hold an action. The pad's slot number is the
  // player's number.
  InputWord word = input_pad_word(&input_pad_slots[player], s.gamepad_bindings[player],
                                  s.left_stick[player], s.stick_deadzone[player]);
  int count;
  const Uint8* state = keyboard_state(count);
  for (int a = 0; a < settings_action_count; ++a)
    for (i32 code : s.keyboard_bindings[player][a].scancodes)
      if (key_held(state, count, code)) word |= 1u << a;
  return word;
}

InputWord input_player_word_with_presses(int player) {
  // The latch is left as it is, since both players' keys share it: emptied after the first
  // player's read, it would lose the second player's taps. input_forget_game_presses empties it.
  latch_counts = true;
  const InputWord word = input_player_word(player);
  latch_counts = false;
  return word;
}

void input_forget_game_presses() { std::memset(&latch, 0, sizeof latch); }

void input_note_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: {
      // Key repeats would count one long press as many.
      if (e.key.repeat) break;
      const int code = e.key.keysym.scancode;
      if (code <= 0 || code >= SDL_NUM_SCANCODES) break;
      latch.keys[code] = true;
      for (int h = 0; h < settings_hotkey_count; ++h)
        for (i32 c : settings_current.hotkey_keys[h].scancodes)
          if (c == code) {
            hotkey_presses[h]++;
            break;
          }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN: {
      const int s = slot_of_instance(e.cbutton.which);
      if (s < 0 || !input_pad_slots[s].controller) break;
      if (e.cbutton.button < 32) latch.controller_buttons[s] |= 1u << e.cbutton.button;
      count_hotkey_pad_press(pad_controller_button, e.cbutton.button, 0);
      break;
    }
    case SDL_JOYBUTTONDOWN: {
      // A device opened as a controller sends these events too; the binding kind keeps them apart
      // from its controller buttons in the hotkey count.
      const int s = slot_of_instance(e.jbutton.which);
      if (s < 0) break;
      if (e.jbutton.button < 128) latch.joystick_buttons[s][e.jbutton.button] = 1;
      count_hotkey_pad_press(pad_joystick_button, e.jbutton.button, 0);
      break;
    }
    case SDL_JOYHATMOTION: {
      const int s = slot_of_instance(e.jhat.which);
      if (s < 0 || e.jhat.hat >= 8) break;
      // Only new directions count: going from up (1) to up and right (3) leaves 2, right alone.
      // The return to centre gives 0 but still updates last_hats, so the next push counts again.
      const u8 pressed = static_cast<u8>(e.jhat.value & ~last_hats[s][e.jhat.hat]);
      last_hats[s][e.jhat.hat] = e.jhat.value;
      latch.hats[s][e.jhat.hat] |= pressed;
      if (pressed != 0) count_hotkey_pad_press(pad_joystick_hat, e.jhat.hat, pressed);
      break;
    }
    default:
      break;
  }
}

int input_take_hotkey_presses(int hotkey) {
  if (hotkey < 0 || hotkey >= settings_hotkey_count) return 0;
  const int n = hotkey_presses[hotkey];
  hotkey_presses[hotkey] = 0;
  return n;
}

void input_clear_presses() {
  input_forget_game_presses();
  // last_hats stays, so a direction still held is not counted as a new press.
  for (int& n : hotkey_presses) n = 0;
}

bool input_hotkey_held(int hotkey) {
  if (hotkey < 0 || hotkey >= settings_hotkey_count) return false;
  const SettingsRecord& s = settings_current;
  int count;
  // latch_counts is false here, so this is the live state; short taps come through
  // input_take_hotkey_presses instead. Both pads are asked, whichever player they belong to.
  const Uint8* state = keyboard_state(count);
  for (int i = 0; i < settings_binding_entries; ++i) {
    if (key_held(state, count, s.hotkey_keys[hotkey].scancodes[i])) return true;
    const PadBinding& b = s.hotkey_pad_inputs[hotkey][i];
    if (input_pad_binding_down(&input_pad_slots[0], b) ||
        input_pad_binding_down(&input_pad_slots[1], b))
      return true;
  }
  return false;
}

bool input_open_device(PadSlot* slots, int d) {
  // d is SDL's device index, which can shift as devices come and go, so the slot keeps the
  // instance id instead.
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(d);
  if (id < 0) return false;
  // A device's name is the device's own text: escaped for the log.
  const char* device_name = SDL_JoystickNameForIndex(d);
  const std::string shown_name = platform_printable(device_name != nullptr ? device_name : "?");
  const char* name = shown_name.c_str();
  char guid[33];
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(d), guid, sizeof guid);
  // False also when a slot already holds the device, so asking twice for the same one opens
  // nothing.
  if (slot_holds(slots[0], id) || slot_holds(slots[1], id)) return false;
  int s = !slots[0].joystick ? 0 : !slots[1].joystick ? 1 : -1;
  if (s < 0) return false;
  PadSlot& slot = slots[s];

  if (SDL_IsGameController(d)) {
    SDL_GameController* controller = SDL_GameControllerOpen(d);
    if (!controller) {
      std::fprintf(stderr, "gamepad \"%s\" (%s): %s\n", name, guid, SDL_GetError());
      return false;
    }
    slot = {controller, SDL_GameControllerGetJoystick(controller), id};
    std::fprintf(stderr, "gamepad \"%s\" (%s): player %d's, a %s\n", name, guid, s + 1,
                 controller_type_name(SDL_GameControllerGetType(controller)));
    return true;
  }

  SDL_Joystick* joy = SDL_JoystickOpen(d);
  if (!joy) {
    std::fprintf(stderr, "joystick \"%s\" (%s): %s\n", name, guid, SDL_GetError());
    return false;
  }
  int axes = SDL_JoystickNumAxes(joy), hats = SDL_JoystickNumHats(joy),
      buttons = SDL_JoystickNumButtons(joy);
  // A device needs two buttons and a way to steer: twelve buttons with one axis and no hat are
  // refused, two buttons with a hat are taken.
  if (buttons < 2 || (axes < 2 && hats < 1)) {
    SDL_JoystickClose(joy);
    std::fprintf(stderr, "joystick \"%s\" (%s): left alone (%d axes, %d hats, %d buttons)\n", name,
                 guid, axes, hats, buttons);
    return false;
  }
  slot = {nullptr, joy, id};
  std::fprintf(stderr,
               "joystick \"%s\" (%s): player %d's, read as it is (%d axes, %d hats, %d buttons; no "
               "layout for it in SDL or gamecontrollerdb.txt)\n",
               name, guid, s + 1, axes, hats, buttons);
  return true;
}

void input_close_device(PadSlot* slots, i32 instance_id) {
  for (int s = 0; s < input_slot_count; ++s)
    if (slot_holds(slots[s], instance_id)) close_slot(slots[s]);
}

void input_poll_devices(PadSlot* slots) {
  // Lost devices go first, so that their slots are free for the devices opened below in the same
  // call.
  for (int s = 0; s < input_slot_count; ++s)
    if (slots[s].joystick && !SDL_JoystickGetAttached(slots[s].joystick)) close_slot(slots[s]);
  int count = SDL_NumJoysticks();
  for (int d = 0; d < count; ++d) {
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(d);
    if (!slot_holds(slots[0], id) && !slot_holds(slots[1], id)) input_open_device(slots, d);
  }
}

void input_load_pad_layouts(const char* folder) {
  // The folder has to end with its separator, as the file name is put right after it.
  std::string path = std::string(folder) + "gamecontrollerdb.txt";
  // Read here, not by SDL: only a regular file, never more than a layout list
  // holds; one there that is not taken is said.
  std::string text;
  if (platform_read_own_file(path.c_str(), u64{16} << 20, text) != FileFound::file) return;
  // The size fits an int thanks to the 16 MiB limit, text outlives the call, and the 1 has SDL
  // free its reader.
  int count = SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())), 1);
  if (count >= 0) std::fprintf(stderr, "gamepads: %d layouts from %s\n", count, platform_printable(path).c_str());
}

bool input_binding_from_joystick_event(const SDL_Event& e, PadBinding& out) {
  switch (e.type) {
    case SDL_JOYAXISMOTION: {
      // An open controller also sends joystick events; refusing them keeps its inputs from being
      // bound as joystick ones.
      if (is_controller_instance(e.jaxis.which)) return false;
      Sint16 initial = 0;
      SDL_Joystick* joy = SDL_JoystickFromInstanceID(e.jaxis.which);
      if (!joy || !SDL_JoystickGetAxisInitialState(joy, e.jaxis.axis, &initial)) initial = 0;
      int value = e.jaxis.value;
      int moved = value - initial;
      // Both tests are needed: a trigger resting at -32768 that comes to 0 has moved 32768 but is
      // not past 16383. At 20000 it is bound with +1. An axis resting at 0 has to pass 24575.
      if ((moved > 0x5FFF || moved < -0x5FFF) && (value > 0x3FFF || value < -0x3FFF)) {
        out = {pad_joystick_axis, e.jaxis.axis, value <= 0 ? -1 : 1};
        return true;
      }
      return false;
    }
    case SDL_JOYHATMOTION: {
      if (is_controller_instance(e.jhat.which)) return false;
      Uint8 v = e.jhat.value;
      // Centre and diagonals are refused, so a new binding holds a single direction.
      if (v != SDL_HAT_UP && v != SDL_HAT_RIGHT && v != SDL_HAT_DOWN && v != SDL_HAT_LEFT)
        return false;
      out = {pad_joystick_hat, e.jhat.hat, v};
      return true;
    }
    case SDL_JOYBUTTONDOWN:
      if (is_controller_instance(e.jbutton.which)) return false;
      out = {pad_joystick_button, e.jbutton.button, 0};
      return true;
    default:
      return false;
  }
}

int input_pad_menu_direction(const PadSlot* slot, int a) {
  if (!slot || !slot->joystick) return 0;
  int bits = 0, x = 0, y = 0;
  if (slot->controller) {
    SDL_GameController* c = slot->controller;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) bits |= SDL_HAT_UP;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) bits |= SDL_HAT_RIGHT;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) bits |= SDL_HAT_DOWN;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) bits |= SDL_HAT_LEFT;
    x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
  } else {
    SDL_Joystick* joy = slot->joystick;
    if (SDL_JoystickNumHats(joy) > 0) bits = SDL_JoystickGetHat(joy, 0);
    if (SDL_JoystickNumAxes(joy) >= 2) {
      x = SDL_JoystickGetAxis(joy, 0);
      y = SDL_JoystickGetAxis(joy, 1);
    }
  }
  // a is in raw axis units, not percent. Up and down are tested first, so a push up and right
  // gives 1.
  if ((bits & SDL_HAT_UP) || y < -a) return 1;
  if ((bits & SDL_HAT_DOWN) || y > a) return 2;
  if ((bits & SDL_HAT_LEFT) || x < -a) return 3;
  if ((bits & SDL_HAT_RIGHT) || x > a) return 4;
  return 0;
}

void input_joystick_binding_text(const PadBinding& b, char* buffer, std::size_t size) {
  if (size == 0) return;
  switch (b.kind) {
    case pad_joystick_button:
      // Shown from 1: index 0 reads BTN 1.
      std::snprintf(buffer, size, "BTN %d", b.index + 1);
      break;
    case pad_joystick_axis:
      std::snprintf(buffer, size, "AXIS %d%c", b.index + 1, b.extra > 0 ? '+' : '-');
      break;
    case pad_joystick_hat: {
      // SDL's hat bits are 1 up, 2 right, 4 down and 8 left; a value other than 1, 4 or 8 reads
      // RIGHT.
      const char* d = b.extra == 1 ? "UP" : b.extra == 4 ? "DOWN" : b.extra == 8 ? "LEFT" : "RIGHT";
      if (b.index == 0)
        std::snprintf(buffer, size, "HAT %s", d);
      else
        std::snprintf(buffer, size, "HAT%d %s", b.index + 1, d);
      break;
    }
    default:
      std::snprintf(buffer, size, "-");
  }
}

int input_joystick_button_down(const SDL_Event& e) {
  // -1 for other events and for open controllers; otherwise the button counted from 0.
  if (e.type != SDL_JOYBUTTONDOWN || is_controller_instance(e.jbutton.which)) return -1;
  return e.jbutton.button;
}
