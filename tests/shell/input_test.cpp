// Keyboard and gamepads into input words, through SDL's virtual joysticks and
// a keyboard state of the test's own.
#include "shell/input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <deque>

namespace input_test {

namespace fs = std::filesystem;

// Indexed by SDL scancode; a nonzero entry means the key is held. SetUp clears it, so no key
// carries over from one test to the next.
Uint8 fake_keys[SDL_NUM_SCANCODES];
// Has the shape of SDL_GetKeyboardState: the count may be null, and the pointer leads to the live
// array, so a test changes a key by writing to fake_keys, with no event needed.
const Uint8* fake_keyboard(int* count) {
  if (count) *count = SDL_NUM_SCANCODES;
  return fake_keys;
}

// An action is a bit position, so action 3 gives the word 8, and words of several actions are
// joined with |. The cast brings the unsigned shift back to InputWord.
constexpr InputWord bit(int action) { return static_cast<InputWord>(1u << action); }

// One virtual device of a test. The instance id outlives the open joystick, so the device can
// still be found after joy is closed. A test that closes joy itself must set it to null, or
// TearDown closes it a second time.
struct Device {
  i32 id;             // instance id
  SDL_Joystick* joy;  // a reference of the test's own, to move its inputs
};

// Fixture for tests that need SDL. SDL stays up for the whole suite while settings, keys, slots
// and virtual devices are set afresh for each test, so whatever a test attaches has to be detached
// again in TearDown.
class Input : public testing::Test {
 protected:
  // The game controller subsystem brings up SDL's joystick and event subsystems too, which the
  // virtual devices and the event queue here rely on.
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    settings_set_defaults(settings_current);
    std::memset(fake_keys, 0, sizeof fake_keys);
    input_set_keyboard_source(fake_keyboard);
    // This overwrites the slots without closing anything, so it counts on the TearDown before it
    // having closed every slot in use.
    for (PadSlot& s : input_pad_slots) s = {nullptr, nullptr, -1};
    drain();
  }

  // The order matters: first the slots let go of their joysticks, then the test's own reference is
  // closed, then the device is detached, and last the events all this caused are thrown away.
  void TearDown() override {
    for (PadSlot& s : input_pad_slots)
      if (s.joystick) input_close_device(input_pad_slots, s.instance_id);
    for (Device& d : devices) {
      if (d.joy) SDL_JoystickClose(d.joy);
      // Looked up anew for each device, because every detach moves the indexes of those behind it.
      // It is -1 for a device the test has already detached.
      int index = device_index(d.id);
      if (index >= 0) SDL_JoystickDetachVirtual(index);
    }
    devices.clear();
    drain();
    input_set_keyboard_source(nullptr);
  }

  // Empties SDL's queue. Polling also pumps, so device events that SDL has yet to queue are picked
  // up and dropped as well.
  static void drain() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
  }

  // Turns a lasting instance id into SDL's current device index, which opening and detaching need.
  // An index holds only until the set of devices changes, so use it at once; -1 means the device
  // is gone.
  static int device_index(i32 id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
  }

  // A virtual device; a game controller (SDL's standard layout: buttons in
  // SDL's button order, axes leftx, lefty, rightx, righty, the two triggers)
  // or a plain joystick.
  Device& attach(bool controller, int axes, int buttons, int hats, const char* name = "test pad") {
    SDL_VirtualJoystickDesc desc{};
    // SDL turns down a description whose version it does not know.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // The type decides whether SDL gives the device a controller layout of its own. The
    // SDL_IsGameController check below makes sure that it did, or did not, as asked.
    desc.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_ARCADE_STICK;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    desc.name = name;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    EXPECT_EQ(SDL_IsGameController(index) != 0, controller);
    // This open is apart from the one a slot makes. SDL counts references to a joystick, so the
    // test can go on moving the inputs whatever the slot does.
    SDL_Joystick* joy = SDL_JoystickOpen(index);
    EXPECT_NE(joy, nullptr) << SDL_GetError();
    devices.push_back({SDL_JoystickInstanceID(joy), joy});
    SDL_JoystickUpdate();
    return devices.back();
  }

  // Attaches the device and opens it into a slot.
  Device& plug(bool controller, int axes, int buttons, int hats, const char* name = "test pad") {
    // Needs a free slot. The first free one is taken, so in a fresh test the first device plugged
    // is player 1's and the second is player 2's.
    Device& d = attach(controller, axes, buttons, hats, name);
    EXPECT_TRUE(input_open_device(input_pad_slots, device_index(d.id)));
    return d;
  }

  // Setting a virtual input only stores the value; SDL_JoystickUpdate makes it readable and queues
  // the matching events. Without the update a press and its release could merge into no change at
  // all. The same holds for move and hat.
  static void press(Device& d, int button, bool down = true) {
    SDL_JoystickSetVirtualButton(d.joy, button, down ? 1 : 0);
    SDL_JoystickUpdate();
  }
  static void move(Device& d, int axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(d.joy, axis, value);
    SDL_JoystickUpdate();
  }
  static void hat(Device& d, int hat, Uint8 value) {
    SDL_JoystickSetVirtualHat(d.joy, hat, value);
    SDL_JoystickUpdate();
  }

  // Adding to the end of a deque leaves references to its elements valid, so a test can keep one
  // Device& while it plugs the next. A vector could move them.
  std::deque<Device> devices;  // stable references
};

