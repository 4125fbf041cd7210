// The menu's pages: their item lists, labels, value texts and help texts.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "frontend/menu.h"
#include "shell/scalers.h"
#include "updater/updater.h"

// Turns the page in menu_state into a list of item ids, and turns each id into the label, value
// and help text drawn for it. menu_build_items fills items and item_count from the page and the
// host's state; the text functions then take one id and sort it by number range: fixed items,
// hotkeys, actions, cheats, achievements, statistics, replays. For the rows of those last ranges
// the id is a range start plus an index, so no separate row data is kept. Build the list after the
// page or its data changes and before placing the cursor or asking for help. Values need the
// host's settings record in menu_state, and arcade settings are read from the board's EEPROM
// instead.
MenuState menu_state;

namespace {

// Null means the updater module is asked directly; see menu_updater_state.
MenuUpdaterStateSource updater_source;

// Indexed directly by item id, so the order must follow the ids from item_resume at 0 to
// item_monitor at 84. Inserting a label in the middle shifts the ones after it onto the wrong
// rows. Equal texts, such as the two HITBOX entries, belong to different ids: one for the normal
// game and one for training. The version and update entries are replaced by menu_item_label before
// this table is reached.
const char* const fixed_labels[85] = {
    "RESUME", "RESET", "SERVICE MENU", "FREE PLAY", "INPUT TIMING", "FAST FWD SPEED", "HITBOX",
    "VOLUME", "WINDOW SIZE", "FULL SCREEN", "CONTROLS", "QUIT TO DESKTOP", "RESET TO DEFAULTS",
    "BACK", "GRAPHICS", "SCALING", "SMOOTHING", "SCANLINES", "VSYNC", "ROTATE", "STICK DEADZONE",
    "SIDE PANELS", "SAVE HIGH SCORES", "SAVE STATE", "LOAD STATE", "GAME OPTIONS", "CHEATS",
    "START GAME", "TRAINING", "SETTINGS", "MAIN MENU", "AREA", "START AT", "SHIP", "POWER",
    "RETRY ON MISS", "START TRAINING", "BOMBS", "TRAINING MENU", "HITBOX", "DIFFICULTY",
    "DIFFICULTY", "BIG HIT DISPLAY", "VERSION: USA", "ACHIEVEMENTS", "RETRY TRAINING",
    "STATISTICS", "REPLAYS", "STOP REPLAY", "YES", "NO", "SAVE REPLAY", "WATCH", "RENAME",
    "DELETE", "YES, DELETE IT", "NO", "SLOWDOWN", "CRT", "STATE SLOT", "DEBUG TOOLS", "FILTER",
    "AUTOBOMB", "RENDERER", "UPDATE", "YES, UPDATE", "NOT NOW", "CHECK FOR UPDATES", "SOUND",
    "MUSIC", "EFFECTS", "VOICES", "BULLETS HITBOX", "BY LAYER", "FPS METER", "C AUTO FIRE",
    "ARCADE SETTINGS", "CONTINUE", "CONTINUE COST", "LIVES", "EXTEND", "COIN A", "COIN B",
    "DEMO SOUND", "MONITOR",
};

// Same order as the hotkey slots in the settings record, counted from hotkey_fast_forward, because
// row_bindings uses the same offset to find the keys.
const char* const hotkey_labels[5] = {"FAST FWD", "SAVE STATE", "LOAD STATE", "PREV SLOT",
                                      "NEXT SLOT"};
// The position is also the action's index in the players' binding arrays, so a reordered label
// would sit beside another action's keys.
const char* const action_labels[10] = {"UP",   "DOWN", "LEFT",  "RIGHT", "SHOT",
                                       "BOMB", "AUTO FIRE", "START", "COIN", "SERVICE"};

// Parallel to fixed_labels, one entry per id. A null entry means the row has no help, and
// menu_get_help then returns false. Long texts are several adjacent literals joined by the
// compiler, so a comma lost between two entries would fuse them and move the later ones up by one.
const char* const fixed_help[85] = {
    "BACK TO THE GAME.",
    "RESTART THE ARCADE BOARD, AS IF SWITCHED OFF AND ON (F3).",
    nullptr,
    "START PUTS IN THE CREDITS FOR YOU: NO COIN NEEDED.",
    "FAST: LESS INPUT LAG THAN THE ARCADE. ARCADE: THE BOARD'S OWN TIMING, AS ON THE REAL MACHINE.",
    "HOW FAST THE FAST FORWARD KEY RUNS THE GAME WHILE HELD.",
    "SHOWS YOUR SHIP'S REAL HITBOX: THE SMALL BOX THE GAME TESTS BULLETS AGAINST.",
    "ALL OF THE SOUND: THE MUSIC, THE EFFECTS AND THE VOICES TOGETHER.",
    "THE WINDOW'S SIZE, AS TIMES THE ARCADE'S PICTURE.",
    "BORDERLESS: A WINDOW OVER THE WHOLE SCREEN (QUICK TO SWITCH). EXCLUSIVE: TRUE FULL SCREEN. "
    "ALT+ENTER OR F11 SWITCHES.",
    "THE KEYS AND GAMEPAD BUTTONS FOR BOTH PLAYERS, AND THE HOTKEYS.",
    "CLOSE THE GAME.",
    "THIS PLAYER'S KEYS AND BUTTONS, AND THE HOTKEYS, BACK AS THEY CAME.",
    "BACK TO THE PAGE BEFORE.",
    "SCALING, SMOOTHING, FILTERS, SCANLINES, VSYNC, ROTATION, THE SIDE PANELS.",
    "FIT: AS BIG AS IT GOES. INTEGER: WHOLE PIXELS ONLY (SHARPEST). STRETCH: FILLS THE SCREEN.",
    "SOFTENS THE PIXELS' EDGES WHEN SCALED.",
    "DARK LINES ACROSS THE PICTURE, AS ON AN ARCADE SCREEN.",
    "SHOWS EACH PICTURE IN STEP WITH YOUR SCREEN: NO TEARING, MAYBE A LITTLE MORE LAG.",
    "TURNS THE PICTURE FOR A SCREEN ON ITS SIDE (TATE).",
    "HOW FAR THE STICK MUST MOVE BEFORE IT COUNTS.",
    "PANELS AT THE SIDES ON A WIDE SCREEN. CLASSIC: CHAIN, RANK, BEES, SCORE GRAPH, AREA AND BOSS "
    "HEALTH. GADGETS: THE SAME AND MORE (THE AREAS AGAINST YOUR BEST, THE LAST POINTS SCORED, THE "
    "ACHIEVEMENTS NEAREST) AS BLUE GADGETS, SHARP AT YOUR SCREEN'S RESOLUTION.",
    "KEEPS THE HIGH SCORE TABLE BETWEEN SESSIONS (THE ARCADE FORGETS IT WHEN SWITCHED OFF).",
    "KEEPS THE GAME AS IT IS NOW IN THE CHOSEN SLOT, TO GO BACK TO (F5). NO HIGH SCORES OR REPLAY "
    "FROM A GAME THAT LOADS ONE.",
    "BACK TO THE CHOSEN SLOT'S SAVED STATE (F8).",
    "DIFFICULTY, FAST FORWARD SPEED, BIG HIT, ARCADE SETTINGS, FREE PLAY, HIGH SCORES, CHEATS AND "
    "MORE.",
    "INFINITE LIVES AND BOMBS, INVINCIBILITY, MAX POWER, ENDLESS CHAIN; MORE WITH MAME'S CHEAT FILE "
    "IN THE CHEATS FOLDER.",
    "PLAY THE ARCADE GAME FROM THE START.",
    "PRACTISE ANY AREA: FROM ITS START, MID-BOSS OR BOSS, WITH YOUR CHOICE OF SHIP AND POWER.",
    "TIMING, HITBOX, VOLUME, GAME OPTIONS, GRAPHICS, CONTROLS.",
    "LEAVE THIS GAME FOR THE MAIN MENU.",
    "THE AREA TO PRACTISE: 1-5 THE FIRST LOOP, 6-10 THE SECOND (HARDER).",
    "WHERE IN THE AREA TO START: ITS START, PART WAY (5-95% OF THE WAY TO THE BOSS, AS THE SIDE "
    "PANEL'S STAGE PROGRESS), JUST BEFORE ITS MID-BOSS, ITS BOSS (AREA 10: THE TRUE BOSS).",
    "A: FASTEST, NARROW SHOT. B: MIDDLE SPEED, ITS SHOT TURNS AS YOU MOVE. C: SLOWEST, WIDE SPREAD "
    "SHOT.",
    "THE SHOT'S POWER TO START WITH. ON PACE: AS IF EVERY POWER-UP ON THE WAY THERE WAS TAKEN.",
    "A MISS GOES STRAIGHT BACK TO THE START POINT.",
    "GO! THE GAME IS RUN TO THE PLACE CHOSEN IN A SECOND OR SO.",
    "NORMAL: 3 BOMBS. MAX: 7 BOMBS IN 7 SLOTS, THE MOST THE GAME ALLOWS.",
    "BACK TO THE TRAINING PAGE, TO CHOOSE AGAIN.",
    "SHOWS YOUR SHIP'S HITBOX IN TRAINING (THE NORMAL GAME HAS ITS OWN SETTING).",
    "THE ARCADE'S DIFFICULTY (AS ITS TEST MENU SETS IT). IT TAKES EFFECT AFTER A RESET (F3) OR "
    "RESTART.",
    "THE DIFFICULTY FOR TRAINING ONLY: THE NORMAL GAME KEEPS ITS OWN.",
    "THE ARCADE'S HIDDEN LARGE HIT COUNTER, ALWAYS ON (NORMALLY A SECRET STICK COMMAND).",
    "USA OR JAPAN. THE JAPANESE VERSION NEEDS MAME'S KORVALISJ.ZIP ONCE. EACH KEEPS ITS OWN HIGH "
    "SCORES.",
    "GOALS, AND WHEN YOU MET THEM. EARNED IN ARCADE GAMES ONLY.",  // after the count (menu_item_help)
    "BACK TO THE START POINT OF THIS TRAINING, AS IT BEGAN.",
    "YOUR TOTALS AND RECORDS FROM EVERY ARCADE GAME: PLAY TIME, CLEARS, DEATHS, BEST SCORES AND "
    "MORE.",
    "WATCH YOUR SAVED GAMES AGAIN. WHILE WATCHING: SPACE (A) PAUSES, RIGHT STEPS A FRAME.",
    "STOP WATCHING: BACK TO THE REPLAYS.",
    "SAVES THIS GAME'S REPLAY IN THE REPLAYS FOLDER, TO WATCH OR SHARE.",
    "THE REPLAY IS NOT KEPT.",
    "KEEPS THIS ATTEMPT AS A REPLAY (JUST AFTER A MISS: THE ONE THAT ENDED).",
    "PLAY IT. SPACE (A) PAUSES, RIGHT (D-PAD) STEPS A FRAME, FAST FORWARD WORKS TOO.",
    "GIVE IT A NAME, SHOWN ON THE LIST INSTEAD OF ITS DATE.",
    "REMOVE IT FOR GOOD (IT ASKS FIRST).",
    "ITS FILE IS DELETED: THIS CAN'T BE UNDONE.",
    "KEEP IT.",
    "ON: THE GAME SLOWS WHEN THE SCREEN IS BUSY, AS THE ARCADE BOARD DID. OFF: ALWAYS FULL SPEED.",
    "THE ARCADE MONITOR'S LOOK: A CURVED SCREEN, ITS LINES, PHOSPHOR STRIPES AND GLOW. LIGHT OR "
    "FULL. IT HAS ITS OWN LINES (SCANLINES IS LEFT ASIDE). BEST IN FULL SCREEN.",
    "WHICH OF THE 5 SAVE STATES SAVE AND LOAD USE (F6 / F7). THEY ARE KEPT UNTIL THE GAME CLOSES.",
    nullptr,
    "PIXEL-ART SCALERS: SMOOTHER EDGES, STILL SHARP. SCALE2X/3X THE LIGHTEST, MMPX KEEPS THE ART'S "
    "LOOK, XBR THE SMOOTHEST. NOT WITH THE CRT LOOK.",
    "A BOMB GOES OFF BY ITSELF WHEN YOUR SHIP IS ABOUT TO BE HIT, IF YOU HAVE ONE AND IT WILL SAVE "
    "YOU. GAMES WITH IT ON DON'T COUNT FOR HIGH SCORES, ACHIEVEMENTS OR STATISTICS.",
    "HOW THE PICTURE REACHES THE SCREEN. AUTO: SDL'S OWN CHOICE, OPENGL WHERE THE DESKTOP HAS IT. "
    "SOFTWARE: NO GRAPHICS DRIVER NEEDED, STEADIER ON A SLOW OPENGL. THE DIRECT3D CHOICES ARE WINDOWS' "
    "AND WORK AS AUTO HERE. USED FROM THE NEXT START.",
    "A NEWER VERSION IS OUT: DOWNLOAD AND INSTALL IT (YOU ARE ASKED FIRST).",
    nullptr,
    nullptr,
    "LOOKS FOR A NEWER VERSION ON GITHUB AS THE GAME STARTS. IT IS OFFERED ON THE MAIN MENU, AND "
    "ONLY INSTALLED IF YOU SAY YES. FROM THE NEXT START.",
    "THE VOLUME: ALL OF THE SOUND, OR THE MUSIC, THE EFFECTS AND THE VOICES ON THEIR OWN.",
    "THE MUSIC'S VOLUME, UNDER THE VOLUME ABOVE.",
    "THE SOUND EFFECTS' VOLUME (SHOTS, EXPLOSIONS, ITEMS), UNDER THE VOLUME ABOVE.",
    "THE VOICES' VOLUME, UNDER THE VOLUME ABOVE.",
    "MARKS THE POINT OF EACH ENEMY BULLET THE GAME TESTS: IT HITS ONLY IF THAT POINT GETS INSIDE "
    "YOUR HITBOX.",
    "THE FILTER ON EACH OF THE GAME'S LAYERS AND ITS SPRITES APART, THEN PUT TOGETHER: SHARPER "
    "SPRITE EDGES, NOTHING SMEARED INTO THE BACKGROUND. SCALE2X, SCALE3X AND MMPX ONLY.",
    "THE FRAME RATE AND THE PC'S TIME A FRAME, ON THIS PANEL (F9 TOO). EACH SECOND IS ALSO WRITTEN "
    "TO KORVALIS_FPS.LOG BESIDE THE PROGRAM.",
    "ON: HOLD BUTTON C FOR RAPID FIRE (THE ARCADE'S C BUTTON FULL-AUTO SETTING). OFF: BUTTON C DOES "
    "NOTHING. IN USE AT ONCE.",
    "THE ARCADE'S OWN SETTINGS FROM ITS TEST MENU: CONTINUES, LIVES, EXTENDS, COINS AND DEMO SOUND. "
    "THEY TAKE EFFECT AFTER A RESET (F3) OR RESTART.",
    "WHETHER A GAME OVER CAN BE CONTINUED (THE ARCADE'S CONTINUE ON / OFF).",
    "DISCOUNT: A CONTINUE COSTS LESS THAN A NEW GAME (THE ARCADE'S DISCOUNT CONTINUE). IT MATTERS "
    "ONLY WITH FREE PLAY OFF.",
    "THE SHIPS EACH GAME STARTS WITH (THE ARCADE'S HERO COUNTS).",
    "THE SCORES THAT GIVE AN EXTRA SHIP: 2 MILLION ONLY; 1 AND 6 MILLION; OR 5, 8, 11 MILLION AND SO "
    "ON; OR NONE.",
    "THE CREDITS A COIN IN THE FIRST SLOT GIVES. IT MATTERS ONLY WITH FREE PLAY OFF.",
    "THE CREDITS A COIN IN THE SECOND SLOT GIVES (PLAYER 2'S COIN). IT MATTERS ONLY WITH FREE PLAY "
    "OFF.",
    "THE MUSIC AND SOUND WHILE THE GAME SHOWS ITS DEMO BETWEEN GAMES (THE ARCADE'S ADVERTISE "
    "SOUND).",
    "THE MONITOR THE GAME OPENS ON. MAIN: THE DESKTOP'S MAIN DISPLAY. EACH OTHER IS SHOWN WITH ITS SIZE "
    "(A MONITOR ON ITS SIDE IS TALLER THAN WIDE). THE GAME MOVES TO IT AT ONCE.",
};

// Has to stay in step with hotkey_labels, as both are indexed by the same offset.
const char* const hotkey_help[5] = {
    "HOLD IT TO RUN THE GAME FASTER (NO SOUND MEANWHILE).",
    "KEEPS THE GAME AS IT IS NOW (A SAVE STATE).",
    "BACK TO THE CHOSEN SLOT'S SAVE STATE.",
    "THE SAVE STATES' SLOT BEFORE THIS ONE.",
    "THE SAVE STATES' SLOT AFTER THIS ONE.",
};

// Follows the order of SDL's game controller button codes: 0 is A, 4 is SDL's BACK, shown as VIEW,
// and 11 to 14 are the D-pad. binding_value checks the index before reading here.
const char* const pad_button_names[16] = {"A",  "B",  "X",    "Y",      "VIEW",   "XBOX",
                                          "START", "LS", "RS", "LB", "RB", "D-UP", "D-DOWN",
                                          "D-LEFT", "D-RIGHT", "SHARE"};

const char* on_off(bool on) { return on ? "ON" : "OFF"; }

// Host callbacks are optional: one that was not supplied counts as a "no", so the menu falls back
// to the plain form of a page.
bool host_test(bool (*f)()) { return f != nullptr && f(); }

bool replay_plays() { return host_test(menu_state.host.replay_playing); }

// Rows past menu_max_items are dropped without notice. BACK is usually added last, so a page that
// overflows would lose its way out first; the long lists therefore set their own limits.
void add(i32 item) {
  MenuState& m = menu_state;
  if (m.item_count < menu_max_items) m.items[m.item_count++] = item;
}

void add_all(std::initializer_list<i32> list) {
  for (i32 item : list) add(item);
}

// The name's prefix decides the page: one of the program's own cheats whose name starts with the
// six characters "DEBUG ", space included, goes to the debug tools. A cheat that is not the
// program's own stays on the cheats page whatever its name.
bool is_debug_cheat(i32 i) {
  return cheat_is_own(i) && std::strncmp(cheat_name(i), "DEBUG ", 6) == 0;
}

// The first matching case wins, so the order matters: the main menu's settings list comes before
// the replay list, and the replay list before the training one. If a replay plays while
// training_running also says yes, the replay's rows are shown, which leave out saving, game
// options and controls.
void build_pause() {
  if (menu_state.main_menu_mode) {
    add_all({item_input_timing, item_hitbox, item_sound, item_game_options, item_graphics,
             item_controls, item_back});
  } else if (replay_plays()) {
    add_all({item_resume, item_stop_replay, item_input_timing, item_hitbox, item_sound,
             item_graphics, item_main_menu, item_quit});
  } else if (host_test(menu_state.host.training_running)) {
    add_all({item_resume, item_retry_training, item_save_replay, item_training_menu,
             item_input_timing, item_hitbox, item_sound, item_game_options, item_graphics,
             item_controls, item_main_menu, item_quit});
  } else {
    add_all({item_resume, item_reset, item_input_timing, item_hitbox, item_sound,
             item_save_state, item_load_state, item_state_slot, item_game_options,
             item_graphics, item_controls, item_main_menu, item_quit});
  }
}

// The row's four key codes and four pad entries.
struct RowBindings {
  // Both pointers aim into the host's settings record, so a write through them changes the
  // settings themselves.
  KeyBinding* keys;
  PadBinding* pads;
};

}  // namespace

