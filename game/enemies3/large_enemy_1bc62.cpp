// Game program (US): the large four-gun enemy 0x1BC62. Two hull entries 80
// pixels apart share one health (the rear one is a damage sensor); two
// exhaust sprites cycle three pictures. It fires volleys of four bullets from
// its gun table, fanning out by the shot's index, in bursts that grow two
// ticks longer each time, with a pause of 6 or, after every second burst, 17
// frames between them.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 template_1bbb6 = 0x1BC2A;  // the two hull records
constexpr u32 exhaust_codes = 0x1BE16;   // three words by slot word +24
constexpr u32 gun_table = 0x1BE7C;       // four records: an x:y offset long, a direction word
constexpr Field<u16> exhaust_phase{24};
constexpr Field<u16> shot_index{32};
constexpr Field<u16> burst_length{40};
constexpr Field<u16> burst_parity{48};
constexpr u8 normal_colour = 0x29;
constexpr u8 hit_flash = 0x36;
constexpr u16 rear_hull_y = 0x1400;  // 80 pixels toward the top
constexpr u16 view_y = 0x0A00;       // the view test 40 pixels toward the top
constexpr u8 hulls[] = {0, 1};
constexpr Sensor rear_sensor[] = {{1, 1}};

void set_up_exhaust(u32 entry, u16 y_offset) {
  wr(body_flags, entry, body_in_use);
  wr(body_attributes, entry, u16{0x3730});
  wr(body_sprite_size, entry, u16{0x0201});
  wr(body_x_offset, entry, u16{0});
  wr(body_y_offset, entry, y_offset);
  charge(cost::move_w_md * 4 + cost::clr_w_d);
}

// The US test puts the y back in either case; the Japanese one only in view,
// so that an object ended here leaves entry 0's y lowered.
template <int V>
bool out_of_view(u32 body) {
  wr(body_y, body, static_cast<u16>(rd(body_y, body) - view_y));
  charge(cost::alu_w_md + cost::jsr_a);
  const bool out = is_off_screen_scrolled_tall(body).c;
  if (V == version_us || !out) wr(body_y, body, static_cast<u16>(rd(body_y, body) + view_y));
  charge(cost::alu_w_md + cost::bcc_taken);
  return out;
}

// Both hulls' hits (one read of the two flag bytes), paid to entry 0 and
// cleared in both; the flash or the normal colour on both. Gives the hits.
template <int V>
u8 hull_hits(u32 body) {
  const u32 rear = entry_at(body, 1);
  const u8 hits = (rd(body_flags_high, body) | rd(body_flags_high, rear)) & hit_bits_mask;
  charge(cost::move_w_ir + cost::alu_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (hits == 0) {
    wr(body_attributes_high, body, normal_colour);
    wr(body_attributes_high, rear, normal_colour);
    charge(cost::move_w_md * 2);
    return 0;
  }
  charge(cost::jsr_a);
  award_hit<V>(hits, body);
  for (const u32 e : {body, rear}) {
    wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) & ~hit_bits_mask));
    wr(body_attributes_high, e, static_cast<u8>(rd(body_attributes_high, e) ^ hit_flash));
    // andi.b to the flags byte (a0), eori.b to the colour byte 2(a0)
    charge(cost::alu_w_mi + cost::alu_w_md);
  }
  return hits;
}

// A hit frame's damage: the rear hull's loss into the front hull's health.
// True when either hull is down.
bool hulls_down(u32 body) {
  const u32 rear = entry_at(body, 1);
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(body_health, rear) & 0x8000) != 0) return true;
  return drain_pool(body, body_health, sensor_damage(body, rear_sensor, 1));
}

template <int V>
void kill_1bc62(u32 slot, u32 body, u8 hits) {
  const u32 rear = entry_at(body, 1);
  award_kill_points(hits, 0x1400);
  wr(body_attributes_high, body, normal_colour);
  wr(body_attributes_high, rear, normal_colour);
  wr(body_x, body, static_cast<u16>(rd(body_x, body) - 0x400));
  charge(cost::move_w_md * 2 + cost::alu_w_md + cost::jsr_a);
  spawn_debris_burst<V>(body);
  static constexpr BlastObject blasts[] = {{0x18000908, 0x0609, 0xFFFFFD00}, {0x18000905, 0x0A03, 0xFFFFEF00}};
  spawn_blast_objects(body, blasts, 2);
  blast_sound<V>(0xA25C);
  for (const u32 e : {body, rear}) {
    if (e == rear) {
      charge(cost::lea_d + cost::jsr_a);
      spawn_debris_burst<V>(rear);
    }
    wr(body_scroll_step_offset, e, u16{0});
    charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
    start_blast_script<V>(0, e, slot);
  }
}

