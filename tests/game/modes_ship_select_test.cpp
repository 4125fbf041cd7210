// The ship select screen frame by frame over synthetic sprite records, with
// scripted cursor requests and live buttons: its set-up, the shutters, the
// cursor and the confirm, the time digit, the marker's size, the join prompt,
// the leave and the second-loop command. Game mode 11 around it: the start of
// play when the selection ends (who flies, the start lives, the rank table,
// the play tasks), a join of the player who is out while it runs, and the
// cycle count of the selection's division.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/register_log.h"
#include "support/sound_requests.h"

namespace modes_ship_select_test {

using draw_fixture::emitted;
using draw_fixture::Sprite;

constexpr u32 slot = 0x100F02;  // task 60
constexpr u16 open_calls = 48;  // 0x1800 / 0x80

// Entry k's record: colour byte k, code 0x1000 + k, y 0x100 k; the cursor
// frames start at 0x3000.
struct SelectRom : GameRom {
  SelectRom() {
    for (u32 k = 0; k < 32; k++) {
      const u32 r = 0x03292E + 14 * k;
      put16(r, static_cast<u16>(k << 8 | 0x30));
      put16(r + 2, static_cast<u16>(0x1000 + k));
      put16(r + 4, (k == 3 || k == 17) ? 0x3000 : 0x1000);
      put16(r + 6, static_cast<u16>(0x100 * k));
      put16(r + 8, 0x0101);
    }
    for (u32 c = 0; c < 3; c++) {
      for (u32 k = 0; k < 3; k++) {
        put8(0x032216 + 3 * c + k, static_cast<u8>(0x40 + 3 * c + k));
        put8(0x032220 + 3 * c + k, static_cast<u8>(0x60 + 3 * c + k));
      }
      put16(0x03222A + 2 * c, static_cast<u16>(0x2A00 + c));
      put16(0x032230 + 2 * c, static_cast<u16>(0x0500 + c));
    }
    // The two palette records: a row each, at palette offsets 0x200 and 0x400.
    for (u32 r = 0; r < 2; r++) {
      const u32 record = r == 0 ? 0x03287E : 0x0328C6;
      put16(record, 1);
      put16(record + 2, static_cast<u16>(0x200 + 0x200 * r));
      put32(record + 4, 0x060000 + 0x20 * r);
    }
    for (u32 k = 0; k < 32; k++) put16(0x060000 + 2 * k, static_cast<u16>(0x1100 + k));
  }
};

u32 entry(u32 k) { return select_entries.at(k); }
u16 code(u32 k) { return rd(draw_code, entry(k)); }

// A text-layer block: runs of cells 0x100 apart, each run a column (4 bytes)
// back, the tile code counting on across runs.
struct ShipSelectBlock {
  u32 tile, runs, cells, address;
};
void ship_select_expect_blocks(const std::vector<ShipSelectBlock>& blocks) {
  for (const ShipSelectBlock& b : blocks)
    for (u32 r = 0; r < b.runs; r++)
      for (u32 k = 0; k < b.cells; k++)
        ASSERT_EQ(game_rom::text_cell(b.address - 4 * r + 0x100 * k), b.tile + b.cells * r + k)
            << std::hex << b.address << " " << r << " " << k;
}

void set_ports(u16 p1, u16 p2) {
  board_memory.ports[0] = static_cast<u16>(~p1);
  board_memory.ports[1] = static_cast<u16>(~p2);
}

class ShipSelect : public testing::Test {
 protected:
  void SetUp() override {
    draw_fixture::start(rom);
    set_ports(0, 0);
    on_fiber::run([] {
      clear_game_variables();
      wr(credits, u16{0});
      wr(options_low, u8{0});
      wr(frame_count, u16{0});
      wr(draw_colour, p1_ship, u8{0x77});
      wr(draw_colour, p2_ship, u8{0x88});
      ram_write16(slot + 8, 0);
    });
  }
  // One call; the sprites it emitted are in emitted().
  bool call(u8 p1_moves = 0, u8 p2_moves = 0) {
    draw_fixture::new_frame();
    bool done = false;
    on_fiber::run([&] {
      wr(p1_select_moves, p1_moves);
      wr(p2_select_moves, p2_moves);
      done = ship_select_screen<version_us>(slot);
    });
    return done;
  }
  void calls(u32 n) {
    for (u32 k = 0; k < n; k++) ASSERT_FALSE(call());
  }
  // Set-up and shutters: the sides choose from the next call on.
  void open_sides() {
    call();
    calls(open_calls);
  }
  void set(RamWord w, u16 v) {
    on_fiber::run([&] { wr(w, v); });
  }
  SelectRom rom;
};

TEST_F(ShipSelect, TheSetUpLoadsTheEntriesAndTheState) {
  on_fiber::run([] {
    wr(players_choosing, u16{5});
    wr(select_leave_count, u16{9});
    for (u32 k = 0; k < 32; k++) ram_write16(entry(k) + 16, 0x5555);
    // After the records' words: 0x1062E4 is entry 2's word +16.
    ram_write32(0x1062CC, 0x01020304);
    ram_write32(0x1062E4, 0x05060708);
  });
  sound_requests::clear();
  EXPECT_FALSE(call());
  EXPECT_EQ(sound_requests::code(3), 0xB911);  // the screen's own sound
  for (u32 k = 0; k < 32; k++) {
    EXPECT_EQ(ram_read16(entry(k)), 0x8000) << k;
    EXPECT_EQ(rd(draw_attribute, entry(k)), k << 8 | 0x30) << k;
    EXPECT_EQ(rd(select_saved_code, entry(k)), 0x1000 + k) << k;
    EXPECT_EQ(rd(draw_y, entry(k)), 0x100 * k) << k;
  }
  EXPECT_EQ(rd(p1_select_cursor), 3);
  EXPECT_EQ(rd(p2_select_cursor), 3);
  EXPECT_EQ(rd(p1_select_timer), 1320);
  EXPECT_EQ(rd(p2_select_timer), 1320);
  EXPECT_EQ(rd(players_choosing), 0);
  EXPECT_EQ(rd(select_leave_count), 0);
  // The two longs between the state longs are not the set-up's.
  EXPECT_EQ(ram_read32(0x1062CC), 0x01020304u);
  EXPECT_EQ(ram_read32(0x1062E4), 0x05060708u);
  EXPECT_EQ(rd(stage_start_hold), 1);
  EXPECT_EQ(rd(score_display_enabled), 0);
  EXPECT_EQ(rd(colour_cycle), 0x000F0622u);
  EXPECT_EQ(ram_read8(slot + 8) & 1, 1);
  // The two pictures' frames.
  ship_select_expect_blocks({{0xCC0008C6, 11, 1, 0x400098}, {0xCC0008D1, 11, 1, 0x401298},
                             {0xCC0008B3, 1, 19, 0x40009C}, {0xCC0008DC, 1, 19, 0x40006C},
                             {0x8C0008EF, 11, 17, 0x400198}, {0xCC0008C6, 11, 1, 0x400B2C},
                             {0xCC0008D1, 11, 1, 0x401D2C}, {0xCC0008B3, 1, 19, 0x400B30},
                             {0xCC0008DC, 1, 19, 0x400B00}, {0x8C0008EF, 11, 17, 0x400C2C},
                             {0xCC0007D0, 1, 8, 0x400B68},  {0xCC0007D8, 1, 8, 0x400B34}});
  EXPECT_EQ(bus_read32(0x20001C + 0x20 * 3 + 0x400 * 3), 0x1B00040Eu);
  EXPECT_EQ(bus_read32(0x20001C + 0x20 * 4), 0x1B00040Fu);  // the fourth block runs on here; no fifth starts
  EXPECT_TRUE(emitted().empty());
  // The two palette records' rows.
  for (u32 k = 0; k < 16; k++) {
    EXPECT_EQ(ram_read16(palette_image.at(0x200 + 2 * k)), 0x1100 + k) << k;
    EXPECT_EQ(ram_read16(palette_image.at(0x400 + 2 * k)), 0x1110 + k) << k;
  }
  // The records' seven words alone (entries 1-3 hold player 1's cursor and timers there).
  for (u32 k = 4; k < 32; k++) EXPECT_EQ(ram_read16(entry(k) + 16), 0x5555) << k;
}

TEST_F(ShipSelect, TheShuttersOpenBeforeTheTimeRuns) {
  call();
  calls(open_calls - 1);
  EXPECT_EQ(rd(draw_offset_y, entry(12)), u16(-0x1780));
  EXPECT_EQ(rd(draw_offset_y, entry(27)), 0x1780);
  EXPECT_EQ(rd(p1_select_timer), 1320);
  EXPECT_EQ(rd(p1_select_cursor), 3);
  EXPECT_EQ(rd(players_choosing), 2);
  // While they open: each side's frame, marker, digit and panel (+3 to +11)
  // and its animation hidden, its shutters (+12, +13) drawn.
  for (u32 base : {0u, 14u}) {
    for (u32 k = 3; k <= 13; k++) EXPECT_EQ(code(base + k), k <= 11 ? 0 : 0x1000 + base + k) << base + k;
  }
  for (u32 k = 28; k < 32; k++) EXPECT_EQ(code(k), 0) << k;
  calls(1);
  // Ready in this call, which is the first of choosing.
  for (u32 k : {12u, 13u, 26u, 27u}) EXPECT_EQ(code(k), 0) << k;
  EXPECT_EQ(rd(p1_select_timer), 1319);
  EXPECT_EQ(rd(p2_select_timer), 1319);
  EXPECT_EQ(rd(p1_select_cursor), 0);
  EXPECT_EQ(rd(draw_colour, entry(0)), 0);
  EXPECT_EQ(rd(draw_colour, entry(14)), 3);
  EXPECT_EQ(code(5), 0x3311 + 9);
  EXPECT_EQ(game_rom::text_cell(0x400498), 0xBE0002ACu);
  EXPECT_EQ(game_rom::text_cell(0x401610), 0xBF00032Au);
}

// The US side tests down after an up that found the first place.
TEST_F(ShipSelect, UpAndDownAtTheFirstPlaceMoveDown) {
  open_sides();
  call(0x03);
  EXPECT_EQ(rd(p1_select_cursor), 1);
  EXPECT_EQ(rd(draw_x, entry(3)), 0x2800);
}

// A move recolours the side's three ships by the cursor's bytes, and only them.
TEST_F(ShipSelect, AMoveRecoloursTheSidesThreeShips) {
  open_sides();
  call(0x02, 0x02);
  for (u32 k = 0; k < 3; k++) {
    EXPECT_EQ(rd(draw_colour, entry(k)), 0x40 + 3 + k) << k;
    EXPECT_EQ(rd(draw_colour, entry(14 + k)), 0x60 + 3 + k) << k;
  }
  EXPECT_EQ(rd(draw_colour, entry(3)), 3);  // the frames keep their records' colours
  EXPECT_EQ(rd(draw_colour, entry(17)), 17);
}

TEST_F(ShipSelect, ARequestAtTheEndMovesNothingAndKeepsFromConfirming) {
  open_sides();
  on_fiber::run([] {
    sound_requests::clear();
    wr(p1_inputs, u16{0x0010});  // shot held
  });
  call(0x01);  // up at cursor 0
  EXPECT_EQ(rd(p1_select_cursor), 0);
  EXPECT_EQ(rd(draw_x, entry(3)), 0x3000);
  EXPECT_EQ(sound_requests::code(0), 0);
  EXPECT_EQ(rd(p1_ship_chosen), 0);
  call(0x02);  // down moves, and does not confirm either
  EXPECT_EQ(rd(p1_select_cursor), 1);
  EXPECT_EQ(rd(draw_x, entry(3)), 0x2800);
  EXPECT_EQ(rd(p1_ship_type), 1);
  EXPECT_EQ(sound_requests::code(0), 0x401C);
  EXPECT_EQ(rd(draw_colour, entry(0)), 0x43);
  EXPECT_EQ(rd(draw_colour, entry(2)), 0x45);
  EXPECT_EQ(code(4), 0x2A01);
  EXPECT_EQ(rd(draw_colour, entry(4)), 0x77);
  EXPECT_EQ(rd(draw_x, entry(4)), 0x2800);
  EXPECT_EQ(rd(p1_ship_chosen), 0);
  call();
  EXPECT_EQ(rd(p1_ship_chosen), 1);
  EXPECT_EQ(rd(p1_ship_type), 1);
  EXPECT_EQ(game_rom::text_cell(0x400198), 0xA1000501u);
  for (u32 k : {3u, 5u, 6u, 11u}) EXPECT_EQ(code(k), 0) << k;
  EXPECT_EQ(code(4), 0x2A01);
  EXPECT_EQ(code(12), 0x100C);
  EXPECT_EQ(rd(select_countdown, entry(28)), 7);
  EXPECT_EQ(rd(select_countdown, entry(29)), 5);
}

// Down at the last place (cursor 2, the frame at x 0x2000) moves nothing.
TEST_F(ShipSelect, DownAtTheLastPlaceMovesNothing) {
  open_sides();
  call(0x02);
  call(0x02);
  ASSERT_EQ(rd(p1_select_cursor), 2);
  EXPECT_EQ(rd(draw_x, entry(3)), 0x2000);
  call(0x02);
  EXPECT_EQ(rd(p1_select_cursor), 2);
  EXPECT_EQ(rd(draw_x, entry(3)), 0x2000);
  EXPECT_EQ(rd(p1_ship_type), 2);
}

// A confirm's cost, as the call with the shot held against the same call
// without it: move.b to abs (20); the two sounds, each move.w # and bsr (26)
// and the request's movem.l of three registers to -(sp) and back (8 + 24, 12 +
// 24) and rts (84) around the queue (btst abs 20, two cmp # 16, lea abs 12,
// bset (a0) 16, three btst #n,Dn 30, rts 16: 110): 0x401D held on channel 0
// (its flag's bset (a0) 16 and the filing 96: 222), 0x0098 dropped behind it
// (110); eight move.w to d16 of the
// codes (96), two restores of the saved code, move.w 30(a0),4(a0) (40);
// move.w abs, add, move.w d16, bsr (50); the chosen picture's block of 11 runs of 17 cells: a cell is
// bsr, the tile's move.w to (An), move.w to d16 and rts (54) and addq, three
// add.l and dbra (38), the run's last cell's dbra through (+4), a run move
// (4), the line down (three add.l, 24) and dbra (10), the last run's dbra
// through (+4), the block's rts (16); the countdowns' two move.w (24) and the two
// restores (40). The screen's drawing differs by the entries shown: each a
// bsr and a sprite (18 + 184: emit_sprite's entry, move.l abs 20, two cmp.l
// 12, bcc 8, two positions of add d16 and lsr #6 60, five move.w to (An)+ 40,
// lea d16, move.l to abs and rts 44), each pair two of them.
u64 shown_entries_cost() {
  u64 n = 0;
  constexpr u64 sprite = 20 + 12 + 8 + 60 + 40 + 44;
  const auto single = [&](u32 k) { n += code(k) != 0 ? 18 + sprite : 0; };
  const auto pair = [&](u32 k) { n += code(k) != 0 ? 2 * (18 + sprite) : 0; };
  if (rd(players_choosing) != 0) {
    pair(12);
    pair(26);
  }
  for (u32 k = 0; k <= 11; k++) single(k);
  for (u32 k = 14; k <= 25; k++) single(k);
  single(18);
  single(4);
  if ((rd(frame_count) & 1) == 0) {
    pair(28);
    pair(30);
  }
  return n;
}

TEST_F(ShipSelect, AConfirmCostsItsStepsOverTheCallWithoutIt) {
  constexpr u64 block = 11 * (4 + 17 * (54 + 38) + 4 + 24 + 10) + 4 + 16;
  constexpr u64 request = (8 + 3 * 8) + (12 + 3 * 8) + 16, dropped = 20 + 16 + 12 + 16 + 30 + 16;
  constexpr u64 confirm =
      20 + (26 + request + dropped + 16 + 96) + (26 + request + dropped) + 96 + 40 + 50 + block + 24 + 40;
  u64 cycles[2] = {};
  u64 drawn[2] = {};
  for (const bool held : {false, true}) {
    SetUp();
    open_sides();
    on_fiber::run([=] {
      sound_requests::clear();
      wr(p1_inputs, held ? u16{0x0010} : u16{0});
    });
    draw_fixture::new_frame();
    cycles[held ? 1 : 0] = on_fiber::cycles([&] { ship_select_screen<version_us>(slot); });
    EXPECT_EQ(rd(p1_ship_chosen), held ? 1 : 0);
    drawn[held ? 1 : 0] = shown_entries_cost();
  }
  EXPECT_EQ(cycles[1] + drawn[0], cycles[0] + confirm + drawn[1]);
}

TEST_F(ShipSelect, AButtonHeldConfirmsAsSoonAsTheSideIsReady) {
  on_fiber::run([] {
    wr(p2_inputs, u16{0x0040});  // button C
    wr(player_flags, u16{0x0010});
  });
  call();
  calls(open_calls - 1);
  EXPECT_EQ(rd(p2_ship_chosen), 0);
  calls(1);
  EXPECT_EQ(rd(p2_ship_chosen), 1);
  EXPECT_EQ(rd(p2_select_timer), 1319);
  EXPECT_EQ(game_rom::text_cell(0x400C2C), 0xA1000500u);
}

TEST_F(ShipSelect, TheDigitShowsNineForTheFirst132FramesAndZeroForTheLast131) {
  set(player_flags, 0x0020);
  open_sides();
  std::vector<u16> digits{code(5)};
  for (u32 k = 1; k < 1319; k++) {
    call();
    digits.push_back(code(5));
  }
  EXPECT_EQ(std::count(digits.begin(), digits.end(), 0x3311 + 9), 132);
  EXPECT_EQ(std::count(digits.begin(), digits.end(), 0x3311), 131);
  EXPECT_EQ(digits[132], 0x3311 + 8);
  EXPECT_EQ(rd(p1_ship_chosen), 0);
  call();  // the 1320th: time is up, the cursor where it is
  EXPECT_EQ(rd(p1_ship_chosen), 1);
  EXPECT_EQ(code(5), 0);
}

// The entries' sprites go out in the screen's order: while the sides choose
// the shutter pairs 12-13 and 26-27, then 0-11 and 14-25, the two markers once
// more, and on even frames the pairs 28-29 and 30-31; each only with a code.
TEST_F(ShipSelect, TheEntriesAreDrawnInTheScreensOrder) {
  open_sides();
  for (u16 frame : {u16{2}, u16{3}}) {
    set(frame_count, frame);
    on_fiber::run([] {  // both sides' shutters shown, as once a side has chosen
      wr(draw_code, entry(12), u16{0x100C});
      wr(draw_code, entry(26), u16{0x101A});
    });
    call();
    ASSERT_NE(code(12), 0);
    ASSERT_NE(code(26), 0);
    ASSERT_NE(rd(players_choosing), 0);
    std::vector<u32> order = {12, 13, 26, 27};
    for (u32 k = 0; k <= 11; k++) order.push_back(k);
    for (u32 k = 14; k <= 25; k++) order.push_back(k);
    order.push_back(18);
    order.push_back(4);
    if ((frame & 1) == 0) order.insert(order.end(), {28, 29, 30, 31});
    std::vector<Sprite> want;
    for (u32 k : order) {
      if (code(k == 13 || k == 27 || k == 29 || k == 31 ? k - 1 : k) == 0) continue;
      const std::vector<u16> w = draw_fixture::words(entry(k), 8);
      want.push_back({w[1], w[2], static_cast<u16>(static_cast<u16>(w[3] + w[6]) >> 6),
                      static_cast<u16>(static_cast<u16>(w[4] + w[7]) >> 6), w[5]});
    }
    std::vector<Sprite> drawn = emitted();
    drawn.erase(std::remove_if(drawn.begin(), drawn.end(), [](const Sprite& e) { return e.attribute == 0x3130; }),
                drawn.end());
    EXPECT_EQ(drawn, want) << frame;
  }
}

TEST_F(ShipSelect, PlayerOnesMarkerShowsBothCursorsOnOneShip) {
  open_sides();
  EXPECT_EQ(rd(draw_size, entry(4)), 0x0201);
  call(0, 0x02);
  EXPECT_EQ(rd(draw_size, entry(4)), 0x0202);
  EXPECT_EQ(rd(draw_size, entry(18)), 0x0101);  // player 2's keeps its record's
  call(0x02, 0);
  EXPECT_EQ(rd(draw_size, entry(4)), 0x0201);
  // Both markers twice: in their groups and after both.
  const std::vector<Sprite> s = emitted();
  for (u16 attribute : {u16{0x7730}, u16{0x8830}}) {
    EXPECT_EQ(std::count_if(s.begin(), s.end(), [&](const Sprite& e) { return e.attribute == attribute; }), 2);
  }
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s[s.size() - 2].attribute, 0x8830);
  EXPECT_EQ(s.back().attribute, 0x7730);
}

