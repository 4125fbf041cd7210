// The players' join and continue sides over the table of their values: the
// hold, the re-select's end and the mode it leads to, the own countdown with
// its digit, skips, coin restart and end, the prompt's frames, and the shared
// countdown or the game's end when nobody chooses in game mode 8.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace modes_sides_test {

using draw_fixture::Sprite;
using game_rom::text_cell;

// The address of task 60's slot, which SetUp starts and frame() runs. The own counts, choosing
// bytes and shared count are fields read relative to it.
constexpr u32 slot60 = 0x100F02;
// frame() points the sprite bank's start and its write pointer here before each call, so emitted()
// holds that frame's sprites only.
constexpr u32 bank1 = 0x504000;
constexpr u32 laser_slot = 0x100E02;
constexpr u16 hold_code = 0x38B4;
// The two re-selects' first entries and words.
struct ReselectWords {
  // Bit 15 of this word marks the re-select as set up. A call that finds it clear sets up first
  // and restarts the timer.
  u32 first;
  RamWord cursor, timer;
};
// Indexed by player. Each re-select has four entries, so the second one's begin at entry 4.
const ReselectWords reselect_words[2] = {{select_entries.at(0), p1_select_cursor, p1_select_timer},
                                         {select_entries.at(4), p2_reselect_cursor, p2_reselect_timer}};
// A re-select set up with the cursor on the type and one frame left: it ends
// at its next call with that type.
void end_reselect_at_next_call(u32 player, u16 type) {
  // Bit 15 is set by hand so that the next call skips the set-up, which would put the timer back
  // to 600. With the timer at 1, that call counts it to 0 and ends with the type under the cursor.
  const ReselectWords& r = reselect_words[player];
  on_fiber::run([&] {
    ram_write16(r.first, 0x8000);
    wr(r.cursor, type);
    wr(r.timer, u16{1});
  });
}
// The timer counts once a call from 600 at the re-select's set-up.
bool reselect_set_up(u32 player) { return (ram_read16(reselect_words[player].first) & 0x8000) != 0; }
// Reads 599 after the call that sets the re-select up, as 600 is stored and counted once in the
// same call, and 0 once it has ended.
u16 reselect_timer(u32 player) { return rd(reselect_words[player].timer); }

// Indexed by player, then by frame. SetUp puts the two rows into the ROM 8 bytes apart, two bytes
// a code.
constexpr u16 prompt_codes[2][4] = {{0x3000, 0x3001, 0x3002, 0x3003}, {0x3100, 0x3101, 0x3102, 0x3103}};

// The values by which the two sides differ.
struct SideValues {
  u32 player;
  // The game mode in which only this side is waiting.
  u16 alone_mode;
  // Counts up once a frame from 0 to 1199. Reaching 1200 ends the offer.
  Field<u16> own_count;
  Field<u8> choosing_byte;
  // Bits of player_flags: the offers are 0x0100 and 0x0200, the choices 0x0400 and 0x0800, for the
  // first and second player.
  u16 offer_bit, other_choosing_bit, choosing_bit, end_mask;
  u16 ship_task;
  RamWord ship_type;
  RamLong score, best;
  u32 chain;
  RamWord lives;
  u32 laser_a, laser_b;
  // The mode a return leads to while the other player is out or choosing: the other side's
  // alone_mode.
  u16 mode_back;
  u32 message_cell;
  // Positions with six fraction bits, which sprite() shifts away: 0x4800 becomes 0x120.
  u16 digit_x, digit_y, hold_x, hold_y, prompt_x, prompt_y;
  RamWord prompt_frame;
  u32 text_block;
  RamByte bomb_slots;
  // Text cells: adding 0x100 moves one column on, subtracting 4 moves to the next row of the
  // panel.
  u32 panel, tail_cell, tail;
  u16 out_bit, other_out_bit, other_offer_bit;
  u32 ship;
};