// Each entry gives a bit position in the EEPROM word, the number of choices, and their names in
// the order of the stored value. Entry n belongs to item_continue + n. The count must be a power
// of two, because count - 1 serves as the mask. The names follow the board's encoding, not size:
// for LIVES the stored value 0 means 3 ships and 2 means 2 ships.
const ArcadeField menu_arcade_fields[7] = {
    {15, 2, {"ON", "OFF"}},
    {0, 2, {"NORMAL", "DISCOUNT"}},
    {12, 4, {"3", "5", "2", "1"}},
    {10, 4, {"2M ONLY", "1M AND 6M", "5M, 8M, 11M...", "NONE"}},
    {4, 4, {"1 COIN 1 PLAY", "1 COIN 2 PLAYS", "2 COINS 1 PLAY", "3 COINS 1 PLAY"}},
    {6, 4, {"1 COIN 1 PLAY", "1 COIN 2 PLAYS", "2 COINS 1 PLAY", "3 COINS 1 PLAY"}},
    {3, 2, {"ON", "OFF"}},
};

// Passing null goes back to the updater's own state.
void menu_set_updater_state_source(MenuUpdaterStateSource source) { updater_source = source; }

// Both the update page's list and its YES label ask through here, so a substituted source changes
// the two together.
i32 menu_updater_state() { return updater_source != nullptr ? updater_source() : updater_state(); }

