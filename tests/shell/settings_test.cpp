// The settings record, korvalis.ini's reader and writer and the binding texts.
#include "shell/settings.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "shell/file_writer.h"
#include "support/program_run.h"
#include "support/rom_forge.h"
#include "support/test_program.h"
#include "support/unwritable_folder.h"

namespace settings_test {

namespace fs = std::filesystem;

// An unset or empty KV_TEST_TMP falls back to the test library's own folder. create_directories
// does nothing when the folder is already there, so any number of tests may call this.
fs::path temp_dir() {
  const char* env = std::getenv("KV_TEST_TMP");
  fs::path dir = fs::path(env && *env ? env : testing::TempDir()) / "shell_settings";
  fs::create_directories(dir);
  return dir;
}

// A file path of its own for the running test.
std::string test_path(const char* suffix = ".ini") {
  // Table tests carry slashes in both names, so Table/SettingsLine with EffectOnTheRecord/0
  // becomes Table_SettingsLine_EffectOnTheRecord_0.ini. A slash left in would name a folder that
  // nobody makes.
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name() + suffix;
  for (char& c : name)
    if (c == '/') c = '_';
  fs::path p = temp_dir() / name;
  // Clears what an earlier run left under this name, whether a file, a FIFO or a whole folder. A
  // second call with the same suffix in one test therefore removes what the first call's path
  // held, while another suffix leaves it alone.
  fs::remove_all(p);
  return p.string();
}

void put_file(const std::string& path, const std::string& text) {
  // Binary mode keeps carriage returns and the byte order mark as the tests spell them. The
  // unnamed stream closes at the end of the statement, so the text is complete on disk before a
  // reader opens it.
  std::ofstream(path, std::ios::binary) << text;
}

std::string file_text(const std::string& path) {
  // A file that cannot be opened gives an empty string, so a comparison with expected text fails
  // rather than stopping the run.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

SettingsRecord defaults() {
  SettingsRecord r;
  settings_set_defaults(r);
  return r;
}

// Compares every byte, including any padding and whatever follows the terminator in the text
// fields. Records under comparison must therefore start from the same defaults or a memset, and a
// text field is cleared before a new text is copied in. A leftover tail would count as a
// difference even where both texts read the same.
bool same_record(const SettingsRecord& a, const SettingsRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Reads the text as a settings file into a record of defaults.
struct ReadResult {
  // Starts as the defaults, so a line the reader refuses shows up as a field still at its default,
  // or at the value an earlier line gave it.
  SettingsRecord record;
  std::string error;  // empty: success
};
// The file is made anew on each call, so one test can read several texts in turn. A null result
// from the reader means success and leaves the error empty; anything else is copied into the
// string and outlives the next read.
ReadResult read_text(const std::string& text) {
  std::string path = test_path();
  put_file(path, text);
  ReadResult result{defaults(), ""};
  if (ErrorText e = settings_read_file(result.record, path.c_str())) result.error = e;
  return result;
}

// The message the reader gives for one refused line, counted from 1. Several are joined with "; "
// in the order of their lines, which is how the tests below build their expected text.
std::string bad(int line) {
  return "line " + std::to_string(line) + " is not a setting this version knows, or its value is wrong";
}

// Runs a writer that wants a FILE against memory and returns what it wrote, so the binding writers
// can be checked without a file on disk.
template <typename F>
std::string written(F write) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* f = open_memstream(&data, &size);
  write(f);
  // The stream sets data and size for good only when it is flushed or closed, so the string must
  // be built after this. The buffer then belongs to the caller and is released with free.
  std::fclose(f);
  std::string s(data, size);
  std::free(data);
  return s;
}

std::string keys_text(const KeyBinding& b) {
  return written([&](std::FILE* f) { settings_write_key_binding(f, b); });
}
// Taking the array by reference keeps its length in the type, so a list with another number of
// entries does not compile.
std::string pads_text(const PadBinding (&b)[settings_binding_entries]) {
  return written([&](std::FILE* f) { settings_write_pad_binding(f, b); });
}

// ---------------------------------------------------------------------------

TEST(SettingsDefaults, ValuesAndBindings) {
  SettingsRecord r;
  // Fills the record with a pattern first, so that a field the defaults forget does not pass by
  // happening to be zero. An unset version, for instance, would not compare equal to 0.
  std::memset(&r, 0x5A, sizeof r);
  settings_set_defaults(r);
  EXPECT_TRUE(r.free_play);
  EXPECT_EQ(r.version, 0);
  EXPECT_EQ(r.fast_forward_speed, 4);
  EXPECT_TRUE(r.slowdown);
  EXPECT_TRUE(r.main_menu);
  EXPECT_FALSE(r.hitbox);
  EXPECT_EQ(r.training_progress, 50);
  EXPECT_TRUE(r.training_retry_on_miss);
  EXPECT_TRUE(r.training_hitbox);
  EXPECT_EQ(r.scale, 3);
  EXPECT_EQ(r.side_panels, 1);
  EXPECT_TRUE(r.sound_enabled);
  EXPECT_EQ(r.voices, 100);
  EXPECT_STREQ(r.rom, "rom");
  EXPECT_STREQ(r.eeprom, "");
  EXPECT_STREQ(r.cheats, "cheats/korvalis.xml");
  EXPECT_TRUE(r.left_stick[1]);
  EXPECT_EQ(r.stick_deadzone[1], 40);

  const char* p1[] = {"Up", "Down", "Left", "Right", "Z", "X", "C", "1", "5", "F2"};
  const char* p2[] = {"R", "F", "D", "G", "A", "S", "Q", "2", "6", "none"};
  const char* pad[] = {"dpup", "dpdown", "dpleft", "dpright", "x",
                       "a",    "b",      "start",  "none",    "none"};
  for (int a = 0; a < settings_action_count; ++a) {
    // The bindings are compared as the texts the settings file would hold, so this checks the
    // writer's names along with the codes. The index is the action: 0 is up, 4 is shot, 5 is bomb,
    // 6 is button C and 9 is service, as the line table and the written file show.
    EXPECT_EQ(keys_text(r.keyboard_bindings[0][a]), p1[a]) << a;
    EXPECT_EQ(keys_text(r.keyboard_bindings[1][a]), p2[a]) << a;
    EXPECT_EQ(pads_text(r.gamepad_bindings[0][a]), pad[a]) << a;
    EXPECT_EQ(pads_text(r.gamepad_bindings[1][a]), pad[a]) << a;
  }
  // Indexed by hotkey: 0 is reset, 2 fast forward, 3 save state, 5 and 6 the previous and next
  // slot. Fast forward is the one hotkey with a gamepad button by default.
  const char* hot[] = {"F3", "F4", "Tab", "F5", "F8", "F6", "F7"};
  for (int h = 0; h < settings_hotkey_count; ++h) {
    EXPECT_EQ(keys_text(r.hotkey_keys[h]), hot[h]) << h;
    EXPECT_EQ(pads_text(r.hotkey_pad_inputs[h]), h == hotkey_fast_forward ? "leftshoulder" : "none");
  }
}

// ---------------------------------------------------------------------------
// One line and its effect on a record of defaults

struct LineCase {
  // A case may have several lines, but no more than one may be refused, and it must be the last,
  // because the test expects exactly one message, for the last line. Lines before it can set a
  // value, which shows what the refused line does to it.
  const char* text;  // the file
  bool taken;        // false: its last line is reported
  void (*expect)(SettingsRecord&);  // the defaults as they should end up
};

// Clears the whole binding before filling it from the front, so unused entries are 0 as the reader
// leaves them. The list must not be longer than the binding's array, as nothing here stops at its
// end.
void set_keys(KeyBinding& b, std::initializer_list<SDL_Scancode> codes) {
  b = {};
  int i = 0;
  for (SDL_Scancode c : codes) b.scancodes[i++] = c;
}

// What a refused value leaves behind depends on the setting. After version = japan, the refused jp
// keeps 1. After side_panels = off, the refused maybe gives 1 again, the default, and not the 0
// that off had set. A new row must say which of the two its setting does. An unknown section is
// not reported itself; the settings under it are.
const LineCase line_cases[] = {
    {"[game]\nfree_play = no", true, [](SettingsRecord& r) { r.free_play = false; }},
    {"[GAME]\nFree_Play = OFF", true, [](SettingsRecord& r) { r.free_play = false; }},
    {"[game]\nfree_play = nope", false, [](SettingsRecord&) {}},
    {"[game]\nversion = Japan", true, [](SettingsRecord& r) { r.version = 1; }},
    {"[game]\nversion = japan\nversion = usa", true, [](SettingsRecord&) {}},
    {"[game]\nversion = japan\nversion = jp", false, [](SettingsRecord& r) { r.version = 1; }},
    {"[game]\nfast_forward_speed = 16", true, [](SettingsRecord& r) { r.fast_forward_speed = 16; }},
    {"[game]\nfast_forward_speed = 1", false, [](SettingsRecord&) {}},
    {"[game]\nfast_forward_speed = 8x", false, [](SettingsRecord&) {}},
    {"[game]\nhitbox = yes", true, [](SettingsRecord& r) { r.hitbox = true; }},
    {"[game]\nmain_menu = 0", true, [](SettingsRecord& r) { r.main_menu = false; }},
    {"[training]\nhitbox = no", true, [](SettingsRecord& r) { r.training_hitbox = false; }},
    {"[window]\nscale = 16", true, [](SettingsRecord& r) { r.scale = 16; }},
    {"[window]\nscale = 0", false, [](SettingsRecord&) {}},
    {"[window]\nmonitor = 8", true, [](SettingsRecord& r) { r.monitor = 8; }},
    {"[window]\nmonitor = 3\nmonitor = MAIN", true, [](SettingsRecord&) {}},
    {"[window]\nmonitor = 0", false, [](SettingsRecord&) {}},
    {"[window]\nmonitor = 9", false, [](SettingsRecord&) {}},
    {"[window]\nfullscreen_type = Exclusive", true, [](SettingsRecord& r) { r.fullscreen_type = 1; }},
    {"[window]\nfullscreen_type = exclusive\nfullscreen_type = windowed", false,
     [](SettingsRecord& r) { r.fullscreen_type = 1; }},
    {"[video]\nfilter = mmpx", true, [](SettingsRecord& r) { r.filter = 6; }},
    {"[video]\nfilter = xbr3x\nfilter = hq4x", false, [](SettingsRecord&) {}},
    {"[video]\nscaling = integer\nscaling = zoom", false, [](SettingsRecord&) {}},
    {"[video]\nscanlines = heavy", true, [](SettingsRecord& r) { r.scanlines = 3; }},
    {"[video]\ncrt = full\ncrt = ful", false, [](SettingsRecord&) {}},
    {"[video]\nrenderer = OpenGL", true, [](SettingsRecord& r) { r.renderer = 4; }},
    {"[video]\nrenderer = software\nrenderer = vulkan", false, [](SettingsRecord&) {}},
    {"[video]\nrotate = left\nrotate = up", false, [](SettingsRecord&) {}},
    {"[video]\nside_panels = gadgets", true, [](SettingsRecord& r) { r.side_panels = 2; }},
    {"[video]\nside_panels = false", true, [](SettingsRecord& r) { r.side_panels = 0; }},
    {"[video]\nside_panels = off\nside_panels = on", true, [](SettingsRecord&) {}},
    {"[video]\nside_panels = off\nside_panels = maybe", false, [](SettingsRecord&) {}},
    {"[video]\nvsync = true", true, [](SettingsRecord& r) { r.vsync = true; }},
    {"[sound]\nenabled = off", true, [](SettingsRecord& r) { r.sound_enabled = false; }},
    {"[sound]\nvolume = 0", true, [](SettingsRecord& r) { r.volume = 0; }},
    {"[sound]\nmusic = 101", false, [](SettingsRecord&) {}},
    {"[sound]\neffects = -1", false, [](SettingsRecord&) {}},
    {"[hotkeys]\nreset = F1, Keypad 8", true,
     [](SettingsRecord& r) { set_keys(r.hotkey_keys[0], {SDL_SCANCODE_F1, SDL_SCANCODE_KP_8}); }},
    {"[hotkeys]\nreset = a, b, c, d, e", true,
     [](SettingsRecord& r) {
       // Five names are given and four entries exist: the fifth is dropped and the line still
       // counts as taken.
       set_keys(r.hotkey_keys[0], {SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D});
     }},
    {"[hotkeys]\nreset = F1, Bogus", false, [](SettingsRecord&) {}},
    {"[hotkeys]\nreset = none", true, [](SettingsRecord& r) { r.hotkey_keys[0] = {}; }},
    {"[hotkeys]\nSave_State_Gamepad = back, righttrigger", true,
     [](SettingsRecord& r) {
       // The first number is the kind: 1 a controller button, 2 a controller trigger, 3 a joystick
       // button, 4 a joystick axis, 5 a joystick hat. The second is the index, and the third the
       // axis direction or the hat's direction bit. It stays 0 for the other kinds.
       r.hotkey_pad_inputs[3][0] = {1, SDL_CONTROLLER_BUTTON_BACK, 0};
       r.hotkey_pad_inputs[3][1] = {2, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0};
     }},
    {"[hotkeys]\nfast_forward_gamepad =", true,
     [](SettingsRecord& r) { std::memset(r.hotkey_pad_inputs[2], 0, sizeof r.hotkey_pad_inputs[2]); }},
    {"[hotkeys]\nfast_forward_gamepad = leftx", false, [](SettingsRecord&) {}},
    {"[hotkeys]\nresetgamepad = a", false, [](SettingsRecord&) {}},
    {"[training]\narea = 3xyz", true, [](SettingsRecord& r) { r.training_area = 2; }},
    {"[training]\narea = 10", true, [](SettingsRecord& r) { r.training_area = 9; }},
    {"[training]\narea = 11", false, [](SettingsRecord&) {}},
    {"[training]\narea = 0", false, [](SettingsRecord&) {}},
    {"[training]\narea = x3", false, [](SettingsRecord&) {}},
    {"[training]\nprogress = 95", true, [](SettingsRecord& r) { r.training_progress = 95; }},
    {"[training]\nprogress = 52", false, [](SettingsRecord&) {}},
    {"[training]\nprogress = 100", false, [](SettingsRecord&) {}},
    {"[training]\nplace = True_Boss", true, [](SettingsRecord& r) { r.training_place = 3; }},
    {"[training]\nplace = boss\nplace = nowhere", false, [](SettingsRecord& r) { r.training_place = 2; }},
    {"[training]\nship = C", true, [](SettingsRecord& r) { r.training_ship = 2; }},
    {"[training]\nship = d", false, [](SettingsRecord&) {}},
    {"[training]\npower = on_pace", true, [](SettingsRecord& r) { r.training_power = 4; }},
    {"[training]\npower = 4", true, [](SettingsRecord& r) { r.training_power = 3; }},
    {"[training]\nmax_power = true", true, [](SettingsRecord& r) { r.training_power = 5; }},
    {"[training]\npower = 3\nmax_power = false", true, [](SettingsRecord&) {}},
    {"[training]\ndifficulty = very_hard", true, [](SettingsRecord& r) { r.training_difficulty = 3; }},
    {"[training]\nmax_bombs = on", true, [](SettingsRecord& r) { r.training_max_bombs = true; }},
    {"[files]\nrom = my roms/korvalis.zip", true,
     [](SettingsRecord& r) {
       // Clears the field before the copy because the comparison looks at the bytes after the
       // terminator too.
       std::memset(r.rom, 0, sizeof r.rom);
       std::strcpy(r.rom, "my roms/korvalis.zip");
     }},
    {"[files]\neeprom = =x= ; not a comment", true,
     [](SettingsRecord& r) { std::strcpy(r.eeprom, "=x= ; not a comment"); }},
    {"[files]\ncheats =", true, [](SettingsRecord& r) { std::memset(r.cheats, 0, sizeof r.cheats); }},
    {"[player1.keyboard]\nshot = Space, Return", true,
     [](SettingsRecord& r) { set_keys(r.keyboard_bindings[0][4], {SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN}); }},
    {"[player1.keyboard]\nshot = none", true, [](SettingsRecord& r) { r.keyboard_bindings[0][4] = {}; }},
    {"[player1.keyboard]\nshot =", true, [](SettingsRecord& r) { r.keyboard_bindings[0][4] = {}; }},
    {"[player1.keyboard]\nshot = Z,,X", false, [](SettingsRecord&) {}},
    {"[player1.keyboard]\nleft_stick = off", false, [](SettingsRecord&) {}},
    {"[player3.keyboard]\nshot = Z", false, [](SettingsRecord&) {}},
    {"[player1keyboard]\nshot = Z", false, [](SettingsRecord&) {}},
    {"[Player2.GamePad]\nshot = joy_button_4", true,
     [](SettingsRecord& r) {
       // The default binding is removed first, since a line replaces the whole list rather than
       // adding to it. Names count from 1 and the record from 0, so joy_button_4 is stored with
       // index 3.
       std::memset(r.gamepad_bindings[1][4], 0, sizeof r.gamepad_bindings[1][4]);
       r.gamepad_bindings[1][4][0] = {3, 3, 0};
     }},
    {"[player2.gamepad]\nbomb = lefttrigger, joy_axis_2-, joy_hat_1_Left, y", true,
     [](SettingsRecord& r) {
       // All four entries are set, so nothing of the default list remains and no clearing is
       // needed. The minus of joy_axis_2- becomes -1 on axis 1, and the left of hat 1 becomes bit
       // 8 on hat 0.
       r.gamepad_bindings[1][5][0] = {2, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0};
       r.gamepad_bindings[1][5][1] = {4, 1, -1};
       r.gamepad_bindings[1][5][2] = {5, 0, 8};
       r.gamepad_bindings[1][5][3] = {1, SDL_CONTROLLER_BUTTON_Y, 0};
     }},
    {"[player1.gamepad]\nup = joy_hat_9_up", false, [](SettingsRecord&) {}},
    {"[player1.gamepad]\nstick_deadzone = 95", true, [](SettingsRecord& r) { r.stick_deadzone[0] = 95; }},
    {"[player1.gamepad]\nstick_deadzone = 40%", false, [](SettingsRecord&) {}},
    {"[player1.gamepad]\nstick_deadzone = 4", false, [](SettingsRecord&) {}},
    {"[player2.gamepad]\nleft_stick = off", true, [](SettingsRecord& r) { r.left_stick[1] = false; }},
    {"[video] ; text after the bracket is ignored\nsmooth = true", true,
     [](SettingsRecord& r) { r.smooth = true; }},
    {"[ video ]\nsmooth = true", true, [](SettingsRecord& r) { r.smooth = true; }},
    {"smooth = true", false, [](SettingsRecord&) {}},
    {"[video]\nsmooth true", false, [](SettingsRecord&) {}},
    {"[video]\nsharp = true", false, [](SettingsRecord&) {}},
    {"[nowhere]\nsmooth = true", false, [](SettingsRecord&) {}},
    {"  ; comment\n# another\n\n\t\n[video]\n  smooth   =   true  ", true,
     [](SettingsRecord& r) { r.smooth = true; }},
};

class SettingsLine : public testing::TestWithParam<LineCase> {};

TEST_P(SettingsLine, EffectOnTheRecord) {
  const LineCase& c = GetParam();
  std::string text = c.text;
  int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  ReadResult got = read_text(text + "\n");
  SettingsRecord want = defaults();
  c.expect(want);
  EXPECT_EQ(got.error, c.taken ? "" : bad(lines));
  // Checked for refused lines as well: the whole record must match, so a line that spills into
  // some other field fails here even when its own field is right.
  EXPECT_TRUE(same_record(got.record, want));
}

// Makes a test of each row, numbered from 0 in its name, so a failure points at its row and the
// others still run.
INSTANTIATE_TEST_SUITE_P(Table, SettingsLine, testing::ValuesIn(line_cases));

// ---------------------------------------------------------------------------
// The reader

TEST(SettingsRead, EveryErrorWithItsLineNumber) {
  std::string text =
      "; heading\n"                 // 1
      "[game]\n"                    // 2
      "free_play = perhaps\n"       // 3
      "\n"                          // 4
      "no equals sign\n"            // 5
      "[unterminated\n"             // 6
      "[" + std::string(64, 'x') + "]\n"  // 7: a name of 64 characters
      "[" + std::string(63, 'x') + "]\n"  // 8: 63 are a section (an unknown one)
      "volume = 50\n"               // 9
      "[sound]\n"                   // 10
      "volume = 50\n";              // 11
  ReadResult got = read_text(text);
  EXPECT_EQ(got.error, bad(3) + "; " + bad(5) + "; " + bad(6) + "; " + bad(7) + "; " + bad(9));
  EXPECT_EQ(got.record.volume, 50);
  EXPECT_TRUE(got.record.free_play);
}

TEST(SettingsRead, ErrorTextStopsGrowingAt944Characters) {
  std::string text = "[video]\n";
  for (int i = 0; i < 200; ++i) text += "bad line\n";
  text += "smooth = true\n";
  ReadResult got = read_text(text);
  ASSERT_GE(got.error.size(), 944u);
  EXPECT_LT(got.error.size(), 944u + bad(100).size() + 2);
  // Asking for the last match no later than position 0 tests whether the text starts with the
  // first refused line's message.
  EXPECT_EQ(got.error.rfind(bad(2), 0), 0u);
  EXPECT_TRUE(got.record.smooth);  // later lines are still read
}

TEST(SettingsRead, CrlfLines) {
  ReadResult got = read_text("[video]\r\nfilter = xbr2x\r\nscaling = bad\r\n[sound]\r\nvolume = 7\r\n");
  EXPECT_EQ(got.error, bad(3));
  EXPECT_EQ(got.record.filter, 3);
  EXPECT_EQ(got.record.volume, 7);
}

TEST(SettingsRead, ByteOrderMarkBeforeTheFirstSection) {
  // If the three mark bytes were taken as part of the line, the header would not begin with a
  // bracket and smooth would stand outside any section.
  ReadResult got = read_text("\xEF\xBB\xBF[video]\nsmooth = true\n");
  EXPECT_EQ(got.error, "");
  EXPECT_TRUE(got.record.smooth);
}

TEST(SettingsRead, OverlongLineCountsAsOneLine) {
  std::string text = "[video]\n";                              // 1
  text += "filter = " + std::string(3000, 'y') + "\n";         // 2: bad, and one line only
  text += "; " + std::string(2000, 'c') + "\n";                // 3: a long comment is a comment
  text += "smooth = true\n";                                   // 4
  text += "rotate = sideways\n";                               // 5
  ReadResult got = read_text(text);
  EXPECT_EQ(got.error, bad(2) + "; " + bad(5));
  EXPECT_TRUE(got.record.smooth);
}

TEST(SettingsRead, LastLineWithoutLineFeedAndEmptyFile) {
  EXPECT_TRUE(read_text("[video]\nsmooth = true").record.smooth);
  ReadResult empty = read_text("");
  EXPECT_EQ(empty.error, "");
  EXPECT_TRUE(same_record(empty.record, defaults()));
}

TEST(SettingsRead, BrokenSectionNameDoesNotFallBackToTheSectionBefore) {
  ReadResult got = read_text("[player1.keyboard]\nshot = Z\n[player2.keyboard\nshot = Space\n");
  EXPECT_EQ(got.error, bad(3) + "; " + bad(4));
  EXPECT_EQ(got.record.keyboard_bindings[0][4].scancodes[0], SDL_SCANCODE_Z);
  // The same for a section line longer than a line can be.
  got = read_text("[video]\n[" + std::string(2000, 'v') + "]\nsmooth = true\n");
  EXPECT_EQ(got.error, bad(2) + "; " + bad(3));
  EXPECT_FALSE(got.record.smooth);
}

TEST(SettingsRead, MissingFileIsWrittenWithTheRecord) {
  std::string path = test_path();
  SettingsRecord r = defaults();
  r.scale = 5;
  // A missing file is a success, not an error: it is made from the record passed in. Scale is 5
  // rather than the default 3 to show that the current values are written.
  EXPECT_EQ(settings_read_file(r, path.c_str()), nullptr);
  ASSERT_TRUE(fs::exists(path));
  SettingsRecord back = defaults();
  EXPECT_EQ(settings_read_file(back, path.c_str()), nullptr);
  EXPECT_EQ(back.scale, 5);
}

TEST(SettingsRead, MissingFileInMissingFolder) {
  // The reader makes the missing file but not the folder it should be in, so here the write fails
  // and its error is what comes back.
  std::string path = (temp_dir() / "no_such_folder" / "korvalis.ini").string();
  SettingsRecord r = defaults();
  EXPECT_STREQ(settings_read_file(r, path.c_str()), "cannot write the settings file");
}

TEST(SettingsRead, UnreadableFileIsReportedAndKept) {
  // A folder where the file should be: it is there, but no file to read.
  std::string path = test_path();
  fs::create_directories(path);
  SettingsRecord r = defaults();
  EXPECT_STREQ(settings_read_file(r, path.c_str()), "a folder, not a regular file: left alone");
  EXPECT_TRUE(fs::is_directory(path));
  // A path through a file: it is there in some form but cannot be opened;
  // nothing is written over it.
  std::string file = test_path(".file");
  put_file(file, "x");
  SettingsRecord s = defaults();
  // Opening a path that goes through a regular file fails with a different error from a missing
  // file. The reader must tell the two apart, since only a missing file may be answered by writing
  // a new one.
  EXPECT_STREQ(settings_read_file(s, (file + "/korvalis.ini").c_str()), "cannot be read (Not a directory): left alone");
  EXPECT_EQ(file_text(file), "x");
}

// ---------------------------------------------------------------------------
// The writer

// A FIFO would block the start before the window opens: only a regular file is
// read, and what was skipped is said.
TEST(SettingsRead, WhatIsNoRegularFileIsSkipped) {
  std::string path = test_path();
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  SettingsRecord r = defaults();
  r.scale = 5;
  EXPECT_STREQ(settings_read_file(r, path.c_str()), "a fifo, not a regular file: left alone");
  EXPECT_EQ(r.scale, 5);
  EXPECT_TRUE(fs::is_fifo(path));
}

TEST(SettingsWrite, DefaultsReadBackUnchanged) {
  std::string path = test_path();
  SettingsRecord r = defaults();
  ASSERT_EQ(settings_write_file(r, path.c_str()), nullptr);
  SettingsRecord back;
  // Starts from zeroes rather than the defaults, so a setting missing from the written file would
  // come back as 0 and show. It also gives the bytes between and after the fields a known value
  // for the comparison.
  std::memset(&back, 0, sizeof back);
  EXPECT_EQ(settings_read_file(back, path.c_str()), nullptr);
  EXPECT_TRUE(same_record(back, r));
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(SettingsWrite, EveryFieldReadBack) {
  // The record is read back into one of defaults, so a setting lost on the way shows only if its
  // value here differs from its default. A new setting needs such a value in this test, and one
  // the reader accepts.
  SettingsRecord r = defaults();
  r.free_play = false;
  r.version = 1;
  r.arcade_timing = true;
  r.fast_forward_speed = 9;
  r.hitbox = r.bullets = r.big_hit_display = r.autobomb = true;
  r.save_high_scores = r.check_updates = r.slowdown = r.main_menu = false;
  r.training_area = 9;
  r.training_place = 4;
  r.training_progress = 35;
  r.training_ship = 1;
  r.training_power = 4;
  r.training_max_bombs = true;
  r.training_retry_on_miss = false;
  r.training_hitbox = false;
  r.training_difficulty = 2;
  r.scale = 2;
  r.fullscreen = true;
  r.fullscreen_type = 1;
  r.monitor = 4;
  r.scaling = 2;
  r.smooth = true;
  r.scanlines = 2;
  r.crt = 1;
  r.filter = 5;
  r.filter_layers = r.show_fps = r.vsync = true;
  r.renderer = 3;
  r.rotate = 1;
  r.side_panels = 2;
  r.sound_enabled = false;
  r.volume = 1;
  r.music = 2;
  r.effects = 3;
  r.voices = 0;
  std::memset(r.rom, 0, sizeof r.rom);
  std::strcpy(r.rom, "roms dir/korvalis.zip");
  std::strcpy(r.eeprom, "k.eeprom");
  std::memset(r.cheats, 0, sizeof r.cheats);
  // 511 characters and the terminator need 512 bytes, so this also shows that a line this long is
  // written and read back whole.
  std::strcpy(r.cheats, std::string(511, 'c').c_str());
  set_keys(r.keyboard_bindings[1][9], {SDL_SCANCODE_KP_8, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_F12,
                                       SDL_SCANCODE_SEMICOLON});
  r.keyboard_bindings[0][0] = {};
  // The highest numbers the names allow, together filling all four entries: joy_button_128,
  // joy_axis_32+ and joy_hat_8_right, with a controller trigger as the fourth.
  r.gamepad_bindings[0][4][0] = {3, 127, 0};
  r.gamepad_bindings[0][4][1] = {4, 31, 1};
  r.gamepad_bindings[0][4][2] = {5, 7, 2};
  r.gamepad_bindings[0][4][3] = {2, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0};
  r.gamepad_bindings[1][0][0] = {};
  r.hotkey_keys[6] = {};
  r.hotkey_pad_inputs[6][0] = {5, 0, 4};
  r.hotkey_pad_inputs[2][0] = {};
  r.left_stick[0] = false;
  r.stick_deadzone[1] = 5;

  std::string path = test_path();
  ASSERT_EQ(settings_write_file(r, path.c_str()), nullptr);
  SettingsRecord back = defaults();
  EXPECT_EQ(settings_read_file(back, path.c_str()), nullptr);
  EXPECT_TRUE(same_record(back, r));
}

TEST(SettingsWrite, TheFileAndItsComments) {
  std::string path = test_path();
  SettingsRecord r = defaults();
  // These values have no name in the file. The writer puts a valid one in their place, so that the
  // reader does not refuse the line later. For the difficulty, 6 is 110 in binary, whose two low
  // bits give 2, hard.
  r.training_place = 7;  // out of range: written as start
  r.training_ship = 3;   // written as a
  r.training_power = 6;  // written as 1
  r.training_difficulty = 6;  // two low bits: hard
  ASSERT_EQ(settings_write_file(r, path.c_str()), nullptr);
  std::string text = file_text(path);
  EXPECT_EQ(text.rfind("; Korvalis's settings. Edit with any text editor", 0), 0u);
  // Excerpts in the order of the file, each as long as it takes to pin down what stands next to
  // it: the section headers, blank lines and comments around a setting are part of what is
  // checked.
  const char* in_order[] = {
      "(--rom, --scale, --no-sound, --no-free-play, --arcade-timing, --eeprom, --cheats) go over these.\n\n[game]\n"
      "; Start drops in a coin first when there is no credit (Korvalis has no free play setting of its own)\n"
      "free_play = true\n",
      "version = us\n",
      "main_menu = true\n\n[window]\n; the window's size, in times the game's 240 x 320\nscale = 3\n",
      "fullscreen_type = borderless\n",
      "one not connected: the main one\nmonitor = main\n\n[video]\n",
      "side_panels = classic\n\n[sound]\nenabled = true\n; 0 to 100: all of the sound\nvolume = 100\n",
      "voices = 100\n\n[hotkeys]\n; the board's reset (keys, then the gamepad's buttons, either player's)\n"
      "reset = F3\nreset_gamepad = none\n",
      "fast_forward = Tab\nfast_forward_gamepad = leftshoulder\n",
      "; the save states' slot: the one before, the one after\nstate_slot_previous = F6\n"
      "state_slot_previous_gamepad = none\nstate_slot_next = F7\nstate_slot_next_gamepad = none\n\n[training]\n",
      "area = 1\nplace = start\nprogress = 50\nship = a\n",
      "power = 1\n",
      "hitbox = true\n",
      "difficulty = hard\n\n[files]\n",
      "rom = rom\n",
      "eeprom = \n",
      "cheats = cheats/korvalis.xml\n\n[player1.keyboard]\n; SDL's key names:",
      "; button C: the board's rapid fire, with the test mode's \"C BUTTON FULL-AUTO\" (the home default)\n"
      "button_c = C\n",
      "; the test mode: held while the game starts\nservice = F2\n\n[player1.gamepad]\n; The first gamepad",
      "gamecontrollerdb.txt beside the program gives the game the layouts of many more devices.\nup = dpup\n",
      "service = none\n; the left stick moves as well as the d-pad, past stick_deadzone % of its travel\n"
      "left_stick = true\nstick_deadzone = 40\n\n[player2.keyboard]\nup = R\n",
      "service = none\n\n[player2.gamepad]\nup = dpup\n",
      "coin = none\nservice = none\nleft_stick = true\nstick_deadzone = 40\n",
  };
  std::size_t at = 0;
  for (const char* piece : in_order) {
    // Each search starts where the last piece ended, so the pieces must come in this order and
    // cannot overlap. This is also what ties repeated lines such as service = none to the right
    // player's section.
    std::size_t found = text.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece;
    at = found + std::strlen(piece);
  }
  EXPECT_EQ(at, text.size());  // the file ends after player 2's stick_deadzone
  EXPECT_EQ(text.find("[game]\nhitbox"), std::string::npos);
  // It says what holds on this system: Windows only as the renderers it names.
  EXPECT_NE(text.find("main (the desktop's main display)"), std::string::npos);
  EXPECT_NE(text.find("auto: SDL's own\n; choice, opengl where the desktop has it;"), std::string::npos);
  EXPECT_NE(text.find("; numbered from 1 as SDL numbers the device's;"), std::string::npos);
  // The first and the last place are the same only if the word occurs no more than once; the next
  // check shows that it does occur.
  EXPECT_EQ(text.find("Windows"), text.rfind("Windows"));
  EXPECT_NE(text.find("the direct3d choices are Windows' and work as auto here"), std::string::npos);
}

TEST(SettingsWrite, FailedWriteKeepsTheOldFile) {
  // A setting changed in the menu of a running game meets a full disk: a file
  // size limit of 8 KiB stands in for it, on the real program in a child
  // process, which the settings text outgrows and the EEPROM and statistics
  // do not. The old file must survive it and the terminal names it; the
  // session's EEPROM and statistics are still written at its shut-down. Links
  // at the names the temporaries take next are passed over, never written
  // through nor removed.
  forge::TempDir dir;
  const std::string folder = dir.path() + "/";
  const std::string path = folder + "korvalis.ini";
  put_file(path, "[video]\nsmooth = true\n");
  // The links made below all point at this file, so a write that followed one of them would change
  // its text.
  put_file(path + ".elsewhere", "kept");
  ASSERT_TRUE(forge::write_synthetic_data_file(folder));
  // Static so that the detached thread can use it without capturing it and it outlives the block
  // that starts the thread. It is set back to false below because a static keeps its value when
  // the test is repeated in one process.
  static std::atomic<bool> linked;
  linked = false;
  // The block runs in a child process, so the file size limit, the exit and the thread do not
  // reach the other tests. The child must end with code 0, that is, the program shuts down
  // normally despite the failed save, and the pattern is matched against its error output.
  EXPECT_EXIT(
      {
        forge::end_after(60);
        test_program::use_idle_program();
        forge::limit_file_size(8192);
        // Once the start has tidied what earlier writes left (SDL runs by then).
        std::thread([path] {
          while (!SDL_WasInit(SDL_INIT_EVENTS)) SDL_Delay(10);
          // The count the process's temporaries have reached, and links at the
          // next sixteen.
          std::string probe;
          // Makes one temporary of the process's own only to learn its number from the name. The
          // descriptor is closed and the file removed at once, as a leftover would stay in the
          // folder.
          close(platform_create_temporary((path + ".probe").c_str(), probe));
          std::remove(probe.c_str());
          // The name ends in .PID.COUNT.tmp. Five from the end is the last digit of the count, and
          // the nearest dot before it is where the count begins: from p.812.7.tmp the search
          // starts at the 7, finds the dot ahead of it, and stoul reads 7 and stops at .tmp.
          const unsigned long reached = std::stoul(probe.substr(probe.rfind('.', probe.size() - 5) + 1));
          // With a count of 7 reached, the links take 8 to 23, under the settings file's name. A
          // save must get past them to an unused name.
          for (unsigned long k = reached + 1; k <= reached + 16; k++)
            fs::create_symlink(path + ".elsewhere", path + "." + std::to_string(getpid()) + "." + std::to_string(k) + ".tmp");
          // Set last, after all sixteen links exist. The run is given this flag to hold its key
          // presses back; set any earlier, the setting could be saved before the links were in its
          // way.
          linked = true;
        }).detach();
        // The main menu opens on START GAME: up three times to SETTINGS, into
        // its page, and its first setting (INPUT TIMING) changed, once the
        // links are there.
        std::exit(forge::run_program(
            {folder, "", {"--no-sound"}, {SDLK_UP, SDLK_UP, SDLK_UP, SDLK_RETURN, SDLK_RIGHT}, 1, &linked}));
      },
      testing::ExitedWithCode(0), "korvalis\\.ini: could not be written \\(File too large\\)");
  // From here on the parent looks at what the child left on disk.
  EXPECT_EQ(file_text(path), "[video]\nsmooth = true\n");
  EXPECT_EQ(file_text(path + ".elsewhere"), "kept");
  int links = 0;
  // symlink_status looks at the link itself. The plain status would follow it to the regular file
  // it names and count none.
  for (const auto& entry : fs::directory_iterator(folder)) links += fs::is_symlink(entry.symlink_status());
  EXPECT_EQ(links, 16);
  EXPECT_EQ(fs::file_size(folder + "korvalis.eeprom"), 128u);
  EXPECT_NE(file_text(folder + "korvalis.stats").find("[stats]"), std::string::npos);
  EXPECT_NE(file_text(folder + "korvalis.log").find("toast: NOT SAVED: KORVALIS.INI\n"), std::string::npos);
}

// Never written in place, where a stop half way would leave the file cut: with
// nothing made beside it, the old file stays as it was.
TEST(SettingsWrite, NeverWrittenInPlace) {
  const std::string folder = test_path("") + "/";
  fs::create_directories(folder);
  const std::string path = folder + "korvalis.ini";
  put_file(path, "old");
  SettingsRecord r = defaults();
  r.scale = 7;
  {
    // On this kind of system a folder without write permission still allows writing to a file
    // already in it, so a writer that opened korvalis.ini itself would get through. One that first
    // makes a new file beside it fails here and leaves the old text.
    forge::UnwritableFolder unwritable(folder);
    EXPECT_STREQ(settings_write_file(r, path.c_str()), "cannot write the settings file");
  }
  EXPECT_EQ(file_text(path), "old");
  // Two more paths where nothing can be made: one that goes through a regular file, and an empty
  // one. Both give the same message as above.
  EXPECT_STREQ(settings_write_file(r, (path + "/x.ini").c_str()), "cannot write the settings file");
  EXPECT_STREQ(settings_write_file(r, ""), "cannot write the settings file");
}

// A settings file kept elsewhere through links (one relative link to another,
// that one to the file) keeps them: the change reaches the file they name and
// reads back through them, and nothing is left beside the links or the file.
// A link to nothing is left as it is and said: nothing is written, and the
// file it names is not made.
TEST(SettingsWrite, ASettingsFileKeptThroughALinkKeepsIt) {
  const fs::path top = test_path("");
  fs::create_directories(top / "home");
  fs::create_directories(top / "dotfiles");
  const fs::path target = top / "dotfiles" / "korvalis.ini";
  put_file(target.string(), "[window]\nscale = 2\n");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);  // kept private
  const fs::path path = top / "home" / "korvalis.ini";
  // A relative link is resolved from the folder it lies in, so mine.ini is looked up in home,
  // whatever the working directory is.
  fs::create_symlink("mine.ini", path);
  fs::create_symlink(target, top / "home" / "mine.ini");
  SettingsRecord r = defaults();
  r.scale = 7;
  ASSERT_EQ(settings_write_file(r, path.c_str()), nullptr);
  // Renaming a new file onto the path as given would put a regular file in the link's place, and
  // read_symlink would then fail. The save has to go to the end of both links instead.
  EXPECT_EQ(fs::read_symlink(path), "mine.ini");
  EXPECT_EQ(fs::read_symlink(top / "home" / "mine.ini"), target);
  EXPECT_NE(file_text(target.string()).find("\nscale = 7\n"), std::string::npos);
  // A file that takes the old one's place starts with permissions of its own, so the owner-only
  // access has to be carried over to it.
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  SettingsRecord back = defaults();
  EXPECT_EQ(settings_read_file(back, path.c_str()), nullptr);
  EXPECT_TRUE(same_record(back, r));
  auto count = [](const fs::path& folder) {
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
  };
  // Home holds just the two links and dotfiles just the one file; a temporary left behind in
  // either would raise its count.
  EXPECT_EQ(count(top / "home"), 2);
  EXPECT_EQ(count(top / "dotfiles"), 1);

  // Static because the notice below is a plain function pointer: a lambda converts to one only
  // when it captures nothing, and can then reach only static or global objects.
  static std::vector<std::string> said;
  platform_set_file_notice([](const char* line) { said.push_back(line); });
  said.clear();  // what earlier tests left unsaid
  std::string told, reason;
  u32 more = 0;
  // Empties the list of kept failures, so that the check after the write can only find one that
  // this write added.
  while (filewriter_take_failure(told, reason, &more)) {
  }
  const fs::path dangling = top / "home" / "gone.ini";
  fs::create_symlink(top / "dotfiles" / "gone.ini", dangling);
  testing::internal::CaptureStderr();
  EXPECT_STREQ(settings_write_file(r, dangling.c_str()), "cannot write the settings file");
  testing::internal::GetCapturedStderr();
  // Takes the notice away again, so that what later tests report does not end up in this list.
  platform_set_file_notice(nullptr);
  // Said once, as what it is: no failure of the write is kept to tell again.
  EXPECT_FALSE(filewriter_take_failure(told, reason, &more)) << told;
  EXPECT_EQ(said, std::vector<std::string>{dangling.string() + ": a link to nothing, not a regular file: left alone"});
  EXPECT_EQ(fs::read_symlink(dangling), top / "dotfiles" / "gone.ini");
  EXPECT_EQ(count(top / "dotfiles"), 1);
}

// A settings file of two names (a hard link): a save writes this name alone,
// the other keeps the settings as they were, and the log says so once.
TEST(SettingsWrite, ASecondHardLinkOfTheSettingsFileIsSaidOnce) {
  const fs::path top = test_path("");
  fs::create_directories(top);
  const fs::path path = top / "korvalis.ini", other = top / "backup.ini";
  put_file(path.string(), "[window]\nscale = 2\n");
  fs::create_hard_link(path, other);
  SettingsRecord r = defaults();
  r.scale = 7;
  testing::internal::CaptureStderr();
  ASSERT_EQ(settings_write_file(r, path.c_str()), nullptr);
  // The first save gave this name a new file of its own, which is why backup.ini still has the old
  // scale below. The second save then finds no second name, and the log, compared whole, must hold
  // the warning a single time.
  ASSERT_EQ(settings_write_file(r, path.c_str()), nullptr);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, path.string() +
                     ": a file of 2 names (hard links): the settings are saved under this name alone, and the other "
                     "names keep them as they were\n");
  EXPECT_NE(file_text(path.string()).find("\nscale = 7\n"), std::string::npos);
  EXPECT_EQ(file_text(other.string()), "[window]\nscale = 2\n");
}

// ---------------------------------------------------------------------------
// Value parsers and binding texts

TEST(SettingsParse, Integers) {
  struct Case {
    const char* text;
    i32 low, high;
    bool taken;
    i32 value;
  } cases[] = {
      {"5", 1, 10, true, 5},       {"+5", 1, 10, true, 5},   {"-3", -5, 5, true, -3},
      {"10 \t", 1, 10, true, 10},  {"11", 1, 10, false, 0},  {"0", 1, 10, false, 0},
      {"", 1, 10, false, 0},       {"-", 1, 10, false, 0},   {"5x", 1, 10, false, 0},
      {" 5", 1, 10, false, 0},     {"5 5", 1, 10, false, 0}, {"99999999999999999999", 0, 100, false, 0},
      {"-99999999999999999999", -100, 100, false, 0},
  };
  for (const Case& c : cases) {
    // 1234 lies outside every range in the table, so finding it afterwards proves that a refused
    // text left the output alone. Blanks after a number are accepted but not before it, and a
    // number too large for the type is refused rather than wrapped into the range.
    i32 out = 1234;
    EXPECT_EQ(settings_parse_int(c.text, c.low, c.high, out), c.taken) << c.text;
    EXPECT_EQ(out, c.taken ? c.value : 1234) << c.text;
  }
}

TEST(SettingsParse, TruthValues) {
  for (const char* t : {"true", "YES", "On", "1"}) {
    // The output starts as the opposite of what is expected, so a parser that returned true
    // without storing anything would fail.
    bool out = false;
    EXPECT_TRUE(settings_parse_bool(t, out) && out) << t;
  }
  for (const char* t : {"false", "No", "OFF", "0"}) {
    bool out = true;
    EXPECT_TRUE(settings_parse_bool(t, out) && !out) << t;
  }
  for (const char* t : {"", "2", "truee", "y"}) {
    bool out = true;
    EXPECT_FALSE(settings_parse_bool(t, out)) << t;
    EXPECT_TRUE(out);
  }
}

TEST(SettingsParse, ListsAndTrim) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  } cases[] = {
      {"", {}},
      {"  NoNe ", {}},
      {"a", {"a"}},
      {" a , b ,c", {"a", "b", "c"}},
      {"a,,b", {"a", "", "b"}},
      {"a,b,c,d,e,f", {"a", "b", "c", "d"}},
      {"none, a", {"none", "a"}},
  };
  for (const Case& c : cases) {
    // The items are views into the text given, not copies, so that text must outlive them. An
    // empty item between two commas is kept, which is what lets the binding parser refuse Z,,X,
    // and none means an empty list only when it stands alone.
    std::string_view items[settings_binding_entries];
    int n = settings_split_list(c.text, items);
    ASSERT_EQ(n, static_cast<int>(c.items.size())) << c.text;
    for (int i = 0; i < n; ++i) EXPECT_EQ(items[i], c.items[i]) << c.text;
  }
  // Blanks go from both ends only. The one inside stays, as key names such as Keypad 8 and Left
  // Shift contain one.
  char text[] = " \t\v\f\r\nkey name \r\n";
  EXPECT_STREQ(settings_trim(text), "key name");
}

