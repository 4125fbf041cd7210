// Task 57's pass: the laser parts by index with their counter, the kinds that
// stay, the ship select's attribute bit, the ships' passes, the third body
// pool and the stage curtain.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace players_task57_test {

using draw_fixture::emitted;
using draw_fixture::Sprite;

constexpr u32 task57 = 0x100E42;

class Task57 : public testing::Test {
 protected:
  // The ship select keeps the HUD sprites and the particles still.
  void SetUp() override {
    draw_fixture::start(rom);
    wr(game_mode, u16{mode_ship_select});
    wr(stage_start_hold, u16{1});
  }
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([] { items_and_bullets_task<version_us>(task57); });
  }
  GameRom rom;
};

TEST_F(Task57, KindsSixAndSevenStayAndTheShipSelectClearsAttributeBitFive) {
  const u16 flags[] = {0x8006, 0x0007, 0x0000, 0x8007};
  for (u32 i = 0; i < 4; i++) {
    draw_fixture::put_words(laser_part_pool.at(10 * i), {flags[i], 0x0A3F, 0x1234, 0x2000, 0x2000, 0x0101});
  }
  for (u16 mode : {u16{mode_ship_select}, u16{0}}) {
    wr(game_mode, mode);
    frame();
    EXPECT_TRUE(emitted().empty());
    for (u32 i = 0; i < 4; i++) {
      SCOPED_TRACE(i);
      const u32 part = laser_part_pool.at(10 * i);
      EXPECT_EQ(ram_read16(part), flags[i]);
      EXPECT_EQ(ram_read16(part + 2), flags[i] != 0 && mode == mode_ship_select ? 0x0A1F : 0x0A3F);
      EXPECT_EQ(ram_read16(part + 4), 0x1234);
      ram_write16(part + 2, 0x0A3F);
    }
  }
}

// The emitter flash hides the bomber's own parts during its laser bomb: by the
// counter, 49 - i, player 1's parts are the first 25.
TEST_F(Task57, TheCounterTellsThePlayerByTheIndex) {
  wr(frame_count, u16{1});
  for (u16 bomber : {u16{0}, bomb_flag_laser_p2}) {
    SCOPED_TRACE(bomber);
    for (u32 i = 0; i < laser_part_pool.count; i++) {
      draw_fixture::put_words(laser_part_pool.at(i), {0x8003, 0x0A30, static_cast<u16>(i), 0x2000, 0x2000, 0x0101});
    }
    wr(bomb_flags, static_cast<u16>(bomb_flag_going_off | bomb_flag_laser | bomber));
    frame();
    const std::vector<Sprite> out = emitted();
    ASSERT_EQ(out.size(), 25u);
    for (u32 k = 0; k < 25; k++) EXPECT_EQ(out[k].code, (bomber ? k : k + 25) + 12);
  }
}

TEST_F(Task57, TheDirectDrawFlagGoesUp) {
  wr(draw_lists_done, u16{0});
  frame();
  EXPECT_EQ(rd(draw_lists_done), 1);
}

// The ship's own sprite comes out for a ship in play, or dying alone; neither: none.
TEST_F(Task57, EachShipInPlayOrDyingGetsItsPass) {
  const struct {
    u16 flags;
    size_t sprites;
  } cases[] = {{0x8000, 2}, {0x0100, 2}, {0x8100, 2}, {0x0000, 0}, {0x0200, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    for (u32 ship : {p1_ship, p2_ship}) {
      draw_fixture::put_words(p1_ship, {0, 0x0130, 0x0200, 0x3000, 0x2000, 0x0102});
      draw_fixture::put_words(p2_ship, {0, 0x0130, 0x0200, 0x3000, 0x2000, 0x0102});
      ram_write16(ship, c.flags);
      wr(ship_blast_code, ship, u16{0x10});
      frame();
      EXPECT_EQ(emitted().size(), c.sprites);
    }
  }
}

TEST_F(Task57, TheThirdBodyPoolNeedsBitsFifteenAndNineOfItsFirstEntry) {
  for (u32 i = 0; i < body_pool_c_entries; i++) {
    draw_fixture::put_words(body_pool_c + 32 * i, {0, 0x0A30, static_cast<u16>(0x100 + i), 0x2000, 0x2000, 0x0101});
  }
  const u32 last = body_pool_c + 32 * 24;
  for (u16 first : {u16{0x8000}, u16{0x0200}}) {
    ram_write16(body_pool_c, first);
    frame();
    EXPECT_TRUE(emitted().empty()) << first;
  }
  ram_write16(body_pool_c, 0x8200);
  frame();
  std::vector<Sprite> out = emitted();
  ASSERT_EQ(out.size(), 25u);
  for (u32 i = 0; i < 25; i++) EXPECT_EQ(out[i].code, 0x100 + i);
  EXPECT_EQ(out[24].attribute, 0x0A00);
  EXPECT_EQ(ram_read16(last + 2), 0x0A00);
  ram_write16(last, 0x0400);
  frame();
  EXPECT_EQ(emitted().size(), 24u);
}

TEST_F(Task57, TheCurtainRunsHereOnlyWhileTheShipsAreEntering) {
  for (u16 pending : {u16{0}, u16{1}}) {
    wr(curtain_control, u16{0x8000});
    wr(ships_entry_pending, pending);
    frame();
    EXPECT_EQ((rd(curtain_control) & 0x0100) != 0, pending != 0) << pending;
  }
}

}  // namespace players_task57_test
