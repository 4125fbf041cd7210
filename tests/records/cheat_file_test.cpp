// The cheat list: what it takes of a cheat file, switching by name, the
// printed list and the writes through the bus.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/m68k_prelude.h"
#include "records/cheats.h"
#include "records/records.h"
#include "support/cheat_list.h"

namespace cheat_file_test {

// The program's own cheats take indices 0 to 12, so a file's first cheat is at 13 and 96 - 13 = 83
// places are left for the file.
constexpr i32 own = 13;

// An entry as one line: name, flags and its actions.
std::string describe(const CheatEntry& c) {
  // Gives strings such as "Level value b@100000=param": b, w or d for a width of 1, 2 or 4 bytes,
  // a six-digit hexadecimal address, then the value. "once" marks an action that does not repeat
  // with the frames, so a whole entry can be compared in one go.
  std::string s = c.name;
  if (!c.usable) s += " unusable";
  if (c.needs_value) s += " value";
  for (i32 k = 0; k < c.action_count; k++) {
    const CheatAction& a = *cheat_action(c.first_action + k);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " %c@%06X=", a.width == 1 ? 'b' : a.width == 2 ? 'w' : 'd', a.address);
    s += buffer;
    if (a.from_parameter) {
      s += "param";
    } else {
      std::snprintf(buffer, sizeof buffer, "%X", a.value);
      s += buffer;
    }
    if (!a.every_frame) s += " once";
  }
  return s;
}

std::vector<std::string> file_entries() {
  std::vector<std::string> out;
  // Starts after the own cheats, so the expected lists hold the file's entries alone.
  for (i32 i = own; i < cheat_count(); i++) out.push_back(describe(*cheat_entry(i)));
  return out;
}

std::string cheat(const std::string& desc, const std::string& body) {
  return "<cheat desc=\"" + desc + "\">\n" + body + "</cheat>\n";
}
std::string script(const std::string& attrs, const std::string& actions) {
  return "  <script" + attrs + ">\n" + actions + "  </script>\n";
}
std::string action(const std::string& text) { return "    <action>" + text + "</action>\n"; }

class CheatFile : public testing::Test {
 protected:
  // Registering the own cheats before each test gives the list its fixed first 13 entries, which
  // the index arithmetic in these tests relies on.
  void SetUp() override {
    board_description = &korvalis_board;
    board_reset_memory();
    cheat_register_own();
  }
};

