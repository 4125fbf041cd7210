// Game program (US): the chain exploder 0x3A7C0, started by a parent through
// the spawn template at a point relative to the parent's body. It drifts in a
// first form, then becomes hittable with a new sprite heading along -x. Shot
// down, or with the boss beaten, it writes its chain index + 1 into
// large_enemy_count, and every idle object of the type then takes its timer
// from its own delay table at that byte offset - 1, so that they go off in
// turn. Exploding, it fires at the target ship unless it is near the left
// edge or a ship is near. It never pays points and ends silently at x 0xF800
// or more.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 body_records = 0x3A788;
constexpr u32 animation_table = 0x3A9A8;  // six records {code, size, x offset, y offset}

// The slot's words from the spawn template.
constexpr Field<u32> parent_entry{16};
constexpr Field<u32> start_offset{20};
constexpr Field<u16> no_flip{24};
constexpr Field<u8> second_speed{26};
constexpr Field<u8> start_direction{27};
constexpr Field<u32> delay_table{28};
constexpr Field<u16> chain_index{32};
constexpr Field<u16> explosion_timer{34};

// Entry 0's bytes and entry 1's animation.
constexpr Field<u8> form_speed{28};
constexpr Field<u8> first_form_frames{29};
constexpr Field<u16> anim_index{16};

// The chain step: this object's index + 1 for the idle ones to read.
void pass_chain_on(u32 slot) {
  wr(large_enemy_count, static_cast<u16>(rd(chain_index, slot) + 1));
  charge(cost::move_w_dr + cost::addq_w_r + cost::move_w_ra);
}

// E1-E5: the bullets unless near the left edge or near a ship in the middle
// band, the quiet blast sound and the blast.
template <int V>
void explode(u32 slot, u32 body) {
  const u16 x = rd(body_x, body);
  charge(cost::move_w_dr + cost::alu_w_mr * 2 + cost::bcc_taken * 2);
  bool fire = x >= 0x1400;
  if (fire && x < 0x2800) {
    charge(cost::jsr_a + cost::alu_w_mr + cost::bcc_taken);
    fire = nearest_ship(body).distance >= 0x1800;
  }
  if (fire) {
    charge(cost::jsr_a);
    const TargetShips ships = get_target_ship(slot);
    charge(cost::move_w_dr * 4 + cost::jsr_a);
    const Aim aim = direction_between_points<V>(rd(body_x, body), rd(body_y, body),
                                                rd(ship_x, ships.target),
                                                rd(ship_y, ships.target));
    const u8 a = static_cast<u8>(aim.y1);
    const u32 position = rd(body_position, body);
    charge(cost::move_l_dr + cost::moveq * 2 + cost::alu_w_mr + cost::jsr_a);
    spawn_enemy_bullet<V>(14, a & 0x3C, position, 0, 0, slot);
    const u16 n = rd(escort_blowup_signal);
    charge(cost::move_w_ar + cost::bcc_taken);
    for (u16 i = 0; i < n; i++) {
      RandomByte r{};
      do {
        charge(cost::jsr_a + cost::bcc_taken);
        r = random_byte_3c98();
      } while ((r.value & 0xFF) == 0);
      charge(cost::tst_w_a + cost::bcc_taken);
      const u16 pattern = rd(loop) != 0 ? 1 : 14;
      charge(cost::alu_w_rr + cost::alu_w_mr + cost::moveq + cost::jsr_a + cost::dbra(i, n));
      spawn_enemy_bullet<V>(pattern, static_cast<u8>(a + r.value) & 0x3C, position, 0, 0, slot);
    }
  }
  sound_and_blast<V>(slot, body, 0x6233);
  charge(cost::rts);
}