TEST_F(ShipSelect, WithPlayerTwoOutTheMarkerIsNeverDoubled) {
  set(player_flags, 0x0020);
  open_sides();
  EXPECT_EQ(rd(p2_select_cursor), 3);
  for (u8 m : {0x02, 0x02, 0x01}) {
    call(m);
    EXPECT_EQ(rd(draw_size, entry(4)), 0x0202);
  }
}

TEST_F(ShipSelect, TheJoinPromptAndCreditDigitFollowTheCredits) {
  set(player_flags, 0x0020);
  call();
  struct Case {
    u16 credits;
    u8 discount;
    u16 prompt;
    bool extra;
  };
  for (const Case c : {Case{0, 0, 0x385B, false}, Case{1, 0, 0x386B, false}, Case{1, 1, 0x385B, true},
                       Case{2, 1, 0x386B, true}}) {
    on_fiber::run([&] {
      wr(credits, c.credits);
      wr(options_low, c.discount);
    });
    call();
    EXPECT_EQ(rd(p2_join_prompt), c.prompt);
    EXPECT_EQ(rd(p2_credit_digit), 0x3851 + c.credits);
    const std::vector<Sprite> s = emitted();
    const auto has = [&](const Sprite& e) { return std::find(s.begin(), s.end(), e) != s.end(); };
    EXPECT_TRUE(has(Sprite{0x3130, c.prompt, 0x0A00 >> 6, 0x1900 >> 6, 0x0208}));
    EXPECT_TRUE(has(Sprite{0x3130, static_cast<u16>(0x3851 + c.credits), 0x0700 >> 6, 0x2C00 >> 6, 0x0101}));
    EXPECT_EQ(has(Sprite{0x3130, 0x2735, 0x0700 >> 6, 0x3100 >> 6, 0x0101}), c.extra);
    EXPECT_EQ(has(Sprite{0x3130, 0x3853, 0x0700 >> 6, 0x3400 >> 6, 0x0101}), c.extra);
  }
  EXPECT_EQ(ram_read8(entry(4)) & 0x04, 0x04);
  EXPECT_EQ(game_rom::text_cell(0x401010), 0x8C000346u);
  for (u32 k = 17; k <= 25; k++) EXPECT_EQ(code(k), 0) << k;
}

