// Game program (US): enemies, first block: the gun-hatch cycle that the front
// guns of 0x0FB78 and the hatches of 0x0E6E0 and 0x0E322 run, and the steps
// their frames share.
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u8> hatch_countdown{16};  // 0: the entry animates
constexpr Field<u16> hatch_phase{16};     // the countdown and its reload as one word
constexpr Field<u16> hatch_start{20};
constexpr Field<u8> hatch_volleys_byte{18};
constexpr Field<u16> hatch_timer{28};
constexpr Field<u16> hatch_index{30};
constexpr u16 first_index = 18;
constexpr u16 firing_index = 8;
constexpr u16 step_frames = 3;
constexpr u16 after_phase = 16;

bool frozen_stop(const GunHatch& h) {
  if (!h.frozen_stops) return false;
  charge(cost::tst_w_a + cost::bcc_taken);
  return rd(objects_frozen) != 0;
}

void animate(u32 slot, u32 gun, const GunHatch& h) {
  const u16 timer = rd(hatch_timer, gun);
  wr(hatch_timer, gun, static_cast<u16>(timer - 1));
  // subq.w #1 of the timer, bne
  charge(cost::addq_w_d + cost::bcc_taken);
  if (timer != 1) return;
  wr(hatch_timer, gun, step_frames);
  wr(body_sprite_code, gun, rom_read16(h.codes + rd(hatch_index, gun)));
  // the timer; lea the table; the index; move.w (a1,d0.w) to the code
  charge(cost::move_w_md + cost::lea_a + cost::move_w_dr + cost::move_w_xd);
  if (frozen_stop(h)) return;
  const u16 index = static_cast<u16>(rd(hatch_index, gun) - 2);
  wr(hatch_index, gun, index);
  // subq.w #2 of the index, bmi
  charge(cost::addq_w_d + cost::bcc_taken);
  if ((index & 0x8000) != 0) {
    wr(hatch_timer, gun, h.wait);
    wr(hatch_index, gun, first_index);
    charge(cost::move_w_md * 2);
    return;
  }
  // cmpi.w #8 of the index, bne
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (index != firing_index) return;
  wr(hatch_phase, gun, rd(hatch_start, gun));
  charge(cost::move_w_dd);
  h.start(slot, gun);
}

// The volley's passes: a second at the other ship when both are in play and
// the mark showed no pass before.
void volley(u32 slot, u32 gun, const GunHatch& h) {
  for (;;) {
    h.fire(slot, gun);
    const u8 was = rd(h.mark, gun);
    wr(h.mark, gun, h.mark_test == 0xFF ? u8{1} : static_cast<u8>(was | 1));
    charge(cost::bset_d + cost::bcc_taken);
    if ((was & h.mark_test) != 0) break;
    Flags flags{};
    charge(cost::jsr_a);
    const u32 ships = ships_in_play(flags);
    // cmpi.w #3,d0, bne
    charge(cost::alu_w_mr + cost::bcc_taken);
    if (ships != 3) break;
    toggle_target(slot);
  }
  if (h.mark_each_volley) {
    wr(as<u16>(h.mark.of(gun)), u16{0});
    charge(cost::clr_w_d);
  }
  if (h.after != nullptr) h.after(slot, gun);
}

bool count_volley(u32 gun, const GunHatch& h) {
  // subq of the volleys left, bne
  charge(cost::addq_w_d + cost::bcc_taken);
  if (h.count_byte) {
    const u8 left = static_cast<u8>(rd(hatch_volleys_byte, gun) - 1);
    wr(hatch_volleys_byte, gun, left);
    return left == 0;
  }
  const u16 left = static_cast<u16>(rd(gun_hatch_volleys, gun) - 1);
  wr(gun_hatch_volleys, gun, left);
  return left == 0;
}