TEST(SettingsParse, BindingParsersLeaveOutputOnFailure) {
  KeyBinding keys{{1, 2, 3, 4}};
  // A is a good name, yet the binding must not change, because the second name fails: the parser
  // may store its result only once the whole list has been read.
  EXPECT_FALSE(settings_parse_key_binding("A, NoSuchKey", keys));
  EXPECT_EQ(keys.scancodes[0], 1);
  EXPECT_TRUE(settings_parse_key_binding("left shift", keys));
  EXPECT_EQ(keys.scancodes[0], SDL_SCANCODE_LSHIFT);
  // A successful parse replaces all entries: the 2 that stood here becomes 0, the mark of an
  // unused entry.
  EXPECT_EQ(keys.scancodes[1], 0);

  PadBinding pads[settings_binding_entries] = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
  // The same rule for gamepads: a is a valid button, but joystick numbers begin at 1, so
  // joy_button_0 makes the whole list fail.
  EXPECT_FALSE(settings_parse_pad_binding("a, joy_button_0", pads));
  EXPECT_EQ(pads[0].kind, 1);
  EXPECT_EQ(pads[0].extra, 3);
}

TEST(SettingsParse, JoystickNames) {
  struct Case {
    const char* text;
    bool taken;
    PadBinding b;
  } cases[] = {
      {"joy_button_1", true, {3, 0, 0}},       {"joy_button_128", true, {3, 127, 0}},
      {"joy_button_0", false, {}},             {"joy_button_129", false, {}},
      {"joy_button_1x", false, {}},            {"joy_button_", false, {}},
      {"joy_button_-1", false, {}},            {"joy_axis_2+", true, {4, 1, 1}},
      {"joy_axis_32-", true, {4, 31, -1}},     {"joy_axis_33-", false, {}},
      {"joy_axis_2", false, {}},               {"joy_axis_2+x", false, {}},
      {"joy_hat_1_up", true, {5, 0, 1}},       {"joy_hat_1_RIGHT", true, {5, 0, 2}},
      {"joy_hat_8_down", true, {5, 7, 4}},     {"joy_hat_2_Left", true, {5, 1, 8}},
      {"joy_hat_9_up", false, {}},             {"joy_hat_1_upper", false, {}},
      {"joy_hat_1up", false, {}},              {"joy_stick_1", false, {}},
  };
  for (const Case& c : cases) {
    // No valid binding has kind 9, so a field written before the parser gave up would be noticed.
    // The table sets the limits: 128 buttons, 32 axes and 8 hats, counted from 1 in the text and
    // from 0 in the binding, and an axis needs its sign.
    PadBinding out{9, 9, 9};
    EXPECT_EQ(input_parse_joystick_name(c.text, out), c.taken) << c.text;
    PadBinding want = c.taken ? c.b : PadBinding{9, 9, 9};
    EXPECT_TRUE(out.kind == want.kind && out.index == want.index && out.extra == want.extra) << c.text;
  }
}

