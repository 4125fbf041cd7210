// Game program (US): the ship orbiter 0x40568's set-up and phases. Started by
// a parent at a point, it picks its target ship at once, drifts in while its
// opening pictures step down (phase 0), homes on a point that circles the
// target (phase 4) and then rides that circle, firing (phase 8). A target ship
// that leaves play in phases 4 or 8 blows it up without points.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> start_x{16};          // slot: the point given by the parent
constexpr Field<u16> start_y{18};
constexpr Field<u16> orbiter_phase{22};    // slot: 0, 4, 8
constexpr Field<u16> target_word{24};      // slot: the high word of the long below
constexpr Field<u32> target_ship{24};      // slot: the target ship's record
constexpr Field<u16> orbiter_fuse{28};     // slot: frames of late_boss_phase to the fan
constexpr Field<u8> step_timer{28};        // entry 0: frames to the next opening picture
constexpr Field<u8> step_reload{29};
constexpr Field<u16> heading_word{26};     // speed and direction as one word
constexpr u16 last_opening = 0x5A6E;
constexpr u16 first_flying = 0x5A5E;
constexpr u32 circle_reach = 2048;
constexpr u16 blowup_sound = 0x6233;

template <int V>
u32 sprite_table() {
  return rom_address<V>(0x407CA);
}

// Entry 0 faces the direction by the type's table.
template <int V>
void face(u32 body, u8 direction) {
  charge(cost::move_w_dr + cost::lea_a + cost::jsr_a);
  enemy_40568_sprite_for_direction<V>(rd(body_attributes_low, body), sprite_table<V>(), body, direction);
}

// The record put on the ship's place and moved twice by its own heading: a
// point on the circle round the ship.
void onto_circle(u32 record, u32 ship) {
  wr(body_position, record, rd(as<u32>(ship_x.of(ship))));  // the ship's x and y as one long
  charge(cost::move_l_dr + cost::move_l_rd);
  move_record_by_heading(record);
  move_record_by_heading(record);
}

// The phase's last step: entry 0 on draw list B.
void queue_and_return(u32 body) {
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
  charge(cost::rts);
}

// The blast without points; every destroy_object of the type takes d0 = 0.
template <int V>
void blow_up_unscored(u32 slot, u32 body) {
  blast_sound<V>(blowup_sound);
  charge(cost::moveq + cost::jsr_a);
  destroy_object<V>(0, body, slot);
}

// Frozen: entry 0 queued on list B and nothing else. A target out of play:
// the unscored blow-up. True when the frame is done.
template <int V>
bool frozen_or_lost(u32 slot, u32 body) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(objects_frozen) != 0) {
    queue_and_return(body);
    return true;
  }
  const u32 ship = rd(target_ship, slot);
  charge(cost::move_l_dr + cost::tst_w_i + cost::bcc_taken);
  if ((rd(ship_flags, ship) & 0x8000) != 0) return false;
  blow_up_unscored<V>(slot, body);
  return true;
}

// The direction from entry 0 to the ship get_target_ship gives now.
template <int V>
u8 aim(u32 slot, u32 body) {
  charge(cost::move_w_dr * 2 + cost::jsr_a);
  return static_cast<u8>(direction_to_target_ship<V>(rd(body_x, body), rd(body_y, body), slot).direction);
}

template <int V>
void fire(u32 slot, u32 body, u16 pattern, u8 direction) {
  charge(cost::moveq + cost::move_l_dr + cost::moveq + cost::jsr_a);
  spawn_enemy_bullet<V>(pattern, direction, rd(body_position, body), 0, 0, slot);
}

}  // namespace

template <int V>
void enemy_init_404f8(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x40530));
  wr(body_x, body, rd(start_x, slot));
  wr(body_y, body, rd(start_y, slot));
  wr(orbiter_phase, slot, u16{0});
  wr(orbiter_fuse, slot, u16{32});
  wr(target_word, slot, u16{0xFF00});
  // two words copied; clr.w; two move.w #imm
  charge(cost::move_w_dd * 2 + cost::clr_w_d + cost::move_w_md * 2 + cost::jsr_a);
  const TargetShips ships = get_target_ship(slot);
  charge(cost::bcc_taken);
  if (ships.flags.c) {
    charge(cost::jsr_a);
    end_object(slot);
    return;
  }
  wr(target_ship, slot, ships.target);
  charge(cost::move_l_rd + cost::rts);
}
KV_US(enemy_init_404f8);
KV_JP(enemy_init_404f8);

template <int V>
void enemy_40568_phase_enter(u32 slot, u32 body) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(objects_frozen) == 0) {
    u32 d0 = 0, d1 = 0;
    Flags flags{};
    charge(cost::jsr_a);
    move_by_heading(body, d0, d1, flags);
    if (countdown_ends(body, step_timer)) {
      wr(step_timer, body, rd(step_reload, body));
      const u16 code = static_cast<u16>(rd(body_sprite_code, body) - 4);
      wr(body_sprite_code, body, code);
      charge(cost::move_w_dd + cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
      if (code == last_opening) {
        wr(body_sprite_code, body, first_flying);
        wr(orbiter_phase, slot, u16{4});
        wr(body_flags_high, body, u8{0xE0});
        wr(body_speed, body, u8{0x18});
        // The direction move_by_heading left in d1: (d >> 2) & 0x0E after a
        // move, the direction's low six bits when the speed was 0.
        const u8 direction = static_cast<u8>(d1);
        wr(body_direction, body, direction);
        charge(cost::move_w_md * 2 + cost::move_w_md * 2 + cost::move_w_rd);
        face<V>(body, direction);
      }
    }
  }
  charge(cost::jsr_a);
  emit_sprite(body);
  charge(cost::rts);
}
KV_US(enemy_40568_phase_enter);
KV_JP(enemy_40568_phase_enter);

