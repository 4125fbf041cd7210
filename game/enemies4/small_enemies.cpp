// Game program (US): the fourth block's small enemies on their placement's
// motion script: the plain pair 0x1DD00 and 0x1DDE8 (one frame over the
// type's values), the tag-chain enemy 0x1DEF6, whose blast sets off the
// bodies of its group, and the hatch 0x1E090, which opens, fires one aimed
// bullet and closes while its script holds it inside the fire zone.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies4/enemies4.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

void emit(u32 entry) {
  charge(cost::jsr_a);
  emit_sprite(entry);
}

void move(u32 slot, u32 body) {
  charge(cost::jsr_a);
  run_motion_script(slot, body);
}

template <int V>
void debris_bursts(u32 body, u32 times) {
  for (u32 i = 0; i < times; i++) {
    charge(cost::jsr_a);
    spawn_debris_burst<V>(body);
  }
}

// ---- The plain pair ------------------------------------------------------------------

struct PlainPair {
  u32 records;
  u32 points;
  bool pickup;        // a pickup of kind 1 at the kill
  GroundWreck ground;  // the ground sprite the kill leaves
  bool list_a;        // drawn on draw list A, else straight into sprite RAM
};
constexpr PlainPair pair_1dd00{0x1DCE4, 0x120, false, {0x2A10, 0x746D, 0x0302, 0xFA00, 0xFC00}, true};
constexpr PlainPair pair_1dde8{0x1DDCC, 0x130, true, {0x2A10, 0x73FB, 0x0202, 0xFC00, 0xFC00}, false};
constexpr u8 pair_colour = 0x2A;
constexpr u8 pair_flash = 0x35;

constexpr TypeWords plain_words{.word_32 = 0x0100, .clear_36_38 = true, .own_word = {}};

template <int V, const PlainPair& P>
void plain_pair_update(u32 slot, u32 body) {
  if (blast_script_continues<V>(slot, body)) return;
  move(slot, body);
  if (left_view_tall(slot, body)) return;
  const u8 hits = hit_test<V>(body, HitAward::paid, pair_flash, pair_colour);
  if (hits != 0 && shot_down(body)) {
    award_kill_points(hits, P.points);
    if (P.pickup) drop_pickup(1, body);
    leave_wreck<V>(body, P.ground);
    wr(body_attributes_high, body, pair_colour);
    charge(cost::move_w_md);
    debris_bursts<V>(body, 3);
    charge(cost::jmp_a);
    stop_and_blast_small<V>(body, slot);
    return;
  }
  charge(cost::jsr_a);
  if (P.list_a)
    queue_draw_entry_a(body);
  else
    emit_sprite(body);
}

// ---- The tag chain 0x1DEF6 -------------------------------------------------------------

constexpr Field<u16> anim_timer{34};
constexpr Field<u16> anim_step{36};
constexpr Field<u16> kill_hits{48};  // the hits of the destroying frame, low byte
constexpr Field<u8> kill_hits_low{49};
constexpr Field<u16> blast_count{30};  // entry 1: the blast's frames
constexpr Field<u16> chain_mark{20};   // a body of the chain carries 0x0240 here
constexpr u16 chain_end = 80;
constexpr FlashPart chain_parts[] = {{0, 0x2E, 0x31}, {1, 0x34, 0x2B}};
constexpr FlashParts chain_flash{chain_parts, 2};

// Marks the not-blasting bodies of pool A with the tag and word +20 = 0x0240:
// health 0xFFFF and the hits of the destroying frame. No in-use test.
void set_off_group(u32 slot, u8 tag) {
  const u8 hits = rd(kill_hits_low, slot);
  charge(cost::move_w_dr + cost::lea_a + cost::moveq);
  for (u32 k = 0; k < body_pool_a_entries; k++) {
    const u32 e = body_pool_a + k * body_entry_size;
    charge(cost::alu_w_dr + cost::bcc_taken);
    if (rd(body_tag, e) == tag) {
      charge(cost::btst_d + cost::bcc_taken);
      if ((rd(body_flags, e) & body_script_running) == 0) {
        charge(cost::alu_w_dr + cost::bcc_taken);
        if (rd(chain_mark, e) == 0x0240) {
          wr(body_health, e, u16{0xFFFF});
          wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) | hits));
          charge(cost::move_w_md + cost::alu_w_ri);
        }
      }
    }
    charge(cost::lea_d + cost::dbra(k, body_pool_a_entries));
  }
}