// Clears the whole state, the host record included, so it has to run before the host fills in its
// settings and callbacks. The -1 values are needed because 0 is a real row and a real list state.
// The updater source lives outside menu_state and survives. It also runs once during static
// initialisation, which works because menu_state is defined earlier in the same file and so is
// constructed first.
void menu_reset_state() {
  menu_state = MenuState{};
  menu_state.capture_row = -1;
  menu_state.list_built_with = -1;
  menu_state.achievements_return_page = page_main;
  menu_state.statistics_return_page = page_main;
  menu_state.sound_preview_row = -1;
}

namespace {
// The state at start-up, before the host's record arrives.
[[maybe_unused]] const bool state_ready = (menu_reset_state(), true);
}  // namespace

// Starts from an empty list each time and keeps the cursor as a row number, not as an item. If a
// row appears above it, such as UPDATE on the main page, the cursor ends up on a different item;
// menu_cursor_on puts it back on a chosen one.
void menu_build_items() {
  MenuState& m = menu_state;
  m.item_count = 0;
  switch (m.page) {
    case page_pause: build_pause(); break;
    case page_controls:
      // The ten action rows stand for whichever player controls_player names, so switching players
      // changes the values but not the list. The hotkeys after them are shared by both players.
      for (i32 a = 0; a < 10; a++) add(item_action_first + a);
      for (i32 h = 0; h < 5; h++) add(item_hotkey_first + h);
      add_all({item_stick_deadzone, item_reset_to_defaults, item_back});
      break;
    case page_graphics:
      add_all({item_scaling, item_smoothing, item_filter, item_by_layer, item_scanlines, item_crt,
               item_vsync, item_renderer, item_fps_meter, item_rotate, item_side_panels,
               item_window_size, item_full_screen, item_monitor, item_back});
      break;
    case page_game_options:
      add_all({item_difficulty, item_slowdown, item_autobomb, item_c_auto_fire,
               item_fast_forward_speed, item_big_hit_display, item_bullets_hitbox,
               item_free_play, item_save_high_scores, item_check_updates,
               item_arcade_settings, item_cheats, item_achievements, item_statistics,
               item_back});
      break;
    case page_cheats:
    case page_debug_tools: {
      // Both pages walk the same cheat table and differ in this flag alone, so a cheat that can be
      // toggled belongs to exactly one of them.
      const bool debug = m.page == page_debug_tools;
      i32 listed = 0;
      // The limit counts rows listed, not cheats looked at, so skipped entries use up no room.
      for (i32 i = 0; i < cheat_count() && listed < menu_max_cheat_rows; i++) {
        if (!cheat_can_toggle(i) || is_debug_cheat(i) != debug) continue;
        // The id carries the cheat's index in the table, not its row. If cheat 7 is the second one
        // listed, its id is still item_cheat_first + 7, and the label, value and help find it by
        // subtraction.
        add(item_cheat_first + i);
        listed++;
      }
      add(item_back);
      break;
    }
    case page_main:
      if (m.update_offered) add(item_update);
      add_all({item_version, item_start_game, item_training, item_replays, item_achievements,
               item_statistics, item_settings, item_quit});
      // Remembers which form was built, 1 with the UPDATE row and 0 without, so a later change of
      // update_offered can be noticed.
      m.list_built_with = m.update_offered ? 1 : 0;
      break;
    case page_training:
      add_all({item_area, item_start_at, item_ship, item_training_difficulty, item_power,
               item_bombs, item_retry_on_miss, item_training_hitbox, item_start_training,
               item_back});
      break;
    case page_achievements:
      for (i32 i = 0; i < achv_count(); i++) add(item_achievement_first + i);
      add(item_back);
      break;
    case page_statistics:
      // The limit is on rows already in the list. menu_max_statistic_rows has to stay below
      // menu_max_items, or add would have no room left for BACK.
      for (i32 i = 0; i < stats_row_count() && m.item_count < menu_max_statistic_rows; i++)
        add(item_statistic_first + i);
      add(item_back);
      break;
    case page_replays:
      // The offset is the index into replay_entries, so the list must be rebuilt when the entries
      // are reordered, added or removed.
      for (i32 i = 0; i < m.replay_count; i++) add(item_replay_first + i);
      add(item_back);
      break;
    case page_save_replay: add_all({item_yes, item_no}); break;
    case page_replay: add_all({item_watch, item_rename, item_delete, item_back}); break;
    // Renaming has no rows: the list stays empty and the cursor settles at 0.
    case page_rename_replay: break;
    // Keeping the replay comes first, so a cursor at row 0 does not rest on the deletion.
    case page_delete_replay: add_all({item_no_delete, item_yes_delete}); break;
    case page_update: {
      // Read once, so the rows and the state remembered in list_built_with agree even if the
      // updater moves on meanwhile. In states other than "available" and "failed" there is nothing
      // to confirm, and BACK is the single row.
      const i32 state = menu_updater_state();
      m.list_built_with = state;
      if (state == updater_update_available || state == updater_failed)
        add_all({item_yes_update, item_not_now});
      else
        add(item_back);
      break;
    }
    case page_sound: add_all({item_volume, item_music, item_effects, item_voices, item_back}); break;
    case page_arcade_settings:
      add_all({item_continue, item_continue_cost, item_lives, item_extend, item_coin_a,
               item_coin_b, item_demo_sound, item_back});
      break;
    default: break;
  }
  // The order of the two clamps matters for an empty list: the first gives -1 and the second lifts
  // it to 0. With 4 rows a cursor of 9 becomes 3. A cursor of 0 therefore doesn't prove that a row
  // exists, and readers must still compare it with item_count.
  if (m.cursor >= m.item_count) m.cursor = m.item_count - 1;
  if (m.cursor < 0) m.cursor = 0;
}

