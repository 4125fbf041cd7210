// Game mode 11: the start of play when the selection ends (who flies, the
// start lives, the rank table, the play tasks), a join of the player who is out
// while it runs, and the cycle count of the selection's division.
#include <gtest/gtest.h>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/register_log.h"

// A stand-in for the selection screen, linked in place of its own form: it
// ends the selection when told to.
namespace {
bool selection_done = false;
u32 selection_frames = 0;
}  // namespace

template <>
bool ship_select_screen<version_us>(u32) {
  selection_frames++;
  return selection_done;
}

namespace {

using game_rom::text_cell;

constexpr u32 slot60 = 0x100F02;
constexpr u32 rank_tables = 0x050000;
constexpr u16 start_lives[4] = {3, 5, 2, 7};
constexpr u32 first_extends[4] = {0x100000, 0x200000, 0x300000, 0x400000};

u32 rank_table_of(u32 difficulty) { return 0x051000u + 0x100u * difficulty; }

class ShipSelect : public testing::Test {
 protected:
  void SetUp() override {
    selection_done = false;
    selection_frames = 0;
    rom.put32(0x033EDA, rank_tables);
    for (u32 k = 0; k < 4; k++) {
      rom.put32(rank_tables + 4 * k, rank_table_of(k));
      rom.put16(0x033F54 + 2 * k, start_lives[k]);
      rom.put32(0x006C68 + 4 * k, first_extends[k]);
    }
    board_memory.ports[0] = board_memory.ports[1] = 0xFFFF;
    on_fiber::start(rom, true);
    on_fiber::run([] {
      start_task(60, 0, 0, 0);
      wr(game_mode, u16{mode_ship_select});
      wr(control_port_copy, u16{0x0F00});
    });
  }
  // One frame of the game-mode task.
  static void frame() {
    on_fiber::run([] { game_mode_task<version_us>(slot60); });
  }
  GameRom rom;
};

struct PlayCase {
  u16 flags;
  u16 difficulty;  // bits 4-5 the lives setting, bits 0-1 the difficulty
  u16 mode;
  bool p1, p2;
};

class ShipSelectPlay : public ShipSelect, public testing::WithParamInterface<PlayCase> {};

TEST_P(ShipSelectPlay, PlayStartsWithTheShipsOfThePlayersInTheGame) {
  const PlayCase c = GetParam();
  selection_done = true;
  on_fiber::run([&] {
    wr(player_flags, c.flags);
    wr(difficulty, c.difficulty);
    wr(credits, u16{3});
    wr(games_started, u16{41});
    wr(credits_shown, u16{1});
    wr(game_mode_flags_2, u8{0x08});
    // A demonstration's leftovers and the start's own tasks.
    wr(p1_score, u32{0x1234});
    wr(p2_score, u32{0x5678});
    wr(best_chain, p1_chain, u16{9});
    wr(best_chain, p2_chain, u16{9});
    for (u16 t : {2, 5, 56}) start_task(t, 0x7777, 0, 0);
  });
  frame();
  EXPECT_EQ(selection_frames, 1u);
  EXPECT_EQ(rd(credits_seen), 3);
  EXPECT_EQ(rd(game_mode), c.mode);
  EXPECT_EQ(rd(task_status, slot60), c.mode == mode_begin_attract ? 0 : 0x803C);
  const u16 lives = start_lives[(c.difficulty >> 4) & 3];
  const struct {
    bool in;
    u16 task;
    RamWord lives;
  } ships[2] = {{c.p1, 2, p1_lives_word}, {c.p2, 3, p2_lives_word}};
  for (const auto& s : ships) {
    EXPECT_EQ(rd(task_status, task_slot_address(s.task)), s.in ? 0x8000 | s.task : 0) << s.task;
    if (s.in) {
      EXPECT_EQ(rd(task_param1, task_slot_address(s.task)), s.task - 2u);
      EXPECT_EQ(rd(s.lives), lives);
    }
  }
  for (u16 t : {55, 57, 1}) EXPECT_EQ(rd(task_status, task_slot_address(t)), 0x8000 | t) << t;
  for (u16 t : {5, 56}) EXPECT_EQ(rd(task_status, task_slot_address(t)), 0) << t;
  EXPECT_EQ(rd(rank_base_table), rank_table_of(c.difficulty & 3));
  EXPECT_EQ(rd(p1_next_extend), first_extends[(c.difficulty >> 2) & 3]);
  EXPECT_EQ(rd(p1_score), 0u);
  EXPECT_EQ(rd(p2_score), 0u);
  EXPECT_EQ(rd(best_chain, p1_chain), 0);
  EXPECT_EQ(rd(best_chain, p2_chain), 0);
  EXPECT_EQ(rd(bullets_off), 0x100);
  EXPECT_EQ(rd(ships_entry_pending), 1);
  EXPECT_EQ(rd(games_started), 42);
  EXPECT_EQ(rd(credits_shown), 0);
  EXPECT_EQ(rd(game_mode_flags_2) & 0x08, 0);
}

INSTANTIATE_TEST_SUITE_P(Players, ShipSelectPlay,
                         testing::Values(PlayCase{0x00E0, 0x0000, mode_p2_waiting, true, false},
                                         PlayCase{0x00D0, 0x0011, mode_p1_waiting, false, true},
                                         PlayCase{0x0080, 0x0026, mode_begin_attract, true, true},
                                         PlayCase{0x00E0, 0x0037, mode_p2_waiting, true, false},
                                         PlayCase{0x0080, 0x0009, mode_begin_attract, true, true}));

struct JoinCase {
  const char* what;
  u16 flags;
  bool discount;
  u16 credits;
  u8 buttons;
  u16 leave_countdown;
  bool p1_flying;  // bit 15 of player 1's ship record
  int joins;       // -1 nobody, else the player who gets the ship
};

class ShipSelectJoin : public ShipSelect, public testing::WithParamInterface<JoinCase> {};

TEST_P(ShipSelectJoin, TheOutPlayerJoinsAtTheCostBeforeTheLeaveCountdown) {
  const JoinCase c = GetParam();
  RegisterLog log;
  on_fiber::run([&] {
    for (u32 a = 0x400000; a < 0x402000; a += 4) bus_write32(a, 0xC0000011);
    wr(player_flags, c.flags);
    wr(low_byte(game_options), u8{c.discount ? u8{1} : u8{0}});
    wr(credits, c.credits);
    wr(switch_edges, c.buttons);
    wr(select_leave_countdown, c.leave_countdown);
    wr(ship_flags, p1_ship, c.p1_flying ? ship_in_play : u16{0});
    wr(p1_bomb_slots, u8{0});
    wr(p2_bomb_slots, u8{0});
  });
  frame();
  EXPECT_EQ(rd(game_mode), mode_ship_select) << c.what;
  EXPECT_EQ(rd(credits_seen), c.credits) << c.what;  // taken before the join
  if (c.joins < 0) {
    EXPECT_EQ(rd(player_flags), c.flags) << c.what;
    EXPECT_EQ(rd(credits), c.credits) << c.what;
    EXPECT_EQ(rd(task_status, task_slot_address(2)), 0) << c.what;
    EXPECT_EQ(rd(task_status, task_slot_address(3)), 0) << c.what;
    EXPECT_TRUE(log.values_at(control_port).empty()) << c.what;
    return;
  }
  const u16 cost = c.discount ? 2 : 1;
  EXPECT_EQ(rd(player_flags), game_played) << c.what;
  EXPECT_EQ(rd(credits), c.credits - cost) << c.what;
  EXPECT_EQ(log.values_at(control_port), std::vector<u16>{0xCF00}) << c.what;
  const u16 task = c.joins == 0 ? 2 : 3;
  EXPECT_EQ(rd(task_status, task_slot_address(task)), 0x8000 | task) << c.what;
  EXPECT_EQ(rd(task_param1, task_slot_address(task)), static_cast<u32>(c.joins)) << c.what;
  EXPECT_EQ(rd(task_status, task_slot_address(5 - task)), 0) << c.what;
  EXPECT_EQ(rd(as<u16>(c.joins == 0 ? p1_bomb_slots : p2_bomb_slots)), 0x0300) << c.what;
  EXPECT_EQ(rd(as<u16>(c.joins == 0 ? p2_bomb_slots : p1_bomb_slots)), 0) << c.what;
  // The picture: 11 runs of 17 codes from 0x08EF, each run one column back.
  const u32 at = c.joins == 0 ? 0x400198 : 0x400C2C;
  for (u32 r = 0; r < 11; r++)
    for (u32 k = 0; k < 17; k++)
      ASSERT_EQ(text_cell(at - 4 * r + 0x100 * k), 0x8C0008EFu + 17 * r + k) << c.what << " " << r << " " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShipSelectJoin,
    testing::Values(JoinCase{"player 2 joins", 0x00E0, false, 1, 0x08, 0, true, 1},
                    JoinCase{"player 1 joins", 0x00D0, false, 1, 0x01, 0, false, 0},
                    JoinCase{"at the discount's cost", 0x00D0, true, 2, 0x01, 0, false, 0},
                    JoinCase{"below the discount's cost", 0x00D0, true, 1, 0x01, 0, false, -1},
                    JoinCase{"without credits", 0x00E0, false, 0, 0x08, 0, true, -1},
                    JoinCase{"the leave countdown runs", 0x00E0, false, 3, 0x08, 1, true, -1},
                    JoinCase{"the player in the game presses", 0x00E0, false, 3, 0x01, 0, true, -1},
                    JoinCase{"both in the game", 0x0080, false, 3, 0x09, 0, true, -1},
                    JoinCase{"player 1's ship decides", 0x00E0, false, 1, 0x08, 0, false, 0}));

TEST(DivuCycles, CountsTheCyclesOfTheDivisionByItsQuotientBits) {
  const struct {
    u32 dividend, divisor, cycles;
  } cases[] = {{100, 0, 0},         {0x20000, 2, 10},         {0, 1, 136},      {0xFFFF, 1, 106},
               {1000, 132, 132},    {0x10000, 2, 134},        {0xFFFEFFFF, 0xFFFF, 76}, {0xFFFF, 0xFFFF, 136},
               {0x20000, 0x10002, 10}};  // only the divisor's low word counts
  for (const auto& c : cases) EXPECT_EQ(divu_cycles(c.dividend, c.divisor), c.cycles) << c.dividend << "/" << c.divisor;
}

}  // namespace
