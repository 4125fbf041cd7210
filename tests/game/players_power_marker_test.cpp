// What a taken power-up item becomes, on synthetic caption frames: the
// half-power marker's start by its row, its first leg's pictures, its trail
// and legs up to the gauge tiles, its cancel by a power step of the same
// player; and the power-up caption's frames and drift.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/items_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace players_power_marker_test {

using draw_fixture::emitted;
using draw_fixture::Sprite;
using items_rom::put_item;

constexpr u32 task57 = 0x100E42;

// A sprite's place from a board word (1/64 pixel).
u16 pixels(int board) { return static_cast<u16>(static_cast<u16>(board) >> 6); }

class Marker : public testing::Test {
 protected:
  void SetUp() override { start(rom); }
  static void start(const items_rom::Rom& r) {
    ships_rom::start(r);
    draw_fixture::new_frame();
    wr(objects_frozen, u16{0});
    wr(scroll_base, u16{0});
    wr(scroll_base_step, u16{0});
    wr(draw_lists_done, u16{1});
    wr(frame_count, u16{0});
    for (u32 ship : {p1_ship, p2_ship}) {
      for (u32 o = 0; o < 64; o += 2) ram_write16(ship + o, 0);
      wr(ship_flags, ship, ship_in_play);
    }
    wr(p1_max_power_flag, u16{0});
    wr(p2_max_power_flag, u16{0});
  }
  // An item taken by the player in entry i (a first half step, or with a
  // pending half a power step).
  static void take(u32 i, u32 player, u16 x, u16 y) {
    put_item(i, player == 0 ? 0x9010 : 0x8810, x, y);
  }
  // One pass of the item runner, then the frame count moved on.
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([] { run_items<version_us>(task57); });
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
  }
  static u16 trail(u32 e, u32 o) { return ram_read16(e + o); }
  items_rom::Rom rom;
};

TEST_F(Marker, StartsTowardItsPlayersRow) {
  struct Case {
    u32 player;
    u16 y;
    u8 speed, direction;
  };
  const Case cases[] = {
      {0, 0x1CC0, 0x00, 0x10},  // on its row: it stands
      {0, 0x1CC1, 0x30, 0x30},  // beyond: back toward smaller y
      {0, 0x1000, 0x30, 0x10},
      {1, 0x1F40, 0x00, 0x10},
      {1, 0x1F3F, 0x30, 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.player << " " << std::hex << c.y);
    take(0, c.player, 0x2000, c.y);
    sound_requests::clear();
    frame();
    const u32 e = item_pool.at(0);
    EXPECT_EQ(rd(item_state, e), 0x20);
    EXPECT_EQ(sound_requests::code(3), 0x332E);  // the marker's start
    EXPECT_EQ(ram_read16(e + 16), 0x0300 + c.player);
    EXPECT_EQ(ram_read16(e + 18), c.player == 0 ? 0x1CC0 : 0x1F40);
    EXPECT_EQ(rd(item_speed, e), c.speed);
    EXPECT_EQ(rd(item_direction, e), c.direction);
    for (u32 o : {20, 22, 24, 28, 30}) EXPECT_EQ(trail(e, o), c.y) << o;
    EXPECT_EQ(rd(draw_colour, e), 0x3B);
    EXPECT_EQ(rd(draw_code, e), 0x3839);
    wr(ship_half_power, c.player == 0 ? p1_ship : p2_ship, u16{0});
  }
}

// Far from its row (frozen, so it stays there) the picture runs up by 4 every
// third frame to 0x3849, then toggles with 0x3845.
TEST_F(Marker, TheFirstLegsPictureRunsUpThenToggles) {
  take(0, 0, 0x2000, 0x0800);
  frame();
  wr(objects_frozen, u16{1});
  std::vector<u16> codes;
  for (int f = 0; f < 21; f++) {
    frame();
    codes.push_back(rd(draw_code, item_pool.at(0)));
  }
  std::vector<u16> expected;
  u16 code = 0x3839;
  for (int f = 1; f <= 21; f++) {
    if (f % 3 == 0) code = f <= 12 ? static_cast<u16>(code + 4) : static_cast<u16>(code ^ 0x000C);
    expected.push_back(code);
  }
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(rd(item_flags, item_pool.at(0)) & 0x0010, 0x0010);
  EXPECT_EQ(rd(draw_y, item_pool.at(0)), 0x0800);
}