// Works on the list as last built, so call it after menu_build_items. The search stops at the last
// row without testing it: an item that isn't listed leaves the cursor there, and an empty list
// leaves it at 0.
void menu_cursor_on(i32 item) {
  MenuState& m = menu_state;
  m.cursor = 0;
  while (m.cursor < m.item_count - 1 && m.items[m.cursor] != item) m.cursor++;
}

// Update and cheat labels are written into one static buffer, so such a pointer holds its text
// just until the next call that formats a label; copy it to keep two at once. An id outside the
// known ranges gives an empty string, not null.
const char* menu_item_label(i32 id) {
  static char buffer[64];
  // The version and update rows have ids inside the fixed range as well, so these tests must come
  // before the table lookup below.
  if (id == item_version) {
    // Without the callback the label says USA.
    const bool japan = menu_state.host.game_version != nullptr && menu_state.host.game_version() == 1;
    return japan ? "VERSION: JAPAN" : "VERSION: USA";
  }
  if (id == item_update) {
    // The limit of 40 leaves 28 characters for the version after the 11 of "UPDATE TO V"; anything
    // longer is cut.
    std::snprintf(buffer, 40, "UPDATE TO V%s", updater_latest_version());
    return buffer;
  }
  // The same row serves as the first request and as the retry, so its wording follows the
  // updater's state at the time of the call.
  if (id == item_yes_update)
    return menu_updater_state() == updater_failed ? "TRY AGAIN" : "YES, UPDATE";
  if (id >= 0 && id <= item_monitor) return fixed_labels[id];
  // The literals 90 here and 100 below must equal item_hotkey_first and item_action_first; moving
  // a range means changing them too, and the 90 in menu_item_help.
  if (id >= item_hotkey_first && id < item_hotkey_first + 5) return hotkey_labels[id - 90];
  if (id >= item_action_first && id < item_action_first + 10) return action_labels[id - 100];
  // A range ends where the next begins, so the cheat, achievement, statistic and replay ids must
  // keep this ascending order.
  if (id >= item_cheat_first && id < item_achievement_first) {
    const char* name = cheat_name(id - item_cheat_first);
    // Labels are cut to 19 characters, so the first "Maximum" is shortened to "Max" to save four.
    // "P1 Maximum Power Now" has 20 and would lose its last letter; the 3 characters before the
    // match, "Max" and the text from max + 7 make "P1 Max Power Now", 16 long. The match is
    // case-sensitive.
    const char* max = std::strstr(name, "Maximum");
    if (max != nullptr)
      std::snprintf(buffer, 20, "%.*sMax%s", static_cast<int>(max - name), name, max + 7);
    else
      std::snprintf(buffer, 20, "%s", name);
    return buffer;
  }
  if (id >= item_achievement_first && id < item_statistic_first)
    return achv_title(id - item_achievement_first);
  if (id >= item_statistic_first && id < item_replay_first)
    return stats_row_label(id - item_statistic_first);
  // Checked against the current count, so an id left over from a longer list gives an empty label
  // and doesn't read past the entries.
  if (id >= item_replay_first && id < item_replay_first + menu_state.replay_count)
    return menu_state.replay_entries[id - item_replay_first].date;
  return "";
}