// ---------------------------------------------------------------------------
// Game controllers

TEST_F(Input, ControllerButtonsWithDefaultBindings) {
  // The virtual layout follows SDL's button order, so an SDL_GameControllerButton value also
  // serves as the raw button number for press.
  Device& pad = plug(true, 6, 15, 0);
  struct Case {
    SDL_GameControllerButton button;
    InputWord word;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, bit(action_up)},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, bit(action_down)},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, bit(action_left)},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, bit(action_right)},
      {SDL_CONTROLLER_BUTTON_X, bit(action_shot)},
      {SDL_CONTROLLER_BUTTON_A, bit(action_bomb)},
      {SDL_CONTROLLER_BUTTON_B, bit(action_button_c)},
      {SDL_CONTROLLER_BUTTON_START, bit(action_start)},
      {SDL_CONTROLLER_BUTTON_Y, 0},
      {SDL_CONTROLLER_BUTTON_BACK, 0},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0},
  };
  EXPECT_EQ(input_player_word(0), 0);
  for (const Case& c : cases) {
    press(pad, c.button);
    EXPECT_EQ(input_player_word(0), c.word) << c.button;
    EXPECT_EQ(input_player_word(1), 0);
    // Let go before the next case, or its word would hold this button's bit as well.
    press(pad, c.button, false);
  }
}

// The edge lies at the dead zone's percentage of 32767. For 40 that is 13106.8, so 13106 is still
// inside and 13107 moves; for 5 it is 1638.35 and for 95 it is 31128.65. The last case is -32768,
// whose positive counterpart does not fit in 16 bits.
TEST_F(Input, StickDeadZoneEdges) {
  Device& pad = plug(true, 6, 15, 0);
  struct Case {
    i32 deadzone;
    int axis;
    Sint16 value;
    InputWord word;
  } cases[] = {
      {40, 0, 13106, 0},
      {40, 0, 13107, bit(action_right)},
      {40, 0, -13106, 0},
      {40, 0, -13107, bit(action_left)},
      {40, 1, 13107, bit(action_down)},
      {40, 1, -13107, bit(action_up)},
      {5, 0, 1638, 0},
      {5, 0, 1639, bit(action_right)},
      {95, 1, -31128, 0},
      {95, 1, -31129, bit(action_up)},
      {95, 1, -32768, bit(action_up)},
  };
  for (const Case& c : cases) {
    // Changed while the pad is already open: the dead zone is read at each call, not kept from
    // when the device was opened.
    settings_current.stick_deadzone[0] = c.deadzone;
    move(pad, c.axis, c.value);
    EXPECT_EQ(input_player_word(0), c.word) << c.deadzone << " " << c.axis << " " << c.value;
    // Back to the centre, since the next case may use the other axis and would otherwise see a
    // diagonal.
    move(pad, c.axis, 0);
  }
  // With left_stick off the stick does nothing; the d-pad still moves.
  settings_current.left_stick[0] = false;
  move(pad, 0, -32768);
  EXPECT_EQ(input_player_word(0), 0);
  press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(input_player_word(0), bit(action_down));
}

