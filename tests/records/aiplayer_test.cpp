// The computer-flown player 2 on synthetic game memory: joining, the bullet
// track, the enemy scan, the move costs and the word it gives.
#include <gtest/gtest.h>

#include <vector>

#include "board/board.h"
#include "board/m68k_prelude.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "records/aiplayer.h"
#include "records/records.h"

namespace aiplayer_test {

// Bits of the input word that aiplayer_input() returns. The four bits below them, 0x0F, are the
// directions.
constexpr u16 coin = 0x100, start = 0x80, shot = 0x10, bomb = 0x20;

// Positions are in board units, 64 to a pixel. The default control word is one that the scan
// accepts; tests pass another to have the bullet left out.
void put_bullet(u32 k, i32 y, i32 x, u16 control = bullet_in_use | bullet_started) {
  const u32 slot = enemy_bullets.at(k);
  wr(bullet_control, slot, control);
  wr(bullet_y, slot, static_cast<u16>(y));
  wr(bullet_x, slot, static_cast<u16>(x));
}

// The words at offsets 16 to 22 all get the same half size, so the box reaches equally far on
// every side. With the default of 0 the body is a point.
void put_body(u32 k, i32 y, i32 x, i16 health, u16 half = 0) {
  const u32 body = body_pool_a + k * body_entry_size;
  wr(body_flags, body, static_cast<u16>(body_in_use | body_hittable));
  wr(body_y, body, static_cast<u16>(y));
  wr(body_x, body, static_cast<u16>(x));
  for (u32 e : {16u, 18u, 20u, 22u}) ram_write<u16>(body + e, half);
  wr(body_health, body, static_cast<u16>(health));
}

class AiPlayer : public testing::Test {
 protected:
  // Tests with a table of cases also call this by hand, so that no memory, bullet track or join
  // step is left from the case before.
  void SetUp() override {
    board_description = &korvalis_board;
    board_reset_memory();
    aiplayer_reset();
  }
  // Player 2 in the game with its ship in play at board y, board x.
  void player_2_at(i32 y, i32 x, u16 bombs = 2) {
    // Player 1 is given lives but no position; a test in which the place beside player 1 matters
    // writes ship_y itself.
    wr(game_mode, u16{7});
    wr(p1_lives, u8{3});
    wr(p2_lives, u8{3});
    wr(ship_flags, p2_ship, ship_in_play);
    wr(ship_y, p2_ship, static_cast<u16>(y));
    wr(ship_x, p2_ship, static_cast<u16>(x));
    wr(ship_bombs, p2_ship, bombs);
  }
};

TEST_F(AiPlayer, NothingOutOfAGame) {
  wr(game_mode, u16{1});  // the title
  for (int f = 0; f < 200; f++) ASSERT_EQ(aiplayer_input(), 0) << f;
  EXPECT_EQ(aiplayer_join_step(), ai_join_decide);
}

TEST_F(AiPlayer, JoinsByCoinAndStart) {
  // The game counts each coin; the next try after the wait finds the credits in.
  struct Case {
    bool two_credits;
    std::vector<std::pair<u16, int>> runs;  // the word and the frames it lasts
  } cases[] = {
      {false, {{0, 1}, {coin, 6}, {0, 8}, {start, 6}, {0, 90 + 1}, {start, 1}}},
      {true, {{0, 1}, {coin, 6}, {0, 8}, {coin, 6}, {0, 8}, {start, 6}, {0, 90 + 1}, {start, 1}}},
  };
  for (const Case& c : cases) {
    SetUp();
    wr(game_mode, u16{7});
    wr(p1_lives, u8{3});
    wr(options_low, static_cast<u8>(c.two_credits ? 1 : 0));
    int frames = 0;
    // The expected runs also set the length of the test: 113 frames with one coin, 127 with two.
    for (const auto& run : c.runs) frames += run.second;
    std::vector<std::pair<u16, int>> seen;
    for (int f = 0; f < frames; f++) {
      const u16 w = aiplayer_input();
      // Plays the game's part: a credit is added on the first frame after the coin bit is
      // released. This has to come before the new word is stored, while seen.back() is still the
      // previous one.
      if (!seen.empty() && seen.back().first == coin && w != coin) wr(credits, static_cast<u16>(rd(credits) + 1));
      if (seen.empty() || w != seen.back().first) seen.push_back({w, 0});
      seen.back().second++;
    }
    EXPECT_EQ(seen, c.runs) << "two credits " << c.two_credits;
  }
}

// A velocity is the difference between two scans of the same slot: 1100 - 1000 = 100 and 1950 -
// 2000 = -50. Each scan also stores the positions for the next, so there must be one for each
// frame. A jump of 768 is taken for a new bullet, which starts again at 0.
TEST_F(AiPlayer, BulletVelocitiesOverFrames) {
  AiBullet b[ai_bullet_slots];
  put_bullet(3, 1000, 2000);
  ASSERT_EQ(aiplayer_scan_bullets(b), 1);
  EXPECT_EQ(b[0].vy, 0);  // first seen
  EXPECT_EQ(b[0].vx, 0);
  put_bullet(3, 1100, 1950);
  aiplayer_scan_bullets(b);
  EXPECT_EQ(b[0].vy, 100);
  EXPECT_EQ(b[0].vx, -50);
  put_bullet(3, 1100 + 768, 1950);  // 12 pixels: another bullet in the slot
  aiplayer_scan_bullets(b);
  EXPECT_EQ(b[0].vy, 0);
  EXPECT_EQ(b[0].vx, 0);
  put_bullet(3, 1100, 1950, bullet_in_use | bullet_started | bullet_hit);
  EXPECT_EQ(aiplayer_scan_bullets(b), 0);
  put_bullet(3, 1200, 1950, bullet_in_use);  // not started
  EXPECT_EQ(aiplayer_scan_bullets(b), 0);
}

TEST_F(AiPlayer, TheTargetIsTheHealthiestBodyAboveBoardX5632) {
  AiEnemyBox boxes[ai_body_entries];
  i32 target = 0, weak = 0;
  put_body(0, 4000, 5632, 9000);  // not above 5632
  EXPECT_EQ(aiplayer_scan_enemies(boxes, ai_body_entries, &target, &weak), 1);
  EXPECT_EQ(target, -1);
  // Bodies 2 and 3 tie at health 2000 and the earlier one wins, so the target is its board y,
  // 6000. Body 4 is healthier, but is left out altogether, which makes four boxes from five
  // bodies. Body 1, at 200, is the weak one.
  put_body(1, 5000, 5633, 200);
  put_body(2, 6000, 9000, 2000, 300);
  put_body(3, 7000, 9000, 2000);  // a tie keeps the earlier body
  put_body(4, 15360, 9000, 5000);  // off to the side
  EXPECT_EQ(aiplayer_scan_enemies(boxes, ai_body_entries, &target, &weak), 4);
  EXPECT_EQ(target, 6000);
  EXPECT_EQ(weak, 1);
  EXPECT_EQ(boxes[2].half_height, 300);
  EXPECT_EQ(aiplayer_scan_enemies(boxes, 2, &target, &weak), 2);  // the capacity
}

// Nothing moves here, so each of the 12 frames sees the same distance. The factor 78 is 1 + 2 +
// ... + 12: a hit by a bullet comes to 78 * 100000 and one by a body to 78 * 50000. In the last
// case the offsets are 42848 and 27488, and the sum of their squares, 2591541248, is too large for
// a signed 32-bit number.
TEST_F(AiPlayer, MoveCosts) {
  constexpr i32 no_hit = 13;  // no close hit in frames 1 to 12
  struct Case {
    const char* what;
    std::vector<AiBullet> bullets;
    std::vector<AiEnemyBox> boxes;
    i32 y, x;
    i64 cost;
    i32 first_hit;
  } cases[] = {
      {"a bullet on the ship", {{5000, 5000, 0, 0}}, {}, 5000, 5000, 7800000, 1},
      {"a near miss", {{5000, 5500, 0, 0}}, {}, 5000, 5000, 78 * 338, no_hit},
      {"a body on the ship", {}, {{5000, 5000, 0, 0}}, 5000, 5000, 3900000, 1},
      {"a body beside it", {}, {{5000, 5400, 0, 0}}, 5000, 5000, 0, no_hit},
      {"offsets whose squares pass 32 bits", {{-28000, 28000, 0, 0}}, {}, 14848, 512, 0, no_hit},
  };
  for (const Case& c : cases) {
    i32 hit = 0;
    EXPECT_EQ(aiplayer_move_cost(0, c.bullets.data(), static_cast<i32>(c.bullets.size()), c.boxes.data(),
                                 static_cast<i32>(c.boxes.size()), c.y, c.x, 176, &hit),
              c.cost)
        << c.what;
    EXPECT_EQ(hit, c.first_hit) << c.what;
  }
}

TEST_F(AiPlayer, ABulletTwoFramesAheadOnEveryMoveBombs) {
  // In the corner, coming at it diagonally 400 a frame: every move meets it at frame 2.
  for (u16 bombs : {u16{2}, u16{0}}) {
    SetUp();
    player_2_at(512, 512, bombs);
    put_bullet(0, 512 + 1376, 512 + 1376);
    // The first call only learns where the bullet is; the second, after it has moved by 400, knows
    // its velocity. For a ship that stays, the gap on each axis is then 576 after one frame and
    // 176 after two.
    aiplayer_input();
    put_bullet(0, 512 + 976, 512 + 976);
    AiBullet b{512 + 976, 512 + 976, -400, -400};
    // Shows first that no move escapes, so the bomb below is the only way out. With no bombs left,
    // the bit has to stay off.
    for (i32 m = 0; m < 9; m++) {  // every move
      i32 hit = 0;
      aiplayer_move_cost(m, &b, 1, nullptr, 0, 512, 512, 176, &hit);
      EXPECT_EQ(hit, 2) << m;
    }
    EXPECT_EQ(aiplayer_input() & bomb, bombs != 0 ? bomb : 0) << bombs;
  }
}

TEST_F(AiPlayer, TheChosenMove) {
  struct Case {
    const char* what;
    i32 p1_y, y;
    bool bullet_on_ship;
    u16 expected;  // the move's bits and the bomb
  } cases[] = {
      {"beside player 1, towards the middle: right", 2000, 2000, false, 0x08},
      {"beside player 1, towards the middle: left", 9000, 9000, false, 0x04},
      {"at its place it stays", 4000, 7072, false, 0x00},
      {"equal diagonals: the first", 4000, 7072, true, 0x05 | bomb},
  };
  for (const Case& c : cases) {
    SetUp();
    player_2_at(c.y, 3072);
    wr(ship_y, p1_ship, static_cast<u16>(c.p1_y));
    if (c.bullet_on_ship) put_bullet(0, c.y, 3072);
    // The mask keeps the directions and the bomb and drops the shot, which changes from frame to
    // frame.
    EXPECT_EQ(aiplayer_input() & 0x2F, c.expected) << c.what;
  }
}

// A tapped shot is on every other frame, starting with the first. A large object makes it held,
// and a weak body brings the tapping back.
TEST_F(AiPlayer, ShotHeldInBossModeTappedOtherwise) {
  struct Case {
    bool large, weak_body;
    std::vector<u16> shots;  // frames 1 to 4
  } cases[] = {
      {false, false, {shot, 0, shot, 0}},
      {true, false, {shot, shot, shot, shot}},
      {true, true, {shot, 0, shot, 0}},
  };
  for (const Case& c : cases) {
    SetUp();
    player_2_at(7072, 3072);
    wr(ship_y, p1_ship, u16{4000});
    if (c.large) {
      // Record 62 from slot 4 lies past the last task slot.
      for (u32 index : {9u, 4u + 62u}) {
        wr(task_status, task_slot_address(index), task_in_use);
        wr(object_type, task_slot_address(index), static_cast<u8>(index == 9 ? 48 : 139));
      }
    }
    // At board x 2000 this body is too low to be the target, which needs more than 5632, yet it
    // still ends the held shot.
    if (c.weak_body) put_body(0, 14000, 2000, 999);
    std::vector<u16> shots;
    for (int f = 0; f < 4; f++) shots.push_back(aiplayer_input() & shot);
    EXPECT_EQ(shots, c.shots) << c.large << c.weak_body;
  }
}

// The lives left keep the computer from joining again. The bullet moves by 10 a frame, and the
// scan at the end finds 10 only if the call just before stored its position; had that one skipped
// it, the difference would be 20.
TEST_F(AiPlayer, NothingBetweenLivesButTheBulletsAreFollowed) {
  player_2_at(5000, 5000);
  wr(ship_flags, p2_ship, u16{0});
  put_bullet(0, 1000, 1000);
  EXPECT_EQ(aiplayer_input(), 0);
  put_bullet(0, 1010, 1000);
  EXPECT_EQ(aiplayer_input(), 0);
  EXPECT_EQ(aiplayer_join_step(), ai_join_decide);
  put_bullet(0, 1020, 1000);
  AiBullet b[ai_bullet_slots];
  aiplayer_scan_bullets(b);
  EXPECT_EQ(b[0].vy, 10);
  // A reset forgets the positions, so the same bullet counts as first seen and has no velocity.
  aiplayer_reset();
  aiplayer_scan_bullets(b);
  EXPECT_EQ(b[0].vy, 0);
}

}  // namespace aiplayer_test