template <int V>
void chain_blast_frame(u32 slot, u32 body) {
  charge(cost::jsr_a);
  run_body_script<V>(slot, body, object_lock_word(slot));
  // A blast script that ends the object has freed its entries: no count goes
  // into the freed entry 1 and no chain step runs from an ended object. The
  // test stands for no instruction, so the frames in which the object lives
  // keep their cycles.
  if (rd(object_status, slot) == 0) return;
  const u32 tail = entry_at(body, 1);
  const u16 count = rd(blast_count, tail);
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (count == chain_end) {
    charge(cost::jmp_a);
    end_object(slot);
    return;
  }
  const u16 n = static_cast<u16>(count + 1);
  wr(blast_count, tail, n);
  // addq.w #1 of the count in entry 1; btst #0 of it in d0, bne
  charge(cost::addq_w_d + cost::btst_mr + cost::bcc_taken);
  if ((n & 1) != 0) return;
  const u8 group = rd(body_tag, body);
  charge(cost::move_w_dr + cost::bcc_taken);
  if (group == 0) return;
  // andi.b #$F0; the count >> 3 (lsr #3) added
  charge(cost::alu_w_mr + cost::alu_w_rr + cost::shift_w_by(3));
  set_off_group(slot, static_cast<u8>((group & 0xF0) + (n >> 3)));
}

// ---- The hatch 0x1E090 -----------------------------------------------------------------

constexpr Field<u16> attack_state{34};  // 0 idle, 1 opening, 2 closing
constexpr Field<u16> attack_timer{36};
constexpr Field<u16> attack_frame{38};
constexpr Field<u8> attack_called_off{50};
constexpr u32 hatch_codes = 0x1E198;
constexpr u8 hatch_colour = 0x2A;
constexpr u8 hatch_flash = 0x35;

template <int V>
void hatch_shot(u32 slot, u32 body) {
  const u8 direction = direction_to_ship<V>(slot, body);
  const u16 kept = change_bullet_rank(6);
  charge(cost::move_l_dr + cost::alu_l_rr + cost::moveq + cost::jsr_a);
  spawn_enemy_bullet<V>(18, direction, rd(body_position, body) + 0x02000000, 0, 0, slot);
  restore_bullet_rank(kept);
}

// One attack step every third frame; the picture by the attack frame.
template <int V>
void hatch_attack_step(u32 slot, u32 body) {
  if (!count_was_zero(slot, attack_timer)) return;
  wr(attack_timer, slot, u16{2});
  const u16 state = rd(attack_state, slot);
  charge(cost::move_w_md + cost::alu_w_dr + cost::bcc_taken);
  if (state == 1) {
    if (raise_reaches<u16>(slot, attack_frame, 1, 7)) {
      wr(attack_state, slot, u16{2});
      wr(attack_timer, slot, u16{16});
      charge(cost::move_w_md * 2);
      hatch_shot<V>(slot, body);
    }
  } else {
    if (raise_reaches<u16>(slot, attack_frame, 0xFFFF, 0)) {
      wr(attack_state, slot, u16{0});
      wr(attack_timer, slot, u16{0});
      charge(cost::clr_w_d * 2);
    }
  }
  wr(body_sprite_code, body, rom_read16(rom_address<V>(hatch_codes) + 2u * rd(attack_frame, slot)));
  charge(cost::move_w_dr + cost::alu_w_rr + cost::lea_a + cost::move_w_xr + cost::move_w_rd);
}

}  // namespace

template <int V>
void enemy_init_1dcac(u32 slot, u32 body) {
  set_up_placed_enemy(slot, body, rom_address<V>(pair_1dd00.records), plain_words);
}
KV_US(enemy_init_1dcac);
KV_JP(enemy_init_1dcac);

template <int V>
void enemy_update_1dd00(u32 slot, u32 body) {
  plain_pair_update<V, pair_1dd00>(slot, body);
}
KV_US(enemy_update_1dd00);
KV_JP(enemy_update_1dd00);

