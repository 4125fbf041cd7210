// The computer-flown player 2: it reads game memory only and gives player 2's
// input word (active high) for each board frame.
#pragma once
#include "board/types.h"

enum AiJoinStep : u8 { ai_join_decide, ai_join_coin, ai_join_release, ai_join_start, ai_join_wait };

// An enemy bullet, in 1/64 pixel and 1/64 pixel a frame.
struct AiBullet {
  i32 y, x, vy, vx;
};

// An enemy body that can be hit, its half sizes along board y and board x.
struct AiEnemyBox {
  i32 y, x, half_height, half_width;
};

constexpr i32 ai_bullet_slots = 75;
constexpr i32 ai_body_entries = 150;
constexpr i32 ai_move_count = 9;
constexpr i32 ai_no_hit = 13;  // no close hit in the frames looked at

// Lists the bullets in flight and updates the track of their last positions.
i32 aiplayer_scan_bullets(AiBullet* bullets);
// Lists the bodies that can be hit; target: the board y of the healthiest one
// above board x 5632, or -1; low_health: the listed bodies below 1000.
i32 aiplayer_scan_enemies(AiEnemyBox* boxes, i32 capacity, i32* target, i32* low_health);
// The danger of one move over the frames ahead, and the first frame (1 to 12)
// of a close hit, ai_no_hit for none.
i64 aiplayer_move_cost(i32 move, const AiBullet* bullets, i32 bullet_count, const AiEnemyBox* boxes,
                       i32 box_count, i32 y, i32 x, i32 step, i32* first_hit);
AiJoinStep aiplayer_join_step();