TEST_F(Input, TriggerIsPressedAbove16384) {
  // Fills the second entry of shot's bindings and leaves the first one as the defaults set it.
  settings_current.gamepad_bindings[0][action_shot][1] = {pad_controller_axis,
                                                           SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0};
  Device& pad = plug(true, 6, 15, 0);
  SDL_GameController* c = input_pad_slots[0].controller;
  ASSERT_NE(c, nullptr);
  // The layout maps the joystick's full axis onto the trigger's 0..32767;
  // find the joystick values that give 16384 and 16385.
  Sint16 at = 0, above = 0;
  // The raw axis has twice as many steps as the trigger, so about two raw values share each
  // trigger value, and the middle of the trigger lies near raw 0. A search of 100 to each side is
  // therefore wide enough. The last match is kept for 16384 and the first for 16385; the ASSERTs
  // below catch a search that found nothing.
  for (int v = -100; v <= 100; ++v) {
    move(pad, 4, static_cast<Sint16>(v));
    int t = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    if (t == 16384) at = static_cast<Sint16>(v);
    if (t == 16385 && !above) above = static_cast<Sint16>(v);
  }
  move(pad, 4, at);
  ASSERT_EQ(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT), 16384);
  EXPECT_EQ(input_player_word(0), 0);
  move(pad, 4, above);
  ASSERT_EQ(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT), 16385);
  EXPECT_EQ(input_player_word(0), bit(action_shot));
  // Plain-joystick kinds work on a controller's own joystick too (its raw
  // axis, pressed above 16384), and a controller has no button fallback.
  settings_current.gamepad_bindings[0][action_bomb][1] = {pad_joystick_axis, 4, 1};
  // The same raw value reads differently through the two kinds. Raw 16384 is about 24575 on the
  // trigger's 0..32767 scale, so shot is held, while bomb looks at the raw axis and needs one
  // more.
  move(pad, 4, 16384);
  EXPECT_EQ(input_player_word(0), bit(action_shot));
  move(pad, 4, 16385);
  EXPECT_EQ(input_player_word(0), bit(action_shot) | bit(action_bomb));
  // The fully released trigger is the low end of the raw axis, not its centre.
  move(pad, 4, -32768);
  press(pad, 3);  // y: no fallback on a controller
  EXPECT_EQ(input_player_word(0), 0);
}

TEST_F(Input, ControllerLogLine) {
  testing::internal::CaptureStderr();
  plug(true, 6, 15, 0, "log pad");
  std::string log = testing::internal::GetCapturedStderr();
  // A GUID is written as 32 hex digits, and the closing null makes 33.
  char guid[33];
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(input_pad_slots[0].joystick), guid, sizeof guid);
  EXPECT_EQ(log, std::string("gamepad \"log pad\" (") + guid + "): player 1's, a gamepad\n");
}

// ---------------------------------------------------------------------------
// Plain joysticks

TEST_F(Input, ArcadeStickFallback) {
  // No axes, so the directions can come from the hat alone. Being no game controller, it gets a
  // slot with a null controller, which is what brings in the fallback buttons.
  Device& stick = plug(false, 0, 6, 1);
  EXPECT_EQ(input_pad_slots[0].controller, nullptr);
  struct Case {
    int button;
    InputWord word;
  } cases[] = {{0, bit(action_shot)}, {1, bit(action_bomb)}, {2, bit(action_button_c)},
               {3, 0},                {4, bit(action_coin)}, {5, bit(action_start)}};
  for (const Case& c : cases) {
    press(stick, c.button);
    EXPECT_EQ(input_player_word(0), c.word) << c.button;
    press(stick, c.button, false);
  }
  struct HatCase {
    Uint8 value;
    InputWord word;
  } hats[] = {{SDL_HAT_UP, bit(action_up)},
              {SDL_HAT_DOWN, bit(action_down)},
              {SDL_HAT_LEFT, bit(action_left)},
              {SDL_HAT_RIGHT, bit(action_right)},
              {SDL_HAT_LEFTUP, static_cast<InputWord>(bit(action_left) | bit(action_up))}};
  for (const HatCase& h : hats) {
    // A new hat value replaces the old one, so no centring is needed between cases. SDL_HAT_LEFTUP
    // is 8 | 1 and has to set both direction bits.
    hat(stick, 0, h.value);
    EXPECT_EQ(input_player_word(0), h.word) << int(h.value);
  }
  hat(stick, 0, SDL_HAT_CENTERED);

  // Shot bound to its fourth button: only that one shoots; bomb keeps its
  // fallback button.
  ASSERT_TRUE(settings_parse_pad_binding("joy_button_4", settings_current.gamepad_bindings[0][action_shot]));
  // Button 0 was shot through the fallback above; a binding of shot's own takes that away.
  press(stick, 0);
  EXPECT_EQ(input_player_word(0), 0);
  press(stick, 0, false);
  // Binding names count from 1 and SDL's buttons from 0, so joy_button_4 is button 3 here.
  press(stick, 3);
  EXPECT_EQ(input_player_word(0), bit(action_shot));
  press(stick, 3, false);
  press(stick, 1);
  EXPECT_EQ(input_player_word(0), bit(action_bomb));
}