TEST(SettingsParse, PadBindingTexts) {
  struct Case {
    PadBinding b;
    const char* text;
  } cases[] = {
      {{3, 0, 0}, "joy_button_1"},  {{4, 1, 1}, "joy_axis_2+"},  {{4, 1, -1}, "joy_axis_2-"},
      {{4, 1, 0}, "joy_axis_2-"},   {{5, 0, 1}, "joy_hat_1_up"}, {{5, 2, 4}, "joy_hat_3_down"},
      {{5, 0, 8}, "joy_hat_1_left"}, {{5, 0, 2}, "joy_hat_1_right"}, {{5, 0, 3}, "joy_hat_1_right"},
      {{0, 0, 0}, "none"},          {{1, 0, 0}, "none"},
  };
  for (const Case& c : cases) {
    char text[32];
    // This writes joystick kinds only; controller kinds come out as none here and get their names
    // in the list writer below. Some values do not read back as they were: an axis with direction
    // 0 is written with a minus, and a hat value of 3, up and right together, as right alone.
    input_pad_binding_ini_text(c.b, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
  // The list writer: every kind, and entries SDL has no name for are left out.
  PadBinding list[settings_binding_entries] = {
      {1, SDL_CONTROLLER_BUTTON_A, 0}, {0, 0, 0}, {1, 99, 0}, {5, 0, 4}};
  EXPECT_EQ(pads_text(list), "a, joy_hat_1_down");
  PadBinding nameless[settings_binding_entries] = {{1, 99, 0}, {2, 99, 0}, {7, 0, 0}, {0, 0, 0}};
  // With every entry left out the text is none and not an empty string.
  EXPECT_EQ(pads_text(nameless), "none");
  KeyBinding keys{{SDL_SCANCODE_LCTRL, 0, SDL_SCANCODE_KP_8, 0}};
  EXPECT_EQ(keys_text(keys), "Left Ctrl, Keypad 8");
  // 511 is within SDL's range of scancodes but has no name, so writing it would put an empty item
  // in the list, which the reader refuses.
  KeyBinding unnamed{{SDL_SCANCODE_A, 511, 0, 0}};
  EXPECT_EQ(keys_text(unnamed), "A");
}

// ---------------------------------------------------------------------------
// Monitor

TEST(SettingsMonitor, DisplayIndex) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  int displays = SDL_GetNumVideoDisplays();
  ASSERT_GE(displays, 1);
  struct Case {
    i32 m;
    int index;
  } cases[] = {{0, 0}, {-2, 0}, {1, 0}, {displays, displays - 1}, {displays + 1, 0}, {8, displays >= 8 ? 7 : 0}};
  for (const Case& c : cases) {
    settings_set_monitor(c.m);
    EXPECT_EQ(settings_monitor_display_index(), c.index) << c.m;
  }
  // With the video subsystem shut down SDL reports no displays, so even monitor 2 must come out as
  // index 0 instead of an error value.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  settings_set_monitor(2);
  EXPECT_EQ(settings_monitor_display_index(), 0);  // no displays known
  // The chosen monitor is kept outside the record and would carry over into later tests in this
  // process.
  settings_set_monitor(0);
}

}  // namespace settings_test
