// Game program (US): the launched steering craft 0x1C91E, and what the two
// launched types share: the launcher's entry, the start at it, and the turn
// step of their own. The craft leaves its launcher fast, slows by 1 a frame to
// 5, then speeds up by 1.5 a frame on average, steering every third frame. It
// pays no points; in the second loop it holds 30 frames at health 86 as it
// comes in, and when destroyed it fires three bullets at the ship.
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

u32 launcher_entry(u32 slot) {
  // move.w +10,d0; lea body_pool_a,a0; adda.w d0,a0
  charge(cost::move_w_dr + cost::lea_a + cost::adda_rr);
  return body_pool_a + signed_word(rd(launcher_offset, slot));
}

void place_at_launcher(u32 slot, u32 entry) {
  // An offset of game memory from the pool: read wherever it leads.
  const u32 launcher = launcher_entry(slot);
  wr(body_x, entry, static_cast<u16>(mem_read16(launcher + body_x.offset) + rd(launch_dx, slot)));
  wr(body_y, entry, static_cast<u16>(mem_read16(launcher + body_y.offset) + rd(launch_dy, slot)));
  // the launcher's x and y (move.w d16(a0)); add.w of the slot's offset words; both stored
  charge(cost::move_w_dr * 2 + cost::alu_w_dr * 2 + cost::move_w_rd * 2);
}

u32 step_direction(u32 d1, u32 body, u8 up, u8 down) {
  const u8 c = rd(body_direction, body) & 63;
  const u8 t = d1 & 63;
  // move.b +27; andi twice; cmp; beq
  charge(cost::move_w_dr + cost::alu_w_mr * 2 + cost::alu_w_rr + cost::bcc_taken);
  if (t == c) {
    charge(cost::move_rr + cost::rts);
    return set_low_word(d1, c);
  }
  const u8 d = (t - c) & 63;
  const u8 turned = (d < 32 ? static_cast<u8>(c + up) : static_cast<u8>(c - down)) & 63;
  // sub, andi, cmpi, bcc, addq or subq, andi, the result
  charge(cost::alu_w_rr + cost::alu_w_mr * 3 + cost::bcc_taken + cost::addq_w_r + cost::move_rr + cost::rts);
  return set_low_word(d1, turned);
}

u32 step_direction_1c91e(u32 d1, u32 body) { return step_direction(d1, body, 2, 2); }

template <int V>
ShipHeading heading_to_ship(u32 slot, u32 body, u16 dx) {
  charge(cost::jsr_a);
  const TargetShips ships = get_target_ship(slot);
  // the body's x and y, the ship's x and y (move.w d16(An)); addi.w #dx to the ship's x
  charge(cost::move_w_dr * 4 + cost::jsr_a);
  if (dx != 0) charge(cost::alu_w_mr);
  const Aim aim = direction_between_points<V>(rd(body_x, body), rd(body_y, body),
                                              static_cast<u16>(rd(ship_x, ships.target) + dx),
                                              rd(ship_y, ships.target));
  charge(cost::bcc_taken);
  return ShipHeading{.d1 = aim.y1, .found = !ships.flags.c};
}
KV_US(heading_to_ship);
KV_JP(heading_to_ship);

namespace {

constexpr u32 sprites = 0x1CA6C;     // 32 code words by the sector of a 32nd of a turn
constexpr Field<u8> sprite_divider{22};
constexpr Field<u8> sprite_phase{23};
constexpr Field<u16> steer_divider{32};
constexpr Field<u8> speeding_up{34};
constexpr Field<u16> prefers_p2{48};  // byte +48 = 0xFF: player 2 first
constexpr Field<u8> prefers_p2_byte{48};
constexpr Field<u16> hold{28};       // the body's hold counter
constexpr u16 hold_health = 86;
constexpr u8 normal_colour = 0x22;
constexpr u8 hit_flash = 0x3D;

bool in_loop2() {
  charge(cost::tst_w_a + cost::bcc_taken);
  return rd(loop) != 0;
}

// The steering frame: the target player, then the routine by the table.
template <int V>
void steer(u32 slot, u32 body) {
  charge(cost::jsr_a);
  pick_target_p1_first(slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(prefers_p2, slot) != 0) {
    charge(cost::jsr_a);
    pick_target_p2_first(slot);
  }
  const u8 speed = rd(body_speed, body);
  if (in_loop2()) return turn_part_1c91e<V>(slot, body);
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (speed < 16) return turn_part_1c91e<V>(slot, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(speeding_up, slot) == 0) return aim_part_1c91e<V>(slot, body);
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (speed < 32) return aim_part_1c91e<V>(slot, body);
}

// Speed: down by 1 until it reaches 5, then up by 1, and 1 more on even frames.
void change_speed(u32 slot, u32 body) {
  u8 speed = rd(body_speed, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(speeding_up, slot) == 0) {
    speed = static_cast<u8>(speed - 1);
    wr(body_speed, body, speed);
    charge(cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
    if (speed != 5) return;
    wr(speeding_up, slot, u8{1});
    charge(cost::move_w_md);
  }
  speed = static_cast<u8>(speed + 1);
  charge(cost::addq_w_d + cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 1) == 0) {
    speed = static_cast<u8>(speed + 1);
    charge(cost::addq_w_d);
  }
  wr(body_speed, body, speed);
}

// Every second frame a new picture by the direction's 32nd, the two
// animation frames in turn.
template <int V>
void renew_sprite(u32 slot, u32 body) {
  if (!count_was_zero(slot, sprite_divider)) return;
  wr(sprite_divider, slot, u8{1});
  const u8 s = static_cast<u8>((rd(body_direction, body) + 1) >> 1) & 31;
  u8 look = rd(body_attributes_low, body) & 0xF7;
  if (s >= 1 && s <= 15) look |= 0x08;
  wr(body_attributes_low, body, look);
  u16 code = rom_read16(rom_address<V>(sprites) + 2u * s);
  const u8 phase = rd(sprite_phase, slot);
  wr(sprite_phase, slot, static_cast<u8>(phase ^ 1));
  if ((phase & 1) != 0) code = static_cast<u16>(code + 4);
  wr(body_sprite_code, body, code);
  // the divider; bclr; the sector (addq, lsr #1, andi); the range test and bset;
  // the code word; bchg and the 4
  charge(cost::move_w_md + cost::bset_d + cost::move_w_dr + cost::addq_w_r + cost::shift_w_by(1) + cost::alu_w_mr +
         cost::alu_w_mr * 2 + cost::bcc_taken * 2 + cost::bset_d + cost::move_w_xr + cost::bset_d +
         cost::bcc_taken + cost::addq_w_r + cost::move_w_rd);
}

// The second loop's three bullets at the ship as the craft dies: the aim, +9, -9.
template <int V>
void kill_bullets(u32 slot, u32 body) {
  const ShipHeading aim = heading_to_ship<V>(slot, body, 0);
  u16 d1 = static_cast<u16>(aim.d1);
  const u32 position = rd(body_position, body);
  const u16 steps[] = {0, 9, static_cast<u16>(-18)};
  for (const u16 step : steps) {
    d1 = static_cast<u16>(d1 + step);
    // the step on d1; the pattern, the position, no parent
    charge(cost::alu_w_mr + cost::moveq + cost::move_l_dr + cost::moveq + cost::jsr_a);
    spawn_enemy_bullet<V>(20, static_cast<u8>(d1), position, 0, 0, slot);
  }
}

}  // namespace