TEST_F(ShipSelect, TheLeaveStopsTheSidesAndEndsAfter184Calls) {
  set(player_flags, 0x0030);
  call();
  on_fiber::run([] { sound_requests::clear(); });
  call();  // no side chooses: the leave starts
  EXPECT_EQ(rd(select_leave_count), 184);
  EXPECT_EQ(rd(curtain_control), 0x8000);
  EXPECT_EQ(sound_requests::code(2), 0x6812);  // the leave's two sounds
  EXPECT_EQ(sound_requests::code(3), 0x7A6D);
  // The frames at priority 2 and the two large blocks.
  ship_select_expect_blocks({{0x8C0008C6, 11, 1, 0x400098}, {0x8C0008D1, 11, 1, 0x401298},
                             {0x8C0008B3, 1, 19, 0x40009C}, {0x8C0008DC, 1, 19, 0x40006C},
                             {0x8C0008C6, 11, 1, 0x400B2C}, {0x8C0008D1, 11, 1, 0x401D2C},
                             {0x8C0008B3, 1, 19, 0x400B30}, {0x8C0008DC, 1, 19, 0x400B00},
                             {0x8C0007D0, 1, 8, 0x400B68},  {0x8C0007D8, 1, 8, 0x400B34},
                             {0x91000BFF, 27, 11, 0x400068}, {0x91000BFF, 27, 11, 0x40139C}});
  set(player_flags, 0x0000);  // a player added during the leave gets no choice
  calls(183);
  EXPECT_EQ(rd(players_choosing), 0);
  EXPECT_EQ(ram_read8(entry(0)) & 0x02, 0);
  EXPECT_EQ(rd(draw_offset_y, entry(12)), 0);
  EXPECT_TRUE(call());
  for (u32 a = select_entries.address; a < select_entries.address + 0x70; a += 2) {
    ASSERT_EQ(ram_read16(a), 0) << std::hex << a;
  }
  EXPECT_EQ(ram_read16(slot + 8), 0);
  EXPECT_EQ(ram_read16(entry(4)), 0x8400);  // entries 4-31 keep their words
}