namespace {

// Expects a hotkey or action id and a settings record that isn't null; menu_item_value checks both
// before it gets here. An id outside the hotkey range is taken as an action without a further
// test.
RowBindings row_bindings(i32 id) {
  SettingsRecord* s = menu_state.host.settings;
  if (id >= item_hotkey_first && id < item_hotkey_first + 5) {
    // The menu's first hotkey is not necessarily slot 0 of the stored arrays, so the row offset is
    // moved by hotkey_fast_forward.
    const i32 h = id - item_hotkey_first + hotkey_fast_forward;
    return {&s->hotkey_keys[h], s->hotkey_pad_inputs[h]};
  }
  const i32 p = menu_state.controls_player, a = id - item_action_first;
  return {&s->keyboard_bindings[p][a], s->gamepad_bindings[p][a]};
}

// Shows the first key and the first pad entry of the row; further bindings stay out of sight. A
// row with neither reads "- / -".
void binding_value(i32 id, char* out, u32 size) {
  const RowBindings b = row_bindings(id);
  char key[16] = "-";
  if (b.keys->scancodes[0] != 0) {
    const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(b.keys->scancodes[0]));
    // Key names are cut to 10 characters to keep the column narrow. SDL gives an empty string for
    // a scancode it has no name for, and that becomes "?" so the key doesn't look unbound.
    std::snprintf(key, 11, "%s", name[0] != '\0' ? name : "?");
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes of a non-ASCII key name can be.
    for (char* c = key; *c != '\0'; c++)
      *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  }
  char pad[16] = "-";
  const PadBinding& p = b.pads[0];
  // The kind decides how index is read. For a controller button it selects a name, with "PAD" for
  // an index outside the table; for an axis, 4 is SDL's left trigger. The joystick test below
  // relies on the joystick kinds being numbered in one run from button to hat.
  if (p.kind == pad_controller_button)
    std::snprintf(pad, sizeof pad, "%s",
                  p.index >= 0 && p.index < 16 ? pad_button_names[p.index] : "PAD");
  else if (p.kind == pad_controller_axis)
    std::snprintf(pad, sizeof pad, "%s", p.index == 4 ? "LT" : "RT");
  else if (p.kind >= pad_joystick_button && p.kind <= pad_joystick_hat)
    input_joystick_binding_text(p, pad, sizeof pad);
  std::snprintf(out, size, "%s / %s", key, pad);
}