template <int V>
void enemy_40568_phase_chase(u32 slot, u32 body) {
  if (frozen_or_lost<V>(slot, body)) return;
  const u32 point = entry_at(body, 1);
  onto_circle(point, rd(target_ship, slot));
  wr(body_direction, point, static_cast<u8>((rd(body_direction, point) + 1) & 63));
  charge(cost::addq_w_d + cost::alu_w_md);
  charge(cost::move_w_dr * 4 + cost::jsr_a);
  const Aim to_point = direction_between_points<V>(rd(body_x, body), rd(body_y, body), rd(body_x, point),
                                                   rd(body_y, point));
  u32 direction = rd(body_direction, body);
  u32 target = to_point.y1;
  charge(cost::move_w_dr + cost::jsr_a);
  turn_toward_direction(direction, target);
  wr(body_direction, body, static_cast<u8>(direction));
  charge(cost::move_w_rd);
  face<V>(body, static_cast<u8>(direction));
  move_record_by_heading(body);
  charge(cost::jsr_a + cost::alu_w_mr + cost::bcc_taken);
  if (ship_distance(point, body) < circle_reach) {
    wr(body_position, body, rd(body_position, point));
    wr(heading_word, body, rd(heading_word, point));
    wr(orbiter_phase, slot, u16{8});
    charge(cost::move_l_dr + cost::move_l_rd + cost::move_w_dr + cost::move_w_rd + cost::move_w_md);
  }
  queue_and_return(body);
}
KV_US(enemy_40568_phase_chase);
KV_JP(enemy_40568_phase_chase);

template <int V>
void enemy_40568_phase_orbit(u32 slot, u32 body) {
  if (frozen_or_lost<V>(slot, body)) return;
  onto_circle(body, rd(target_ship, slot));
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(late_boss_phase) != 0) {
    const u16 fuse = rd(orbiter_fuse, slot);
    wr(orbiter_fuse, slot, static_cast<u16>(fuse - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (fuse == 1) {
      // The fan of nine at aim - 8 to aim + 8; the fuse counts on through
      // 0xFFFF, so a second fan would need 65536 more frames.
      const u8 centre = aim<V>(slot, body);
      for (int k = -4; k <= 4; k++) {
        charge(cost::addq_w_r);
        fire<V>(slot, body, 14, static_cast<u8>(centre + 2 * k));
      }
    }
    queue_and_return(body);
    return;
  }
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if ((rd(frame_count) & 3) == 0) {
    const u8 centre = aim<V>(slot, body);
    fire<V>(slot, body, 1, static_cast<u8>((centre - 4) & 63));
    fire<V>(slot, body, 1, static_cast<u8>((centre + 4) & 63));
  }
  wr(body_direction, body, static_cast<u8>((rd(body_direction, body) + 1) & 63));
  charge(cost::addq_w_d + cost::alu_w_md);
  face<V>(body, aim<V>(slot, body));
  queue_and_return(body);
}
KV_US(enemy_40568_phase_orbit);
KV_JP(enemy_40568_phase_orbit);

template <int V>
OrbiterSprite enemy_40568_sprite_for_direction(u8 attribute, u32 table, u32 body, u8 direction) {
  const DirectionSprite sprite = sprite_for_direction16<V>(attribute, direction);
  wr(body_attributes_low, body, sprite.attribute);
  wr(body_sprite_code, body, mem_read16(table + sprite.code));
  charge(cost::move_w_rd + cost::move_w_xr + cost::move_w_rd + cost::rts);
  return {sprite.code, sprite.sector2};
}
KV_US(enemy_40568_sprite_for_direction);
KV_JP(enemy_40568_sprite_for_direction);

namespace {

constexpr u8 orbiter_normal = 0x22;
constexpr u8 orbiter_flash = 0x3D;

template <int V>
void orbiter_blow_up(u32 slot, u32 body) {
  blow_up_unscored<V>(slot, body);
  charge(cost::rts);
}

}  // namespace

template <int V>
void enemy_update_40568(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(orbiter_fuse, slot) == 0) return orbiter_blow_up<V>(slot, body);
  end_blink(body, orbiter_normal);
  const u8 hits = hit_test<V>(body, HitAward::paid, orbiter_flash, orbiter_normal);
  if (hits == 0) {
    blink_low_health(body, 0x400);
  } else {
    // A hit while the escorts blow up ends the craft without points, whatever its health.
    charge(cost::tst_w_a + cost::bcc_taken);
    if (rd(escort_blowup_signal) != 0) return orbiter_blow_up<V>(slot, body);
    if (shot_down(body)) {
      award_kill_points(hits, 0x10000);
      return orbiter_blow_up<V>(slot, body);
    }
  }
  const u16 phase = rd(orbiter_phase, slot);
  // move.w the phase from its slot word; a jump through the table of the three
  // phase routines: lea, movea.l (a0,d0.w), jmp (a0)
  charge(cost::move_w_dr + cost::lea_d + cost::move_l_xr + cost::jmp_i);
  switch (phase) {
    case 0: return enemy_40568_phase_enter<V>(slot, body);
    case 4: return enemy_40568_phase_chase<V>(slot, body);
    case 8: return enemy_40568_phase_orbit<V>(slot, body);
    default: charge(cost::rts); return;
  }
}
KV_US(enemy_update_40568);
KV_JP(enemy_update_40568);
