// The computer-flown player 2. Out of a game it does nothing; in one it joins
// by coin and start, then each frame tries nine moves over twelve predicted
// frames against the enemy bullets and bodies, with pulls towards a height and
// a target, and takes the cheapest. It shoots all the time and bombs when the
// chosen move still meets something within three frames.
#include "records/aiplayer.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "board/m68k_prelude.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "records/records.h"
#include "records/records_game.h"

namespace {

struct Move {
  i32 dy, dx;
  u16 bits;
};
constexpr Move moves[ai_move_count] = {
    {0, 0, 0x00},   {0, 1, 0x01},  {0, -1, 0x02}, {-1, 0, 0x04},  {1, 0, 0x08},
    {-1, 1, 0x05},  {1, 1, 0x09},  {-1, -1, 0x06}, {1, -1, 0x0A},
};
constexpr u16 button_shot = 0x10, button_bomb = 0x20, button_start = 0x80, button_coin = 0x100;
constexpr i32 look_ahead = 12;
constexpr i32 bomb_within = 3;

// The large targets: while one is present and no weak body is, the shot is held.
constexpr u8 large_types[] = {49, 88, 75, 59, 107, 124, 66, 19, 33, 30, 139};
// The records looked at for them: from task slot 4 on, 64 of them, which runs
// past the last slot into the blocks of work RAM after it.
constexpr u32 large_search_first = 4;
constexpr u32 large_search_records = 64;

constexpr i32 bullet_jump = 768;  // 12 pixels: a new bullet took the slot

struct Track {
  AiBullet last[ai_bullet_slots];
  bool active[ai_bullet_slots];
};

struct State {
  AiJoinStep join = ai_join_decide;
  i32 timer = 0;
  i32 last_move = 0;
  u32 frames = 0;
  Track track{};
};
State state;

i32 s16(u16 v) { return static_cast<i16>(v); }

void go(AiJoinStep next, i32 timer) {
  state.join = next;
  state.timer = timer;
}
bool timer_out() { return --state.timer <= 0; }

// A coin, then a start, each held for 6 frames; 90 frames before the next try.
u16 join_frame() {
  const u16 need = (rd(options_low) & continue_cost) != 0 ? 2 : 1;
  const AiJoinStep next_try = rd(credits) < need ? ai_join_coin : ai_join_start;
  switch (state.join) {
    case ai_join_decide:
      go(next_try, 6);
      return 0;
    case ai_join_coin:
      if (timer_out()) go(ai_join_release, 8);
      return button_coin;
    case ai_join_release:
      if (timer_out()) go(next_try, 6);
      return 0;
    case ai_join_start:
      if (timer_out()) go(ai_join_wait, 90);
      return button_start;
    case ai_join_wait:
      if (timer_out()) state.join = ai_join_decide;
      return 0;
  }
  return 0;
}

bool large_target_present() {
  for (u32 k = 0; k < large_search_records; k++) {
    const u32 record = task_slot_address(large_search_first + k);
    if ((rd(task_status, record) & task_in_use) == 0) continue;
    const u8 type = rd(object_type, record);
    if (std::find(std::begin(large_types), std::end(large_types), type) != std::end(large_types)) return true;
  }
  return false;
}

// A body's box extents, towards larger and smaller board x and board y.
constexpr Field<u16> extent_px{16}, extent_nx{18}, extent_py{20}, extent_ny{22};

i32 held(i32 v, i32 low, i32 high) { return std::clamp(v, low, high); }

}  // namespace

i32 aiplayer_scan_bullets(AiBullet* bullets) {
  i32 n = 0;
  for (i32 k = 0; k < ai_bullet_slots; k++) {
    const u32 slot = enemy_bullets.at(static_cast<u32>(k));
    // In use, started, and not to be removed at the next pass.
    const u16 f = rd(bullet_control, slot);
    const bool active = (f & (bullet_in_use | bullet_started)) == (bullet_in_use | bullet_started) &&
                        (f & bullet_hit) == 0;
    AiBullet b{s16(rd(bullet_y, slot)), s16(rd(bullet_x, slot)), 0, 0};
    if (active && state.track.active[k]) {
      b.vy = b.y - state.track.last[k].y;
      b.vx = b.x - state.track.last[k].x;
      if (std::abs(b.vy) >= bullet_jump || std::abs(b.vx) >= bullet_jump) b.vy = b.vx = 0;
    }
    state.track.last[k] = b;
    state.track.active[k] = active;
    if (active) bullets[n++] = b;
  }
  return n;
}