// Less than 0x100 from its row the marker snaps onto it; at 0x100 it still
// flies by its heading.
TEST_F(Marker, ItSnapsToItsRowWithinLessThan0x100) {
  for (u16 apart : {u16{0x0100}, u16{0x00FF}}) {
    SCOPED_TRACE(apart);
    SetUp();
    take(0, 0, 0x2000, static_cast<u16>(0x1CC0 - apart));
    frame();
    frame();
    const u16 y = rd(draw_y, item_pool.at(0));
    if (apart == 0x00FF) {
      EXPECT_EQ(y, 0x1CC0);
    } else {
      EXPECT_NE(y, 0x1CC0);
      EXPECT_NE(y, 0x1CC0 - apart);
    }
  }
}

// Within 0x100 of its row it snaps there; its trail of five moves on odd
// frames only, and each leg ends only when the oldest afterimage has caught up.
TEST_F(Marker, TheLegsWaitForTheTrailThenTheGaugeTiles) {
  wr(frame_count, u16{1});
  take(0, 0, 0x0400, 0x1CC0 - 0x80);
  frame();  // started on an odd frame: nothing moves yet
  const u32 e = item_pool.at(0);
  wr(item_flags, e, static_cast<u16>(rd(item_flags, e) | 0x0010));  // its pictures run out
  wr(draw_code, e, u16{0x3849});
  u32 second_leg = 0, ended = 0;
  for (u32 f = 2; f < 40 && ended == 0; f++) {
    const bool odd = (rd(frame_count) & 1) != 0;
    frame();
    const std::vector<Sprite> out = emitted();
    if (rd(item_flags, e) == 0) {
      ended = f;
      EXPECT_TRUE(out.empty());
      break;
    }
    EXPECT_EQ(rd(draw_y, e), 0x1CC0) << f;
    if (second_leg == 0 && (rd(item_flags, e) & 0x0040) != 0) second_leg = f;
    // Five afterimages oldest first, the shadow and the marker on odd frames.
    ASSERT_EQ(out.size(), odd ? 7u : 1u) << f;
    if (odd) {
      const bool along_x = second_leg != 0;
      const u32 offsets[5] = {30, 28, 24, 22, 20};
      for (u32 k = 0; k < 5; k++) {
        const u16 v = trail(e, offsets[k]);
        const u16 x = along_x ? v : rd(draw_x, e);
        const u16 y = along_x ? rd(draw_y, e) : v;
        EXPECT_EQ(out[k], (Sprite{0x3830, rd(draw_code, e), pixels(x - 0x400), pixels(y - 0x400), 0x0202}))
            << f << " " << k;
      }
    }
  }
  // The trail took the row on frames 3, 5, 7, 9 and 11; frame 12 sees it.
  EXPECT_EQ(second_leg, 12u);
  EXPECT_EQ(rd(draw_code, e), 0x384D);
  // Along x: 0x280, then held at 0x200 from frame 14; its trail's last shift
  // is on frame 23.
  EXPECT_EQ(ended, 24u);
  EXPECT_EQ(rd(draw_x, e), 0x0200);
  EXPECT_EQ(game_rom::text_cell(0x400E08), 0xC0000734u);
  EXPECT_EQ(game_rom::text_cell(0x400E04), 0xC0000735u);
  EXPECT_EQ(game_rom::text_cell(0x400E00), 0xC0000736u);
}

