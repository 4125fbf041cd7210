// The player-side collision pass: one player a frame, the ship against enemy
// bullets, items, pickups and bodies, then the player's shots against the
// bodies. It only sets bits, marks entries and takes health and power; the
// owners of the entries act on them in the next frame's tasks.
#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"

namespace {

// The 150 bodies that the ship touches: body_pool_a's 100 and, right behind
// them, body_pool_b's 50.
constexpr RamRecords all_bodies{body_pool_a, body_pool_a_entries + body_pool_b_entries, body_entry_size};

bool in_use(u32 record) { return (ram_read16(record) & 0x8000) != 0; }

// Step 1: at most one started bullet that the bullet pass is not freeing yet.
void bullets_against_ship(u32 ship, const HitBox& box) {
  // The pass that hits leaves the walk by its bra, before the dbra.
  for (u32 i = 0; i < enemy_bullets.count; charge(cost::dbra(i, enemy_bullets.count)), i++) {
    const u32 bullet = enemy_bullets.at(i);
    const u16 flags = rd(bullet_control, bullet);
    charge(walk_skip);
    if ((flags & (bullet_in_use | bullet_started | bullet_hit)) != (bullet_in_use | bullet_started)) continue;
    charge(cost::move_w_dr * 2);
    if (!point_in_box(box, rd(body_x, bullet), rd(body_y, bullet), ship_hit_bias)) continue;
    wr(bullet_control, bullet, static_cast<u16>(flags | bullet_hit));
    wr(ship_flags, ship, static_cast<u16>(rd(ship_flags, ship) | ship_hit));
    // bset #4 on the bullet's and the ship's first bytes
    charge(cost::bset_i * 2 + cost::bra);
    return;
  }
}

// Steps 2 and 3: every collectable entry under the ship takes the mark.
void mark_touched(const RamRecords& pool, u16 not_now, const HitBox& box, u16 mark) {
  for (u32 i = 0; i < pool.count; i++) {
    const u32 entry = pool.at(i);
    const u16 flags = ram_read16(entry);
    charge(walk_pass(i, pool.count));
    if ((flags & 0x8000) == 0 || (flags & not_now) != 0) continue;
    if (!boxes_touch(box, hit_box(entry, ship_hit_bias))) continue;
    ram_write16(entry, static_cast<u16>(ram_read16(entry) | mark));
    charge(cost::alu_w_ri);
  }
}

// Step 4: the first body that hurts on contact hits the ship; unless the ship
// is bomb-proof or debug mode is on, the body loses one health and takes the
// mark.
void bodies_against_ship(u32 ship, const HitBox& box, u16 mark) {
  // The pass that hits leaves the walk by its bra, before the dbra.
  for (u32 i = 0; i < all_bodies.count; charge(cost::dbra(i, all_bodies.count)), i++) {
    const u32 body = all_bodies.at(i);
    const u16 flags = rd(body_flags, body);
    charge(walk_skip + cost::btst_mr + cost::bcc_taken);
    if ((flags & (body_in_use | body_touch_box)) != (body_in_use | body_touch_box)) continue;
    if (!boxes_touch(box, hit_box(body, ship_hit_bias))) continue;
    wr(ship_flags, ship, static_cast<u16>(rd(ship_flags, ship) | ship_hit));
    // bset #4,(a1); tst.w debug_invulnerable; btst #1,(a1)
    charge(cost::bset_i + cost::tst_w_a + cost::btst_i);
    if (rd(debug_invulnerable) == 0 && (rd(ship_flags, ship) & ship_unhurtable) == 0) {
      wr(body_flags, body, static_cast<u16>(flags | mark));
      wr(body_health, body, static_cast<u16>(rd(body_health, body) - 1));
      charge(cost::alu_w_ri + cost::addq_w_d);
    }
    charge(cost::bra);
    return;
  }
}

// The player's shots against one pool's bodies; in body_pool_a a shielded body
// is passed over and shots reach only up to a nearer x.
void shots_against_pool(const RamRecords& pool, bool first_pool, u16 mark, u32 shots) {
  const u16 x_limit = first_pool ? 0x4C00 : 0x5000;
  const bool both_players = rd(players_out) == 0;
  for (u32 i = 0; i < pool.count; i++) {
    const u32 body = pool.at(i);
    const u16 flags = rd(body_flags, body);
    charge(walk_pass(i, pool.count) + cost::tst_w_d + cost::bcc_taken + cost::btst_mr);
    if ((flags & body_in_use) == 0 || (rd(body_health, body) & 0x8000) != 0 || (flags & body_hittable) == 0) continue;
    if (first_pool && (flags & body_shielded) != 0) continue;
    const HitBox box = hit_box(body, weapon_hit_bias);
    // A blow that leaves the body's health negative ends the walk by its branch, before the dbra.
    for (u32 k = 0; k < shots_per_player; charge(cost::dbra(k, shots_per_player)), k++) {
      const u32 shot = shots + k * player_shot_pool.size;
      const u16 status = rd(shot_status, shot);
      // cmpi.w of the pool's x limit with the shot's x
      charge(walk_skip + cost::btst_mr * 2 + cost::tst_w_d + cost::cmpi_w_d + cost::bcc_taken * 3);
      if ((status & 0x8000) == 0 || (status & shot_passed_over) != 0 || (rd(shot_power, shot) & 0x8000) != 0 ||
          rd(body_x, shot) >= x_limit || (status & shot_hit) != 0)
        continue;
      if (!boxes_touch(box, hit_box(shot, weapon_hit_bias))) continue;
      u16 damage = rd(shot_power, shot);
      charge(cost::move_w_dr + cost::tst_w_a + cost::bcc_taken);
      if (both_players) {
        damage = static_cast<u16>(damage - (damage >> 1));
        charge(cost::move_rr + cost::shift_w_by(1) + cost::alu_w_rr);
      }
      wr(body_flags, body, static_cast<u16>(rd(body_flags, body) | mark));
      wr(shot_status, shot, static_cast<u16>(rd(shot_status, shot) | shot_hit));
      const u16 health = rd(body_health, body);
      wr(shot_power, shot, static_cast<u16>(rd(shot_power, shot) - health));
      const u16 left = static_cast<u16>(health - damage);
      wr(body_health, body, left);
      const bool spent = (left & 0x8000) != 0;
      // or.w of the mark to (a0); bset #4,(a1); the health read; sub.w from the
      // shot's power and from the health
      charge(cost::alu_w_ri + cost::bset_i + cost::move_w_dr + cost::alu_w_rd * 2 +
             (spent ? cost::bcc_taken : cost::bcc_not_taken));
      if (spent) break;
    }
  }
}

}  // namespace