template <int V>
void enemy_init_1dd94(u32 slot, u32 body) {
  set_up_placed_enemy(slot, body, rom_address<V>(pair_1dde8.records), plain_words);
}
KV_US(enemy_init_1dd94);
KV_JP(enemy_init_1dd94);

template <int V>
void enemy_update_1dde8(u32 slot, u32 body) {
  plain_pair_update<V, pair_1dde8>(slot, body);
}
KV_US(enemy_update_1dde8);
KV_JP(enemy_update_1dde8);

template <int V>
void enemy_init_1de82(u32 slot, u32 body) {
  set_up_placed_enemy(slot, body, rom_address<V>(0x1DEBE), {.word_32 = 0x0100, .clear_36_38 = true, .own_word = set_up_word_48});
}
KV_US(enemy_init_1de82);
KV_JP(enemy_init_1de82);

template <int V>
void enemy_update_1def6(u32 slot, u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) return chain_blast_frame<V>(slot, body);
  move(slot, body);
  const u32 tail = entry_at(body, 1);
  wr(body_position, tail, rd(body_position, body));
  wr(body_x, tail, static_cast<u16>(rd(body_x, tail) + 0x180));
  charge(cost::move_l_dr + cost::move_l_rd + cost::alu_w_md);
  if (left_view_tall(slot, body)) return;
  const u8 hits = flash_parts<V>(body, chain_flash, 0);
  if (hits != 0 && shot_down(body)) {
    award_kill_points(hits, 0x230);
    wr(kill_hits, slot, u16{hits});
    charge(cost::move_w_rd);
    rest_colours(body, chain_flash);
    debris_bursts<V>(body, 3);
    charge(cost::jmp_a);
    stop_and_blast_small<V>(body, slot);
    return;
  }
  if (count_was_zero(slot, anim_timer)) {
    wr(anim_timer, slot, u16{3});
    charge(cost::move_w_md);
    if (raise_reaches<u16>(slot, anim_step, 1, 8)) set_word(anim_step, slot, 0);
    const u16 step = rd(anim_step, slot);
    wr(body_sprite_code, tail, rom_read16(rom_address<V>(0x1E026) + 2u * step));
    charge(cost::alu_w_rr + cost::lea_a + cost::move_w_xr + cost::move_w_rd);
  }
  emit(body);
  emit(tail);
}
KV_US(enemy_update_1def6);
KV_JP(enemy_update_1def6);

template <int V>
void enemy_init_1e038(u32 slot, u32 body) {
  set_up_placed_enemy(slot, body, rom_address<V>(0x1E074), {.word_32 = 0x0100, .clear_36_38 = true, .own_word = set_up_word_50});
}
KV_US(enemy_init_1e038);
KV_JP(enemy_init_1e038);

template <int V>
void enemy_update_1e090(u32 slot, u32 body) {
  if (blast_script_continues<V>(slot, body)) return;
  move(slot, body);
  if (left_view_tall(slot, body)) return;
  const u8 hits = hit_test<V>(body, HitAward::paid, hatch_flash, hatch_colour);
  if (hits != 0 && shot_down(body)) {
    award_kill_points(hits, 0x250);
    wr(body_attributes_high, body, hatch_colour);
    charge(cost::move_w_md + cost::jmp_a);
    stop_and_blast_small<V>(body, slot);
    return;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(attack_state, slot) == 0) {
    if (count_was_zero(body, fire_timer)) {
      reload_fire_timer(body);
      wr(attack_state, slot, u16{1});
      charge(cost::move_w_md + cost::jsr_a);
      const bool outside = is_outside_fire_zone(body).flags.c;
      charge(cost::bcc_taken + cost::btst_d + cost::bcc_taken);
      if (outside || (rd(object_run_flags, slot) & object_motion_holding) == 0) {
        wr(attack_called_off, slot, u8{0xFF});
        wr(attack_state, slot, u16{0});
        charge(cost::move_w_md + cost::clr_w_d);
        return emit(body);
      }
      wr(attack_called_off, slot, u8{0});
      charge(cost::clr_w_d);
    }
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(attack_state, slot) != 0) hatch_attack_step<V>(slot, body);
  emit(body);
}
KV_US(enemy_update_1e090);
KV_JP(enemy_update_1e090);