// The live word in the board's memory, not a copy in the settings record. Difficulty, C auto fire
// and the arcade settings are bit fields of this one word.
i32 eeprom_word() { return board_memory.eeprom[4]; }

}  // namespace

// Writes the row's value as text, cut to size and terminated. Rows without a value, and calls made
// before the host's settings are there, give an empty string; with size 0 nothing is written.
void menu_item_value(i32 id, char* out, u32 size) {
  if (size == 0) return;
  out[0] = '\0';
  const SettingsRecord* s = menu_state.host.settings;
  if (s == nullptr) return;
  auto put = [&](const char* text) { std::snprintf(out, size, "%s", text); };
  if ((id >= item_hotkey_first && id < item_hotkey_first + 5) ||
      (id >= item_action_first && id < item_action_first + 10)) {
    binding_value(id, out, size);
    return;
  }
  if (id >= item_continue && id <= item_demo_sound) {
    const ArcadeField& f = menu_arcade_fields[id - item_continue];
    // Shifts the field down and masks it. For EXTEND, a word of 0x0C00 shifted by 10 gives 3,
    // which is "NONE". The mask keeps the index inside the names whatever the other bits hold.
    put(f.names[(static_cast<u32>(eeprom_word()) >> f.shift) & (f.count - 1)]);
    return;
  }
  static const char* const difficulty_names[4] = {"NORMAL", "EASY", "HARD", "VERY HARD"};
  static const char* const place_names[4] = {"STAGE START", "MID-BOSS", "BOSS", "TRUE BOSS"};
  if (id >= item_cheat_first && id < item_achievement_first) {
    // Each cheat row shows its state as the other switches do.
    put(on_off(cheat_is_on(id - item_cheat_first)));
    return;
  }
  switch (id) {
    case item_free_play: put(on_off(s->free_play)); break;
    case item_input_timing: put(s->arcade_timing ? "ARCADE" : "FAST"); break;
    case item_fast_forward_speed: std::snprintf(out, size, "%dX", s->fast_forward_speed); break;
    case item_hitbox: put(on_off(s->hitbox)); break;
    case item_volume: std::snprintf(out, size, "%d%%", s->volume); break;
    case item_music: std::snprintf(out, size, "%d%%", s->music); break;
    case item_effects: std::snprintf(out, size, "%d%%", s->effects); break;
    case item_voices: std::snprintf(out, size, "%d%%", s->voices); break;
    case item_window_size: std::snprintf(out, size, "%dX", s->scale); break;
    case item_full_screen:
      // The type counts only while full screen is on, and a type other than 1 reads as borderless.
      put(!s->fullscreen ? "OFF" : s->fullscreen_type == 1 ? "EXCLUSIVE" : "BORDERLESS");
      break;
    case item_controls: case item_graphics: case item_game_options: case item_cheats:
    case item_achievements: case item_statistics: case item_debug_tools: case item_sound:
    case item_arcade_settings:
      put(">");
      break;
    // The remainder here, and the masks and remainders in the cases below, keep a stored number
    // past the end of a name table from reading beyond it: a 4 would show name 1.
    case item_scaling: put(settings_scaling_names[s->scaling % 3]); break;
    case item_smoothing: put(on_off(s->smooth)); break;
    case item_scanlines: put(settings_scanlines_names[s->scanlines & 3]); break;
    case item_vsync: put(on_off(s->vsync)); break;
    case item_rotate: put(s->rotate == 0 ? "OFF" : settings_rotate_names[s->rotate % 3]); break;
    case item_stick_deadzone:
      // Kept per player, so this follows the player whose bindings the page shows.
      std::snprintf(out, size, "%d%%", s->stick_deadzone[menu_state.controls_player]);
      break;
    case item_side_panels: {
      static const char* const names[3] = {"OFF", "CLASSIC", "GADGETS"};
      put(names[s->side_panels % 3]);
      break;
    }
    case item_save_high_scores: put(on_off(s->save_high_scores)); break;
    // Areas are stored from 0 and shown from 1: a stored 5 reads "< 6 >", the first area of the
    // second loop.
    case item_area: std::snprintf(out, size, "< %d >", s->training_area + 1); break;
    case item_start_at:
      // Place 4 is the percentage start and must be caught first: the mask below would turn it
      // into 0 and show "STAGE START".
      if (s->training_place == 4)
        std::snprintf(out, size, "%d%% OF THE WAY", s->training_progress);
      else
        put(place_names[s->training_place & 3]);
      break;
    case item_ship: std::snprintf(out, size, "TYPE %c", 'A' + s->training_ship % 3); break;
    case item_power: {
      // The start point goes along with the power, as the text may depend on how far into the run
      // training begins. Fields not set here stay zero.
      TrainingRequest r{};
      r.area = static_cast<u8>(s->training_area);
      r.place = static_cast<u8>(s->training_place);
      r.progress = static_cast<u8>(s->training_progress);
      r.power = static_cast<u8>(s->training_power);
      put(training_power_text(r));
      break;
    }
    case item_retry_on_miss: put(on_off(s->training_retry_on_miss)); break;
    case item_bombs: put(s->training_max_bombs ? "MAX (7)" : "NORMAL (3)"); break;
    case item_training_hitbox: put(on_off(s->training_hitbox)); break;
    // Bits 8 and 9 of the word, named in the board's order, where 0 is NORMAL and 1 is EASY.
    // 0x0200 gives 2, HARD.
    case item_difficulty: put(difficulty_names[(eeprom_word() >> 8) & 3]); break;
    case item_training_difficulty: put(training_difficulty_name(s->training_difficulty)); break;
    case item_big_hit_display: put(on_off(s->big_hit_display)); break;
    case item_slowdown: put(on_off(s->slowdown)); break;
    case item_crt: put(settings_crt_names[s->crt % 3]); break;
    case item_state_slot: {
      const HostActions& h = menu_state.host;
      // A step of 0 asks for the current slot without moving it. Slots count from 0 but are shown
      // from 1, so slot 0 with nothing saved reads "1 (EMPTY)". Missing callbacks give the same
      // text.
      const i32 slot = h.step_state_slot != nullptr ? h.step_state_slot(0) : 0;
      const bool filled = h.state_slot_filled != nullptr && h.state_slot_filled(slot);
      std::snprintf(out, size, "%d%s", slot + 1, filled ? "" : " (EMPTY)");
      break;
    }
    case item_filter: put(scaler_filter_menu_name(s->filter)); break;
    case item_autobomb: put(on_off(s->autobomb)); break;
    // The six words stay the settings file's; on this build "auto" is SDL's own choice.
    case item_renderer: put(settings_renderer_names[s->renderer % 6]); break;
    case item_check_updates: put(on_off(s->check_updates)); break;
    case item_bullets_hitbox: put(on_off(s->bullets)); break;
    case item_by_layer:
      // Tells the switch from its effect. With the switch on and a filter that can't work layer by
      // layer, the row says so; with no filter chosen it simply reads ON.
      put(!s->filter_layers ? "OFF"
          : (s->filter == 0 || scaler_filter_works_by_layer(s->filter)) ? "ON" : "NO (XBR)");
      break;
    case item_fps_meter: put(on_off(s->show_fps)); break;
    // Bit 2 of the EEPROM word.
    case item_c_auto_fire: put(on_off((eeprom_word() & 4) != 0)); break;
    case item_monitor: {
      // 0 or less stands for the desktop's main display; numbered monitors start at 1.
      if (s->monitor < 1) {
        put("MAIN");
        break;
      }
      SDL_Rect r{};
      // SDL counts displays from 0, so monitor 2 is asked for as index 1. The count is tested
      // first, so a display that has been unplugged isn't queried. If either call fails the number
      // is still shown, with "NOT FOUND", and the setting is left as it is.
      if (s->monitor <= SDL_GetNumVideoDisplays() &&
          SDL_GetDisplayBounds(s->monitor - 1, &r) == 0)
        std::snprintf(out, size, "%d: %dX%d", s->monitor, r.w, r.h);
      else
        std::snprintf(out, size, "%d: NOT FOUND", s->monitor);
      break;
    }
    default: break;
  }
}

