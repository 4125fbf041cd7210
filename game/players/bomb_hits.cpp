// The bomb in the collision pass, on the bombing player's frames: a plain bomb
// wears down every hittable body by a fixed blow; a laser bomb's records are
// stopped by the nearest large body they touch, which takes the heavy blow,
// and hit the bodies and bullets in front of it themselves.
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u16 no_stop = 0x5800;
constexpr u16 reach_limit = 0x4FFF;  // bodies beyond are not reached
constexpr u16 light_blow = 1;

// The bomb's blows, the one thing the two programs' collision passes differ in.
struct BombBlows {
  u16 full;    // a plain bomb at full power, each pass
  u16 record;  // a laser bomb's stopping body, and a first-pool body for each record on it
  u16 heavy;   // the stopping body while the ship heads forward or to the side
};

template <int V>
constexpr BombBlows bomb_blows = V == version_jp ? BombBlows{80, 480, 520} : BombBlows{200, 680, 720};
constexpr u16 record_hit_body = 0x1000;
constexpr Field<u16> stop_line_shift{12};  // a body's signed word added to the stop line
constexpr Field<u8> stop_line_shift_high{12};
constexpr Field<u16> bomb_record_extent_px{18};  // the first of the record's four

constexpr RamRecords first_pool{body_pool_a, body_pool_a_entries, body_entry_size};
constexpr RamRecords second_pool{body_pool_b, body_pool_b_entries, body_entry_size};

// A bomb record takes part while in use with a picture.
bool record_takes_part(u32 record) {
  charge(cost::tst_w_i + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken);
  return (ram_read16(record) & 0x8000) != 0 && rd(body_sprite_code, record) != 0;
}

HitBox record_box(u32 record) { return hit_box(record, weapon_hit_bias, bomb_record_extent_px); }

// A body's box against a record that takes part.
bool record_touches(u32 record, const HitBox& body) {
  return record_takes_part(record) && boxes_touch(body, record_box(record));
}

// A live, hittable body within reach; charged as pass `pass` of a walk of
// `passes` bodies.
bool reachable(u32 body, u32 pass, u32 passes) {
  const u16 flags = rd(body_flags, body);
  // cmpi.w #$4FFF with the body's x
  charge(walk_pass(pass, passes) + cost::tst_w_d + cost::bcc_taken + cost::btst_mr + cost::bcc_taken + cost::cmpi_w_d +
         cost::bcc_taken);
  return (flags & body_in_use) != 0 && (rd(body_health, body) & 0x8000) == 0 && (flags & body_hittable) != 0 &&
         rd(body_x, body) <= reach_limit;
}

// Every live hittable body of a pool takes the blow and the player's mark.
void plain_blow(const RamRecords& pool, u16 blow, u16 mark) {
  for (u32 i = 0; i < pool.count; i++) {
    const u32 body = pool.at(i);
    const u16 flags = rd(body_flags, body);
    charge(walk_pass(i, pool.count) + cost::tst_w_d + cost::bcc_taken + cost::btst_mr + cost::bcc_taken);
    if ((flags & body_in_use) == 0 || (rd(body_health, body) & 0x8000) != 0 || (flags & body_hittable) == 0) continue;
    wr(body_health, body, static_cast<u16>(rd(body_health, body) - blow));
    wr(body_flags, body, static_cast<u16>(flags | mark));
    // sub.w of the blow from the health; or.w of the mark to (a0)
    charge(cost::alu_w_rd + cost::alu_w_ri);
  }
}

// The body of body_pool_b with the smallest x that a record touches, its stop
// line at least the ship's x.
void find_stop(u16 ship_x) {
  for (u32 i = 0; i < second_pool.count; i++) {
    const u32 body = second_pool.at(i);
    if (!reachable(body, i, second_pool.count)) continue;
    const HitBox box = hit_box(body, weapon_hit_bias);
    for (u32 k = 0; k < bomb_pool.count; k++) {
      const u32 record = bomb_pool.at(k);
      charge(cost::lea_d + cost::dbra(k, bomb_pool.count));
      if (!record_touches(record, box)) continue;
      const u16 x = rd(body_x, body);
      charge(cost::move_w_dr + cost::alu_w_ar + cost::bcc_taken);
      if (x < rd(bomb_stop_x)) {
        wr(bomb_stop_x, x > ship_x ? x : ship_x);
        wr(bomb_stop_body, body);
        charge(cost::alu_w_rr + cost::bcc_taken + cost::move_w_ra + cost::move_l_ra);
      }
    }
  }
}

