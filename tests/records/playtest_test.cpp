/*
 * Drives the playtest's judge and its made-up inputs one frame at a time on a game state set by
 * hand, in place of a running game. A test begins a playtest, sets mode, player and area through
 * trackfix, has a frame judged, and then reads the report, the summary or the file. The judge
 * answers 0 while a run goes on, 1 once the chosen ships have passed and 2 after a failure. The
 * playtest's state is global, so the fixture forgets it before and after each test, and the ships
 * must be parsed before the playtest begins.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "records/playtest.h"
#include "records/records.h"
#include "support/rom_forge.h"
#include "support/tracker_fixture.h"

namespace playtest_test {

using forge::TempDir;

int judge(u16 mode) {
  trackfix::set_mode(mode);
  return playtest_judge_frame();
}

// Stops at the first answer that is not 0, so a result of 0 proves that all n frames went by
// without an end.
int judge_frames(u16 mode, i32 n) {
  int r = 0;
  for (i32 i = 0; i < n && r == 0; i++) r = judge(mode);
  return r;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The helpers are public because the case tables below hold plain function pointers: their lambdas
// capture nothing and reach the fixture through a Playtest reference, which would not give a
// test's derived class access to protected members.
class Playtest : public ::testing::Test {
 public:
  void SetUp() override {
    trackfix::clear();
    playtest_forget();
  }
  void TearDown() override { playtest_forget(); }

  void begin(const char* ships = "all") {
    ASSERT_TRUE(playtest_parse_ships(ships));
    playtest_begin(path.c_str(), 0);
  }
  // From the title to the first frame of play with the given ship type.
  void to_play(u16 type) {
    // No player is in the game at the title and the select. The type is written after the select
    // frame, since the first frame of play is the one that compares it with the wanted ship.
    trackfix::set_player(0, 0, false);
    ASSERT_EQ(judge(1), 0);
    ASSERT_EQ(judge(11), 0);
    wr(ship_type, p1_ship, type);
    trackfix::set_player(0, 3, true);
    trackfix::set_area(0, 0);
    ASSERT_EQ(judge(7), 0);
  }
  // 31 frames in each area from (loop 0, stage 0) up to and with the given one.
  void through_areas(i32 last_loop, i32 last_stage) {
    // Loops before the last run through stages 0 to 4, the last one stops at last_stage: (1, 3)
    // gives five areas and then four, 279 frames in all. 31 frames are one more than an area needs
    // to be noted.
    for (i32 l = 0; l <= last_loop; l++)
      for (i32 s = 0; s <= (l == last_loop ? last_stage : 4); s++) {
        trackfix::set_area(static_cast<u16>(s), static_cast<u16>(l));
        ASSERT_EQ(judge_frames(7, 31), 0) << l << " " << s;
      }
  }

  // Declared before path, whose initial value is made from it: members are initialised in the
  // order of their declaration.
  TempDir dir;
  std::string path = dir.file("korvalis_playtest.txt");
};

// A null argument counts as all ships. A single letter is taken in either case, but the word only
// in all lower or all upper case, so All is refused.
TEST(PlaytestShips, ParsesTheArgument) {
  struct Case {
    const char* text;
    bool ok;
    const char* header;
  };
  const Case cases[] = {
      {nullptr, true, "every ship"}, {"all", true, "every ship"}, {"ALL", true, "every ship"},
      {"b", true, "type B"},         {"B", true, "type B"},       {"a", true, "type A"},
      {"C", true, "type C"},         {"AB", false, ""},           {"none", false, ""},
      {"d", false, ""},              {"", false, ""},             {"All", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(none)");
    playtest_forget();
    ASSERT_EQ(playtest_parse_ships(c.text), c.ok);
    if (!c.ok) continue;
    playtest_begin(nullptr, 1);
    EXPECT_EQ(std::string(playtest_report()),
              std::string("Korvalis Narvex playtest: the Japanese version, ") + c.header +
                  "\n(player 1 kept from harm, at MAX power; the ROM set's own EEPROM; the arcade's slowdown on; "
                  "nothing saved)\n\n");
  }
  playtest_forget();
}

// After a first pause the title's inputs repeat every 120 frames: 0x100 on frames 121 to 125, 0x80
// on 180 to 185, 0x100 again on 240 to 245. Frame 120 is still empty, which makes the first press
// one frame shorter.
TEST_F(Playtest, CoinAndStartFromTheTitle) {
  begin();
  std::vector<u16> seen;
  for (i32 f = 0; f < 300; f++) {
    trackfix::set_mode(1);
    seen.push_back(playtest_input());
    playtest_judge_frame();
  }
  for (i32 p = 0; p < 300; p++) {
    const u16 want = p <= 120 ? 0 : p % 120 < 6 ? 0x100 : (p % 120 >= 60 && p % 120 <= 65) ? 0x80 : 0;
    EXPECT_EQ(seen[p], want) << p;
  }
}

// The select is played in rounds of 600 frames, and two rounds are checked. For type 2 the value 2
// is held on frames 61 to 68 and 91 to 98 of a round, one press a step; for type 0 the range ends
// at frame 60, so there is no press.
TEST_F(Playtest, TheShipSelectPattern) {
  for (i32 type = 0; type < 3; type++) {
    SCOPED_TRACE(type);
    playtest_forget();
    const char names[][2] = {"A", "B", "C"};
    begin(names[type]);
    ASSERT_EQ(judge(11), 0);  // the run begins
    i32 downs = 0;
    for (i32 a = 0; a < 1200; a++) {
      trackfix::set_mode(11);
      const u16 in = playtest_input();
      const i32 r = a % 600;
      if (r > 60 && r <= (type + 2) * 30 && (r - 61) % 30 < 8) {
        EXPECT_EQ(in, 2) << a;
        downs++;
      } else if (r > type * 30 + 80 && (r / 8) % 2 == 1) {
        EXPECT_EQ(in, 0x10) << a;
      } else {
        EXPECT_EQ(in, 0) << a;
      }
      playtest_judge_frame();
    }
    EXPECT_EQ(downs, 2 * 8 * type);  // type n: n presses of 8 frames, twice in 1200 frames
  }
}

// Fire is held through every fifth stretch of 130 frames, first 520 to 649, and otherwise goes two
// frames off and two on; 0x20 comes for the single frame 450 of each 900.
TEST_F(Playtest, ThePlayPattern) {
  begin("A");
  to_play(0);
  // A hittable target with the most health, well to the right of the ship.
  wr(ship_y, p1_ship, u16{0x1000});
  // The ship's y is 0x1000. strong lies 257 beyond it and weak far on the other side, so choosing
  // weak would give 0x04 in place of 0x08. off has the most health of all and must still lose,
  // being off the screen.
  const u32 weak = body_pool_a, strong = body_pool_a + 32 * 7, off = body_pool_a + 32 * 9;
  for (u32 b : {weak, strong, off}) wr(body_flags, b, u16{0xA000});
  wr(body_health, weak, u16{50});
  wr(body_y, weak, u16{0x0100});
  wr(body_health, strong, u16{60});
  wr(body_y, strong, u16{0x1101});
  wr(body_health, off, u16{90});
  wr(body_x, off, u16{0x5000});  // off the screen
  // The play frames count the frames of play judged so far: 0 before the first.
  for (i32 f = 0; f < 1000; f++) {
    const u16 in = playtest_input();
    const bool shot = (f / 130) % 5 == 4 || (f / 2) % 2 == 1;
    const u16 want = static_cast<u16>(0x08 | (shot ? 0x10 : 0) | (f % 900 == 450 ? 0x20 : 0));
    ASSERT_EQ(in, want) << f;
    ASSERT_EQ(judge(7), 0);
  }
  wr(body_y, strong, u16{0x1100});  // 256 away: no direction
  // Masked to the two direction bits, so the fire pattern at this frame does not matter. 0x1100 is
  // 256 from the ship and gives neither bit; 0x0EFF is 257 the other way and gives 0x04.
  EXPECT_EQ(playtest_input() & 0x0C, 0);
  wr(body_y, strong, u16{0x0EFF});
  EXPECT_EQ(playtest_input() & 0x0C, 0x04);
}

TEST_F(Playtest, KeepsPlayerOneFromHarm) {
  begin("A");
  to_play(0);
  // The state is spoiled on purpose and one judged frame must mend it. The shield is only raised:
  // 0 becomes 2, while the 9 set further down stays.
  wr(ship_shield, p1_ship, u8{0});
  wr(ship_half_power, p1_ship, u16{1});
  wr(ship_power, p1_ship, u16{0x0001});
  judge(7);
  EXPECT_EQ(rd(ship_shield, p1_ship), 2);
  EXPECT_EQ(rd(ship_flags, p1_ship), ship_in_play | ship_full_power);
  EXPECT_EQ(rd(ship_power, p1_ship), 4);
  EXPECT_EQ(rd(ship_half_power, p1_ship), 0);
  EXPECT_EQ(rd(p1_max_power_flag), 1);
  wr(ship_shield, p1_ship, u8{9});
  judge(7);
  EXPECT_EQ(rd(ship_shield, p1_ship), 9);
}

// About 354 frames are judged up to the title: 3 on the way to play, 279 in nine areas, 31 in area
// 10, 40 in the ending and the title's own. At some 57.55 frames a second, as the times in the
// last test give it, that is 6.15 seconds, hence 0:00:06 and 0.6 times over 10 real seconds.
TEST_F(Playtest, APassThroughBothLoopsAndTheEnding) {
  begin("B");
  to_play(1);
  through_areas(1, 3);
  trackfix::set_area(4, 1);
  trackfix::put_record(10, 0x7C, 0);
  ASSERT_EQ(judge_frames(7, 31), 0);
  trackfix::set_area(5, 1);
  ASSERT_EQ(judge_frames(7, 40), 0);
  EXPECT_TRUE(has(playtest_status(), "the ending"));
  EXPECT_EQ(judge(1), 1);
  EXPECT_EQ(playtest_judge_frame(), 1);  // done
  const std::string report = playtest_report();
  EXPECT_TRUE(has(report, "type B (1 of 1)\n  AREA 1             at 0:00:00\n  AREA 2             at 0:00:00\n"));
  // The true last boss is there from area 10's first frame; an area is noted on its 30th.
  EXPECT_TRUE(has(report, "  the true last boss at 0:00:04\n  AREA 10            at 0:00:04\n"
                          "  the ending         at 0:00:05\n  back at the title  at 0:00:06: PASSED\n\n"));
  playtest_finish(10.0, false);
  EXPECT_TRUE(has(playtest_summary(), "ALL PASSED: 0:00:06 of the game's time in 10 seconds (0.6 times"));
  EXPECT_EQ(forge::read_text_file(path), playtest_report());
}

TEST_F(Playtest, TheTrueBossThenTheTitleStillPasses) {
  begin("A");
  to_play(0);
  through_areas(1, 3);
  trackfix::set_area(4, 1);
  trackfix::put_record(0, 0x7C, 0);
  ASSERT_EQ(judge(7), 0);
  EXPECT_EQ(judge(1), 1);
}

// Going straight to area 10 shows that the judge asks for the true boss and not for each area on
// the way. The title frame that ends a run answers 0 while another ship waits; only the third
// answers 1.
TEST_F(Playtest, ThreeRunsAndTheNextTypeStartsAtTheTitle) {
  begin();
  for (u16 type = 0; type < 3; type++) {
    to_play(type);
    trackfix::set_area(4, 1);
    trackfix::put_record(0, 0x7C, 0);
    ASSERT_EQ(judge(7), 0);
    trackfix::set_player(0, 0, false);
    EXPECT_EQ(judge(1), type == 2 ? 1 : 0);
  }
  playtest_finish(1.0, false);
  EXPECT_TRUE(has(playtest_report(), "type C (3 of 3)\n"));
  EXPECT_EQ(std::strncmp(playtest_summary(), "ALL PASSED", 10), 0);
}

TEST_F(Playtest, EachFailureWithItsMessage) {
  struct Case {
    const char* name;
    void (*script)(Playtest&);
    const char* message;
  };
  const Case cases[] = {
      {"wrong ship",
       [](Playtest& t) {
         t.begin("B");
         judge(11);
         wr(ship_type, p1_ship, u16{0});
         trackfix::set_player(0, 3, true);
         EXPECT_EQ(judge(7), 2);
       },
       "the ship select gave type A, not type B"},
      {"ship lost",
       [](Playtest& t) {
         t.begin("A");
         t.to_play(0);
         trackfix::set_area(2, 0);
         judge_frames(7, 31);
         EXPECT_EQ(judge(8), 2);
       },
       "the ship was lost in AREA 3 (the continue's count down came)"},
      {"game over",
       [](Playtest& t) {
         t.begin("A");
         t.to_play(0);
         trackfix::set_player(0, 0, false);
         EXPECT_EQ(judge(1), 2);
       },
       "the game ended in AREA 1, before the ending"},
      {"between the loops",
       [](Playtest& t) {
         t.begin("A");
         t.to_play(0);
         trackfix::set_player(0, 0, false);
         // Stage 5 is past the five areas of a loop, so the message names the gap between the
         // loops and no area number.
         trackfix::set_area(5, 0);
         EXPECT_EQ(judge(1), 2);
       },
       "the game ended in between the loops, before the ending"},
      {"ending without the true boss",
       [](Playtest& t) {
         t.begin("A");
         t.to_play(0);
         t.through_areas(1, 4);
         trackfix::set_area(5, 1);
         EXPECT_EQ(judge_frames(7, 31), 0);
         trackfix::set_player(0, 0, false);
         EXPECT_EQ(judge(1), 2);
       },
       "the ending came without area 10's true last boss"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trackfix::clear();
    playtest_forget();
    // Removed first, so that the file compared below can only be one that this case wrote.
    std::remove(path.c_str());
    c.script(*this);
    const std::string want = std::string("  FAILED: ") + c.message + " (";
    EXPECT_TRUE(has(playtest_report(), want)) << playtest_report();
    EXPECT_EQ(forge::read_text_file(path), playtest_report());  // written at the failure
    EXPECT_EQ(playtest_judge_frame(), 2);
    EXPECT_EQ(playtest_input(), 0);
  }
}

// The ship the select gave is named by its type word as it is: a ship's
// letter, or the word's value when it is none of the three.
TEST_F(Playtest, AWrongShipIsNamedByItsTrueType) {
  const struct {
    u16 word;
    const char* wanted;
    const char* message;
  } cases[] = {
      {2, "A", "the ship select gave type C, not type A"},
      {3, "B", "the ship select gave ship type 3 (none of A, B and C), not type B"},
      {0xFFFF, "C", "the ship select gave ship type 65535 (none of A, B and C), not type C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    trackfix::clear();
    playtest_forget();
    begin(c.wanted);
    judge(11);
    wr(ship_type, p1_ship, c.word);
    trackfix::set_player(0, 3, true);
    EXPECT_EQ(judge(7), 2);
    EXPECT_TRUE(has(playtest_report(), std::string("  FAILED: ") + c.message + " (")) << playtest_report();
  }
}

// The limit itself may pass in full and the next frame fails. 104400 is 30 minutes at 58 frames a
// second (30 x 60 x 58), and 34800 is 10 minutes at the same rate.
TEST_F(Playtest, EachLimitFailsOnTheFrameAfterIt) {
  struct Case {
    const char* name;
    void (*to_start)(Playtest&);
    u16 mode;
    i32 limit;
    const char* message;
  };
  const Case cases[] = {
      {"no ship select", [](Playtest& t) { t.begin("A"); }, 1, 69600,
       "no game began (the ship select never came)"},
      {"back from the ship select",
       [](Playtest& t) {
         t.begin("A");
         judge(11);
       },
       1, 600, "the game went back to its title from the ship select"},
      {"stuck in an area",
       [](Playtest& t) {
         t.begin("A");
         t.to_play(0);
         judge_frames(7, 30);  // the area is noted on its 30th frame, which starts its count
       },
       7, 104400, "AREA 1 went on for 30 minutes of the game's time (stuck?)"},
      {"the ending",
       [](Playtest& t) {
         t.begin("A");
         t.to_play(0);
         t.through_areas(1, 4);
         trackfix::set_area(5, 1);
         judge_frames(7, 30);  // noted: the ending begins
       },
       7, 34800, "the ending did not come back to the title in 10 minutes of the game's time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trackfix::clear();
    playtest_forget();
    c.to_start(*this);
    EXPECT_EQ(judge_frames(c.mode, c.limit), 0);
    EXPECT_EQ(judge(c.mode), 2);
    EXPECT_TRUE(has(playtest_report(), c.message)) << playtest_report();
  }
}

// 200 lines of 100 characters make 20,000, more than fits. What came first is kept, the header
// with it, and later prints change nothing.
TEST_F(Playtest, TheReportKeepsItsFirstSixteenThousandCharacters) {
  begin();
  const std::string line(99, 'x');
  for (i32 i = 0; i < 200; i++) playtest_print("%s\n", line.c_str());
  const std::string report = playtest_report();
  EXPECT_EQ(report.size(), 16383u);  // a buffer of 16,384 bytes with its zero
  EXPECT_EQ(report.rfind("Korvalis Narvex playtest", 0), 0u);
  playtest_print("more");
  EXPECT_EQ(std::string(playtest_report()), report);
}

// 103 frames are judged, 3 on the way to play and 100 in area 2. That is 1.8 seconds, told as
// 0:00:01, as parts of a second are dropped.
TEST_F(Playtest, TheExitHookNotesWhereTheProgramStopped) {
  begin("C");
  to_play(2);
  trackfix::set_area(1, 0);
  judge_frames(7, 100);
  playtest_report_on_exit();
  const std::string report = playtest_report();
  EXPECT_TRUE(has(report, "\nTHE PROGRAM STOPPED during type C, in AREA 2 at 0:00:01 of the game's time: see "
                          "korvalis.log\n"));
  EXPECT_EQ(forge::read_text_file(path), report);
  playtest_report_on_exit();  // once only
  EXPECT_EQ(std::string(playtest_report()), report);
}

TEST_F(Playtest, TheExitHookAtTheStart) {
  begin("A");
  playtest_report_on_exit();
  EXPECT_TRUE(has(playtest_report(), "during type A, in its start at 0:00:00"));
}

TEST_F(Playtest, StoppedByThePlayer) {
  begin("A");
  judge(1);
  const std::string report = playtest_finish(2.0, true);
  EXPECT_TRUE(has(report, "  STOPPED by the player in type A (1 of 1)  starting a game  0:00:00\n"));
  EXPECT_TRUE(has(report, "NOT PASSED: 0:00:00 of the game's time in 2 seconds (0.0 times the arcade's speed)\n"));
  EXPECT_EQ(forge::read_text_file(path), report);
  EXPECT_EQ(playtest_judge_frame(), 2);
}

// The real time in whole seconds, one of them as one second.
TEST_F(Playtest, TheSummaryCountsItsSeconds) {
  const std::pair<double, const char*> cases[] = {
      {0.4, "in 0 seconds ("}, {0.6, "in 1 second ("}, {1.2, "in 1 second ("}, {1.6, "in 2 seconds ("}};
  // The real time is rounded to the nearest second, unlike the game's times, which are cut: 0.6
  // gives 1 and the singular, 1.6 gives 2.
  for (const auto& [seconds, told] : cases) {
    begin("A");
    playtest_finish(seconds, true);
    EXPECT_TRUE(has(playtest_summary(), told)) << seconds << ": " << playtest_summary();
  }
}

// An area's number is five times the loop, plus the stage, plus one: loop 1, stage 4 gives 10.
// Frame 57 is just short of a second and frame 58 just past it.
TEST(PlaytestTexts, AreasAndTimes) {
  EXPECT_STREQ(playtest_area_text(0, 0), "AREA 1");
  EXPECT_STREQ(playtest_area_text(1, 4), "AREA 10");
  EXPECT_STREQ(playtest_area_text(0, 5), "between the loops");
  EXPECT_STREQ(playtest_format_time(57), "0:00:00");
  EXPECT_STREQ(playtest_format_time(58), "0:00:01");
  // Both pointers are compared only after the second call, so two calls in a row must not share
  // one buffer.
  const char* a = playtest_format_time(207200);  // 3,600.3 seconds
  const char* b = playtest_format_time(3454);
  EXPECT_STREQ(a, "1:00:00");
  EXPECT_STREQ(b, "0:01:00");
}

}  // namespace playtest_test