TEST_F(ShipSelect, BothSidesChooseCloseAndLaunch) {
  on_fiber::run([] { wr(p1_inputs, u16{0x0010}); });
  open_sides();
  EXPECT_EQ(rd(p1_ship_chosen), 1);
  set(p1_inputs, 0);
  call(0, 0x02);
  call();
  set(p2_inputs, 0x0020);
  call();
  EXPECT_EQ(rd(p2_ship_chosen), 1);
  // Player 1's shutters close by 0x40 a frame from -0x1800: 64 calls since the confirm.
  calls(60);
  sound_requests::clear();
  calls(1);
  EXPECT_EQ(sound_requests::code(1), 0x544E);  // the closing's sound
  EXPECT_EQ(rd(p1_launch_delay), 30);
  EXPECT_EQ(rd(ship_x, p1_ship), 0x7800);
  EXPECT_EQ(rd(draw_offset_y, entry(12)), u16(-0x800));
  calls(30);
  EXPECT_EQ(rd(p1_launch_delay), 0xFFFF);
  EXPECT_EQ(rd(players_choosing), 1);
  calls(3);
  EXPECT_EQ(rd(select_leave_count), 184);
  EXPECT_EQ(rd(p2_ship_type), 1);
  EXPECT_EQ(rd(p1_ship_type), 0);
}

