/*
 * Runs training_play_to_place against a scripted game and checks both the port words it sends on
 * the way and the game memory it leaves on arrival. A test first sets the ScriptedGame up
 * (starting progress, length of the ship select, an on_play callback), then makes one call that
 * plays the whole way and returns null when the place was reached, or a text when it was not. The
 * callback acts as the stage: it puts objects and bodies in memory, clears the stage or ends the
 * game at chosen play frames. Port words are active low, so 0xFFFF means that nothing is pressed.
 * The last test calls training_write_score_digits by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board.h"
#include "board/m68k_prelude.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "records/records.h"
#include "records/records_game.h"
#include "records/training.h"
#include "support/scripted_game.h"

namespace training_test {

enum : u8 { start = 0, midboss = 1, boss = 2, true_boss = 3, part_way = 4 };

// Areas count from 0 here, so area 0 is Area 1 and area 9 is Area 10. The initialiser is
// positional: the order has to follow the fields of TrainingRequest.
TrainingRequest request(u8 area, u8 place, u8 ship = 0, u8 power = 0, u8 progress = 50) {
  return TrainingRequest{area, place, ship, power, 0, 0, progress};
}

// An object of the type in a task slot, in use.
void put_object(u32 slot, u8 type) {
  const u32 record = task_slots.at(slot);
  wr(task_status, record, task_in_use);
  wr(object_type, record, type);
}
// Only the status word is cleared; the type stays in the record, so an object is gone once its
// slot is no longer in use.
void remove_object(u32 slot) { wr(task_status, task_slots.at(slot), u16{0}); }

class Training : public testing::Test {
 protected:
  void SetUp() override { game.start(rom); }
  // Area 1's boss is there from play frame 10 to 20, then the stage is cleared.
  void area1_boss_then(std::function<void(ScriptedGame&, u32)> more = nullptr) {
    // `more` is captured by value because the callback runs long after this function has returned.
    // It is called after the boss steps of the same frame and so sees their result.
    game.on_play = [more](ScriptedGame& g, u32 frame) {
      if (frame == 10) put_object(9, 0x31);
      if (frame == 20) {
        remove_object(9);
        g.clear_stage();
      }
      if (more) more(g, frame);
    };
  }
  // Declared before the game, so it is destroyed after it.
  GameRom rom;
  ScriptedGame game;
};

TEST_F(Training, CoinAndStartFromStep401) {
  ASSERT_EQ(training_play_to_place(request(0, start)), nullptr);
  // Frame 0 is the reset's; step k runs frame k + 1. The start at step 420 opens
  // the ship select.
  ASSERT_GT(game.ports.size(), 421u);
  EXPECT_EQ(game.ports[0], 0xFFFF);
  // The coin is bit 8, held for the first 5 steps of every 40, and start is bit 7, held for steps
  // 20 to 24. The pattern begins at 401, where 401 % 40 is 1, so the first coin lasts only 4 steps
  // (401 to 404). The start follows at 420, the last step compared.
  for (u32 k = 0; k <= 420; k++) {
    u16 expected = 0xFFFF;
    if (k >= 401 && k % 40 < 5) expected = 0xFEFF;
    if (k >= 401 && k % 40 >= 20 && k % 40 <= 24) expected = 0xFF7F;
    ASSERT_EQ(game.ports[k + 1], expected) << "step " << k;
  }
}

class ShipSelect : public Training, public testing::WithParamInterface<u8> {};

TEST_P(ShipSelect, DownPressesThenShot) {
  const u8 ship = GetParam();
  game.select_frames = 200;
  ASSERT_EQ(training_play_to_place(request(0, start, ship)), nullptr);
  std::vector<u32> downs, shots;
  for (u32 s = 1; s <= 200; s++) {
    // Each down press lasts 8 frames and begins 30 frames after the one before. Ship 0 needs none
    // (the limit is 60), ship 1 gets 61 to 68, ship 2 also 91 to 98. The shot waits until 80 + 30
    // * ship has passed, then alternates 8 frames off and 8 on. For ship 2 that is from 141 on,
    // and 141 / 8 = 17 is odd, so the shot is down at once.
    if (s >= 61 && s <= (ship + 2u) * 30 && (s - 61) % 30 < 8) downs.push_back(s);
    else if (s > ship * 30u + 80 && (s / 8) % 2 == 1) shots.push_back(s);
  }
  EXPECT_EQ(game.downs, downs);
  EXPECT_EQ(game.shots, shots);
  if (ship == 2) {
    const std::vector<u32> c_downs = {61, 62, 63, 64, 65, 66, 67, 68, 91, 92, 93, 94, 95, 96, 97, 98};
    EXPECT_EQ(game.downs, c_downs);
    ASSERT_FALSE(game.shots.empty());
    EXPECT_EQ(game.shots.front(), 141u);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, ShipSelect, testing::Values(0, 1, 2));

TEST_F(Training, Area1StartIsReachedBeforeTheFirstPlayFrameRuns) {
  ASSERT_EQ(training_play_to_place(request(0, start)), nullptr);
  EXPECT_EQ(game.play_frames, 0u);
  EXPECT_EQ(rd(game_mode), 7);
  EXPECT_EQ(records_area_index(), 0);
}

// The stage and loop expected in the game's memory are those of the area before the wanted one:
// (area - 1) % 5 and (area - 1) / 5. Area 6 gives 5, so stage 0 of loop 1. Clearing that stage
// then leads into the wanted area.
struct SkipCase {
  u8 area;
  u16 stage, loop;
};

class SkipAhead : public Training, public testing::WithParamInterface<SkipCase> {};

TEST_P(SkipAhead, WritesTheAreaBefore) {
  const SkipCase c = GetParam();
  area1_boss_then();
  ASSERT_EQ(training_play_to_place(request(c.area, start)), nullptr);
  // Exactly one write for the whole way, however far the area is.
  ASSERT_EQ(game.moves.size(), 1u);
  EXPECT_EQ(game.moves[0].first, c.stage);
  EXPECT_EQ(game.moves[0].second, c.loop);
  EXPECT_EQ(records_area_index(), c.area);
}

INSTANTIATE_TEST_SUITE_P(Areas, SkipAhead,
                         testing::Values(SkipCase{5, 4, 0}, SkipCase{6, 0, 1}, SkipCase{9, 3, 1},
                                         SkipCase{2, 1, 0}));

struct BossCase {
  u8 area;
  u32 reached_after;  // play frames run
};

class BossPlace : public Training, public testing::WithParamInterface<BossCase> {};

// The true last boss (0x7C) comes at play frame 30, the boss mark (0x3F) at 40.
TEST_P(BossPlace, TrueBossOutsideArea10RunsAsBoss) {
  const BossCase c = GetParam();
  area1_boss_then([](ScriptedGame&, u32 frame) {
    if (frame == 30) put_object(20, 0x7C);
    if (frame == 40) put_object(21, 0x3F);
  });
  ASSERT_EQ(training_play_to_place(request(c.area, true_boss)), nullptr);
  EXPECT_EQ(game.play_frames, c.reached_after);
}

// In area index 3 the 0x7C of frame 30 is passed over and the run ends at the 0x3F of frame 40. In
// index 9 (Area 10) the 0x7C itself is the place.
INSTANTIATE_TEST_SUITE_P(Areas, BossPlace, testing::Values(BossCase{3, 40}, BossCase{9, 30}));

TEST_F(Training, PartWayIsReachedAtItsPointAndClearsTheLaneFromFourBefore) {
  game.start_progress = 300;
  std::vector<std::pair<i32, u16>> seen;  // progress at the frame's start, port word
  // The callback sees the progress already advanced by this frame, hence the - 1 to pair it with
  // the port word that was chosen before the frame ran.
  game.on_play = [&seen](ScriptedGame& g, u32) {
    seen.emplace_back(static_cast<i16>(rd(stage_progress)) - 1, g.ports.back());
  };
  // Area 1 at 50 % aims at 406.
  ASSERT_EQ(training_play_to_place(request(0, part_way, 0, 0, 50)), nullptr);
  EXPECT_EQ(rd(stage_progress), 406);
  // Progress grows by 1 a play frame: 300 + 106 = 406.
  EXPECT_EQ(game.play_frames, 106u);
  // Without a shot seen earlier, the check for no shot from 402 on would also pass if the ship
  // never fired at all.
  bool fired = false;
  for (const auto& [progress, port] : seen) {
    if (progress >= 402) EXPECT_FALSE(ScriptedGame::pressed(port, 4)) << progress;
    else fired = fired || ScriptedGame::pressed(port, 4);
  }
  EXPECT_TRUE(fired);
}

struct Body {
  u32 index;  // of both pools, back to back
  u16 flags, x, y, health;
};

struct SteerCase {
  const char* name;
  u16 start_progress;  // area 1's midboss at 490: attack below 486, else the lane
  std::vector<Body> bodies;
  bool right, left, shot_possible;
};

class Steering : public Training, public testing::WithParamInterface<SteerCase> {};

// The ship waits at y 0x1E00; the port word of play frame 2 answers the bodies
// of play frame 1.
TEST_P(Steering, Presses) {
  const SteerCase& c = GetParam();
  game.start_progress = c.start_progress;
  u16 answer = 0;
  game.on_play = [&c, &answer](ScriptedGame& g, u32 frame) {
    if (frame == 1)
      for (const Body& b : c.bodies) {
        // One index reaches both pools because they lie back to back: the offset is counted from
        // the start of pool A, and index 120 falls in pool B.
        const u32 entry = body_pool_a + b.index * body_entry_size;
        wr(body_flags, entry, b.flags);
        wr(body_x, entry, b.x);
        wr(body_y, entry, b.y);
        wr(body_health, entry, b.health);
      }
    if (frame == 2) answer = g.ports.back();
    if (frame == 3) {  // over: the answer is all this test wants
      wr(game_mode, u16{0});
      wr(p1_lives, u8{0});
    }
  };
  // Not null, since the callback ends the game at frame 3, before the place counts as reached.
  EXPECT_NE(training_play_to_place(request(0, midboss)), nullptr);
  EXPECT_EQ(ScriptedGame::pressed(answer, 3), c.right);
  EXPECT_EQ(ScriptedGame::pressed(answer, 2), c.left);
  // A shot is only ruled out, never demanded: where one is possible, whether it is down in this
  // very frame is left open.
  if (!c.shot_possible) {
    EXPECT_FALSE(ScriptedGame::pressed(answer, 4));
  }
}

// Right means towards a larger y. In attack_right only the body at 0x2300 lies that way; each of
// the other three would pull the ship left, so the press shows which one was picked. A distance of
// exactly 0x100 (0x1F00 against 0x1E00) still counts as lined up. In the lane cases the ship moves
// away from the body instead of towards it.
const SteerCase steer_cases[] = {
    // The strongest hittable body on screen, in pool B; a stronger one off screen
    // and one that cannot be hit are passed over.
    {"attack_right", 400,
     {{3, 0xA000, 0x1000, 0x1800, 5}, {120, 0xA000, 0x1000, 0x2300, 6},
      {4, 0xA000, 0x5000, 0x0100, 9}, {5, 0x8000, 0x1000, 0x0100, 9}},
     true, false, true},
    {"attack_left", 400, {{0, 0xA000, 0x1000, 0x1A00, 7}, {1, 0xA000, 0x1000, 0x3000, 7}}, false, true, true},
    {"attack_within_0x100_stays", 400, {{0, 0xA000, 0x1000, 0x1F00, 7}}, false, false, true},
    {"lane_right", 487, {{0, 0x8000, 0x0800, 0x1D00, 1}}, true, false, false},
    {"lane_left", 487, {{0, 0x8000, 0x0800, 0x1F00, 1}}, false, true, false},
};

INSTANTIATE_TEST_SUITE_P(Table, Steering, testing::ValuesIn(steer_cases),
                         [](const testing::TestParamInfo<SteerCase>& info) { return info.param.name; });

TEST_F(Training, AGameOverEndsTheRunAfterItsFrame) {
  size_t frames_at_game_over = 0;
  game.on_play = [&frames_at_game_over](ScriptedGame& g, u32 frame) {
    if (frame == 5) {
      wr(game_mode, u16{0});
      wr(p1_lives, u8{0});
      // Frames run up to the game over; the same count after the call shows that no further frame
      // was run.
      frames_at_game_over = g.ports.size();
    }
  };
  EXPECT_STREQ(training_play_to_place(request(0, midboss)), "the game left the stage on the way (game over?)");
  EXPECT_EQ(game.play_frames, 5u);
  EXPECT_EQ(game.ports.size(), frames_at_game_over);
}

TEST_F(Training, StepsEndAt80000) {
  game.ignores_start = true;
  EXPECT_STREQ(training_play_to_place(request(0, start)), "the place was not reached");
  EXPECT_EQ(game.ports.size(), 80001u);  // the reset's frame and 80,000 steps
}

// The expected level is 2 * shot_power + half_step: level 5 is 2 and 1, level 6 is 3 and 0.
// Maximum power is shot power 4 with its flags set besides.
struct SetUpCase {
  const char* name;
  u8 place;
  u8 power;
  bool max_bombs;
  u8 shot_power;
  u16 half_step;
  bool max;
  u16 bombs;
};

class SetUp : public Training, public testing::WithParamInterface<SetUpCase> {};

TEST_P(SetUp, Writes) {
  const SetUpCase c = GetParam();
  // The difficulty asked for replaces one hex digit of this word during the run (0x1334 becomes
  // 0x1134 for difficulty 1), and the old word has to be back at the end.
  board_memory.eeprom[4] = 0x1334;
  u16 eeprom_in_run = 0;
  // Every play frame fills the memory with values that differ from what most checks below expect,
  // so a field that the arrival fails to write shows up.
  game.on_play = [&eeprom_in_run](ScriptedGame&, u32 frame) {
    eeprom_in_run = board_memory.eeprom[4];
    // The game's ranking is cleared by the reset; its first score comes back here.
    wr(RamLong{ranking_table.address}, u32{0x00123450});
    wr(top_score, u32{0x99});
    wr(p1_score, u32{0x5555});
    wr(p1_best_score, u32{0x999});
    for (u32 a = p1_chain; a < 0x101758; a++) ram_write8(a, 0x11);
    wr(p1_lives, u8{1});
    wr(low_byte(as<u16>(p1_bomb_slots)), u8{0x55});
    wr(low_byte(credits), u8{5});
    wr(p1_bees, static_cast<u16>(frame));
    wr(ship_flags, p1_ship, static_cast<u16>(ship_in_play | ship_full_power));
    wr(ship_half_power, p1_ship, u16{1});
    wr(p1_max_power_flag, u16{1});
    for (u32 i = 0; i < enemy_bullets.count; i++) ram_write16(enemy_bullets.at(i), 0x8000);
    // Ends the boss cases at play frame 3; the midboss cases go on to progress 490, five frames
    // from 485.
    if (frame == 3) put_object(30, 0x3F);
  };
  game.start_progress = 485;  // area 1's midboss at 490
  TrainingRequest r = request(0, c.place, 1, c.power);
  r.max_bombs = c.max_bombs;
  r.difficulty = 1;
  ASSERT_EQ(training_play_to_place(r), nullptr);

  EXPECT_EQ(eeprom_in_run, 0x1134);
  EXPECT_EQ(board_memory.eeprom[4], 0x1334);
  // Taken from the first score of the ranking table, not from the 0x99 that stood here.
  EXPECT_EQ(rd(top_score), 0x00123450u);
  EXPECT_EQ(rd(p1_score), 0u);
  EXPECT_EQ(rd(p1_best_score), 0u);
  // A digit's code is 0x31C0 plus the digit, and a leading zero has code and attribute 0. A score
  // of 0 therefore still shows its last digit.
  const u16 p1_codes[8] = {0, 0, 0, 0, 0, 0, 0, 0x31C0};
  const u16 top_codes[8] = {0, 0, 0x31C1, 0x31C2, 0x31C3, 0x31C4, 0x31C5, 0x31C0};
  for (u32 k = 0; k < 8; k++) {
    EXPECT_EQ(rd(digit_code, p1_score_digits + 8 * k), p1_codes[k]) << k;
    EXPECT_EQ(rd(digit_code, top_score_digits + 8 * k), top_codes[k]) << k;
    EXPECT_EQ(rd(digit_attribute, top_score_digits + 8 * k), top_codes[k] ? 0x1330 : 0) << k;
  }
  for (u32 a = p1_chain; a < 0x101758; a++) ASSERT_EQ(ram_read8(a), 0) << std::hex << a;
  EXPECT_EQ(rd(p1_lives), 3);
  // The byte after p1_bomb_slots, which held 0x55; the bomb count itself is in the byte before it.
  EXPECT_EQ(rd(low_byte(as<u16>(p1_bomb_slots))), 0);
  EXPECT_EQ(rd(ship_bombs, p1_ship), c.bombs);
  EXPECT_EQ(rd(ship_bomb_limit, p1_ship), c.bombs);
  EXPECT_EQ(rd(p1_bomb_slots), c.bombs);
  EXPECT_EQ(rd(low_byte(ship_power.of(p1_ship))), c.shot_power);
  EXPECT_EQ(rd(ship_half_power, p1_ship), c.half_step);
  EXPECT_EQ(rd(p1_max_power_flag), c.max ? 1 : 0);
  EXPECT_EQ((rd(ship_flags, p1_ship) & ship_full_power) != 0, c.max);
  // At a boss, bees and enemy bullets stay as the run left them. At a midboss or part way the bees
  // go back to their count on arrival in the stage and the bullets are cleared.
  const bool target = c.place == midboss || c.place == part_way;
  EXPECT_EQ(rd(p1_bees), target ? 0 : game.play_frames);  // noted on arrival, before play frame 1
  EXPECT_EQ(ram_read16(enemy_bullets.at(74)), target ? 0 : 0x8000);
  EXPECT_EQ(rd(ship_shield, p1_ship), 0);
  // No button is left pressed for the player who takes over.
  EXPECT_EQ(board_memory.ports[0], 0xFFFF);
  EXPECT_EQ(rd(low_byte(credits)), 0);
}

const SetUpCase set_up_cases[] = {
    {"level_0", midboss, 0, false, 0, 0, false, 3},
    {"max_with_7_bombs", boss, 5, true, 4, 0, true, 7},
    {"on_pace_boss_level_5", boss, 4, false, 2, 1, false, 3},
    {"level_6_midboss", midboss, 3, true, 3, 0, false, 7},
};

INSTANTIATE_TEST_SUITE_P(Table, SetUp, testing::ValuesIn(set_up_cases),
                         [](const testing::TestParamInfo<SetUpCase>& info) { return info.param.name; });

TEST(TrainingScoreDigits, LeadingZerosBlankLastDigitShown) {
  for (u32 k = 0; k < 8; k++) {
    wr(digit_x, p1_score_digits + 8 * k, u16{0xABCD});
    wr(digit_y, p1_score_digits + 8 * k, u16{0x1234});
  }
  // The score is packed decimal, one digit to each 4 bits: 0x00001230 gives four blanks, then 1,
  // 2, 3 and a final 0 that is shown because it is not a leading one. The positions set above must
  // survive, as only code and attribute are written.
  training_write_score_digits(p1_score_digits, 0x00001230);
  const u16 codes[8] = {0, 0, 0, 0, 0x31C1, 0x31C2, 0x31C3, 0x31C0};
  for (u32 k = 0; k < 8; k++) {
    const u32 entry = p1_score_digits + 8 * k;
    EXPECT_EQ(rd(digit_attribute, entry), codes[k] ? 0x1330 : 0) << k;
    EXPECT_EQ(rd(digit_code, entry), codes[k]) << k;
    EXPECT_EQ(rd(digit_x, entry), 0xABCD);
    EXPECT_EQ(rd(digit_y, entry), 0x1234);
  }
}

}  // namespace training_test