i32 aiplayer_scan_enemies(AiEnemyBox* boxes, i32 capacity, i32* target, i32* low_health) {
  i32 n = 0, weak = 0, best = -1;
  *target = -1;
  for (u32 k = 0; k < ai_body_entries && n < capacity; k++) {
    const u32 body = body_pool_a + k * body_entry_size;
    const u16 flags = rd(body_flags, body);
    const u16 y = rd(body_y, body), x = rd(body_x, body);
    if ((flags & (body_in_use | body_hittable)) != (body_in_use | body_hittable) || y > 15359 || x > 20479)
      continue;
    const u16 half_height = std::max(rd(extent_py, body), rd(extent_ny, body));
    const u16 half_width = std::max(rd(extent_px, body), rd(extent_nx, body));
    boxes[n++] = AiEnemyBox{s16(y), s16(x), half_height, half_width};
    const i32 health = s16(rd(body_health, body));
    if (health < 1000) weak++;
    if (health > best && s16(x) > 5632) {
      best = health;
      *target = s16(y);
    }
  }
  *low_health = weak;
  return n;
}

i64 aiplayer_move_cost(i32 move, const AiBullet* bullets, i32 bullet_count, const AiEnemyBox* boxes,
                       i32 box_count, i32 y0, i32 x0, i32 step, i32* first_hit) {
  const Move& m = moves[move];
  i64 cost = 0;
  i32 first = ai_no_hit;
  for (i32 i = 1; i <= look_ahead; i++) {
    const i32 y = held(y0 + i * step * m.dy, 512, 14848);
    const i32 x = held(x0 + i * step * m.dx, 512, 17920);
    for (i32 k = 0; k < bullet_count; k++) {
      const AiBullet& b = bullets[k];
      // Offsets reach beyond 50,000: their squares need 64 bits.
      const i64 oy = i64{b.y} + i64{i} * b.vy - y;
      const i64 ox = i64{b.x} + i64{i} * b.vx - x;
      const i64 d2 = oy * oy + ox * ox;
      if (d2 < 200704) {
        cost += 1300000 - 100000 * i;
        first = std::min(first, i);
      } else if (d2 < 1638400) {
        cost += (13 - i) * ((1638400 - d2) / 4096);
      }
    }
    for (i32 k = 0; k < box_count; k++) {
      const AiEnemyBox& e = boxes[k];
      if (std::abs(e.y - y) < e.half_height + 384 && std::abs(e.x - x) < e.half_width + 384) {
        cost += 650000 - 50000 * i;
        first = std::min(first, i);
      }
    }
  }
  *first_hit = first;
  return cost;
}

AiJoinStep aiplayer_join_step() { return state.join; }

void aiplayer_reset() {
  for (bool& a : state.track.active) a = false;
  state.join = ai_join_decide;
  state.last_move = 0;
  state.frames = 0;
}

u16 aiplayer_input() {
  state.frames++;
  if (records_effective_mode() != 7) {
    state.join = ai_join_decide;
    return 0;
  }
  const bool in_play = (rd(ship_flags, p2_ship) & ship_in_play) != 0;
  if (!in_play && rd(p2_lives) == 0) return join_frame();
  state.join = ai_join_decide;
  static AiBullet bullets[ai_bullet_slots];
  static AiEnemyBox boxes[ai_body_entries];
  const i32 bullet_count = aiplayer_scan_bullets(bullets);
  if (!in_play) return 0;
  i32 target = -1, weak = 0;
  const i32 box_count = aiplayer_scan_enemies(boxes, ai_body_entries, &target, &weak);
  const bool boss = weak == 0 && large_target_present();
  const i32 step = boss ? 118 : 176;
  if (target == -1) {
    const i32 p1_y = s16(rd(ship_y, p1_ship));
    target = p1_y < 7680 ? p1_y + 3072 : p1_y - 3072;
  }
  const i32 x0 = s16(rd(ship_x, p2_ship)), y0 = s16(rd(ship_y, p2_ship));
  i32 chosen = 0, chosen_hit = ai_no_hit;
  i64 lowest = 0;
  for (i32 m = 0; m < ai_move_count; m++) {
    i32 hit = ai_no_hit;
    i64 cost = aiplayer_move_cost(m, bullets, bullet_count, boxes, box_count, y0, x0, step, &hit);
    cost += 3 * (std::abs(x0 + look_ahead * step * moves[m].dx - 3072) / 64);
    const i32 yc = held(y0 + look_ahead * step * moves[m].dy, 0, 15360);
    cost += 4 * (std::abs(yc - target) / 64);
    if (m != state.last_move) cost += 20;
    if (m == 0 || cost < lowest) {
      chosen = m;
      chosen_hit = hit;
      lowest = cost;
    }
  }
  state.last_move = chosen;
  u16 word = moves[chosen].bits;
  if (boss || (state.frames & 1) != 0) word |= button_shot;
  if (chosen_hit <= bomb_within && rd(ship_bombs, p2_ship) > 0) word |= button_bomb;
  return word;
}