// Filled by position, so the values must keep the order of the fields above. The index is the
// player number, and the tests reach the other side as sides[1 - player].
const SideValues sides[2] = {
    {0, mode_p1_waiting, p1_offer_count, p1_choosing_ship, 0x0100, 0x0800, 0x0400, 0x0AFF, 2, p1_ship_type, p1_score,
     p1_best_score, p1_chain, p1_lives_word, 0x100E10, 0x100E20, mode_p2_waiting, 0x404200, 0x4200, 0x1800, 0x4800,
     0x0000, 0x4800, 0x0A00, p1_prompt_frame, 0x400088, p1_bomb_slots, 0x400008, 0xFD00071E, 0x400E08, 0x0010, 0x0020,
     0x0200, p1_ship},
    {1, mode_p2_waiting, p2_offer_count, p2_choosing_ship, 0x0200, 0x0400, 0x0800, 0x05FF, 3, p2_ship_type, p2_score,
     p2_best_score, p2_chain, p2_lives_word, 0x100E1C, 0x100E2C, mode_p1_waiting, 0x404300, 0x4200, 0x3800, 0x4800,
     0x2600, 0x4800, 0x3200, p2_prompt_frame, 0x401188, p2_bomb_slots, 0x401008, 0xFD000721, 0x400F08, 0x0020, 0x0010,
     0x0100, p2_ship},
};

// Builds the expected sprite from positions as the tables hold them, dropping the six fraction
// bits as the emitted sprites have them.
Sprite sprite(u16 attribute, u16 code, u16 x, u16 y, u16 size) {
  return Sprite{attribute, code, static_cast<u16>(x >> 6), static_cast<u16>(y >> 6), size};
}

class SidesFixture : public testing::Test {
 protected:
  void SetUp() override {
    // The positions 0x0200 and 0x0300 of messages 43 and 44 correspond to the message cells
    // 0x404200 and 0x404300, so a filled cell shows that the side's message was written.
    rom.message(43, 0xC000, 0x0200, "A");
    rom.message(44, 0xC000, 0x0300, "B");
    for (u32 k = 0; k < 4; k++) {
      rom.put16(0x033978 + 2 * k, prompt_codes[0][k]);
      rom.put16(0x033980 + 2 * k, prompt_codes[1][k]);
      // With the lives setting 2 from the difficulty below, entry 2 gives the 4 lives that
      // ReselectEnd expects. Extend setting 1 likewise picks 0x00200000 from the next table.
      rom.put16(0x033F54 + 2 * k, static_cast<u16>(2 + k));          // start lives by the lives setting
      rom.put32(0x006C68 + 4 * k, 0x00100000u * (k + 1));            // first extends by the extend setting
    }
    rom.put16(0x034D4E, 0xFFFF);  // the game-over sequence: two frames
    board_memory.ports[0] = board_memory.ports[1] = 0xFFFF;
    on_fiber::start(rom, true);
    on_fiber::run([] {
      start_task(60, 0, 0, 0);
      wr(waiting_sprite_a, u16{0x31F4});
      wr(waiting_sprite_b, hold_code);
      // The prompt frame is a byte offset into the four codes, so 6 selects the last one, index 3.
      wr(p1_prompt_frame, u16{6});
      wr(p2_prompt_frame, u16{6});
      // Credits equal to the credits seen mean no new coin; otherwise the first frame would
      // restart the countdowns.
      wr(credits, u16{1});
      wr(credits_seen, u16{1});
      wr(difficulty, u16{0x0024});  // lives setting 2, extend setting 1
      wr(player_flags, u16{0x00E0});
    });
  }
  // One frame of the game-mode task in the mode, with the shot held or not;
  // the sprites it emits.
  static std::vector<Sprite> frame(u16 mode, u8 shot = 0) {
    // The mode is written anew before each call, so a test that reads game_mode afterwards sees
    // what the task left there. Both players get the same shot input, which lets one helper serve
    // either side.
    on_fiber::run([=] {
      wr(low_byte(p1_inputs), shot);
      wr(low_byte(p2_inputs), shot);
      wr(game_mode, mode);
      wr(sprite_bank_start, bank1);
      wr(sprite_write_pointer, bank1);
      game_mode_task<version_us>(slot60);
      // Stepped after the task, so a test that sets the count to 0 has its first frame run with 0.
      wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
    });
    return draw_fixture::emitted();
  }
  GameRom rom;
};