// A volley of four: each gun's bullet of pattern 3 from entry 0 plus its
// offset, its direction fanned out by the shot index (up below 32, down from 32).
template <int V>
void volley(u32 slot, u32 body, u16 index) {
  const u32 table = rom_address<V>(gun_table);
  charge(cost::lea_a + cost::moveq);
  for (u32 k = 0; k < 4; k++) {
    const u32 gun = table + 6 * k;
    const u16 base = rom_read16(gun + 4);
    const u16 direction = base < 32 ? static_cast<u16>(base + index) : static_cast<u16>(base - index);
    const u32 start = rd(body_position, body) + rom_read32(gun);
    // the position, the offset, the direction and its fan, the pattern; dbra
    charge(cost::move_l_dr + cost::move_l_ir + cost::alu_l_rr + cost::move_w_ir + cost::alu_w_mr +
           cost::bcc_taken + cost::alu_w_rr + cost::moveq * 2 + cost::jsr_a + cost::dbra(k, 4));
    spawn_enemy_bullet<V>(3, static_cast<u8>(direction), start, 0, 0, slot);
  }
}

// The fire step: a tick every interval + 1 frames inside the fire zone; the
// tick that reaches the burst length starts the next burst, longer by 2,
// after a pause. Ticks 0 and 3 fire nothing.
template <int V>
void fire(u32 slot, u32 body) {
  const u8 t = rd(fire_timer, body);
  wr(fire_timer, body, static_cast<u8>(t - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (t != 0) return;
  wr(fire_timer, body, u8{0});
  charge(cost::clr_w_d);
  if (!inside_fire_zone(body)) return;
  reload_fire_timer(body);
  u16 index = static_cast<u16>(rd(shot_index, slot) + 1);
  wr(shot_index, slot, index);
  charge(cost::addq_w_d + cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
  if (index == rd(burst_length, slot)) {
    wr(burst_length, slot, static_cast<u16>(rd(burst_length, slot) + 2));
    index = 0;
    wr(shot_index, slot, index);
    wr(fire_timer, body, u8{5});
    const u16 parity = static_cast<u16>(rd(burst_parity, slot) - 1);
    wr(burst_parity, slot, parity);
    charge(cost::addq_w_d + cost::clr_w_d + cost::move_w_md + cost::addq_w_d + cost::bcc_taken);
    if (parity == 0) {
      wr(fire_timer, body, u8{16});
      wr(burst_parity, slot, u16{2});
      charge(cost::move_w_md * 2);
    }
  }
  charge(cost::move_w_dr + cost::bcc_taken + cost::alu_w_mr + cost::bcc_taken);
  if (index == 0 || index == 3) return;
  volley<V>(slot, body, index);
}

// The exhaust's picture of three, stepped every frame, on entries 2 and 3 at entry 0's place.
template <int V>
void exhaust(u32 slot, u32 body) {
  const u16 phase = rd(exhaust_phase, slot);
  const u16 next = phase == 0 ? u16{2} : static_cast<u16>(phase - 1);
  wr(exhaust_phase, slot, next);
  charge(cost::addq_w_d + cost::bcc_taken + cost::move_w_md);
  const u16 code = rom_read16(rom_address<V>(exhaust_codes) + 2u * next);
  for (const u32 k : {2u, 3u}) {
    const u32 e = entry_at(body, k);
    wr(body_position, e, rd(body_position, body));
    wr(body_sprite_code, e, code);
    charge(cost::move_l_dd + cost::move_w_rd);
  }
  charge(cost::lea_a + cost::move_w_dr + cost::alu_w_rr);
}

}  // namespace

template <int V>
void enemy_init_1bbb6(u32 slot, u32 body) {
  load_parts(1, rom_address<V>(template_1bbb6), body);
  set_up_exhaust(entry_at(body, 2), 0xF200);
  set_up_exhaust(entry_at(body, 3), 0xF600);
  set_word(exhaust_phase, slot, 0);
  set_word(shot_index, slot, 0);
  set_word(burst_length, slot, 6);
  set_word(burst_parity, slot, 2);
  place_object(slot, body);
}
KV_US(enemy_init_1bbb6);
KV_JP(enemy_init_1bbb6);

template <int V>
void enemy_update_1bc62(u32 slot, u32 body) {
  if (parts_blast_playing<V>(slot, body, hulls, 2)) return;
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  if (out_of_view<V>(body)) {
    charge(cost::jmp_a);
    end_object(slot);
    return;
  }
  const u8 hits = hull_hits<V>(body);
  if (hits != 0 && hulls_down(body)) return kill_1bc62<V>(slot, body, hits);
  reset_sensor(entry_at(body, 1));
  fire<V>(slot, body);
  exhaust<V>(slot, body);
  for (const u32 k : {2u, 3u, 0u}) {
    charge(cost::lea_d + cost::jsr_a);
    queue_draw_entry_b(entry_at(body, k));
  }
  const u32 rear = entry_at(body, 1);
  wr(body_position, rear, rd(body_position, body));
  wr(body_y, rear, static_cast<u16>(rd(body_y, rear) - rear_hull_y));
  charge(cost::move_l_dd + cost::alu_w_md + cost::jsr_a);
  queue_draw_entry_b(rear);
}
KV_US(enemy_update_1bc62);
KV_JP(enemy_update_1bc62);
