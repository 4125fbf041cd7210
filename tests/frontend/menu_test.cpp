/*
 * Exercises the menu by calling its functions and feeding it SDL events, then reads the results
 * back from menu_state, from two settings records, from the board's EEPROM word and from the
 * settings file. The menu acts on the rest of the program through a table of host functions, and
 * here those are stubs: some append their name to a shared list, so a test can check both which
 * operations ran and in what order, and others return globals that a test sets. The fixture puts
 * this shared state back before each test. Tests that write menu_state.page directly must call
 * menu_build_items afterwards, because the row list is stored, not worked out on reading.
 */
#include "frontend/menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "frontend/frontend.h"
#include "records/cheats.h"
#include "records/records.h"
#include "shell/settings.h"
#include "support/cheat_list.h"
#include "updater/updater.h"

namespace menu_test {

// The host operations the menu called, by name.
std::vector<std::string> calls;
// The stubs read these globals at the moment the menu asks, so a test can change an answer while
// the menu is open and see it at the next build or tick.
bool training_now, replay_now, keep_possible;
i32 displays = 1;
i32 updater_now;
i32 pad_direction;

void note(const char* name) { calls.emplace_back(name); }
i32 stub_reset(bool) { note("reset_board"); return 0; }
void stub_window() { note("apply_window_settings"); }
void stub_picture() { note("apply_picture_settings"); }
void stub_timing() { note("apply_input_timing"); }
void stub_leave() { note("leave_game"); }
void stub_keep() { note("keep_replay"); }
void stub_save_kept(bool keep) { note(keep ? "save_kept_replay(1)" : "save_kept_replay(0)"); }
bool stub_training() { return training_now; }
bool stub_replay() { return replay_now; }
bool stub_can_keep() { return keep_possible; }
bool stub_start_training() { note("start_training"); return true; }
i32 stub_displays() { return displays; }
i32 stub_updater() { return updater_now; }
// Answers only for the first slot of the host's gamepads and a threshold of 16000. If the menu
// asked with other arguments it would see no direction, and the held-direction test would record
// no moves.
i32 stub_pad(const PadSlot* slot, i32 threshold) {
  return slot == &menu_state.host.gamepads[0] && threshold == 16000 ? pad_direction : 0;
}

// The live record holds the values in use, the saved one those that go to the file. They differ
// when a value came from the command line.
SettingsRecord live, saved;
PadSlot slots[2];
std::string settings_path;

// mkdir makes one level at a time, so the base comes before the subfolder. Its result is ignored
// because the folders normally exist after the first run.
std::string temp_folder() {
  const char* base = std::getenv("KV_TEST_TMP");
  std::string dir = std::string(base != nullptr ? base : "/tmp") + "/menu_test";
  mkdir(std::string(base != nullptr ? base : "/tmp").c_str(), 0755);
  mkdir(dir.c_str(), 0755);
  return dir;
}

class Menu : public testing::Test {
 protected:
  // The path string and both records are globals, so the pointers put into the host table stay
  // good after this function returns. Don't assign settings_path again within a test: that could
  // move the characters the host points at.
  void SetUp() override {
    calls.clear();
    training_now = replay_now = keep_possible = false;
    displays = 1;
    updater_now = 0;
    pad_direction = 0;
    settings_set_defaults(live);
    settings_set_defaults(saved);
    settings_path = temp_folder() + "/korvalis.ini";
    // With the old file gone, a file found later in the test proves that the menu wrote it.
    unlink(settings_path.c_str());
    board_memory.eeprom[4] = 0;
    // The host table is kept inside menu_state, so the reset comes before menu_set_host.
    menu_reset_state();
    HostActions h{};
    h.settings = &live;
    h.saved_settings = &saved;
    h.settings_path = settings_path.c_str();
    h.gamepads = slots;
    h.reset_board = stub_reset;
    h.apply_window_settings = stub_window;
    h.apply_picture_settings = stub_picture;
    h.apply_input_timing = stub_timing;
    h.leave_game = stub_leave;
    h.training_running = stub_training;
    h.replay_playing = stub_replay;
    h.can_keep_replay = stub_can_keep;
    h.keep_replay = stub_keep;
    h.save_kept_replay = stub_save_kept;
    h.start_training = stub_start_training;
    menu_set_host(h);
    menu_set_display_count_source(stub_displays);
    menu_set_updater_state_source(stub_updater);
    menu_set_pad_direction_source(stub_pad);
  }
  // These three sources have setters of their own and are not part of HostActions, so each is
  // taken back separately. The host table stays in place until the next SetUp replaces it.
  void TearDown() override {
    menu_set_display_count_source(nullptr);
    menu_set_updater_state_source(nullptr);
    menu_set_pad_direction_source(nullptr);
  }
};

// Copies the filled part of the array; whatever lies beyond item_count is left over and must not
// be compared.
std::vector<i32> items() {
  return std::vector<i32>(menu_state.items, menu_state.items + menu_state.item_count);
}

// Gives the item number, not the row index. It needs a list with at least one row, which the
// rename page does not have.
i32 selected() { return menu_state.items[menu_state.cursor]; }

// Moving around the menu is tested with the key symbol alone. A capture stores the scancode, so
// tests that bind a key must pass both.
SDL_Event key(SDL_Keycode k, SDL_Scancode code = SDL_SCANCODE_UNKNOWN, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event pad_button(u8 button) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = button;
  return e;
}

bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

enum Kind { arcade, training, replay, main_menu };

// Sets the game kind before opening, since the rows depend on what the stubs answer. The main menu
// case enters through SETTINGS, leaving the menu in main menu mode for the page the caller sets
// next.
void open_as(Kind kind) {
  training_now = kind == training;
  replay_now = kind == replay;
  if (kind == main_menu) {
    menu_open_main();
    menu_choose(item_settings);
  } else {
    menu_open();
  }
}

TEST_F(Menu, EachPageListsItsItemsByGameKind) {
  struct Case {
    Kind kind;
    i32 page;
    std::vector<i32> expected;
  };
  // Ten rows from 100, five from 90 and three more make the 18 rows of this page, the same for a
  // running game and the main menu.
  const std::vector<i32> controls = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                                     90,  91,  92,  93,  94,  20,  12,  13};
  std::vector<i32> achievements, statistics;
  for (i32 i = 0; i < achv_count(); i++) achievements.push_back(400 + i);
  achievements.push_back(13);
  // The page shows at most 120 statistics, so their item numbers run from 500 to 619 at the
  // furthest.
  for (i32 i = 0; i < stats_row_count() && i < 120; i++) statistics.push_back(500 + i);
  statistics.push_back(13);
  const std::vector<Case> cases = {
      {arcade, page_pause, {0, 1, 4, 6, 68, 23, 24, 59, 25, 14, 10, 30, 11}},
      {training, page_pause, {0, 45, 51, 38, 4, 6, 68, 25, 14, 10, 30, 11}},
      {replay, page_pause, {0, 48, 4, 6, 68, 14, 30, 11}},
      {main_menu, page_pause, {4, 6, 68, 25, 14, 10, 13}},
      {main_menu, page_main, {43, 27, 28, 47, 44, 46, 29, 11}},
      {arcade, page_controls, controls},
      {main_menu, page_controls, controls},
      {arcade, page_graphics, {15, 16, 61, 73, 17, 58, 18, 63, 74, 19, 21, 8, 9, 84, 13}},
      {arcade, page_game_options, {40, 57, 62, 75, 5, 42, 72, 3, 22, 67, 76, 26, 44, 46, 13}},
      {main_menu, page_training, {31, 32, 33, 41, 34, 37, 35, 39, 36, 13}},
      {main_menu, page_achievements, achievements},
      {main_menu, page_statistics, statistics},
      {arcade, page_save_replay, {49, 50}},
      {main_menu, page_replay, {52, 53, 54, 13}},
      {main_menu, page_rename_replay, {}},
      {main_menu, page_delete_replay, {56, 55}},
      {main_menu, page_update, {13}},
      {training, page_sound, {7, 69, 70, 71, 13}},
      {arcade, page_arcade_settings, {77, 78, 79, 80, 81, 82, 83, 13}},
  };
  // The page is set directly, not reached by choosing rows, so a wrong list points at
  // menu_build_items and not at navigation. Number 13, which ends many lists, is item_back.
  for (const Case& c : cases) {
    open_as(c.kind);
    menu_state.page = c.page;
    menu_build_items();
    EXPECT_EQ(items(), c.expected) << "kind " << c.kind << " page " << c.page;
  }
}