class Sides : public SidesFixture, public testing::WithParamInterface<u32> {
 protected:
  const SideValues& s() const { return sides[GetParam()]; }
};

// Choosing and offer bits are both set, yet the pending entry comes before them: no re-select is
// set up, the countdown stays at 500, and the prompt stays at 6 even at frame count 0, where it
// would otherwise step.
TEST_P(Sides, WhileTheEntryIsOnHoldOnlyTheFlashingHoldMarkShows) {
  const SideValues& v = s();
  on_fiber::run([&] {
    wr(ships_entry_pending, u16{1});
    wr(player_flags, static_cast<u16>(0x00C0 | v.out_bit | v.offer_bit | v.choosing_bit));
    wr(v.own_count, slot60, u16{500});
    wr(frame_count, u16{0});
  });
  // The mark keeps its code and position and changes only its attribute: 0x1130 at frame count 0,
  // 0x3F30 at 1.
  for (u32 f = 0; f < 2; f++) {
    EXPECT_EQ(frame(v.alone_mode), std::vector<Sprite>{sprite(f == 0 ? 0x1130 : 0x3F30, hold_code, v.hold_x,
                                                               v.hold_y, 0x0105)});
  }
  EXPECT_EQ(rd(v.own_count, slot60), 500);
  EXPECT_EQ(rd(v.prompt_frame), 6);
  EXPECT_FALSE(reselect_set_up(v.player));
}

// The choosing bit makes the side run its re-select and stop there. The offer bit is set too, to
// prove that the countdown and prompt wait while the choice is open.
TEST_P(Sides, WhileTheChoiceIsOpenTheSideDoesNothingElse) {
  const SideValues& v = s();
  on_fiber::run([&] {
    wr(player_flags, static_cast<u16>(0x00C0 | v.choosing_bit | v.offer_bit));
    wr(v.own_count, slot60, u16{500});
  });
  // Only the re-select's own sprites: its label and its four entries.
  const std::vector<Sprite> shown = frame(v.alone_mode);
  // An ASSERT, because the next line indexes the vector.
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].code, 0x2526);
  EXPECT_TRUE(reselect_set_up(v.player));
  EXPECT_EQ(reselect_timer(v.player), 599);
  EXPECT_EQ(rd(v.own_count, slot60), 500);
  EXPECT_EQ(rd(v.prompt_frame), 6);
  EXPECT_EQ(rd(game_mode), v.alone_mode);
}

struct EndCase {
  u32 player;
  bool both_waiting;  // game mode 8, else the side's own mode
  // Decides the mode after the return. A flying player has neither the out bit nor the choosing
  // bit.
  u32 other;          // 0 out, 1 choosing a ship, 2 flying
};

class ReselectEnd : public SidesFixture, public testing::WithParamInterface<EndCase> {
 protected:
  const SideValues& side() const { return sides[GetParam().player]; }
};

