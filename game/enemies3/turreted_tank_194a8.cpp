// Game program (US): the turreted tank 0x194A8, a hull on its motion script
// with a turret that turns toward the target ship and fires. Shots bring down
// the turret first (60 points; its reserve becomes the hull's health), then
// the hull (270 points, remains by type). The type byte picks the shot (a
// spread of six for 0x94), the position test before it and the remains; the
// stage picks the first stage's colours, the turn rate, a stage without fire
// and an early first shot.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 template_19434 = 0x19470;
constexpr u32 hull_code_base = 0x6000;
constexpr u32 turret_offset = 0x02000000;  // 8 pixels along x from the hull

constexpr Field<u16> seen_word{48};
constexpr Field<u8> seen_flag{48};
constexpr Field<u16> colour_word{28};  // the hull's flash value and normal colour
// The turret's fields.
constexpr Field<u16> base_code{16};
constexpr Field<u8> turret_timer{24};
constexpr Field<u8> turret_interval{25};
constexpr Field<u8> turret_aim{28};  // the Japanese turret's aim, then the fire test's value

constexpr u32 turret_of(u32 body) { return entry_at(body, 1); }

bool shows_spread(u8 type) { return type == 0x94; }
bool tests_exact_view(u8 type) { return type == 0x93 || type == 0x94; }

bool blasting(u32 entry) {
  charge(cost::btst_i + cost::bcc_taken);
  return (rd(body_flags, entry) & body_script_running) != 0;
}

// On the aim beat (every fourth frame in stage 0, every second elsewhere) the
// turret turns one step toward the ship and d1 holds its new direction; off
// the beat d1 keeps this frame's hit bits, which the fire check compares.
template <int V>
void aim_turret(u32 slot, u32 body, u32& d1) {
  const u16 mask = rd(stage) == 0 ? 3 : 1;
  // move.w frame_count; addq; tst stage; andi; bne
  charge(cost::move_w_ar + cost::addq_w_r + cost::tst_w_a + cost::bcc_taken + cost::alu_w_mr + cost::bcc_taken);
  if (((rd(frame_count) + 1) & mask) != 0) return;
  const TurretTurn turn = turn_turret_from_body<V>(slot, body, turret_of(body));
  // The Japanese turret keeps the aim's direction in its byte +28.
  if constexpr (V == version_jp) {
    wr(turret_aim, turret_of(body), turn.target);
    charge(cost::move_w_md);
  }
  d1 = turn.direction;
}

// The position test before a shot, skipped while the hull's direction is 0;
// gives whether it passed and the word the range test takes.
struct PositionTest {
  bool passed;
  u16 zone_word;
};
PositionTest position_test(u32 body, u8 type) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(body_direction, body) == 0) return {true, fire_zone_word(body)};
  charge(cost::alu_w_mr * 2 + cost::bcc_taken * 2 + cost::jsr_a + cost::bcc_taken);
  if (tests_exact_view(type)) return {!is_off_screen_exact(body).c, fire_zone_word(body)};
  const FireZone zone = is_outside_fire_zone(body);
  return {!zone.flags.c, zone.word};
}

// The spread of six: pairs at R + 1 and R - 1, bullet_rank 8, then 4, then 0,
// and put back afterwards.
template <int V>
void fire_spread(u32 slot, u32 turret, u8 r) {
  const u32 row = 6u * (r >> 2);
  const u16 kept = rd(bullet_rank);
  wr(bullet_rank, u16{8});
  charge(cost::move_w_ar + cost::move_w_ra);
  for (u32 i = 0; i < 6; i++) {
    const u8 direction = static_cast<u8>((i & 1) == 0 ? r + 1 : r - 1);
    const u32 at = rd(body_position, turret) + program_tables<V>().rom_019806.lng(row + i);
    // the pattern, the direction, the position long plus the muzzle; jsr
    charge(cost::moveq * 2 + cost::move_l_dr + cost::alu_l_rr + cost::jsr_a);
    spawn_enemy_bullet<V>(0, direction, at, 0, 0, slot);
    if (i == 1 || i == 3) change_bullet_rank(-4);
  }
  restore_bullet_rank(kept);
}