// A power step of the same player ends a marker still in flight: in the same
// pass when the marker's entry comes later, else in the next one.
TEST_F(Marker, APowerStepOfTheSamePlayerCancelsItsMarker) {
  struct Case {
    u32 marker_entry, step_entry, step_player;
    int freed_after;  // passes after the power step's; -1 never
  };
  const Case cases[] = {{1, 0, 0, 0}, {0, 1, 0, 1}, {1, 0, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.marker_entry << " " << c.step_player);
    for (u32 i = 0; i < 10; i++) ram_write16(item_pool.at(i), 0);
    wr(ship_half_power, p1_ship, u16{0});
    wr(ship_half_power, p2_ship, u16{1});
    take(c.marker_entry, 0, 0x2000, 0x0800);
    frame();
    ASSERT_EQ(rd(item_state, item_pool.at(c.marker_entry)), 0x20);
    if (c.step_player == 0) wr(ship_half_power, p1_ship, u16{1});
    take(c.step_entry, c.step_player, 0x2000, 0x3000);
    frame();
    EXPECT_EQ(rd(item_state, item_pool.at(c.step_entry)), 0x40);  // the caption
    const bool kept_now = rd(item_flags, item_pool.at(c.marker_entry)) != 0;
    frame();
    const bool kept_next = rd(item_flags, item_pool.at(c.marker_entry)) != 0;
    EXPECT_EQ(kept_now, c.freed_after != 0);
    EXPECT_EQ(kept_next, c.freed_after < 0);
  }
}

// The start picture for three frames, then the 19 frames from offset 180 down
// to 0, each for its count, then the end.
TEST_F(Marker, TheCaptionPlaysItsFramesFromTheLast) {
  wr(ship_half_power, p1_ship, u16{1});
  wr(p1_point_counter, 0u);
  take(0, 0, 0x2000, 0x1000);
  sound_requests::clear();
  frame();
  const u32 e = item_pool.at(0);
  EXPECT_EQ(rd(item_state, e), 0x40);
  EXPECT_EQ(rd(draw_colour, e), 0x11);
  EXPECT_EQ(rd(p1_point_counter), 0x100u);
  EXPECT_EQ(sound_requests::code(3), 0x7C13);  // the caption's sound
  std::vector<u16> codes{rd(draw_code, e)};
  for (int f = 0; f < 100 && rd(item_flags, e) != 0; f++) {
    frame();
    if (rd(item_flags, e) != 0) codes.push_back(rd(draw_code, e));
  }
  std::vector<u16> expected{0x3A93, 0x3A93, 0x3A93};
  for (int r = 18; r >= 0; r--)
    for (u16 n = 0; n < items_rom::caption_frame(r).frames; n++) expected.push_back(items_rom::caption_frame(r).code);
  EXPECT_EQ(codes, expected);
}

TEST_F(Marker, TheCaptionDriftsUntilACodeOf0x3AABOrMore) {
  struct Case {
    u16 y, first_code;
    i32 step;  // y a frame
  };
  const Case cases[] = {{0x1000, 0x3AAA, 0x0A0}, {0x1E00, 0x3AAA, -0x0A0}, {0x1000, 0x3AAB, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.y << " " << c.first_code);
    items_rom::Rom r;
    r.put16(power_up_caption_frames + 180, c.first_code);
    start(r);
    wr(ship_half_power, p1_ship, u16{1});
    take(0, 0, 0x2000, c.y);
    frame();
    const u32 e = item_pool.at(0);
    const u16 heading = rd(item_heading, e);
    EXPECT_EQ(heading, c.y >= 0x1E00 ? 0x1430 : 0x1410);
    for (int f = 0; f < 3; f++) frame();  // the start picture drifts
    const u16 y = rd(draw_y, e);
    EXPECT_EQ(rd(draw_code, e), c.first_code);
    frame();
    EXPECT_EQ(static_cast<i32>(rd(draw_y, e)) - y, c.step);
  }
}

}  // namespace players_power_marker_test