TEST_F(Menu, CheatsPageListsFortySwitchableCheatsAndBack) {
  cheat_register("DEBUG MODE", "THE DEBUG MODE", cheat_no_frame_effect);
  std::vector<std::string> names = {"Set Level="};  // needs a value
  for (int i = 0; i < 41; i++) names.push_back("Cheat " + std::to_string(i));
  // A null result means the list was built; otherwise the row numbers below would mean nothing, so
  // the test stops here.
  ASSERT_EQ(build_cheat_list_from(cheat_file_of(names)), nullptr);
  // Cheats are numbered in list order, so the last 41 are "Cheat 0" to "Cheat 40". That puts "Set
  // Level=" at first - 1 and the registered DEBUG MODE at first - 2.
  const i32 first = cheat_count() - 41;
  menu_open();
  menu_state.page = page_cheats;
  menu_build_items();
  // 40 cheats and BACK. "Set Level=" gets no row because it can't be a plain switch, and "Cheat
  // 40" gets none because the page is full.
  ASSERT_EQ(menu_state.item_count, 41);
  for (i32 r = 0; r < 40; r++) EXPECT_EQ(menu_state.items[r], 200 + first + r);
  EXPECT_EQ(menu_state.items[40], item_back);

  menu_state.page = page_debug_tools;
  menu_build_items();
  EXPECT_EQ(items(), (std::vector<i32>{200 + first - 2, item_back}));

  // Choosing a row switches the cheat for this run and writes no settings file.
  menu_state.page = page_cheats;
  menu_build_items();
  menu_choose(200 + first);
  EXPECT_TRUE(cheat_is_on(first));
  EXPECT_FALSE(file_exists(settings_path));
  // The switch belongs to the cheat list, not to menu_state, so it is put back by hand for the
  // tests that follow.
  cheat_set_on(first, false);

  names.push_back("Maximum Power Forever Now");
  ASSERT_EQ(build_cheat_list_from(cheat_file_of(names)), nullptr);
  // "Maximum" becomes "Max", which leaves the 21 characters "Max Power Forever Now", and the label
  // is cut to 19. The new name went to the end of the list, so first still marks "Cheat 0".
  EXPECT_STREQ(menu_item_label(200 + cheat_count() - 1), "Max Power Forever N");
  EXPECT_STREQ(menu_item_help(200 + first - 2),
               "THE DEBUG MODE ON FOR THIS RUN ONLY. WHILE ANY CHEAT IS ON: NO HIGH SCORES, "
               "ACHIEVEMENTS, STATISTICS OR REPLAYS.");
}

