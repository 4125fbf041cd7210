#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/board.h"
#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "frontend/hitbox_overlay.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "support/tracker_fixture.h"

namespace hitbox_overlay_test {

using namespace trackfix;

constexpr u32 grey = 0x404040;
std::vector<u32> picture;

u32 at(i32 column, i32 row) { return picture[row * 240 + column]; }

class Overlay : public testing::Test {
 protected:
  void SetUp() override {
    clear();
    overlay_reset();
    std::memset(board_memory.sprite_ram, 0, sizeof board_memory.sprite_ram);
    board_memory.video_regs[4] = 2;
    picture.assign(240 * 320, grey);
    set_mode(7);
  }
  void TearDown() override { clear(); }
  static void capture(bool lagged = false) {
    m68k_state.lagged = lagged ? 1 : 0;
    overlay_capture_hitboxes();
    m68k_state.lagged = 0;
  }
  // Player 1's ship at a board position (pixels x 64), with its hitbox extents.
  static void ship(i32 x, i32 y, u16 e_x0 = 64, u16 e_x1 = 64, u16 e_y0 = 64, u16 e_y1 = 64) {
    wr(ship_flags, p1_ship, ship_in_play);
    wr(ship_code, p1_ship, u16{0x1234});
    wr(ship_x, p1_ship, static_cast<u16>(x));
    wr(ship_y, p1_ship, static_cast<u16>(y));
    wr(ship_extent_nx, p1_ship, e_x0);
    wr(ship_extent_px, p1_ship, e_x1);
    wr(ship_extent_ny, p1_ship, e_y0);
    wr(ship_extent_py, p1_ship, e_y1);
  }
  // The ship's sprite in a bank, near (or far from) the ship.
  static void sprite(bool present, u32 bank = 2, i32 dx = -20, i32 dy = 5) {
    const i32 sx = static_cast<i16>(rd(ship_x, p1_ship)) >> 6, sy = static_cast<i16>(rd(ship_y, p1_ship)) >> 6;
    u16* w = &board_memory.sprite_ram[bank * 8192 + 37 * 8];
    w[1] = present ? 0x1234 : 0;
    w[2] = static_cast<u16>((sx + dx) & 0x3FF);
    w[3] = static_cast<u16>((sy + dy) & 0x3FF);
  }
  static bool shown_now() { return overlay_state.ring[(overlay_state.capture_count - 1) % 4].ship[0].shown != 0; }
};

TEST_F(Overlay, PixelsMoveTowardsAColourOrWhite) {
  picture[0] = 0x00FF40;
  overlay_blend_pixel(picture.data(), 0, 0, 0x50FF70, 85);
  EXPECT_EQ(at(0, 0), 0x44FF68u);  // 0x50 x 0.85, 0xFF kept, 0x40 + 0x30 x 0.85
  picture[1] = 0xFFFFFF;
  overlay_blend_pixel(picture.data(), 1, 0, 0x50FF70, 85);
  EXPECT_EQ(at(1, 0), 0x6BFF86u);  // truncated towards the old value
  overlay_lighten_pixel(picture.data(), 2, 0, 50);
  EXPECT_EQ(at(2, 0), 0x9F9F9Fu);
  picture[3] = 0xFF000000u | grey;  // the top byte does not survive
  overlay_lighten_pixel(picture.data(), 3, 0, 0);
  EXPECT_EQ(at(3, 0), grey);
  for (const auto& p : {std::pair{-1, 0}, {240, 0}, {0, -1}, {0, 320}}) {
    overlay_blend_pixel(picture.data(), p.first, p.second, 0xFFFFFF, 100);
    overlay_lighten_pixel(picture.data(), p.first, p.second, 100);
  }
}

TEST_F(Overlay, TheFirstFramesWaitForTheDelay) {
  put_bullet(0, 100 * 64, 30 * 64);
  capture();
  overlay_draw_hitboxes(picture.data(), 1, true, true);
  EXPECT_EQ(at(30, 219), grey);  // one capture: nothing with a delay of 1
  capture();
  overlay_draw_hitboxes(picture.data(), 1, true, true);
  EXPECT_EQ(at(30, 219), 0xFFFFFFu);
  EXPECT_EQ(at(29, 219), 0x4DE268u);  // the cross, 85 % of the way to green
  EXPECT_EQ(at(30, 220), 0x4DE268u);
  EXPECT_EQ(at(31, 220), grey);

  overlay_reset();
  picture.assign(240 * 320, grey);
  capture();
  capture();
  overlay_draw_hitboxes(picture.data(), 2, false, true);
  EXPECT_EQ(at(30, 219), grey);
  capture();
  overlay_draw_hitboxes(picture.data(), 2, false, true);
  EXPECT_EQ(at(30, 219), 0xFFFFFFu);
  picture.assign(240 * 320, grey);
  overlay_draw_hitboxes(picture.data(), 4, false, true);  // beyond the ring
  EXPECT_EQ(at(30, 219), grey);
}

TEST_F(Overlay, ALagFrameRepeatsTheLastCapture) {
  capture(true);  // the very first: nothing to repeat
  EXPECT_EQ(overlay_state.capture_count, 1u);
  put_bullet(0, 10 * 64, 20 * 64);
  capture();
  put_bullet(0, 11 * 64, 21 * 64);
  capture();
  put_bullet(0, 12 * 64, 22 * 64);
  capture(true);
  const HitboxCapture& repeated = overlay_state.ring[3];
  EXPECT_EQ(repeated.bullet_count, 1);
  EXPECT_EQ(repeated.bullet_x[0], 11);
  EXPECT_EQ(repeated.bullet_y[0], 21);
  overlay_draw_hitboxes(picture.data(), 1, false, true);
  EXPECT_EQ(at(21, 319 - 11), 0xFFFFFFu);
}

TEST_F(Overlay, OnlyLiveBulletsInPlayAreCaptured) {
  put_bullet(3, 64, 64);
  put_bullet(4, 64, 64);
  put_word(enemy_bullets.at(4), 0x9100);  // to be freed
  put_bullet(74, 64, 64);
  capture();
  EXPECT_EQ(overlay_state.ring[0].bullet_count, 2);
  for (u16 mode : {u16{1}, u16{5}, u16{8}, u16{11}}) {
    set_mode(mode);
    ship(100 * 64, 50 * 64);
    sprite(true);
    capture();
    const HitboxCapture& c = overlay_state.ring[(overlay_state.capture_count - 1) % 4];
    EXPECT_EQ(c.bullet_count, 0) << mode;
    EXPECT_EQ(c.ship[0].shown, 0) << mode;
  }
}

TEST_F(Overlay, ABoxShowsAfterThreeSightingsAndOutlastsBlinking) {
  ship(100 * 64, 50 * 64);
  sprite(true, 1);  // in a bank not shown
  for (i32 i = 0; i < 4; i++) capture();
  EXPECT_FALSE(shown_now());
  sprite(true, 2, -64);  // too far
  capture();
  EXPECT_FALSE(shown_now());
  sprite(true);
  capture();
  capture();
  EXPECT_FALSE(shown_now());
  capture();
  EXPECT_TRUE(shown_now());
  EXPECT_EQ(overlay_state.seen_frames[0], 3u);
  for (i32 i = 0; i < 10; i++) {  // blinking on alternate frames
    sprite(i % 2 == 0 ? false : true);
    capture();
    EXPECT_TRUE(shown_now()) << i;
  }
  sprite(false);
  for (i32 i = 0; i < 7; i++) {
    capture();
    EXPECT_TRUE(shown_now()) << i;
  }
  capture();
  EXPECT_FALSE(shown_now());
  EXPECT_EQ(overlay_state.unseen_frames[0], 8u);
  // Back, then out of play: gone at once.
  sprite(true);
  for (i32 i = 0; i < 3; i++) capture();
  EXPECT_TRUE(shown_now());
  wr(ship_flags, p1_ship, u16{0});
  capture();
  EXPECT_FALSE(shown_now());
}

TEST_F(Overlay, BoxCoordinatesRoundDown) {
  ship(32, 40, 100, 200, 104, 23);
  capture();
  const ShipBox& b = overlay_state.ring[0].ship[0];
  EXPECT_EQ(b.x0, -2);  // (32 - 100) / 64 rounded down
  EXPECT_EQ(b.x1, 3);   // 232 >> 6
  EXPECT_EQ(b.y0, -1);  // -64 / 64
  EXPECT_EQ(b.y1, 0);   // 63 >> 6
  ship(6400, 3200, 64, 65, 0, 127);
  capture();
  const ShipBox& c = overlay_state.ring[1].ship[0];
  EXPECT_EQ(c.x0, 99);
  EXPECT_EQ(c.x1, 101);
  EXPECT_EQ(c.y0, 50);
  EXPECT_EQ(c.y1, 51);
}

// Four captures with the sprite in view: the box of the one before the last is shown.
class OverlayBox : public Overlay {
 protected:
  void show(i32 x, i32 y, u16 e = 64) {
    ship(x, y, e, e, e, e);
    sprite(true);
    for (i32 i = 0; i < 4; i++) capture();
    overlay_draw_hitboxes(picture.data(), 1, true, false);
  }
};

TEST_F(OverlayBox, TheBoxGlowsWithoutItsCorners) {
  show(100 * 64, 50 * 64);
  // Board x 99..101, y 49..51: columns 49..51, rows 218..220.
  const u32 full = 0xFFFFFF, half = 0x9F9F9F, fifth = 0x666666;
  EXPECT_EQ(at(49, 218), full);
  EXPECT_EQ(at(51, 220), full);
  EXPECT_EQ(at(50, 219), half);   // inside
  EXPECT_EQ(at(48, 219), half);   // d 1
  EXPECT_EQ(at(48, 217), half);   // d 1 both ways
  EXPECT_EQ(at(47, 219), fifth);  // d 2
  EXPECT_EQ(at(47, 217), fifth);  // dx 2, dy 1
  EXPECT_EQ(at(47, 216), grey);   // the glow's corner
  EXPECT_EQ(at(53, 222), grey);
  EXPECT_EQ(at(46, 219), grey);   // beyond the glow
  EXPECT_EQ(at(50, 223), grey);
}

TEST_F(OverlayBox, BoxesAndCrossesAreClippedAtTheEdges) {
  put_bullet(0, 0, 0);                      // column 0, row 319
  put_bullet(1, 319 * 64, 239 * 64);        // column 239, row 0
  show(2 * 64, 1 * 64, 256);                // beyond the picture's bottom-left corner
  overlay_draw_hitboxes(picture.data(), 1, false, true);
  EXPECT_EQ(at(0, 319), 0xFFFFFFu);
  EXPECT_EQ(at(239, 0), 0xFFFFFFu);
  // Board x -2..6, y -3..5: columns -3..5 and rows 313..321, of which
  // column 5 and row 313 are the border in the picture.
  EXPECT_EQ(at(5, 319), 0xFFFFFFu);
  EXPECT_EQ(at(2, 313), 0xFFFFFFu);
  EXPECT_EQ(at(3, 316), 0x9F9F9Fu);
  EXPECT_EQ(at(7, 312), 0x666666u);
  EXPECT_EQ(at(7, 311), grey);
  EXPECT_EQ(at(8, 315), grey);
}

}  // namespace hitbox_overlay_test