// Traced for the first player with the other out: the flags start as 0xF5E0. The return drops the
// top four bits and the player's own choosing and offer bits, leaving 0x00E0, and the other's
// offer bit makes it 0x02E0.
TEST_P(ReselectEnd, ThePlayerComesBackAndTheOtherPlayerSetsTheMode) {
  const EndCase c = GetParam();
  const SideValues& v = side();
  const SideValues& o = sides[1 - c.player];
  end_reselect_at_next_call(v.player, 2);
  const u16 other_bits = c.other == 0 ? o.out_bit : c.other == 1 ? o.choosing_bit : 0;
  on_fiber::run([&] {
    wr(player_flags, static_cast<u16>(0xF000 | v.choosing_bit | v.offer_bit | 0x00C0 | other_bits));
    wr(v.choosing_byte, slot60, u8{1});
    if (c.other == 1) wr(o.choosing_byte, slot60, u8{1});
    wr(shared_count, slot60, u16{77});
    wr(objects_frozen, u16{1});
    // Task 1 is in use (0x8000) with its skip bit (0x4000) set. The return must clear the skip bit
    // and leave 0x8001, or play would stay stopped.
    wr(task_status, task_slot_address(1), u16{0xC001});
    // The return clears the score except for its last digit, so 0x12345673 becomes 3.
    wr(v.score, u32{0x12345673});
    wr(best_chain, v.chain, u16{55});
    ram_write16(v.laser_a, 0x1111);
    ram_write16(v.laser_b, 0x2222);
  });
  frame(c.both_waiting ? u16{mode_both_waiting} : v.alone_mode);
  EXPECT_EQ(reselect_timer(v.player), 0);
  EXPECT_EQ(rd(v.choosing_byte, slot60), 0);
  const u32 ship_slot = task_slot_address(v.ship_task);
  EXPECT_EQ(rd(task_status, ship_slot), 0x8000 | v.ship_task);
  // The high word holds the chosen type, the low word the player.
  EXPECT_EQ(rd(task_param1, ship_slot), 0x00020000u | v.player);  // the type, the player
  EXPECT_EQ(rd(v.score), 3u);
  EXPECT_EQ(rd(best_chain, v.chain), 0);
  EXPECT_EQ(rd(v.lives), 4);
  EXPECT_EQ(rd(v.player == 0 ? p1_next_extend : p2_next_extend), 0x00200000u);
  EXPECT_EQ(rd(v.player == 0 ? p1_extend_index : p2_extend_index), 4);
  EXPECT_EQ(ram_read16(v.laser_a), 0);
  EXPECT_EQ(ram_read16(v.laser_b), 0);
  // Play runs again in every case.
  EXPECT_EQ(rd(objects_frozen), 0);
  EXPECT_EQ(rd(task_status, task_slot_address(1)), 0x8001);
  const u16 kept = static_cast<u16>(0x00C0 | other_bits);
  // With the other player flying nobody is left to wait for, so the mode goes to
  // mode_begin_attract and task 60 ends itself. Otherwise the task lives on in the other side's
  // mode with the shared count back at 0.
  if (c.other == 2) {
    EXPECT_EQ(rd(game_mode), mode_begin_attract);
    EXPECT_EQ(rd(task_status, slot60), 0);
    EXPECT_EQ(rd(player_flags), kept);
  } else {
    EXPECT_EQ(rd(game_mode), v.mode_back);
    EXPECT_EQ(rd(task_status, slot60), 0x803C);
    EXPECT_EQ(rd(shared_count, slot60), 0);
    // An out player gets an offer.
    EXPECT_EQ(rd(player_flags), c.other == 0 ? kept | o.offer_bit : kept);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReselectEnd,
                         testing::Values(EndCase{0, false, 0}, EndCase{0, false, 1}, EndCase{0, false, 2},
                                         EndCase{0, true, 0}, EndCase{0, true, 1}, EndCase{0, true, 2},
                                         EndCase{1, false, 0}, EndCase{1, false, 1}, EndCase{1, false, 2},
                                         EndCase{1, true, 0}, EndCase{1, true, 1}, EndCase{1, true, 2}));

// The ship task's only slot is occupied, so the start fails. Marker values in that slot and the
// one after it show that the type is not written through a failed start. The other player is set
// as choosing so that the return leads to mode_back.
TEST_P(Sides, AShipTaskThatCannotStartGetsNoTypeWrittenAnywhere) {
  const SideValues& v = s();
  end_reselect_at_next_call(v.player, 2);
  on_fiber::run([&] {
    wr(player_flags, static_cast<u16>(0x00C0 | v.choosing_bit | (v.player == 0 ? p2_choosing : p1_choosing)));
    ram_write16(task_slot_address(v.ship_task), 0x8000 | v.ship_task);  // its one slot in use
    wr(task_param1, task_slot_address(v.ship_task), u32{0xAAAA5555});
    wr(task_param1, task_slot_address(v.ship_task + 1), u32{0x12345678});
  });
  frame(v.alone_mode);
  EXPECT_EQ(rd(task_param1, task_slot_address(v.ship_task)), 0xAAAA5555u);
  EXPECT_EQ(rd(task_param1, task_slot_address(v.ship_task + 1)), 0x12345678u);
  EXPECT_EQ(rd(game_mode), v.mode_back);  // the rest of the return goes on
}

// The side handled first finds the other still choosing and picks its waiting mode. The second
// then finds the first one flying, so the mode ends as mode_begin_attract. Both ships must have
// started, and both choosing bits must be gone.
TEST_F(SidesFixture, BothReselectsEndingInOneFrameOfModeEightGoToSevenThenZero) {
  end_reselect_at_next_call(0, 0);
  end_reselect_at_next_call(1, 0);
  on_fiber::run([] {
    wr(player_flags, u16{0x0CC0});
    wr(either_choosing, slot60, u16{0x0101});
  });
  frame(mode_both_waiting);
  EXPECT_EQ(reselect_timer(0), 0);
  EXPECT_EQ(reselect_timer(1), 0);
  EXPECT_EQ(rd(game_mode), mode_begin_attract);
  EXPECT_EQ(rd(task_status, slot60), 0);
  EXPECT_EQ(rd(player_flags), 0x00C0);
  EXPECT_EQ(rd(task_status, task_slot_address(2)), 0x8002);
  EXPECT_EQ(rd(task_status, task_slot_address(3)), 0x8003);
}

// The count is stepped before the digit is chosen, hence the t - 1 below. The code is 0x331A less
// t / 120: 119 gives 0x331A, 120 gives 0x3319, and 1080 to 1199 give 0x3311.
TEST_P(Sides, TheOwnCountdownShowsItsDigitAndItsMessage) {
  const SideValues& v = s();
  const struct {
    u16 t;
    u16 code;
  } cases[] = {{1, 0x331A}, {119, 0x331A}, {120, 0x3319}, {1079, 0x3312}, {1080, 0x3311}, {1199, 0x3311}};
  for (const auto& c : cases) {
    on_fiber::run([&] {
      wr(player_flags, static_cast<u16>(0x00C0 | v.out_bit | v.offer_bit));
      wr(v.own_count, slot60, static_cast<u16>(c.t - 1));
      // Cleared for every case, so that a filled cell can only come from this frame.
      bus_write32(v.message_cell, 0);
    });
    const std::vector<Sprite> shown = frame(v.alone_mode);
    ASSERT_EQ(shown.size(), 2u) << c.t;
    EXPECT_EQ(shown[0], sprite(0x1330, c.code, v.digit_x, v.digit_y, 0x0101)) << c.t;
    EXPECT_NE(text_cell(v.message_cell), 0u) << c.t;
  }
  // A shot press skips 120 from the first frame.
  on_fiber::run([&] { wr(v.own_count, slot60, u16{0}); });
  // The normal step and the skip both count: 0 + 1 + 120 = 121.
  frame(v.alone_mode, 0x10);
  EXPECT_EQ(rd(v.own_count, slot60), 121);
  // While the stage start holds, the count stands and neither digit nor message shows.
  on_fiber::run([&] {
    wr(stage_start_hold, u16{1});
    bus_write32(v.message_cell, 0);
  });
  const std::vector<Sprite> held = frame(v.alone_mode);
  EXPECT_EQ(rd(v.own_count, slot60), 121);
  EXPECT_EQ(held.size(), 1u);  // the prompt
  EXPECT_EQ(text_cell(v.message_cell), 0u);
}

// The two countdowns exclude each other in mode 8. While the other player chooses, only the own
// count moves; once nobody chooses, it stands at 1 and the shared count takes over.
TEST_P(Sides, InModeEightTheOwnCountdownRunsOnlyWhileTheOtherPlayerChooses) {
  const SideValues& v = s();
  const SideValues& o = sides[1 - v.player];
  on_fiber::run([&] {
    wr(player_flags, static_cast<u16>(0x00C0 | v.out_bit | v.offer_bit | o.choosing_bit));
    wr(o.choosing_byte, slot60, u8{1});
  });
  frame(mode_both_waiting);
  EXPECT_EQ(rd(v.own_count, slot60), 1);
  EXPECT_EQ(rd(shared_count, slot60), 0);  // nobody's shared countdown meanwhile
  on_fiber::run([&] {
    wr(player_flags, static_cast<u16>(0x00C0 | v.out_bit | o.out_bit | v.offer_bit));
    wr(o.choosing_byte, slot60, u8{0});
  });
  frame(mode_both_waiting);
  EXPECT_EQ(rd(v.own_count, slot60), 1);
  EXPECT_EQ(rd(shared_count, slot60), 1);  // the shared countdown instead
}

// Two credits against one seen is a new coin. It clears both counts, also that of the side not
// running, and the own count is not stepped in that frame. With credits_seen caught up, the next
// frame counts to 1.
TEST_P(Sides, ACoinRestartsBothPlayersCountdowns) {
  const SideValues& v = s();
  on_fiber::run([&] {
    wr(player_flags, static_cast<u16>(0x00C0 | v.out_bit | v.offer_bit));
    wr(p1_offer_count, slot60, u16{300});
    wr(p2_offer_count, slot60, u16{400});
    wr(credits, u16{2});
  });
  frame(v.alone_mode);
  EXPECT_EQ(rd(p1_offer_count, slot60), 0);
  EXPECT_EQ(rd(p2_offer_count, slot60), 0);
  EXPECT_EQ(rd(credits_seen), 2);
  frame(v.alone_mode);
  EXPECT_EQ(rd(v.own_count, slot60), 1);
}

TEST_P(Sides, TheOfferEndsAtTwelveHundredWithTheResultNotedAndThePanelDrawn) {
  const SideValues& v = s();
  on_fiber::run([&] {
    // Fills the text cells with a marker, so that cleared cells (0), drawn cells and untouched
    // cells can be told apart.
    for (u32 a = 0x400000; a < 0x402000; a += 4) bus_write32(a, 0xC0000011);
    wr(player_flags, static_cast<u16>(0x00C0 | v.out_bit | v.offer_bit));
    // This frame's step reaches 1200, the end of the offer.
    wr(v.own_count, slot60, u16{1199});
    wr(v.score, u32{0x5000});
    wr(v.best, u32{0x4000});
    wr(loop, u16{1});
    wr(as<u16>(v.bomb_slots), u16{0x0105});
  });
  const std::vector<Sprite> shown = frame(v.alone_mode);
  EXPECT_EQ(rd(v.score), 0u);
  EXPECT_EQ(rd(player_flags), 0x00C0 | v.out_bit);
  // The loop is noted one higher: loop 1 is marked as 2.
  EXPECT_EQ(rd(result_loop_mark, v.ship), 2);
  // Both bytes are compared as one word, so the old 0x0105 must be replaced whole.
  EXPECT_EQ(rd(as<u16>(v.bomb_slots)), 0x0300);
  for (u32 r = 0; r < 2; r++)
    for (u32 k = 0; k < 10; k++) EXPECT_EQ(text_cell(v.text_block - 4 * r + 0x100 * k), 0u) << r << " " << k;
  // Seven blocks of 2 x 3 cells, then the 1 x 3 end piece.
  for (u32 k = 0; k < 7; k++)
    for (u32 r = 0; r < 3; r++)
      for (u32 c = 0; c < 2; c++)
        EXPECT_EQ(text_cell(v.panel + 0x200 * k + 0x100 * c - 4 * r), 0xFD000718u + 2 * r + c) << k;
  // The first player's end piece follows the seventh block: 0x400008 + 7 * 0x200 = 0x400E08. The
  // second player's stands one column before the first block, at 0x400F08 against 0x401008.
  for (u32 r = 0; r < 3; r++) EXPECT_EQ(text_cell(v.tail - 4 * r), v.tail_cell + r);
  // Looks at the second column of a would-be eighth block, because the first player's end piece
  // occupies the first.
  EXPECT_EQ(text_cell(v.panel + 0x200 * 7 + 0x100), 0xC0000011u);  // no eighth block
  // No digit; the prompt still shows.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].attribute, 0x1730);
}

// The prompt is drawn before it steps, and it steps when the frame count is a multiple of 4. Frame
// 0 therefore shows index 3 once, frames 1 to 4 show 2, 5 to 8 show 1, 9 to 12 show 0, and 13
// wraps to 3.
TEST_P(Sides, ThePromptStepsThroughItsFourFramesEveryFourthFrame) {
  const SideValues& v = s();
  on_fiber::run([&] {
    wr(player_flags, static_cast<u16>(0x00C0 | v.out_bit));
    wr(frame_count, u16{0});
  });
  std::vector<u16> codes;
  for (u32 f = 0; f < 16; f++) {
    // Picks the prompt out by its attribute, so only its codes enter the sequence.
    for (const Sprite& sp : frame(v.alone_mode))
      if (sp.attribute == 0x1730) codes.push_back(sp.code);
  }
  std::vector<u16> expected;
  const u32 order[16] = {3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 3, 3, 3};
  for (u32 k : order) expected.push_back(prompt_codes[v.player][k]);
  EXPECT_EQ(codes, expected);
  // The prompt stands at a fixed offset from the table's position: for the first player 0x4800 -
  // 0x200 gives x 0x118, and 0x0A00 - 0xA00 gives y 0.
  const Sprite prompt = sprite(0x1730, prompt_codes[v.player][3], static_cast<u16>(v.prompt_x - 0x200),
                               static_cast<u16>(v.prompt_y - 0xA00), 0x0105);
  // The seventeenth frame, at count 16, still shows index 3, since the step follows the drawing.
  EXPECT_EQ(frame(v.alone_mode), std::vector<Sprite>{prompt});
}

INSTANTIATE_TEST_SUITE_P(Players, Sides, testing::Values(0u, 1u));

// Bit 6 (0x0040) or either player's offer bit is enough to keep the shared countdown going. 0x0070
// has only bit 6, while 0x0130 and 0x0230 have one offer each and bit 6 clear. Both players are
// out in every case.
TEST_F(SidesFixture, InModeEightWithNobodyChoosingTheSharedCountdownRunsOrTheGameEnds) {
  on_fiber::run([] { wr(player_flags, u16{0x0070}); });
  frame(mode_both_waiting);
  EXPECT_EQ(rd(shared_count, slot60), 1);
  for (u16 flags : {u16{0x0130}, u16{0x0230}}) {
    on_fiber::run([=] {
      wr(player_flags, flags);
      // Reset for each case, so that the 1 read below is this frame's own step.
      wr(shared_count, slot60, u16{0});
    });
    frame(mode_both_waiting);
    EXPECT_EQ(rd(shared_count, slot60), 1) << flags;
  }
  // Nobody offered, bit 6 clear: the end of the game, back to game mode 0.
  on_fiber::run([] { wr(player_flags, u16{0x0030}); });
  frame(mode_both_waiting);
  EXPECT_EQ(rd(game_mode), mode_begin_attract);
  EXPECT_EQ(rd(player_flags), return_to_attract);
  EXPECT_EQ(rd(as<u32>(game_mode_flags)), 0x00800000u);
}

// Slot 1's group of four: the skip bit goes from it and the three after it,
// whatever else their status words hold, and nowhere else.
TEST(ResumeTaskRange, ClearsTheSkipBitOfTheWholeGroupOnly) {
  // The ROM has to hold the group (slot 1 and three more) before the fiber starts with it.
  GameRom rom;
  rom.task_group(1, 3);
  on_fiber::start(rom);
  // Slot 2 has the skip bit without the in-use bit, to show that the clearing does not depend on
  // the task being in use. Slots 0, 5 and 6 lie outside the group on either side.
  const u16 before[7] = {0xC000, 0xC001, 0x4000, 0xC003, 0xC004, 0xC005, 0xC006};
  on_fiber::run([&] {
    for (u16 t = 0; t < 7; t++) wr(task_status, task_slot_address(t), before[t]);
    resume_task_range<version_us>(1);
  });
  // Only 0x4000 is removed, so 0xC001 becomes 0x8001 and 0x4000 becomes 0; the neighbours keep
  // theirs.
  const u16 after[7] = {0xC000, 0x8001, 0x0000, 0x8003, 0x8004, 0xC005, 0xC006};
  for (u16 t = 0; t < 7; t++) EXPECT_EQ(rd(task_status, task_slot_address(t)), after[t]) << t;
}

}  // namespace modes_sides_test