// Holds when the replay folder has no replays in it. Opening the replays directly also counts as
// being in the main menu.
TEST_F(Menu, EmptyReplayFolderGivesBackAlone) {
  menu_open_replays();
  EXPECT_TRUE(menu_state.main_menu_mode);
  EXPECT_EQ(menu_state.page, page_replays);
  EXPECT_EQ(items(), std::vector<i32>{item_back});
}

TEST_F(Menu, CursorKeptOnAShrinkingListGoesToItsLastRow) {
  menu_open();
  menu_state.cursor = 12;  // QUIT TO DESKTOP of the arcade game's 13 rows
  replay_now = true;
  menu_build_items();
  // The replay's list has 8 rows, so cursor 12 moves to index 7. A cursor that still fits, like
  // the 2 below, is left alone even when the list grows.
  EXPECT_EQ(menu_state.cursor, 7);
  EXPECT_EQ(selected(), item_quit);
  menu_state.cursor = 2;
  replay_now = false;
  menu_build_items();
  EXPECT_EQ(menu_state.cursor, 2);
}

TEST_F(Menu, MainPageGainsUpdateOnceOfferedAndKeepsIt) {
  menu_open_main();
  EXPECT_EQ(selected(), item_start_game);
  updater_now = updater_update_available;
  // menu_tick asks for the updater's state and rebuilds the list. The new row goes in at the top,
  // so the cursor must move from 0 to 1 to stay on START GAME.
  menu_tick();
  EXPECT_EQ(menu_state.item_count, 9);
  EXPECT_EQ(menu_state.items[0], item_update);
  EXPECT_EQ(selected(), item_start_game);
  updater_now = updater_downloading;  // the offer stays latched
  menu_tick();
  EXPECT_EQ(menu_state.item_count, 9);
  // While the download runs, the update page offers nothing but BACK.
  menu_choose(item_update);
  EXPECT_EQ(items(), std::vector<i32>{item_back});
  // The page changes under the player when the state does: after a failure the same item that said
  // yes to the update is labelled TRY AGAIN.
  updater_now = updater_failed;
  menu_tick();
  EXPECT_EQ(items(), (std::vector<i32>{item_yes_update, item_not_now}));
  EXPECT_STREQ(menu_item_label(item_yes_update), "TRY AGAIN");
}