TEST_F(CheatFile, WhatTheListTakesOfAFile) {
  // The inputs sit just past the limits: 90 cheats for 83 free places, and 129 actions where 128
  // fit. The 83 unnamed elements use up the places exactly, so a named cheat after them is lost;
  // with one of them cut off, "Late" becomes the 96th and is kept.
  std::string many_cheats, many_actions;
  for (const std::string& name : numbered_cheat_names(90)) many_cheats += cheat(name, "");
  for (int i = 0; i < 129; i++) many_actions += action("maincpu.pb@100000=1");
  const std::vector<std::string> first_83 = numbered_cheat_names(96 - own);
  std::string unnamed_83, unclosed_tags;
  // Each repeated tag is 16 bytes, so the text holds 65536 starts without a single close. The list
  // must still fill up with its 83 entries and stop.
  for (int i = 0; i < 96 - own; i++) unnamed_83 += "<cheat id=\"x\"/>\n";
  while (unclosed_tags.size() < (1u << 20)) unclosed_tags += "<cheat desc=\"a\" ";
  // Addresses and values are hexadecimal with or without 0x, and an address keeps its low 24 bits:
  // 0x7F10A004 becomes 10A004. A script with state "on" gives once actions, "off" gives none, and
  // the other states repeat. An action that cannot be carried out leaves its cheat in the list but
  // unusable, so the name can still be shown.
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> entries;
  } cases[] = {
      {"a separator is skipped",
       cheat(" ", "") + "<cheat desc=\"\"/>\n" + cheat("Infinite Lives", script("", action("maincpu.pb@101A2F=3"))),
       {"Infinite Lives b@101A2F=3"}},
      {"blanks around the equals sign", cheat("Word", script(" state=\"run\"", action("maincpu.pw@10A000 = 5"))),
       {"Word w@10A000=5"}},
      {"a long, 0x and the low 24 bits",
       cheat("Long", script("", action("  maincpu.pd@0x7F10A004=0x12345678"))), {"Long d@10A004=12345678"}},
      {"another processor", cheat("Audio", script("", action("audiocpu.pb@1000=1"))), {"Audio unusable"}},
      {"another memory space", cheat("Ops", script("", action("maincpu.ob@1000=1"))), {"Ops unusable"}},
      {"a condition",
       cheat("If", script("", "    <action condition=\"maincpu.pb@100000==0\">maincpu.pb@100000=1</action>\n")),
       {"If unusable"}},
      {"an expression", cheat("Sum", script("", action("maincpu.pb@100000=maincpu.pb@100000+1"))),
       {"Sum unusable"}},
      {"a value with more after it", cheat("More", script("", action("maincpu.pb@100000=5 6"))),
       {"More unusable"}},
      {"the parameter",
       cheat("Level", "  <parameter min=\"1\" max=\"9\"/>\n" + script("", action("maincpu.pb@100000=param"))),
       {"Level value b@100000=param"}},
      {"states on, off and none",
       cheat("States", script(" state=\"on\"", action("maincpu.pb@100000=1")) +
                           script(" state=\"off\"", action("maincpu.pb@100001=2")) +
                           script("", action("maincpu.pb@100002=3")) +
                           script(" state=\"change\"", action("maincpu.pb@100003=4"))),
       {"States b@100000=1 once b@100002=3 b@100003=4"}},
      {"an element of its own",
       "<cheat desc=\"Empty\"/>\n" + script("", action("maincpu.pb@100000=1")) + "</cheat>\n", {"Empty"}},
      {"the 97th entry is dropped", many_cheats, first_83},
      {"the 129th action makes its cheat unusable", cheat("Lots", script("", many_actions)), {}},
      {"an unnamed element counts toward the 96", unnamed_83 + cheat("Late", ""), {}},
      {"unnamed elements below the limit", unnamed_83.substr(unnamed_83.find('\n') + 1) + cheat("Late", ""),
       {"Late"}},
      {"1 MiB of start tags never closed", unclosed_tags, std::vector<std::string>(96 - own, "a")},
      {"an unclosed cheat ends where the next begins",
       "<cheat desc=\"Open\">\n  <script>\n" + action("maincpu.pb@100000=1") +
           cheat("Closed", script("", action("maincpu.pb@100001=2"))),
       {"Open b@100000=1", "Closed b@100001=2"}},
      {"an unclosed script ends where the next begins",
       cheat("Nested", "<script state=\"on\">" + action("maincpu.pb@100000=1") +
                           script("", action("maincpu.pb@100001=2"))),
       {"Nested b@100000=1 once b@100001=2"}},
      {"a desc without its closing quote",
       "<cheat desc=\"Broken>\n" + script(" state=\"on\"", action("maincpu.pb@100000=1")) + "</cheat>\n" +
           cheat("Next", ""),
       {"Next"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(build_cheat_list_from("<mamecheat version=\"1\">\n" + c.text + "</mamecheat>\n"), nullptr) << c.what;
    ASSERT_GE(cheat_count(), own);
    // Checked by count, because the description would spell out 128 actions: the cheat keeps those
    // that fit but is marked unusable, so a cut-off list is not applied.
    if (std::string(c.what).find("129th") != std::string::npos) {
      ASSERT_EQ(cheat_count(), own + 1);
      EXPECT_FALSE(cheat_entry(own)->usable);
      EXPECT_EQ(cheat_entry(own)->action_count, 128);
      continue;
    }
    EXPECT_EQ(file_entries(), c.entries) << c.what;
  }
}

TEST_F(CheatFile, AFileOverTheLimitIsRefusedUnread) {
  constexpr off_t sixteen_mib = off_t{16} << 20;
  const std::string path = write_cheat_file(cheat("Small", ""));
  // truncate extends the file with zero bytes, so a size one byte over 16 MiB is reached without
  // writing that much text.
  ASSERT_EQ(truncate(path.c_str(), sixteen_mib + 1), 0);
  EXPECT_EQ(std::string(cheat_build_list(path.c_str())), "no cheat file " + path + ": over the 16 MiB limit");
  EXPECT_EQ(cheat_count(), own);
  ASSERT_EQ(truncate(path.c_str(), sixteen_mib), 0);
  EXPECT_EQ(cheat_build_list((path + "").c_str()), cheat_build_list(path.c_str()));  // the same build
  char* text = cheat_read_file(path.c_str());
  EXPECT_NE(text, nullptr);  // at the limit it is read
  // The text belongs to the caller and is released with free.
  std::free(text);
}

// A name matches without regard to case and by a part of it, and the own cheats are searched
// before the file's. Text after an equals sign is the value, read with the C prefixes: 0x10 is 16,
// while 08 fails because 8 is no octal digit.
TEST_F(CheatFile, SwitchingByName) {
  const std::string path =
      write_cheat_file(cheat("Infinite Lives", script("", action("maincpu.pb@101A2F=3"))) +
                       cheat("Level Select", "<parameter/>" + script("", action("maincpu.pw@100010=param"))) +
                       cheat("Patch", script("", action("maincpu.rw@100=4E71"))));
  const char* p = path.c_str();
  struct Case {
    const char* text;
    std::string error;  // empty: switched on
    // The list index expected to be on, or -1 where the call must fail. The file's cheats follow
    // at own, own + 1 and own + 2.
    i32 index;
  } cases[] = {
      {"LIVES", "", 1},  // the own cheat comes first
      {"level", "the cheat \"Level Select\" needs a value: --cheat \"Level Select=VALUE\"", -1},
      {"level=08", "the value \"08\" of the cheat \"Level Select\" is no number (decimal, 0x for hexadecimal, 0 for octal)",
       -1},
      {"level=12abc",
       "the value \"12abc\" of the cheat \"Level Select\" is no number (decimal, 0x for hexadecimal, 0 for octal)", -1},
      {"patch",
       "the cheat \"Patch\" patches the program or uses MAME's expressions, which this program does not have", -1},
      {"nothing like it", "no cheat named like \"nothing like it\" (own, or in " + path + ")", -1},
      {"level=0x10", "", own + 1},
  };
  // The cases share one list, and the last one leaves 0x10 in "Level Select", which the checks
  // after the loop read.
  for (const Case& c : cases) {
    ErrorText e = cheat_enable_by_name(p, c.text);
    EXPECT_EQ(e != nullptr ? std::string(e) : std::string(), c.error) << c.text;
    if (c.index >= 0) {
      EXPECT_TRUE(cheat_is_on(c.index)) << c.text;
    }
  }
  EXPECT_EQ(cheat_entry(own + 1)->value, 0x10u);
  EXPECT_TRUE(cheat_can_toggle(own + 1));  // the value given, the menu may switch it
  EXPECT_FALSE(cheat_can_toggle(own + 2));
  // Switching on an unusable cheat is ignored without an error, so it stays off.
  cheat_set_on(own + 2, true);
  EXPECT_FALSE(cheat_is_on(own + 2));
  // When the file is missing, the own cheats are still searched, and the message says that no file
  // took part.
  EXPECT_EQ(std::string(cheat_enable_by_name("/no/such/file.xml", "nothing")),
            "no own cheat named like \"nothing\" (and no cheat file /no/such/file.xml)");
}

// The separator with a blank name is left out, while the unusable "Refused" is printed like the
// others. A cheat with a parameter is marked (=VALUE), the form in which the command line takes
// it.
TEST_F(CheatFile, ListCheatsPrintsEveryNamedCheat) {
  const std::string path = write_cheat_file(cheat(" ", "") + cheat("Refused", script("", action("maincpu.ob@0=1"))) +
                                            cheat("Value", "<parameter/>") + "<cheat desc=\"Alone\"/>\n");
  testing::internal::CaptureStdout();
  cheat_print_list(path.c_str());
  std::string expected = "  the port's own:\n";
  for (i32 i = 0; i < own; i++) expected += std::string("  ") + cheat_own(i)->name + "\n";
  // Keeps the own part of the output, which the later listings repeat in front of their own lines.
  const std::string own_lines = expected;
  expected += "  " + path + ":\n  Refused\n  Value  (=VALUE)\n  Alone\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
  // The cheats that the list reads, no more: an unnamed element counts too.
  std::string past_the_limit;
  // 82 unnamed elements after the 13 own cheats make "Last" the 96th and "Dropped" the 97th.
  for (int i = 0; i < 96 - own - 1; i++) past_the_limit += "<cheat />\n";
  const std::string late = write_cheat_file(past_the_limit + cheat("Last", "") + cheat("Dropped", ""));
  testing::internal::CaptureStdout();
  cheat_print_list(late.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), own_lines + "  " + late + ":\n  Last\n");
  testing::internal::CaptureStdout();
  cheat_print_list("/no/such/file.xml");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), own_lines + "(no cheat file /no/such/file.xml)\n");
  // A shared file's names cannot steer the terminal nor add lines: escaped,
  // one line each; the list itself keeps them as they are.
  const std::string hostile = write_cheat_file(cheat("Title\x1b]0;X\x07\x1b[2J", "") + cheat("Bad \xff\tbyte", ""));
  testing::internal::CaptureStdout();
  cheat_print_list(hostile.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            own_lines + "  " + hostile + ":\n  Title\\x1b]0;X\\x07\\x1b[2J\n  Bad \\xff\\tbyte\n");
  ASSERT_EQ(cheat_load_file(hostile.c_str()), nullptr);
  // Escaping belongs to the printing: the entry in the list still holds the raw control bytes, so
  // code that shows cheat_name elsewhere gets them unescaped.
  EXPECT_STREQ(cheat_name(own), "Title\x1b]0;X\x07\x1b[2J");
}