TEST_F(ShipSelect, TheSecondLoopCommandFiresAtIts840thCall) {
  set_ports(second_loop_p1_inputs | 0x0200, second_loop_p2_inputs);  // port bits 8-15 are not looked at
  on_fiber::run([] {
    for (u32 k = 0; k < 839; k++) check_second_loop_command<version_us>();
  });
  EXPECT_EQ(rd(second_loop_command_count), 839);
  EXPECT_EQ(rd(loop), 0);
  on_fiber::run([] { check_second_loop_command<version_us>(); });
  EXPECT_EQ(rd(loop), 1);
  EXPECT_EQ(rd(started_in_loop_2), 1);
  EXPECT_EQ(rd(second_loop_command_count), 0);
  // Any call that misses it: the counter goes back to 1.
  for (const auto& ports : {std::pair<u16, u16>{second_loop_p1_inputs | 0x80, second_loop_p2_inputs},
                           std::pair<u16, u16>{second_loop_p1_inputs, 0x0008},
                           std::pair<u16, u16>{0, second_loop_p2_inputs}}) {
    on_fiber::run([] { wr(second_loop_command_count, u16{500}); });
    set_ports(ports.first, ports.second);
    on_fiber::run([] { check_second_loop_command<version_us>(); });
    EXPECT_EQ(rd(second_loop_command_count), 1);
  }
}