// The first three buttons are shot, bomb and C as far as the stick has them. From four buttons up
// the last is start, and from five up the one before it is coin. With 5 buttons that gives start
// on 4 and coin on 3; with 4, button 2 remains C.
TEST_F(Input, FallbackByNumberOfButtons) {
  struct Case {
    int buttons;
    int button;
    InputWord word;
  } cases[] = {
      {2, 0, bit(action_shot)}, {2, 1, bit(action_bomb)},
      {3, 2, bit(action_button_c)}, {3, 1, bit(action_bomb)},  // 3 buttons: no start, no coin
      {4, 3, bit(action_start)},  {4, 2, bit(action_button_c)},  // 4: start, no coin
      {5, 4, bit(action_start)},  {5, 3, bit(action_coin)},
  };
  for (const Case& c : cases) {
    Device& stick = plug(false, 2, c.buttons, 0);
    press(stick, c.button);
    EXPECT_EQ(input_player_word(0), c.word) << c.buttons << " " << c.button;
    // Frees player 1's slot for the next case, which reads player 1's word again. The virtual
    // device itself stays attached until TearDown.
    input_close_device(input_pad_slots, stick.id);
  }
}

TEST_F(Input, PlainAxesHatsAndLeftStick) {
  Device& stick = plug(false, 3, 4, 1);
  move(stick, 0, -20000);
  EXPECT_EQ(input_player_word(0), bit(action_left));
  move(stick, 1, 20000);
  EXPECT_EQ(input_player_word(0), bit(action_left) | bit(action_down));
  // Both axes are still pushed over here, so the zero word comes from the setting alone. The hat,
  // tried next, does not depend on it.
  settings_current.left_stick[0] = false;
  EXPECT_EQ(input_player_word(0), 0);
  hat(stick, 0, SDL_HAT_UP);
  EXPECT_EQ(input_player_word(0), bit(action_up));
  hat(stick, 0, SDL_HAT_CENTERED);

  // Bound axes and hats count past 16384, in their direction.
  ASSERT_TRUE(settings_parse_pad_binding("joy_axis_3-, joy_hat_1_right",
                                         settings_current.gamepad_bindings[0][action_bomb]));
  // joy_axis_3- is axis 2 in the negative direction: -16384 is not enough, -16385 is, and 32767 is
  // the wrong way. SDL_HAT_RIGHTDOWN is 2 | 4 and contains the right bit, so it counts as right.
  struct Case {
    Sint16 axis2;
    Uint8 hat0;
    bool bomb;
  } cases[] = {{-16384, 0, false}, {-16385, 0, true}, {32767, 0, false},
               {0, SDL_HAT_RIGHT, true}, {0, SDL_HAT_RIGHTDOWN, true}, {0, SDL_HAT_LEFT, false}};
  for (const Case& c : cases) {
    move(stick, 2, c.axis2);
    hat(stick, 0, c.hat0);
    // Only the bomb bit is compared, since a hat pushed to a side moves the player as well.
    EXPECT_EQ((input_player_word(0) & bit(action_bomb)) != 0, c.bomb) << c.axis2 << " " << int(c.hat0);
  }
  // A bound input of the plain kinds keeps the action from its fallback.
  move(stick, 2, 0);
  hat(stick, 0, 0);
  // Button 1 would be bomb by the fallback. With bomb bound to an axis and a hat it must do
  // nothing, even while neither of those is pressed.
  press(stick, 1);
  EXPECT_EQ(input_player_word(0) & bit(action_bomb), 0);
}

TEST_F(Input, JoysticksTooSmallAreLeftAlone) {
  // A plain joystick needs at least two buttons and a way to steer, either two axes or a hat. The
  // first case lacks a button, the other two lack directions.
  struct Case {
    int axes, buttons, hats;
  } cases[] = {{2, 1, 1}, {1, 4, 0}, {0, 8, 0}};
  for (const Case& c : cases) {
    // Uses attach and not plug, because plug expects the opening to succeed.
    Device& d = attach(false, c.axes, c.buttons, c.hats, "small");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(input_open_device(input_pad_slots, device_index(d.id)));
    std::string log = testing::internal::GetCapturedStderr();
    char want[96];
    std::snprintf(want, sizeof want, "): left alone (%d axes, %d hats, %d buttons)\n", c.axes, c.hats,
                  c.buttons);
    // A find at position 0 only, so the line must begin this way. The GUID in the middle differs
    // from device to device, so start and end are checked apart.
    EXPECT_EQ(log.rfind("joystick \"small\" (", 0), 0u) << log;
    EXPECT_NE(log.find(want), std::string::npos) << log;
    EXPECT_EQ(input_pad_slots[0].joystick, nullptr);
  }
  Device& ok = attach(false, 0, 2, 1, "hat stick");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(input_open_device(input_pad_slots, device_index(ok.id)));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("): player 1's, read as it is (0 axes, 1 hats, 2 buttons; no layout for it in "
                     "SDL or gamecontrollerdb.txt)\n"),
            std::string::npos)
      << log;
}