template <int V>
void fire_turret(u32 slot, u32 body, u32 d1) {
  const u32 turret = turret_of(body);
  charge(cost::btst_i + cost::bcc_taken + cost::cmpi_w_a + cost::bcc_taken);
  if ((rd(body_flags, body) & body_hittable) == 0 || rd(stage) == 1) return;
  if (!shot_due(turret, turret_timer)) return;
  // The Japanese fire test writes its comparison value into byte +28.
  if constexpr (V == version_jp) {
    wr(turret_aim, turret, static_cast<u8>(d1));
    charge(cost::move_w_md);
  }
  const u8 r = sector_of(turret);
  charge(cost::addq_w_r + cost::alu_w_mr + cost::alu_w_rr + cost::bcc_taken);
  if (gun_sector(static_cast<u8>(d1)) != r) return;
  const u8 type = rd(object_type, slot);
  const PositionTest position = position_test(body, type);
  if (!position.passed) return;
  if (target_too_near(slot, body, position.zone_word)) return;
  reload_fire_timer(turret, turret_timer, turret_interval);
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (shows_spread(type)) return fire_spread<V>(slot, turret, r);
  const u32 at = rd(body_position, turret) + program_tables<V>().rom_0197C6.lng(r >> 2);
  charge(cost::moveq * 2 + cost::move_l_dr + cost::alu_l_rr + cost::jsr_a);
  spawn_enemy_bullet<V>(0, r, at, 0, 0, slot);
}

void draw(u32 slot, u32 body) {
  u16 code = static_cast<u16>(hull_code_base + 2 * sector_of(body));
  charge(cost::alu_w_rr + cost::alu_w_mr);
  if (moved_this_frame(slot)) {
    charge(cost::btst_a + cost::bcc_taken);
    if ((rd(frame_count) & 0x04) == 0) {
      code = static_cast<u16>(code + 4);
      charge(cost::addq_w_r);
    }
  }
  wr(body_sprite_code, body, code);
  wr(body_x_offset, body, u16{0xFC00});
  wr(body_y_offset, body, u16{0xFC00});
  charge(cost::move_w_rd + cost::move_w_md * 2 + cost::jsr_a);
  emit_sprite(body);
  const u32 turret = turret_of(body);
  if (!turret_stands(turret)) return;
  wr(body_sprite_code, turret, static_cast<u16>(rd(base_code, turret) + sector_of(turret)));
  charge(cost::move_w_dr + cost::alu_w_rr + cost::move_w_rd + cost::jsr_a);
  emit_sprite(turret);
}

// The hull shot down: 270 points, the remains by type, priority 2, the blast.
template <int V>
void hull_falls(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x270);
  const u8 type = rd(object_type, slot);
  charge(cost::alu_w_mr * 3 + cost::bcc_taken * 3);
  if (type != 0x93) leave_wreck<V>(body, GroundWreck{}, type == 0x94 || type == 0x97 ? 7 : 0);
  wr(body_attributes_low, body, static_cast<u8>((rd(body_attributes_low, body) & 0x0F) + 0x20));
  charge(cost::move_w_dr + cost::alu_w_mr * 2 + cost::move_w_rd + cost::jsr_a);
  stop_and_blast_small<V>(body, slot);
}

}  // namespace

template <int V>
void enemy_init_19434(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(template_19434));
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(stage) == 0) set_word(colour_word, body, 0x3728);
  lower_by(body, 1, turret_interval, rd(rank_effective));
  charge(cost::move_w_ar);
  set_word(seen_word, slot, 0);
  charge(cost::cmpi_w_a + cost::bcc_taken);
  if (rd(stage) >= 3) {
    wr(turret_timer, turret_of(body), u8{0});
    charge(cost::clr_w_d);
  }
  place_object(slot, body);
}
KV_US(enemy_init_19434);
KV_JP(enemy_init_19434);

template <int V>
void enemy_update_194a8(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  const u32 turret = turret_of(body);
  run_turret_blast<V>(slot, turret);
  move_keeping_step(slot, body);
  if (!blasting(turret)) {
    wr(body_position, turret, rd(body_position, body) + turret_offset);
    charge(cost::move_l_dd + cost::alu_w_md);
  }
  if (end_once_seen_out_of_view(slot, body, seen_flag, slot)) return;

  const u8 hits = turreted_hit_test<V>(body, turret);
  // Off the aim beat the fire check compares d1, which still holds the hits.
  u32 d1 = hits;
  if (hits != 0 && shot_down(body)) {
    if (!turret_stands(turret)) return hull_falls<V>(slot, body, hits);
    wr(body_attributes_low, turret, static_cast<u8>((rd(body_attributes_low, turret) & 0x0F) + 0x20));
    charge(cost::move_w_dr + cost::alu_w_mr * 2 + cost::move_w_rd);
    turret_falls<V>(slot, body, turret, hits, 0x01800000);
    turreted_normal_colours(body, turret);
  }

  if (turret_stands(turret)) {
    aim_turret<V>(slot, body, d1);
    fire_turret<V>(slot, body, d1);
  }
  draw(slot, body);
}
KV_US(enemy_update_194a8);
KV_JP(enemy_update_194a8);