TEST_F(Menu, ValueStepsAtTheirEdges) {
  struct Case {
    const char* name;
    i32 item;
    i32 SettingsRecord::*field;
    i32 start;
    i32 dir;
    // True when the row is chosen, false for Left and Right. At the end of a range, choosing goes
    // round to the start where Left and Right mostly stop.
    bool wrap;
    i32 expected;
  };
  // A value between steps goes to the nearest step in the direction taken: fast forward 5 gives 8
  // or 4. Volume moves by 5 and is held at 100, so 98 does not become 103. A scale of 12 is past
  // the largest, 8, and is brought back to it. Training difficulty is shown as easy, normal, hard,
  // very hard but stored as 1, 0, 2, 3, so right of 0 is 2. Ship and power go round even without
  // wrap.
  const Case cases[] = {
      {"volume 100 chosen", item_volume, &SettingsRecord::volume, 100, 1, true, 0},
      {"volume 0 left", item_volume, &SettingsRecord::volume, 0, -1, false, 0},
      {"volume 98 right", item_volume, &SettingsRecord::volume, 98, 1, false, 100},
      {"voices 100 right", item_voices, &SettingsRecord::voices, 100, 1, false, 100},
      {"fast forward 5 right", item_fast_forward_speed, &SettingsRecord::fast_forward_speed, 5, 1, false, 8},
      {"fast forward 5 left", item_fast_forward_speed, &SettingsRecord::fast_forward_speed, 5, -1, false, 4},
      {"fast forward 16 right", item_fast_forward_speed, &SettingsRecord::fast_forward_speed, 16, 1, false, 16},
      {"fast forward 16 chosen", item_fast_forward_speed, &SettingsRecord::fast_forward_speed, 16, 1, true, 2},
      {"fast forward 2 left", item_fast_forward_speed, &SettingsRecord::fast_forward_speed, 2, -1, false, 2},
      {"scale 12 right", item_window_size, &SettingsRecord::scale, 12, 1, false, 8},
      {"scale 12 chosen", item_window_size, &SettingsRecord::scale, 12, 1, true, 1},
      {"scale 1 left", item_window_size, &SettingsRecord::scale, 1, -1, false, 1},
      {"scanlines 3 chosen", item_scanlines, &SettingsRecord::scanlines, 3, 1, true, 0},
      {"scanlines 0 left", item_scanlines, &SettingsRecord::scanlines, 0, -1, false, 0},
      {"filter 6 right", item_filter, &SettingsRecord::filter, 6, 1, false, 6},
      {"renderer 5 chosen", item_renderer, &SettingsRecord::renderer, 5, 1, true, 0},
      {"training difficulty easy left", item_training_difficulty, &SettingsRecord::training_difficulty, 1, -1, false, 1},
      {"training difficulty very hard chosen", item_training_difficulty, &SettingsRecord::training_difficulty, 3, 1, true, 1},
      {"training difficulty normal right", item_training_difficulty, &SettingsRecord::training_difficulty, 0, 1, false, 2},
      {"ship a left", item_ship, &SettingsRecord::training_ship, 0, -1, false, 2},
      {"power max right", item_power, &SettingsRecord::training_power, 5, 1, false, 0},
  };
  for (const Case& c : cases) {
    // Both records start equal and both are checked, because a change has to reach the value in
    // use and the one for the file.
    live.*c.field = saved.*c.field = c.start;
    menu_change_value(c.item, c.dir, c.wrap);
    EXPECT_EQ(live.*c.field, c.expected) << c.name;
    EXPECT_EQ(saved.*c.field, c.expected) << c.name;
  }
  // The deadzone is kept per player and controls_player picks whose. Choosing at 95 goes round to
  // 5 for player 1, and the other player's value must stay equal in both records.
  live.stick_deadzone[1] = saved.stick_deadzone[1] = 95;
  menu_state.controls_player = 1;
  menu_change_value(item_stick_deadzone, 1, true);
  EXPECT_EQ(saved.stick_deadzone[1], 5);
  EXPECT_EQ(saved.stick_deadzone[0], live.stick_deadzone[0]);
}

TEST_F(Menu, ArcadeFieldsStepInTheEepromWordAndWriteNoSettingsFile) {
  struct Case {
    const char* name;
    i32 item;
    // The field is count values wide, 2 or 4, starting at bit shift of the word.
    u32 shift, count, start;
    i32 dir;
    bool wrap;
    u32 expected;
  };
  // Difficulty goes round with Left and Right here, unlike the training difficulty, which stops.
  // Lives are stored out of order: 0 is 3 ships, 1 is 5 and 3 is 1, so Right stops at code 1 and
  // Left at code 3. Fields with two values flip either way.
  const Case cases[] = {
      {"difficulty easy left", item_difficulty, 8, 4, 1, -1, false, 3},
      {"difficulty very hard right", item_difficulty, 8, 4, 3, 1, false, 1},
      {"difficulty normal right", item_difficulty, 8, 4, 0, 1, false, 2},
      {"lives 3 ships right", item_lives, 12, 4, 0, 1, false, 1},
      {"lives 5 ships right", item_lives, 12, 4, 1, 1, false, 1},
      {"lives 1 ship left", item_lives, 12, 4, 3, -1, false, 3},
      {"lives 5 ships chosen", item_lives, 12, 4, 1, 1, true, 3},
      {"extend 3 right", item_extend, 10, 4, 3, 1, false, 3},
      {"extend 0 left", item_extend, 10, 4, 0, -1, false, 0},
      {"coin a 3 chosen", item_coin_a, 4, 4, 3, 1, true, 0},
      {"coin b 1 right", item_coin_b, 6, 4, 1, 1, false, 2},
      {"continue left", item_continue, 15, 2, 0, -1, false, 1},
      {"continue cost", item_continue_cost, 0, 2, 1, 1, false, 0},
      {"demo sound", item_demo_sound, 3, 2, 0, 1, false, 1},
  };
  for (const Case& c : cases) {
    // Sets all bits outside the field, so a step that spills into a neighbour shows. For lives the
    // mask is 3 << 12 and others is 0xCFFF; start 1 gives 0xDFFF and the expected 3 gives 0xFFFF.
    const u16 others = static_cast<u16>(0xFFFF & ~((c.count - 1) << c.shift));
    board_memory.eeprom[4] = static_cast<u16>(others | (c.start << c.shift));
    menu_change_value(c.item, c.dir, c.wrap);
    EXPECT_EQ(board_memory.eeprom[4], static_cast<u16>(others | (c.expected << c.shift))) << c.name;
  }
  board_memory.eeprom[4] = 0;
  char value[48];
  menu_item_value(item_lives, value, sizeof value);
  EXPECT_STREQ(value, "3");
  EXPECT_FALSE(file_exists(settings_path));
}