// ---------------------------------------------------------------------------
// Slots and hot-plugging

void handle_device_events() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // SDL gives the field two meanings: in an added event which is a device index, in a removed
    // event it is an instance id. Each call takes the kind its event carries.
    if (e.type == SDL_JOYDEVICEADDED) input_open_device(input_pad_slots, e.jdevice.which);
    if (e.type == SDL_JOYDEVICEREMOVED) input_close_device(input_pad_slots, e.jdevice.which);
  }
}

TEST_F(Input, HotPlugKeepsSlotsAndIgnoresAThirdPad) {
  Device& a = attach(true, 6, 15, 0, "pad a");
  // Attaching only queues an event; the slot is filled here. Handling each device before attaching
  // the next settles which player gets it.
  handle_device_events();
  Device& b = attach(false, 2, 4, 1, "pad b");
  handle_device_events();
  ASSERT_EQ(input_pad_slots[0].instance_id, a.id);
  ASSERT_EQ(input_pad_slots[1].instance_id, b.id);
  EXPECT_EQ(input_pad_slots[1].controller, nullptr);

  testing::internal::CaptureStderr();
  Device& c = attach(true, 6, 15, 0, "pad c");
  handle_device_events();
  // An extra pad is passed over without a log line.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(input_pad_slots[0].instance_id, a.id);
  EXPECT_EQ(input_pad_slots[1].instance_id, b.id);

  // Opening a device a slot already holds does nothing.
  EXPECT_FALSE(input_open_device(input_pad_slots, device_index(a.id)));

  // Player 2's pad works player 2's word only.
  press(b, 0);
  EXPECT_EQ(input_player_word(1), bit(action_shot));
  EXPECT_EQ(input_player_word(0), 0);

  // Player 1's pad goes: its slot is free, player 2 keeps theirs.
  SDL_JoystickClose(a.joy);
  // Tells TearDown that this reference is already closed.
  a.joy = nullptr;
  SDL_JoystickDetachVirtual(device_index(a.id));
  handle_device_events();
  EXPECT_EQ(input_pad_slots[0].joystick, nullptr);
  EXPECT_EQ(input_pad_slots[1].instance_id, b.id);
  EXPECT_EQ(input_player_word(0), 0);

  // Polling offers the waiting third pad to the free slot.
  input_poll_devices(input_pad_slots);
  // Pad c stayed attached all along though its added event was used up earlier, so only a look
  // through the attached devices can find it.
  EXPECT_EQ(input_pad_slots[0].instance_id, c.id);
  EXPECT_NE(input_pad_slots[0].controller, nullptr);
}

TEST_F(Input, PollClosesSlotsOfDevicesGone) {
  Device& a = plug(false, 2, 4, 1);
  Device& b = plug(true, 6, 15, 0);
  SDL_JoystickClose(a.joy);
  a.joy = nullptr;
  SDL_JoystickDetachVirtual(device_index(a.id));
  // With the event gone, input_poll_devices has to notice by itself that the device behind slot 0
  // no longer exists.
  drain();  // the removal event is lost
  input_poll_devices(input_pad_slots);
  EXPECT_EQ(input_pad_slots[0].joystick, nullptr);
  EXPECT_EQ(input_pad_slots[1].instance_id, b.id);
  // Unplugged and plugged in again: the first free slot.
  Device& again = attach(false, 2, 4, 1);
  input_poll_devices(input_pad_slots);
  EXPECT_EQ(input_pad_slots[0].instance_id, again.id);
}

TEST_F(Input, FreeOrMissingSlotsGiveNothing) {
  // The null joystick marks a slot as free, not the id: here the id is 0, which could be a real
  // device's.
  PadSlot free_slot{nullptr, nullptr, 0};
  EXPECT_EQ(input_pad_word(nullptr, settings_current.gamepad_bindings[0], true, 40), 0);
  EXPECT_EQ(input_pad_word(&free_slot, settings_current.gamepad_bindings[0], true, 40), 0);
  EXPECT_FALSE(input_pad_binding_down(&free_slot, {pad_joystick_button, 0, 0}));
  EXPECT_EQ(input_pad_menu_direction(nullptr, 16000), 0);
  // Players are numbered 0 and 1; any other number reads as nothing held.
  EXPECT_EQ(input_player_word(2), 0);
  EXPECT_FALSE(input_hotkey_held(7));
  // A free slot's instance id names no device.
  Device& d = attach(false, 2, 4, 1);
  // Both free slots now carry the id of a real device. Code that compared ids without looking at
  // the joystick would take the device as already open and refuse it below.
  for (PadSlot& s : input_pad_slots) s = {nullptr, nullptr, d.id};
  input_close_device(input_pad_slots, d.id);
  EXPECT_TRUE(input_open_device(input_pad_slots, device_index(d.id)));
  EXPECT_EQ(input_pad_slots[0].instance_id, d.id);
}