TEST_F(ShipSelect, TheSecondLoopCommandFiresDuringTheLeave) {
  set(player_flags, 0x0030);
  call();
  call();
  ASSERT_EQ(rd(select_leave_count), 184);
  set(second_loop_command_count, 839);
  set_ports(second_loop_p1_inputs, second_loop_p2_inputs);
  call();
  EXPECT_EQ(rd(started_in_loop_2), 1);
  EXPECT_EQ(rd(loop), 1);
}

using game_rom::text_cell;

constexpr u32 slot60 = 0x100F02;
constexpr u32 rank_tables = 0x050000;
constexpr u16 start_lives[4] = {3, 5, 2, 7};
constexpr u32 first_extends[4] = {0x100000, 0x200000, 0x300000, 0x400000};

u32 rank_table_of(u32 difficulty) { return 0x051000u + 0x100u * difficulty; }

class ShipSelectMode : public testing::Test {
 protected:
  void SetUp() override {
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
      // The selection screen has been set up.
      wr(select_setup, slot60, u16{0x0100});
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

class ShipSelectModePlay : public ShipSelectMode, public testing::WithParamInterface<PlayCase> {};

TEST_P(ShipSelectModePlay, PlayStartsWithTheShipsOfThePlayersInTheGame) {
  const PlayCase c = GetParam();
  on_fiber::run([&] {
    wr(select_leave_count, u16{1});  // the selection ends at this frame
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
  EXPECT_EQ(rd(select_leave_count), 0);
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

INSTANTIATE_TEST_SUITE_P(Players, ShipSelectModePlay,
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
  u16 leave_countdown;  // at the frame's start; the screen counts it down first
  bool p1_flying;  // bit 15 of player 1's ship record
  int joins;       // -1 nobody, else the player who gets the ship
};

class ShipSelectModeJoin : public ShipSelectMode, public testing::WithParamInterface<JoinCase> {};

TEST_P(ShipSelectModeJoin, TheOutPlayerJoinsAtTheCostBeforeTheLeaveCountdown) {
  const JoinCase c = GetParam();
  RegisterLog log;
  on_fiber::run([&] {
    for (u32 a = 0x400000; a < 0x402000; a += 4) bus_write32(a, 0xC0000011);
    wr(player_flags, c.flags);
    wr(low_byte(game_options), u8{c.discount ? u8{1} : u8{0}});
    wr(credits, c.credits);
    wr(switch_edges, c.buttons);
    wr(select_leave_count, c.leave_countdown);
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
  // The other two start longs: the picture's run counts, 10 and 16.
  EXPECT_EQ(rd(task_param2, task_slot_address(task)), 10u) << c.what;
  EXPECT_EQ(rd(task_param3, task_slot_address(task)), 16u) << c.what;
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
    Cases, ShipSelectModeJoin,
    testing::Values(JoinCase{"player 2 joins", 0x00E0, false, 1, 0x08, 0, true, 1},
                    JoinCase{"player 1 joins", 0x00D0, false, 1, 0x01, 0, false, 0},
                    JoinCase{"at the discount's cost", 0x00D0, true, 2, 0x01, 0, false, 0},
                    JoinCase{"below the discount's cost", 0x00D0, true, 1, 0x01, 0, false, -1},
                    JoinCase{"without credits", 0x00E0, false, 0, 0x08, 0, true, -1},
                    JoinCase{"the leave countdown runs", 0x00E0, false, 3, 0x08, 2, true, -1},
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

}  // namespace modes_ship_select_test