TEST_F(Menu, MonitorChosenOverTwoDisplaysCyclesThroughMain) {
  displays = 2;
  live.monitor = saved.monitor = 0;
  std::vector<i32> seen;
  for (int k = 0; k < 3; k++) {
    menu_choose(item_monitor);
    seen.push_back(saved.monitor);
  }
  // 0 is the main display and 1 and 2 name the two found, so a full round takes one step more than
  // there are displays.
  EXPECT_EQ(seen, (std::vector<i32>{1, 2, 0}));
  EXPECT_EQ(calls.back(), "apply_window_settings");
}

TEST_F(Menu, TrainingAreaAndStartAt) {
  live.training_area = 9;
  live.training_place = 3;
  menu_change_value(item_area, 1, false);  // area 10 wraps to area 1
  // Place 3 exists in area 10 alone. Leaving that area must bring the place back to 2, or the
  // record would name a start the new area lacks.
  EXPECT_EQ(live.training_area, 0);
  EXPECT_EQ(live.training_place, 2);
  EXPECT_EQ(saved.training_place, 2);
  for (i32 area : {9, 0}) {
    live.training_area = area;
    live.training_place = 0;
    i32 steps = 0;
    // Walks right from place 0 until it comes round again, counting the positions. The limit of 40
    // ends the loop if the walk never returns. Place 4 stands for a start part of the way in, with
    // the percentage in training_progress, so many positions share it.
    do {
      menu_change_value(item_start_at, 1, false);
      steps++;
      if (steps == 3) {
        EXPECT_EQ(live.training_place, 4);
        EXPECT_EQ(live.training_progress, 15);
      }
    } while (live.training_place != 0 && steps < 40);
    EXPECT_EQ(steps, area == 9 ? 23 : 22);
  }
  // The area is still 0 from the last pass of the loop above, so the order {9, 0} matters here.
  live.training_place = 0;
  menu_change_value(item_start_at, -1, false);
  EXPECT_EQ(live.training_place, 2);  // the boss, the last position outside area 10
}

TEST_F(Menu, ChangeWritesTheSavedRecordWithoutCommandLineValues) {
  live.scale = 5;  // from the command line: not in the file
  // The file is written from the saved record, so it gets scale 2 and not the 5 in use, while the
  // volume step shows in both.
  saved.scale = 2;
  live.volume = saved.volume = 50;
  menu_change_value(item_volume, 1, false);
  EXPECT_EQ(live.volume, 55);
  ASSERT_TRUE(file_exists(settings_path));
  SettingsRecord read;
  settings_set_defaults(read);
  // Put in before reading so that the 2 checked below must have come from the file and not from
  // the defaults.
  read.scale = 9;
  ASSERT_EQ(settings_read_file(read, settings_path.c_str()), nullptr);
  EXPECT_EQ(read.volume, 55);
  EXPECT_EQ(read.scale, 2);
  EXPECT_EQ(live.scale, 5);
}