HitBox hit_box(u32 record, u16 bias, Field<u16> extents) {
  const u16 x = static_cast<u16>(rd(body_x, record) + bias);
  const u16 y = static_cast<u16>(rd(body_y, record) + bias);
  // Two positions read and biased, copied, and the four extents applied.
  charge(cost::move_w_dr * 2 + cost::alu_w_mr * 2 + cost::move_rr * 2 + cost::alu_w_dr * 4);
  // The four extent words in a run from the named field: right, left, bottom, top.
  const u32 e = extents.of(record).address;
  const auto extent = [e](u32 k) { return ram_read16(e + 2 * k); };
  return HitBox{static_cast<u16>(x + extent(0)), static_cast<u16>(x - extent(1)),
                static_cast<u16>(y + extent(2)), static_cast<u16>(y - extent(3))};
}

bool boxes_touch(const HitBox& fixed, const HitBox& tested) {
  const bool miss[4] = {tested.right < fixed.left, fixed.right < tested.left, tested.bottom < fixed.top,
                        fixed.bottom < tested.top};
  for (bool m : miss) {
    charge(cost::alu_w_rr);
    if (m) {
      charge(cost::bcc_taken);
      return false;
    }
    charge(cost::bcc_not_taken);
  }
  return true;
}

bool point_in_box(const HitBox& box, u16 x, u16 y, u16 bias) {
  // The same four tests as against a box of no size.
  const u16 px = static_cast<u16>(x + bias);
  const u16 py = static_cast<u16>(y + bias);
  charge(cost::alu_w_mr * 2);
  return boxes_touch(box, HitBox{px, px, py, py});
}

template <int V>
void ship_hit_test(u32 ship) {
  const u16 mark = rd(hit_test_ship_bits);
  charge(cost::move_w_ar + cost::tst_w_i);
  if (in_use(ship)) {
    charge(cost::bcc_not_taken);
    const HitBox box = hit_box(ship, ship_hit_bias);
    bullets_against_ship(ship, box);
    mark_touched(item_pool, item_taken_states, box, mark);
    mark_touched(pickup_pool, pickup_handed_on, box, mark);
    bodies_against_ship(ship, box, mark);
  } else {
    charge(cost::bcc_taken);
  }
  player_shots_hit_test();
  // The rest by the ship of the player marked, which is the ship tested.
  const u32 own = mark == player1_mark ? p1_ship : p2_ship;
  charge(cost::alu_w_ar + cost::bcc_taken + cost::lea_a + cost::tst_w_i);
  if (!in_use(own)) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  charge(cost::bcc_not_taken + cost::btst_d);
  if ((rd(ship_flags, own) & ship_pushed_back) == 0) {
    charge(cost::bcc_not_taken + cost::bsr * 2);
    laser_parts_hit_test(own);
    laser_beam_hit_test(own);
  } else {
    charge(cost::bcc_taken);
  }
  charge(cost::bsr);
  bomb_hit_test<V>(own);
  charge(cost::rts);
}
KV_US(ship_hit_test);
KV_JP(ship_hit_test);

void player_shots_hit_test() {
  const u16 mark = rd(hit_test_ship_bits);
  const u32 shots = player_shot_pool.at(mark == player1_mark ? 0 : shots_per_player);
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken + cost::lea_a * 2);
  shots_against_pool(RamRecords{body_pool_a, body_pool_a_entries, body_entry_size}, true, mark, shots);
  shots_against_pool(RamRecords{body_pool_b, body_pool_b_entries, body_entry_size}, false, mark, shots);
  charge(cost::rts);
}