// ---------------------------------------------------------------------------
// Keyboard and hotkeys

TEST_F(Input, KeysAndPadsCombine) {
  Device& pad = plug(true, 6, 15, 0);
  fake_keys[SDL_SCANCODE_Z] = 1;
  // Key and pad are joined bit by bit, so holding both for the same action gives the same word as
  // holding one.
  EXPECT_EQ(input_player_word(0), bit(action_shot));
  press(pad, SDL_CONTROLLER_BUTTON_X);
  EXPECT_EQ(input_player_word(0), bit(action_shot));
  fake_keys[SDL_SCANCODE_Z] = 0;
  fake_keys[SDL_SCANCODE_F2] = 1;
  fake_keys[SDL_SCANCODE_R] = 1;
  fake_keys[SDL_SCANCODE_6] = 1;
  // Shot now comes from the pad alone, as Z was let go while X is still held. R and 6 are player
  // 2's keys and show up only in the other word.
  EXPECT_EQ(input_player_word(0), bit(action_shot) | bit(action_service));
  EXPECT_EQ(input_player_word(1), bit(action_up) | bit(action_coin));
  // Any of an action's four keys; a scancode outside the keyboard is never held.
  settings_current.keyboard_bindings[1][action_bomb] = {{9999, -4, 0, SDL_SCANCODE_SPACE}};
  EXPECT_EQ(input_player_word(1) & bit(action_bomb), 0);
  fake_keys[SDL_SCANCODE_SPACE] = 1;
  EXPECT_EQ(input_player_word(1) & bit(action_bomb), bit(action_bomb));
}