// Formats into a buffer of its own, apart from the label's, so a title and a help text can be held
// together. The next formatted help overwrites it. Null means the row has no help.
const char* menu_item_help(i32 id) {
  static char buffer[512];
  // Must come before the table lookup, whose entry starts at "GOALS" and lacks the number. With 30
  // achievements the text begins "30 GOALS, AND WHEN YOU MET THEM."
  if (id == item_achievements) {
    // The count from the achievements' table, as their page and the GOALS card show it.
    std::snprintf(buffer, sizeof buffer, "%d %s", achv_count(), fixed_help[id]);
    return buffer;
  }
  if (id >= 0 && id <= item_monitor) return fixed_help[id];
  if (id >= item_hotkey_first && id < item_hotkey_first + 5) return hotkey_help[id - 90];
  if (id >= item_action_first && id < item_action_first + 10)
    return "THE KEYS AND GAMEPAD BUTTONS FOR THIS. A: SET A NEW ONE (PRESS IT: A KEY, A GAMEPAD'S "
           "BUTTON, OR ANY JOYSTICK'S BUTTON, D-PAD OR STICK), LEFT / RIGHT: THE OTHER PLAYER.";
  if (id >= item_cheat_first && id < item_achievement_first) {
    const i32 i = id - item_cheat_first;
    // Rows on the debug page are the program's own cheats by the way the list is built, so the
    // description is used without the cheat_is_own test made below.
    if (menu_state.page == page_debug_tools) {
      std::snprintf(buffer, sizeof buffer, "%s COUNTS AS A CHEAT.", cheat_description(i));
      return buffer;
    }
    std::snprintf(buffer, sizeof buffer,
                  "%s%sON FOR THIS RUN ONLY. WHILE ANY CHEAT IS ON: NO HIGH SCORES, "
                  "ACHIEVEMENTS, STATISTICS OR REPLAYS.",
                  cheat_is_own(i) ? cheat_description(i) : "A CHEAT FROM MAME'S CHEAT FILE.", " ");
    return buffer;
  }
  if (id >= item_achievement_first && id < item_statistic_first)
    return "EARNED IN ARCADE GAMES ONLY: NOT IN TRAINING, OR A GAME WITH A CHEAT OR A LOADED "
           "SAVE STATE.";
  if (id >= item_statistic_first && id < item_replay_first)
    return "TOTALS FROM EVERY ARCADE GAME YOU HAVE PLAYED. KEPT IN KORVALIS.STATS BESIDE THE GAME.";
  // Replays are the last range, so this test has no upper end and has to follow the others.
  if (id >= item_replay_first)
    return "A SAVED REPLAY. A: WATCH, RENAME OR DELETE IT. T IS A TRAINING RUN, A THE AREA "
           "REACHED.";
  // Reached by negative ids and by those in the gaps between ranges, such as 85 to 89.
  return nullptr;
}

// Gives the title and help for the row under the cursor. On false, title and help are left
// untouched, so the caller must not read them. The list must match the current page, as the row is
// looked up in items.
bool menu_get_help(const char** title, const char** help) {
  const MenuState& m = menu_state;
  // No help while the menu is closed, while a row waits for a new binding (capture_row is 0 or
  // more), or while a name is typed. The test against item_count also covers an empty list, where
  // the cursor is 0 but there is no row.
  if (!m.open || m.capture_row >= 0 || m.page == page_rename_replay || m.cursor < 0 ||
      m.cursor >= m.item_count)
    return false;
  const char* text = menu_item_help(m.items[m.cursor]);
  if (text == nullptr) return false;
  *title = menu_item_label(m.items[m.cursor]);
  *help = text;
  return true;
}