LaunchInit enemy_init_1c91e_common(u32 slot, u32 body) {
  place_at_launcher(slot, body);
  const u8 direction = rd(launch_direction, slot);
  wr(body_direction, body, direction);
  wr(prefers_p2, slot, u16{0});
  // move.b 15(a5),27(a0); clr.w 48(a5); cmpi.b #32 of the direction; bcc
  charge(cost::move_w_dd + cost::clr_w_d + cost::alu_w_mr + cost::bcc_taken);
  if (direction < 32) {
    wr(prefers_p2_byte, slot, u8{0xFF});
    charge(cost::move_w_md);
  }
  // Thirteen words cleared from the sprite divider's on (+22 to +46).
  const u32 first = sprite_divider.of(slot).address;
  for (u32 k = 0; k < 13; k++) wr(RamWord{first + 2 * k}, u16{0});
  // moveq #0,d0; lea 22(a5),a0; 13 passes of move.w d0,(a0)+ and dbra
  charge(cost::moveq + cost::lea_d + cost::dbra_run(cost::move_w_ri, 13));
  // The second loop's hold; the health stays the template's (the hold keeps
  // it at its own value from the first update on).
  if (in_loop2()) {
    wr(hold, body, u16{30});
    charge(cost::move_w_md);
  }
  // move.w 52(a5),d1
  charge(cost::move_w_dr + cost::rts);
  return LaunchInit{.d0 = 0, .d1 = signed_word(rd(launch_dy, slot))};
}

template <int V>
void aim_part_1c91e(u32 slot, u32 body) {
  const ShipHeading aim = heading_to_ship<V>(slot, body, 0);
  if (aim.found) {
    charge(cost::jsr_a);
    turn_toward_target(body, aim.d1 & 0x3F);
  }
  charge(cost::rts);
}
KV_US(aim_part_1c91e);
KV_JP(aim_part_1c91e);

template <int V>
void step_toward_ship(u32 slot, u32 body, u16 dx, u32 (*step)(u32 d1, u32 body)) {
  const ShipHeading aim = heading_to_ship<V>(slot, body, dx);
  if (aim.found) {
    charge(cost::bsr);
    wr(body_direction, body, static_cast<u8>(step(aim.d1, body)));
    charge(cost::move_w_rd);
  }
  charge(cost::rts);
}
KV_US(step_toward_ship);
KV_JP(step_toward_ship);

template <int V>
void turn_part_1c91e(u32 slot, u32 body) {
  step_toward_ship<V>(slot, body, 0x400, &step_direction_1c91e);  // 16 pixels right of the ship
}
KV_US(turn_part_1c91e);
KV_JP(turn_part_1c91e);

template <int V>
void enemy_update_1c91e(u32 slot, u32 body) {
  if (blast_script_continues<V>(slot, body)) return;
  if (left_view_near(slot, body)) return;
  const u16 held = rd(hold, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (held != 0) {
    // Hits wait for the end of the hold.
    wr(hold, body, static_cast<u16>(held - 1));
    wr(body_health, body, hold_health);
    wr(body_attributes_high, body, normal_colour);
    charge(cost::addq_w_d + cost::move_w_md * 2);
  } else {
    const u8 hits = hit_test<V>(body, HitAward::none, hit_flash, normal_colour);
    if (hits != 0 && shot_down(body)) {
      if (in_loop2()) kill_bullets<V>(slot, body);
      blast_sound<V>(0x6233);
      blast_object<V>(slot, body, 0);
      return;
    }
  }
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(objects_frozen) == 0) {
    if (count_was_zero(slot, steer_divider)) {
      wr(steer_divider, slot, u16{2});
      charge(cost::move_w_md);
      steer<V>(slot, body);
    }
    change_speed(slot, body);
    charge(cost::jsr_a);
    move_record_by_heading(body);
  }
  renew_sprite<V>(slot, body);
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
}
KV_US(enemy_update_1c91e);
KV_JP(enemy_update_1c91e);