// Entry 1's frame: in the first form its one-off animation at the start
// point, in the second the table's pictures at entry 0.
template <int V>
void animate_second_entry(u32 body) {
  const u32 e = entry_at(body, 1);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(first_form_frames, body) == 0) {
    place_entry_at(body, 1, 0);
    const u16 i = rd(anim_index, e);
    const u32 record = rom_address<V>(animation_table) + i;
    wr(body_sprite_code, e, rom_read16(record));
    wr(body_sprite_size, e, rom_read16(record + 2));
    wr(body_offsets, e, rom_read32(record + 4));
    const u16 next = static_cast<u16>(i - 8);
    wr(anim_index, e, (next & 0x8000) != 0 ? u16{40} : next);
    charge(cost::move_w_dr + cost::lea_a + cost::move_w_ir * 2 + cost::move_l_ir + cost::addq_w_r +
           cost::bcc_taken + cost::move_w_rd);
    charge(cost::jsr_a);
    queue_draw_entry_b(e);
    return;
  }
  const u8 marks = rd(body_flags_high, e);
  charge(cost::btst_d + cost::bcc_taken);
  if ((marks & 0x01) != 0) return;
  wr(body_flags_high, e, static_cast<u8>(marks | 0x02));
  charge(cost::bset_d + cost::bcc_taken);
  if ((marks & 0x02) == 0) {
    charge(cost::jsr_a);
    queue_draw_entry_b(e);
    wr(body_sprite_code, e, u16{0x0F72});
    wr(body_sprite_size, e, u16{0x0202});
    wr(body_offsets, e, u32{0xFE00FC00});
    charge(cost::move_w_md * 2 + cost::move_l_md);
    return;
  }
  const u16 code = static_cast<u16>(rd(body_sprite_code, e) + 4);
  wr(body_sprite_code, e, code);
  charge(cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
  if (code != 0x0F82) {
    charge(cost::jsr_a);
    queue_draw_entry_b(e);
    return;
  }
  wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) | (body_script_running >> 8)));
  wr(body_attributes, e, u16{0x3530});
  wr(body_sprite_code, e, u16{0x06A2});
  wr(body_x_offset, e, u16{0xFC00});
  charge(cost::bset_d + cost::move_w_md * 3);
}

}  // namespace

template <int V>
void enemy_init_3a744(u32 slot, u32 body) {
  charge(cost::lea_a + cost::jsr_a);
  load_body_template(slot, body, rom_address<V>(body_records));
  const u32 parent = rd(parent_entry, slot);
  const u32 start = mem_read32(parent + body_position.offset) - rd(start_offset, slot);
  wr(body_position, body, start);
  wr(body_position, entry_at(body, 1), start);
  charge(cost::move_l_dr * 2 + cost::alu_l_rr + cost::move_l_rd * 2);
  wr(body_direction, body, rd(start_direction, slot));
  wr(form_speed, body, rd(second_speed, slot));
  wr(explosion_timer, slot, u16{0});
  charge(cost::move_w_dd * 2 + cost::clr_w_d + cost::tst_w_d + cost::bcc_taken);
  if (rd(no_flip, slot) == 0) {
    wr(body_attributes_low, body, static_cast<u8>(rd(body_attributes_low, body) + 4));
    charge(cost::addq_w_d);
  }
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
  charge(cost::rts);
}
KV_US(enemy_init_3a744);
KV_JP(enemy_init_3a744);

template <int V>
void enemy_update_3a7c0(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(body_x, body) >= 0xF800) {
    charge(cost::jmp_a);
    end_object(slot);
    return;
  }

  // The explosion timer: armed from the delay table once a chain has begun.
  const u16 timer = rd(explosion_timer, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (timer == 0) {
    const u16 count = rd(large_enemy_count);
    charge(cost::move_w_ar + cost::bcc_taken);
    if (count != 0) {
      // The parent's table address and the byte offset, read where they point.
      wr(explosion_timer, slot, mem_read16(rd(delay_table, slot) + count - 1));
      charge(cost::move_l_dr + cost::alu_l_rr + cost::addq_l_r + cost::move_w_ir + cost::move_w_rd);
    }
  } else {
    wr(explosion_timer, slot, static_cast<u16>(timer - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (timer == 1) return explode<V>(slot, body);
  }

  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(boss_flags) & boss_flag_beaten) != 0) {
    // award_kill pays nothing while the boss is beaten.
    award_kill_points(0, 0x100);
    pass_chain_on(slot);
    return explode<V>(slot, body);
  }
  // Hits flash it, silently and for nothing.
  if (hit_test<V>(body, HitAward::none, 0x36, 0x29) != 0 && shot_down(body)) {
    pass_chain_on(slot);
    return explode<V>(slot, body);
  }

  charge(cost::jsr_a);
  move_record_by_heading(body);
  const u8 frames = rd(first_form_frames, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (frames != 0) {
    u16 code = static_cast<u16>(rd(body_sprite_code, body) + 1);
    charge(cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
    if (code == 0x0C95) {
      code = 0x0C90;
      charge(cost::move_w_md);
    }
    wr(body_sprite_code, body, code);
    wr(first_form_frames, body, static_cast<u8>(frames - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (frames == 1) {
      // The second form: hittable, touching the ships, a new sprite heading along -x (direction 32).
      wr(body_flags_high, body, u8{0xE0});
      wr(body_sprite_code, body, u16{0x06A0});
      wr(body_sprite_size, body, u16{0x0201});
      wr(body_offsets, body, u32{0xFC00FE00});
      wr(body_speed, body, rd(form_speed, body));
      wr(body_direction, body, u8{32});
      charge(cost::move_w_md * 4 + cost::move_l_md + cost::move_w_dd);
    }
  }
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
  animate_second_entry<V>(body);
  charge(cost::rts);
}
KV_US(enemy_update_3a7c0);
KV_JP(enemy_update_3a7c0);
