// The ship re-select of a continue over synthetic position and attribute
// tables, with live buttons: the start on the player's ship, the edges, the
// time limit, the end call and the buttons that end it.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace modes_ship_reselect_test {

using draw_fixture::emitted;
using draw_fixture::Sprite;

constexpr u32 slot = 0x100F02;

// Ship i of player 1 at y 0x400 + 0xA00 i (player 2 0x2400 + ...), x 0x1040;
// attributes 0x0130 + 0x100 i.
struct ReselectRom : GameRom {
  ReselectRom() {
    for (u32 i = 0; i < 4; i++) {
      put16(0x032548 + 4 * i, 0x1040);
      put16(0x03254A + 4 * i, static_cast<u16>(0x0400 + 0xA00 * (i % 3)));
      put16(0x032558 + 2 * i, static_cast<u16>(0x0130 + 0x100 * i));
      put16(0x0326AE + 4 * i, 0x1040);
      put16(0x0326B0 + 4 * i, static_cast<u16>(0x2400 + 0xA00 * (i % 3)));
      put16(0x0326BE + 2 * i, static_cast<u16>(0x0130 + 0x100 * i));
    }
  }
};

class Reselect : public testing::Test {
 protected:
  void SetUp() override {
    draw_fixture::start(rom);
    on_fiber::run([] {
      wr(game_mode_flags_2, u8{0});
      wr(p1_ship_type, u16{1});
      wr(p2_ship_type, u16{2});
      wr(p1_inputs, u16{0});
      wr(p2_inputs, u16{0});
    });
  }
  bool call(u8 p1_buttons, bool player2 = false) {
    draw_fixture::new_frame();
    bool on = false;
    on_fiber::run([&] {
      wr(low_byte(player2 ? p2_inputs : p1_inputs), p1_buttons);
      on = player2 ? reselect_p2_ship<version_us>(slot) : reselect_p1_ship<version_us>(slot);
    });
    return on;
  }
  u16 frame_y(bool player2 = false) { return rd(draw_y, select_entries.at(player2 ? 7 : 3)); }
  ReselectRom rom;
};

TEST_F(Reselect, StartsOnTheShipTypeAndEndingAtOnceKeepsIt) {
  EXPECT_TRUE(call(0, true));
  EXPECT_EQ(rd(p2_reselect_cursor), 2);
  EXPECT_EQ(frame_y(true), 0x2400 + 0x1400);
  EXPECT_EQ(rd(p2_reselect_timer), 599);
  EXPECT_EQ(ram_read16(select_entries.at(4)), 0x8000);
  EXPECT_EQ(rd(draw_code, select_entries.at(7)), 0x2F65);
  EXPECT_EQ(rd(draw_code, select_entries.at(5)), 0x2020);
  EXPECT_EQ(rd(p2_ship_type), 2);
  // The label and the four entries, cut to whole pixels before the offsets.
  const std::vector<Sprite> s = emitted();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0], (Sprite{0x0B30, 0x2526, (((0x1040 + 0x140) & 0xFFC0) - 0x400) >> 6, (0x2E00 - 0x400) >> 6, 0x0202}));
  EXPECT_EQ(s[2], (Sprite{0x0230, 0x2020, (0x1040 - 0x400) >> 6, (0x2E00 - 0x400) >> 6, 0x0202}));
  EXPECT_EQ(s[4].attribute, 0x0030);  // the frame's colour byte cleared
  EXPECT_FALSE(call(0x40, true));
  EXPECT_EQ(rd(p2_ship_type), 2);
}

// Each side's first call sounds the re-select, once.
TEST_F(Reselect, TheFirstCallSoundsTheReselect) {
  for (bool player2 : {false, true}) {
    sound_requests::clear();
    call(0, player2);
    EXPECT_EQ(sound_requests::code(3), 0xB911) << player2;
    sound_requests::clear();
    call(0, player2);
    EXPECT_EQ(sound_requests::code(3), 0) << player2;
  }
}

// A side's set-up writes its own four entries (0-3, or 4-7) and no other.
TEST_F(Reselect, EachSideSetsUpItsFourEntriesAlone) {
  for (bool player2 : {false, true}) {
    for (u32 a = select_entries.at(0); a < select_entries.at(9); a += 2) ram_write16(a, 0x5555);
    call(0, player2);
    for (u32 k = 0; k < 9; k++) {
      if (k / 4 == (player2 ? 1u : 0u)) continue;
      EXPECT_EQ(draw_fixture::words(select_entries.at(k), 16), std::vector<u16>(16, 0x5555)) << player2 << " " << k;
    }
  }
}

TEST_F(Reselect, NoMovePastEitherEdgeAndRightAtTheEndLetsLeftMove) {
  call(0);
  call(0x08);  // right: type 2
  EXPECT_EQ(rd(p1_select_cursor), 2);
  EXPECT_EQ(frame_y(), 0x1800);
  call(0);
  call(0x08);  // right at the end
  EXPECT_EQ(rd(p1_select_cursor), 2);
  EXPECT_EQ(frame_y(), 0x1800);
  call(0);
  call(0x0C);  // right and left: left moves
  EXPECT_EQ(rd(p1_select_cursor), 1);
  EXPECT_EQ(frame_y(), 0x0E00);
  call(0);
  call(0x04);
  call(0);
  call(0x04);  // left at the start
  EXPECT_EQ(rd(p1_select_cursor), 0);
  EXPECT_EQ(frame_y(), 0x0400);
  EXPECT_EQ(rd(p1_ship_type), 1);  // written only at the end
}

TEST_F(Reselect, The600thCallEndsWithTheCursorWhereItIsAndDrawsNothing) {
  on_fiber::run([] { ram_write16(slot + 8, 0x0107); });
  call(0);
  call(0x04);
  for (u32 k = 3; k < 600; k++) ASSERT_TRUE(call(0)) << k;
  EXPECT_FALSE(emitted().empty());
  EXPECT_FALSE(call(0));
  EXPECT_TRUE(emitted().empty());
  EXPECT_EQ(rd(p1_ship_type), 0);
  for (u32 k = 0; k < 4; k++) EXPECT_EQ(ram_read16(select_entries.at(k)), 0) << k;
  EXPECT_EQ(ram_read16(slot + 8), 0);
  // The next continue sets the screen up again.
  EXPECT_TRUE(call(0));
  EXPECT_EQ(rd(p1_select_timer), 599);
}

TEST_F(Reselect, ShotHeldFromBeforeEndsAtOnceBombDoesNot) {
  EXPECT_TRUE(call(0x20));
  EXPECT_TRUE(call(0x20));
  EXPECT_FALSE(call(0x30));
  EXPECT_EQ(rd(p1_ship_type), 1);
  EXPECT_FALSE(call(0x10));  // held into the next continue
}

}  // namespace modes_ship_reselect_test