// Writes at odd addresses are split into bytes instead of being rounded to a word. CDEF at 100031
// puts CD in the low half of the word at 100030 and EF in the high half of the one at 100032. The
// long 01020304 at 100041 spreads over three words in the same way: 0001, 0203 and 0400.
TEST_F(CheatFile, WritesGoThroughTheBusByteLanes) {
  const std::string path = write_cheat_file(
      cheat("Video", script("", action("maincpu.pw@200002=1234"))) +
      cheat("Odd", script("", action("maincpu.pb@100021=AB") + action("maincpu.pw@100031=CDEF") +
                                  action("maincpu.pd@100041=01020304"))) +
      cheat("Once", script(" state=\"on\"", action("maincpu.pb@100050=7"))) +
      cheat("Value", "<parameter/>" + script("", action("maincpu.pw@100060=param"))));
  // All four are on before the first frame, so a single cheat_apply_frame has to carry out the
  // whole set.
  for (const char* name : {"video", "odd", "once", "value=5"})
    ASSERT_EQ(cheat_enable_by_name(path.c_str(), name), nullptr) << name;
  board_memory.vram[1][1] = 0;
  cheat_apply_frame();
  EXPECT_EQ(board_memory.vram[1][1], 0x1234);
  EXPECT_EQ(mem_read16(0x100020), 0x00AB);  // the low lane only
  EXPECT_EQ(mem_read16(0x100030), 0x00CD);
  EXPECT_EQ(mem_read16(0x100032), 0xEF00);
  EXPECT_EQ(mem_read32(0x100040), 0x00010203u);
  EXPECT_EQ(mem_read16(0x100044), 0x0400);
  EXPECT_EQ(mem_read8(0x100050), 7);
  EXPECT_EQ(mem_read16(0x100060), 5);
  // Every frame the every-frame actions, the once action only after a new switch on.
  for (u32 a : {0x100050u, 0x100060u}) mem_write16(a, 0);
  cheat_apply_frame();
  EXPECT_EQ(mem_read8(0x100050), 0);
  EXPECT_EQ(mem_read16(0x100060), 5);
  const i32 once = own + 2;
  // Off and on again is what arms a once action a second time; no frame has to pass in between.
  cheat_set_on(once, false);
  cheat_set_on(once, true);
  cheat_apply_frame();
  EXPECT_EQ(mem_read8(0x100050), 7);
  EXPECT_TRUE(cheat_any_on());
}

}  // namespace cheat_file_test