TEST_F(Menu, CaptureTakesKeysAndPadInputsIntoTheirFamilies) {
  const PadBinding joy_button{pad_joystick_button, 3, 0};
  const PadBinding pad_a{pad_controller_button, 0, 0};
  // Gives both records the same full binding, then opens the controls page and chooses a row,
  // which starts a capture. capture_row holds the item number, or -1 when no capture runs.
  auto start = [&](i32 row) {
    for (SettingsRecord* r : {&live, &saved}) {
      r->keyboard_bindings[0][action_shot] = KeyBinding{{4, 5, 6, 7}};
      PadBinding* p = r->gamepad_bindings[0][action_shot];
      p[0] = pad_a;
      p[1] = joy_button;
      p[2] = {pad_controller_button, 1, 0};
      p[3] = {};
    }
    menu_open();
    menu_state.page = page_controls;
    menu_build_items();
    menu_choose(row);
    EXPECT_EQ(menu_state.capture_row, row);
  };
  const i32 shot = item_action_first + static_cast<i32>(action_shot);

  // A captured key replaces all four keys of the binding: {4, 5, 6, 7} becomes Q followed by
  // zeros.
  start(shot);
  SDL_Event e = key(SDLK_q, SDL_SCANCODE_Q);
  menu_handle_event(e);
  EXPECT_EQ(menu_state.capture_row, -1);
  for (SettingsRecord* r : {&live, &saved}) {
    EXPECT_EQ(r->keyboard_bindings[0][action_shot].scancodes[0], SDL_SCANCODE_Q);
    EXPECT_EQ(r->keyboard_bindings[0][action_shot].scancodes[1], 0);
  }
  EXPECT_TRUE(file_exists(settings_path));

  // Controller and joystick entries are two families, and a capture replaces its own. Both
  // controller entries go, the new one comes first and the joystick entry follows it, leaving no
  // gap.
  start(shot);
  menu_handle_event(pad_button(SDL_CONTROLLER_BUTTON_Y));
  // Points into the saved record, so it shows the fresh values after each later start.
  const PadBinding* p = saved.gamepad_bindings[0][action_shot];
  EXPECT_EQ(p[0].kind, pad_controller_button);
  EXPECT_EQ(p[0].index, SDL_CONTROLLER_BUTTON_Y);
  EXPECT_EQ(p[1].kind, pad_joystick_button);  // the joystick entry kept
  EXPECT_EQ(p[2].kind, pad_none);

  start(shot);
  e = SDL_Event{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  e.caxis.value = 16384;  // not past the half
  menu_handle_event(e);
  EXPECT_EQ(menu_state.capture_row, shot);
  e.caxis.value = 16385;
  menu_handle_event(e);
  EXPECT_EQ(p[0].kind, pad_controller_axis);
  EXPECT_EQ(p[0].index, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  char value[48];
  menu_item_value(shot, value, sizeof value);
  EXPECT_STREQ(value, "A / RT");  // the key part from the row's first key

  // The other way round: the hat replaces the joystick entry, and the two controller entries move
  // down behind it in their old order.
  start(shot);
  e = SDL_Event{};
  e.type = SDL_JOYHATMOTION;
  e.jhat.hat = 0;
  e.jhat.value = SDL_HAT_LEFT;
  menu_handle_event(e);
  EXPECT_EQ(p[0].kind, pad_joystick_hat);
  EXPECT_EQ(p[1].kind, pad_controller_button);  // the controller entries kept
  EXPECT_EQ(p[2].kind, pad_controller_button);
  EXPECT_EQ(p[3].kind, pad_none);

  // Escape ends the capture without being bound, and the old key stays.
  start(item_hotkey_first);  // FAST FWD
  const KeyBinding before = saved.hotkey_keys[hotkey_fast_forward];
  menu_handle_event(key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
  EXPECT_EQ(menu_state.capture_row, -1);
  EXPECT_EQ(saved.hotkey_keys[hotkey_fast_forward].scancodes[0], before.scancodes[0]);

  // Giving up leaves the binding as it was. Tick 344 still waits and tick 345 ends it.
  start(shot);
  for (int k = 0; k < 344; k++) menu_tick();  // a capture gives up after 345 frames
  EXPECT_EQ(menu_state.capture_row, shot);
  menu_tick();
  EXPECT_EQ(menu_state.capture_row, -1);
  EXPECT_EQ(saved.keyboard_bindings[0][action_shot].scancodes[0], 4);
}

TEST_F(Menu, ResetToDefaultsTouchesOnlyTheShownPlayerAndFiveHotkeys) {
  SettingsRecord defaults;
  settings_set_defaults(defaults);
  // Fills both players and all hotkeys with marker values, so whatever the reset leaves alone can
  // be told from what it restores.
  for (SettingsRecord* r : {&live, &saved}) {
    for (int p = 0; p < 2; p++) {
      r->keyboard_bindings[p][action_up] = KeyBinding{{99, 0, 0, 0}};
      r->gamepad_bindings[p][action_up][0] = {pad_joystick_button, 9, 0};
      r->stick_deadzone[p] = 50;
    }
    for (int h = 0; h < settings_hotkey_count; h++) r->hotkey_keys[h] = KeyBinding{{98, 0, 0, 0}};
  }
  menu_state.controls_player = 1;
  menu_choose(item_reset_to_defaults);
  for (SettingsRecord* r : {&live, &saved}) {
    EXPECT_EQ(r->keyboard_bindings[1][action_up].scancodes[0],
              defaults.keyboard_bindings[1][action_up].scancodes[0]);
    EXPECT_EQ(r->gamepad_bindings[1][action_up][0].kind, defaults.gamepad_bindings[1][action_up][0].kind);
    EXPECT_EQ(r->stick_deadzone[1], defaults.stick_deadzone[1]);
    EXPECT_EQ(r->keyboard_bindings[0][action_up].scancodes[0], 99);
    EXPECT_EQ(r->stick_deadzone[0], 50);
    EXPECT_EQ(r->hotkey_keys[hotkey_reset].scancodes[0], 98);
    EXPECT_EQ(r->hotkey_keys[hotkey_service_menu].scancodes[0], 98);
    // Relies on the five hotkeys of the controls page standing next to each other in the enum. The
    // reset and service menu hotkeys have no row there and keep their marker.
    for (int h = hotkey_fast_forward; h <= hotkey_state_slot_next; h++)
      EXPECT_EQ(r->hotkey_keys[h].scancodes[0], defaults.hotkey_keys[h].scancodes[0]);
  }
  EXPECT_TRUE(file_exists(settings_path));
}

TEST_F(Menu, RenameWheelTakesTheAlphabetAndSixteenCharacters) {
  menu_open_main();
  menu_state.page = page_rename_replay;
  menu_build_items();
  struct Case {
    const char* text;
    i32 cursor;
    i32 code;
    const char* expected;
  };
  // Code 1 is Up and 2 is Down. The alphabet is a ring: blank, A to Z, then 0 onwards, ending in
  // "-". A character outside it starts from the blank, so "a" gives "A". With the cursor on the
  // 16th character Up changes that character in place.
  const Case cases[] = {
      {"-", 0, 1, " "},     // after "-" comes the blank
      {" ", 0, 2, "-"},
      {"Z", 0, 1, "0"},
      {"a", 0, 1, "A"},     // not in the alphabet: counts as the blank
      {"AB", 2, 1, "ABA"},  // Up at the end appends "A"
      {"ABCDEFGHIJKLMNOP", 15, 1, "ABCDEFGHIJKLMNOQ"},
  };
  for (const Case& c : cases) {
    std::snprintf(menu_state.rename_text, sizeof menu_state.rename_text, "%s", c.text);
    menu_state.rename_cursor = c.cursor;
    menu_navigate(c.code);
    EXPECT_STREQ(menu_state.rename_text, c.expected) << c.text;
  }
  menu_state.rename_text[0] = '\0';
  menu_state.rename_cursor = 0;
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Typed letters are made capital, and characters outside the alphabet, here "_", are dropped
  // without ending the input.
  std::snprintf(e.text.text, sizeof e.text.text, "ab_c 9-x");
  menu_handle_event(e);
  EXPECT_STREQ(menu_state.rename_text, "ABC 9-X");
  // Seven characters are there already, so nine of these ten fit and the "z" is lost. The cursor
  // then stands on the last character, index 15, not past it.
  std::snprintf(e.text.text, sizeof e.text.text, "qrstuvwxyz");
  menu_handle_event(e);
  EXPECT_STREQ(menu_state.rename_text, "ABC 9-XQRSTUVWXY");
  EXPECT_EQ(menu_state.rename_cursor, 15);
  menu_handle_event(key(SDLK_UP));  // on the 16th character: it steps, nothing is added
  EXPECT_STREQ(menu_state.rename_text, "ABC 9-XQRSTUVWXZ");
  menu_handle_event(key(SDLK_BACKSPACE));  // removes the one before the cursor
  EXPECT_STREQ(menu_state.rename_text, "ABC 9-XQRSTUVWZ");
  EXPECT_EQ(menu_state.rename_cursor, 14);
  menu_state.rename_cursor = 1;
  menu_handle_event(key(SDLK_BACKSPACE));
  EXPECT_STREQ(menu_state.rename_text, "BC 9-XQRSTUVWZ");
  menu_handle_event(key(SDLK_ESCAPE));
  // Row 1 of the replay page is the one for renaming, so the player comes back to where they left.
  EXPECT_EQ(menu_state.page, page_replay);
  EXPECT_EQ(menu_state.cursor, 1);
}

// The first repeat comes 17 frames after the first move, then one every 5 frames: 1, 18, 23, 28.
TEST_F(Menu, HeldPadDirectionMovesAtOnceThenOnTheEighteenthAndEveryFifth) {
  menu_open();
  menu_state.page = page_controls;  // 18 rows
  menu_build_items();
  pad_direction = 2;
  std::vector<int> moved;
  for (int frame = 1; frame <= 30; frame++) {
    const i32 before = menu_state.cursor;
    menu_tick();
    if (menu_state.cursor != before) moved.push_back(frame);
  }
  EXPECT_EQ(moved, (std::vector<int>{1, 18, 23, 28}));
  // One tick without a direction ends the hold, so the next direction moves at once and does not
  // wait for a repeat.
  pad_direction = 0;
  menu_tick();
  pad_direction = 1;
  const i32 before = menu_state.cursor;
  menu_tick();
  EXPECT_EQ(menu_state.cursor, before - 1);
}

// menu_take_closed reports a closing once and clears it.
TEST_F(Menu, ClosingHoldsUntilTakenAndBackClosesOnlyDuringAGame) {
  menu_open();
  menu_handle_event(key(SDLK_ESCAPE));
  EXPECT_FALSE(menu_is_open());
  EXPECT_TRUE(menu_take_closed());
  EXPECT_FALSE(menu_take_closed());
  // A closed menu returns false, which tells the caller that the event was not used.
  EXPECT_FALSE(menu_handle_event(key(SDLK_DOWN)));

  menu_open_main();
  // No game lies behind the main page, so neither Escape nor B closes it.
  menu_handle_event(key(SDLK_ESCAPE));
  menu_handle_event(pad_button(SDL_CONTROLLER_BUTTON_B));
  EXPECT_TRUE(menu_is_open());
  EXPECT_EQ(menu_state.page, page_main);
  menu_choose(item_settings);
  menu_handle_event(pad_button(SDL_CONTROLLER_BUTTON_B));
  EXPECT_EQ(menu_state.page, page_main);
  EXPECT_EQ(selected(), item_settings);
}

TEST_F(Menu, SaveQuestionIsLeftOnlyByYesOrNo) {
  menu_open();
  // With a replay to keep, leaving takes two steps: keep_replay runs at once, but leave_game waits
  // for the answer.
  keep_possible = true;
  menu_choose(item_main_menu);
  EXPECT_EQ(calls, (std::vector<std::string>{"keep_replay"}));
  EXPECT_EQ(menu_state.page, page_save_replay);
  menu_handle_event(key(SDLK_ESCAPE));  // answers NO, then leaves for the main page
  EXPECT_EQ(calls, (std::vector<std::string>{"keep_replay", "save_kept_replay(0)", "leave_game"}));
  EXPECT_TRUE(menu_state.main_menu_mode);
  EXPECT_EQ(menu_state.page, page_main);

  // Asked with 0, the question does not end in leaving: after YES the menu closes and the game
  // continues. Earlier calls are still in the list, so only the last is checked.
  menu_ask_save_replay(0);
  menu_handle_event(key(SDLK_RETURN));  // YES, the game goes on
  EXPECT_EQ(calls.back(), "save_kept_replay(1)");
  EXPECT_FALSE(menu_is_open());
}

TEST_F(Menu, StartTrainingRunsAfterTwoDrawnFrames) {
  // Static because two pictures of 240 by 320 pixels would take over 600 kB of stack.
  static u32 picture[240 * 320], out[240 * 320];
  menu_open_training();
  EXPECT_EQ(selected(), item_start_training);
  menu_handle_event(key(SDLK_RETURN));
  // Choosing the row only marks the start as due. The first draw must not run it, the second does,
  // and the menu closes with it.
  menu_draw(picture, out);
  EXPECT_TRUE(calls.empty());
  menu_draw(picture, out);
  EXPECT_EQ(calls, std::vector<std::string>{"start_training"});
  EXPECT_FALSE(menu_is_open());
}

TEST_F(Menu, LabelsValuesAndHelp) {
  char value[48];
  live.fast_forward_speed = 8;
  menu_item_value(item_fast_forward_speed, value, sizeof value);
  EXPECT_STREQ(value, "8X");
  // The value joins the first key and the first pad entry with " / ". Scancode names are shown in
  // capitals.
  live.keyboard_bindings[0][action_up] = KeyBinding{{SDL_SCANCODE_KP_ENTER, 0, 0, 0}};
  live.gamepad_bindings[0][action_up][0] = {pad_controller_axis, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0};
  menu_item_value(item_action_first, value, sizeof value);
  EXPECT_STREQ(value, "KEYPAD ENT / LT");  // the key's name cut to 10
  live.renderer = 3;
  menu_item_value(item_renderer, value, sizeof value);
  EXPECT_STREQ(value, "direct3d12");
  // training_progress counts here because the place is 4.
  live.training_place = 4;
  live.training_progress = 35;
  menu_item_value(item_start_at, value, sizeof value);
  EXPECT_STREQ(value, "35% OF THE WAY");
  EXPECT_STREQ(menu_item_label(item_version), "VERSION: USA");
  EXPECT_EQ(menu_item_help(item_service_menu), nullptr);
  EXPECT_STREQ(menu_item_help(item_back), "BACK TO THE PAGE BEFORE.");
  // The achievements' count is the table's, the one their page and the GOALS card show.
  ASSERT_EQ(achv_count(), 26);
  // The text holds the number itself, so a change in the achievements table has to be followed
  // here and in the check above.
  EXPECT_STREQ(menu_item_help(item_achievements), "26 GOALS, AND WHEN YOU MET THEM. EARNED IN ARCADE GAMES ONLY.");
  menu_open();
  const char* title = nullptr;
  const char* help = nullptr;
  // Title and help belong to the row under the cursor, which after opening is the first. The test
  // stops on false, since the two pointers would still be null.
  ASSERT_TRUE(menu_get_help(&title, &help));
  EXPECT_STREQ(title, "RESUME");
  EXPECT_STREQ(help, "BACK TO THE GAME.");
}

}  // namespace menu_test