TEST_F(Input, HotkeysFromKeysAndEitherPad) {
  Device& p1 = plug(true, 6, 15, 0, "one");
  Device& p2 = plug(false, 2, 12, 1, "two");
  // Button 11 exists only on a stick with at least 12 buttons, hence the 12 in the plug above.
  settings_current.hotkey_pad_inputs[hotkey_reset][2] = {pad_joystick_button, 11, 0};
  EXPECT_FALSE(input_hotkey_held(hotkey_fast_forward));
  fake_keys[SDL_SCANCODE_TAB] = 1;
  EXPECT_TRUE(input_hotkey_held(hotkey_fast_forward));
  fake_keys[SDL_SCANCODE_TAB] = 0;
  press(p1, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  EXPECT_TRUE(input_hotkey_held(hotkey_fast_forward));
  press(p1, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
  EXPECT_FALSE(input_hotkey_held(hotkey_reset));
  press(p2, 11);
  EXPECT_TRUE(input_hotkey_held(hotkey_reset));
  EXPECT_FALSE(input_hotkey_held(hotkey_fast_forward));
  // Player 2's controller works the fast-forward button as well.
  input_close_device(input_pad_slots, p2.id);
  // The old stick is still attached but its slot is free, so this pad becomes player 2's. Hotkey
  // inputs belong to no player, so the same button works from either slot.
  Device& p2pad = plug(true, 6, 15, 0, "two pad");
  EXPECT_EQ(input_pad_slots[1].instance_id, p2pad.id);
  press(p2pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  EXPECT_TRUE(input_hotkey_held(hotkey_fast_forward));
}

// ---------------------------------------------------------------------------
// Layout file

// Pad presses seen in SDL's events count once for the game's next read and for
// the hotkeys, though the button was let go before the read.
TEST_F(Input, PadTapsBetweenTwoReadsAreNotLost) {
  Device& pad = plug(true, 6, 15, 0);
  Device& stick = plug(false, 2, 6, 1);
  // Drops the events from attaching, so that only the presses below reach input_note_event.
  drain();
  press(pad, SDL_CONTROLLER_BUTTON_X);  // shot
  press(pad, SDL_CONTROLLER_BUTTON_X, false);
  press(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);  // fast forward's pad input
  press(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
  press(stick, 1);  // its fallback bomb
  press(stick, 1, false);
  hat(stick, 0, SDL_HAT_UP);
  hat(stick, 0, SDL_HAT_CENTERED);
  SDL_Event e;
  while (SDL_PollEvent(&e)) input_note_event(e);
  EXPECT_EQ(input_player_word(0), 0);  // nothing is held now
  EXPECT_EQ(input_player_word_with_presses(0), bit(action_shot));
  // The second slot's taps go through the fallback and the hat just as held inputs do: button 1 is
  // bomb, and the hat's short push is up.
  EXPECT_EQ(input_player_word_with_presses(1), bit(action_bomb) | bit(action_up));
  // SDL reports a controller's button both as a joystick event and as a controller event, yet one
  // tap must count as one. Taking the count also clears it, so the second call gives 0.
  EXPECT_EQ(input_take_hotkey_presses(hotkey_fast_forward), 1);
  EXPECT_EQ(input_take_hotkey_presses(hotkey_fast_forward), 0);
  input_forget_game_presses();
  EXPECT_EQ(input_player_word_with_presses(0), 0);
  EXPECT_EQ(input_player_word_with_presses(1), 0);
}

TEST_F(Input, PadLayoutsFromTheDataFolder) {
  // An empty variable counts as unset and falls back to the test library's temporary folder.
  const char* env = std::getenv("KV_TEST_TMP");
  fs::path dir = fs::path(env && *env ? env : testing::TempDir()) / "shell_input_layouts";
  // A layout file left by an earlier run would break the first step, which expects silence when
  // there is no file.
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string folder = dir.string() + "/";

  testing::internal::CaptureStderr();
  input_load_pad_layouts(folder.c_str());  // no file yet
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // Attached before the file is written, because the layout line needs the device's GUID.
  Device& d = attach(false, 2, 4, 1, "mapped stick");
  char guid[33];
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(d.joy), guid, sizeof guid);
  // Hex digits 4 to 7 hold the CRC. Exactly four characters are copied, so the string keeps its
  // length and its end.
  std::memcpy(guid + 4, "0000", 4);  // layouts name the device without its name's CRC
  // The stream is a temporary, closed at the end of the statement, so the whole text is on disk
  // before the loader reads it.
  std::ofstream(dir / "gamecontrollerdb.txt")
      << "# a comment\n"
      << guid << ",mapped stick,a:b0,b:b1,x:b2,start:b3,leftx:a0,lefty:a1,dpup:h0.1,dpdown:h0.4,"
      << "dpleft:h0.8,dpright:h0.2,platform:Linux,\n";
  testing::internal::CaptureStderr();
  input_load_pad_layouts(folder.c_str());
  // One layout is counted: the comment line in the file does not add to the number.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "gamepads: 1 layouts from " + folder + "gamecontrollerdb.txt\n");

  ASSERT_TRUE(input_open_device(input_pad_slots, device_index(d.id)));
  ASSERT_NE(input_pad_slots[0].controller, nullptr);
  // Raw button 2 is x in the layout, and x is shot by default. Read as a plain joystick the same
  // button would be C, so this shows that the layout is in use.
  press(d, 2);  // x: shot
  EXPECT_EQ(input_player_word(0), bit(action_shot));
}

// ---------------------------------------------------------------------------
// Menu operations

SDL_Event axis_event(i32 which, int axis, Sint16 value) {
  // Built by hand and passed straight to the functions under test, without SDL's queue. The which
  // field is an instance id here, as in real motion events.
  SDL_Event e{};
  e.type = SDL_JOYAXISMOTION;
  e.jaxis.which = which;
  e.jaxis.axis = static_cast<Uint8>(axis);
  e.jaxis.value = value;
  return e;
}
SDL_Event hat_event(i32 which, int hat, Uint8 value) {
  SDL_Event e{};
  e.type = SDL_JOYHATMOTION;
  e.jhat.which = which;
  e.jhat.hat = static_cast<Uint8>(hat);
  e.jhat.value = value;
  return e;
}
SDL_Event button_event(i32 which, int button, Uint32 type = SDL_JOYBUTTONDOWN) {
  // Only the type tells a press from a release here, since the state field stays zero in both.
  SDL_Event e{};
  e.type = type;
  e.jbutton.which = which;
  e.jbutton.button = static_cast<Uint8>(button);
  return e;
}

TEST_F(Input, BindingCaptureFromJoystickEvents) {
  Device& stick = plug(false, 3, 4, 2);
  Device& pad = plug(true, 6, 15, 0);
  // A binding is kind, index and extra: 3 is a button, 4 an axis with its sign, 5 a hat with SDL's
  // bit for the direction. An axis is taken from 24576, further than the 16384 that playing needs.
  // A diagonal or centred hat names no single direction, and raw events from a pad opened as a
  // controller are refused.
  struct Case {
    SDL_Event event;
    bool taken;
    PadBinding b;
  } cases[] = {
      {axis_event(stick.id, 1, 24576), true, {4, 1, 1}},
      {axis_event(stick.id, 1, 24575), false, {}},
      {axis_event(stick.id, 2, -24576), true, {4, 2, -1}},
      {hat_event(stick.id, 1, SDL_HAT_LEFT), true, {5, 1, 8}},
      {hat_event(stick.id, 0, SDL_HAT_UP), true, {5, 0, 1}},
      {hat_event(stick.id, 0, SDL_HAT_RIGHTUP), false, {}},
      {hat_event(stick.id, 0, SDL_HAT_CENTERED), false, {}},
      {button_event(stick.id, 3), true, {3, 3, 0}},
      {button_event(stick.id, 3, SDL_JOYBUTTONUP), false, {}},
      {button_event(pad.id, 0), false, {}},
      {axis_event(pad.id, 0, 32767), false, {}},
      {hat_event(pad.id, 0, SDL_HAT_UP), false, {}},
  };
  for (const Case& c : cases) {
    // Starts with values no case expects, so a binding reported as taken but left unwritten fails
    // the comparison.
    PadBinding out{7, 7, 7};
    EXPECT_EQ(input_binding_from_joystick_event(c.event, out), c.taken) << c.event.type;
    if (c.taken) {
      EXPECT_TRUE(out.kind == c.b.kind && out.index == c.b.index && out.extra == c.b.extra);
    }
  }
  EXPECT_EQ(input_joystick_button_down(button_event(stick.id, 2)), 2);
  EXPECT_EQ(input_joystick_button_down(button_event(stick.id, 2, SDL_JOYBUTTONUP)), -1);
  EXPECT_EQ(input_joystick_button_down(button_event(pad.id, 2)), -1);
}

TEST_F(Input, MenuDirection) {
  Device& pad = plug(true, 6, 15, 0);
  Device& stick = plug(false, 2, 4, 1);
  // Results are 0 for none, then 1 up, 2 down, 3 left and 4 right. The second argument is the
  // stick's threshold and has to be exceeded: 16000 gives nothing, 16001 a direction.
  const PadSlot* s0 = &input_pad_slots[0];
  const PadSlot* s1 = &input_pad_slots[1];
  EXPECT_EQ(input_pad_menu_direction(s0, 16000), 0);
  press(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(input_pad_menu_direction(s0, 16000), 3);
  press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(input_pad_menu_direction(s0, 16000), 2);  // down comes before left
  press(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  move(pad, 1, -16001);
  EXPECT_EQ(input_pad_menu_direction(s0, 16000), 1);
  move(pad, 1, -16000);
  EXPECT_EQ(input_pad_menu_direction(s0, 16000), 0);
  move(pad, 0, 16001);
  EXPECT_EQ(input_pad_menu_direction(s0, 16000), 4);
  // Even with left_stick off, the menus read the stick.
  settings_current.left_stick[0] = false;
  // The axis still stands at 16001 from the step before, so only the setting has changed.
  EXPECT_EQ(input_pad_menu_direction(s0, 16000), 4);

  hat(stick, 0, SDL_HAT_RIGHT);
  EXPECT_EQ(input_pad_menu_direction(s1, 16000), 4);
  hat(stick, 0, SDL_HAT_CENTERED);
  // The hat was centred first, so this direction can only come from the plain stick's axis.
  move(stick, 0, -20000);
  EXPECT_EQ(input_pad_menu_direction(s1, 16000), 3);
}

// Needs no fixture, as the text is made from the binding alone. Indexes from 0 are shown from 1,
// so button 11 reads BTN 12. The first hat goes without a number and the second is HAT2. Kinds
// other than the three plain joystick ones give a dash.
TEST(InputText, JoystickBindingText) {
  struct Case {
    PadBinding b;
    const char* text;
  } cases[] = {
      {{3, 0, 0}, "BTN 1"},      {{3, 11, 0}, "BTN 12"},      {{4, 1, 1}, "AXIS 2+"},
      {{4, 0, -1}, "AXIS 1-"},   {{5, 0, 1}, "HAT UP"},       {{5, 0, 4}, "HAT DOWN"},
      {{5, 0, 8}, "HAT LEFT"},   {{5, 0, 2}, "HAT RIGHT"},    {{5, 1, 8}, "HAT2 LEFT"},
      {{1, 0, 0}, "-"},          {{0, 0, 0}, "-"},
  };
  for (const Case& c : cases) {
    char text[16];
    input_joystick_binding_text(c.b, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
}

}  // namespace input_test