// The stopping body's one blow a test: heavier by the ship's heading.
void stop_blow(u32 body, u32 ship, u16 mark, const BombBlows& blows) {
  wr(bomb_stop_x, static_cast<u16>(rd(bomb_stop_x) + rd(stop_line_shift, body)));
  wr(body_flags, body, static_cast<u16>(rd(body_flags, body) | mark | body_shielded));
  const u8 direction = rd(ship_direction, ship);
  u16 blow = blows.record;
  // or.w of the mark to (a0); bset #2,(a0)
  charge(cost::move_w_dr + cost::alu_w_ra + cost::alu_w_ri + cost::bset_i + cost::move_w_mr + cost::move_w_dr +
         cost::bcc_taken);
  if ((direction & 0x80) == 0) {
    charge(cost::alu_w_mr + cost::bcc_taken);  // cmpi.b #16
    if (direction < 16) {
      blow = blows.heavy;
    } else {
      // The compare takes the body's word +12 high byte along with the heading.
      const u16 heading = static_cast<u16>(rd(stop_line_shift_high, body) << 8 | direction);
      charge(cost::move_w_dr + cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);  // cmpi.w #56
      if (heading >= 56) blow = blows.heavy;
    }
  }
  wr(body_health, body, static_cast<u16>(rd(body_health, body) - blow));
  charge(cost::alu_w_rd);
}

// body_pool_a's bodies in front of the stop line take a blow for each record
// that touches them, until their health goes negative.
void records_against_first_pool(bool stopped, u16 mark, u16 blow) {
  for (u32 i = 0; i < first_pool.count; i++) {
    const u32 body = first_pool.at(i);
    if (!reachable(body, i, first_pool.count)) continue;
    charge(cost::btst_mr + cost::bcc_taken);
    if ((rd(body_flags, body) & body_shielded) != 0) continue;
    charge(cost::tst_l_a + cost::bcc_taken);  // tst.l bomb_stop_body
    if (stopped) {
      charge(cost::alu_w_ar + cost::bcc_taken);
      if (rd(body_x, body) >= rd(bomb_stop_x)) continue;
    }
    const HitBox box = hit_box(body, weapon_hit_bias);
    // A blow that leaves the health negative ends the walk by its branch, before the dbra.
    for (u32 k = 0; k < bomb_pool.count; charge(cost::dbra(k, bomb_pool.count)), k++) {
      const u32 record = bomb_pool.at(k);
      charge(cost::lea_d);
      if (!record_touches(record, box)) continue;
      ram_write16(record, static_cast<u16>(ram_read16(record) | record_hit_body));
      wr(body_flags, body, static_cast<u16>(rd(body_flags, body) | mark));
      const u16 health = static_cast<u16>(rd(body_health, body) - blow);
      wr(body_health, body, health);
      // bset #4,(a1); or.w of the mark to (a0); sub.w of the blow from the health
      charge(cost::bset_i + cost::alu_w_ri + cost::alu_w_rd + cost::bcc_taken);
      if ((health & 0x8000) != 0) break;
    }
  }
}

// The bullets in front of the stop line that a record covers are freed.
void records_against_bullets(bool stopped) {
  for (u32 i = 0; i < enemy_bullets.count; i++) {
    const u32 bullet = enemy_bullets.at(i);
    charge(walk_pass(i, enemy_bullets.count));
    if ((rd(bullet_control, bullet) & 0x8000) == 0) continue;
    charge(cost::tst_l_a + cost::bcc_taken);  // tst.l bomb_stop_body
    if (stopped) {
      charge(cost::alu_w_ar + cost::bcc_taken);
      if (rd(body_x, bullet) >= rd(bomb_stop_x)) continue;
    }
    // A covered bullet ends the walk by its bra, before the dbra.
    for (u32 k = 0; k < bomb_pool.count; charge(cost::dbra(k, bomb_pool.count)), k++) {
      const u32 record = bomb_pool.at(k);
      charge(cost::lea_d);
      if (!record_takes_part(record)) continue;
      if (!point_in_box(record_box(record), rd(body_x, bullet), rd(body_y, bullet), weapon_hit_bias)) continue;
      wr(bullet_control, bullet, u16{0});
      charge(cost::clr_w_i + cost::bra);
      break;
    }
  }
}

}  // namespace

template <int V>
void bomb_hit_test(u32 ship) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if ((rd(bomb_flags) & bomb_flag_going_off) == 0) {
    charge(cost::rts);
    return;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(ship_flags, ship) & ship_bombing) == 0) {
    charge(cost::rts);
    return;
  }
  const u16 mark = rd(hit_test_ship_bits);
  wr(bomb_stop_x, no_stop);
  wr(bomb_stop_body, u32{0});
  charge(cost::move_w_ma + cost::clr_l_a + cost::move_w_ar + cost::btst_a + cost::bcc_taken);
  if ((rd(bomb_flags) & bomb_flag_laser) == 0) {
    const u16 blow = rd(bomb_damage_switch) != 0 ? bomb_blows<V>.full : light_blow;
    charge(cost::tst_w_a + cost::bcc_taken + cost::moveq);
    plain_blow(second_pool, blow, mark);
    plain_blow(first_pool, blow, mark);
    charge(cost::rts);
    return;
  }
  find_stop(rd(ship_x, ship));
  const u32 stop_body = rd(bomb_stop_body);
  charge(cost::move_l_ar + cost::bcc_taken);
  if (stop_body != 0) stop_blow(stop_body, ship, mark, bomb_blows<V>);
  records_against_first_pool(stop_body != 0, mark, bomb_blows<V>.record);
  records_against_bullets(stop_body != 0);
  charge(cost::rts);
}
KV_US(bomb_hit_test);
KV_JP(bomb_hit_test);