void fire_phase(u32 slot, u32 gun, const GunHatch& h) {
  if (frozen_stop(h)) return;
  if (!countdown_ends(gun, hatch_countdown)) return;
  wr(hatch_countdown, gun, h.due_reload);
  charge(cost::move_w_md + cost::jsr_a + cost::bcc_taken);
  const FireZone zone = h.zone_x ? is_outside_fire_zone_x(gun) : is_outside_fire_zone(gun);
  if (!zone.flags.c) {
    if (h.interval != h.due_reload) {
      wr(hatch_countdown, gun, h.interval);
      charge(cost::move_w_md);
    }
    volley(slot, gun, h);
  } else if (!h.counts_outside) {
    return;
  }
  if (!count_volley(gun, h)) return;
  wr(hatch_phase, gun, u16{0});
  wr(hatch_timer, gun, after_phase);
  charge(cost::clr_w_d + cost::move_w_md);
  if (h.end_toggles) toggle_target(slot);
}

}  // namespace

void toggle_target(u32 slot) {
  wr(object_target, slot, static_cast<u8>(rd(object_target, slot) ^ 1));
  charge(cost::alu_w_md);
}

void gun_hatch_step(u32 slot, u32 gun, const GunHatch& hatch) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(hatch_countdown, gun) != 0)
    fire_phase(slot, gun, hatch);
  else
    animate(slot, gun, hatch);
}

template <int V>
void run_blast_scripts(u32 slot, u32 body, std::initializer_list<u8> order) {
  const u16 lock = object_lock_word(slot);
  for (const u8 k : order) {
    charge(cost::lea_d + cost::jsr_a);
    run_body_script<V>(slot, entry_at(body, k), lock);
  }
}
KV_US(run_blast_scripts);
KV_JP(run_blast_scripts);

template <int V>
void start_blasts(u32 slot, u32 body, std::initializer_list<u8> order, u32 option) {
  for (const u8 k : order) {
    charge(cost::lea_d + cost::moveq + cost::jsr_a);
    start_blast_script<V>(option, entry_at(body, k), slot);
  }
}
KV_US(start_blasts);
KV_JP(start_blasts);

void place_from(u32 entry, u32 from, u32 offset, u16 y_step) {
  wr(body_position, entry, rd(body_position, from) + offset);
  // move.l of the position; addi.l #offset when there is one; move.l into the entry
  charge(offset != 0 ? cost::move_l_dr + cost::alu_l_mr + cost::move_l_rd : cost::move_l_dr + cost::move_l_rd);
  if (y_step != 0) {
    wr(body_y, entry, static_cast<u16>(rd(body_y, entry) + y_step));
    // addi.w #step,8(a)
    charge(cost::alu_w_md);
  }
}

template <int V>
void token_gated_map_sprite(u32 slot, u32 body, u16 attribute, u16 code, u16 size) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(object_word_22, slot) & 0x8000) != 0) {
    claim_token(slot, object_word_22);
    charge(cost::tst_w_d + cost::bcc_taken);
    if ((rd(object_word_22, slot) & 0x8000) != 0) return;
  }
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 1) == 0) return;
  // the attribute, code and size into their registers (move.w #imm), the position (move.w from the entry)
  charge(cost::move_w_mr * 3 + cost::move_w_dr * 2 + cost::jsr_a);
  probe_stage_map<V>(rd(body_x, body), rd(body_y, body), attribute, code, size);
}
KV_US(token_gated_map_sprite);
KV_JP(token_gated_map_sprite);

template <int V>
bool blasting_else_moved(u32 slot, u32 body, std::initializer_list<u8> order) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) {
    run_blast_scripts<V>(slot, body, order);
    return true;
  }
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  return false;
}
KV_US(blasting_else_moved);
KV_JP(blasting_else_moved);

u16 step_pair_code(u32 part, u16 first, u16 end) {
  u16 code = static_cast<u16>(rd(body_sprite_code, part) + 1);
  charge(cost::move_w_dr + cost::addq_w_r + cost::alu_w_rr + cost::bcc_taken);
  if (code == end) {
    code = first;
    charge(cost::move_rr);
  }
  wr(body_sprite_code, part, code);
  wr(body_sprite_code, entry_at(part, 1), code);
  charge(cost::move_w_rd * 2);
  return code;
}
