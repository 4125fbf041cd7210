// Game program (US): the objects that belong to the area-1 boss and run as
// tasks of their own: the part objects placed by its front gun 4 (variants of
// the enemy type 0x13A66), the blast children of its destroyed parts, and the
// four-sprite flash effect whose 15th frame releases the dying boss.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"

namespace {

constexpr Field<u16> part_variant{42};  // 2 or 3: no drop; 2 also leaves by the view
constexpr Field<u8> motion_every_frame{63};

// The common steps of the part inits.
struct PartPlace {
  u16 variant;
  u16 dx;
  u16 dy;
  u32 script;  // US address of the motion script
};

template <int V>
void place_boss_part(u32 slot, u32 body, const PartPlace& p) {
  charge(cost::lea_a + cost::jsr_a);
  load_body_template(slot, body, rom_address<V>(enemy_13a66_template));
  const u32 turret = entry_at(body, 1);
  wr(body_x_offset, turret, static_cast<u16>(rd(body_x_offset, turret) + 0x200));
  wr(part_variant, slot, p.variant);
  wr(body_blink_reload, turret, static_cast<u8>(rd(body_blink_reload, turret) - rd(rank_effective)));
  wr(motion_every_frame, slot, u8{1});
  // addi.w; move.w #imm; move.b rank, sub.b; move.b #1
  charge(cost::alu_w_ra + cost::move_w_md + cost::move_w_ar + cost::alu_w_ra + cost::move_w_md);
  const u32 gun = entry_at(rd(tracked_boss), 4);
  wr(body_x, body, static_cast<u16>(rd(body_x, gun) + p.dx));
  wr(body_y, body, static_cast<u16>(rd(body_y, gun) + p.dy + rd(scroll_base)));
  wr(object_motion_script, slot, rom_address<V>(p.script));
  // movea.l the boss; move.w, addi.w, move.w for x and y; add.w scroll_base; move.l #script
  charge(cost::move_l_ar + cost::move_w_mr * 2 + cost::alu_w_mr * 2 + cost::move_w_rd * 2 + cost::alu_w_ar +
         cost::move_l_md + cost::rts);
}

// The blast child: the template (parent, 0, the long +8, the offset, then 0s)
// and a type-0x18 object from slot 7 on.
void spawn_boss_child(u32 parent, u32 long_8, u32 offset) {
  wr(template_parent, spawn_template.address, parent);
  wr(as<u32>(template_word_4.of(spawn_template.address)), u32{0});
  wr(as<u32>(template_blast_mode.of(spawn_template.address)), long_8);
  wr(template_offset, spawn_template.address, offset);
  wr(template_pickup, spawn_template.address, u16{0});
  wr(as<u32>(template_debris.of(spawn_template.address)), u32{0});
  // lea; move.l x 4; clr.w; clr.l, through a0
  charge(cost::lea_a + cost::move_l_rd * 4 + cost::clr_w_d + cost::clr_l_d);
  charge(cost::moveq * 2);
  spawn_template_object(0x18010300);
  charge(cost::rts);
}

// The flash effect.
constexpr Field<u16> flash_frame{22};
constexpr u32 flash_records = 0x231FE;  // 16 records of 20 bytes
constexpr u16 flash_attributes[4] = {0x3C30, 0x3C34, 0x3C3C, 0x3C38};

}  // namespace

template <int V>
void area1_boss_part_init_20e52(u32 slot, u32 body) {
  place_boss_part<V>(slot, body, {2, 0xFE00, 0x0400, 0x20EB4});
}
KV_US(area1_boss_part_init_20e52);
KV_JP(area1_boss_part_init_20e52);

template <int V>
void area1_boss_part_init_20eb8(u32 slot, u32 body) {
  place_boss_part<V>(slot, body, {3, 0xE600, 0x2000, 0x20F0C});
}
KV_US(area1_boss_part_init_20eb8);
KV_JP(area1_boss_part_init_20eb8);

template <int V>
void area1_boss_part_init_20f12(u32 slot, u32 body) {
  place_boss_part<V>(slot, body, {3, 0xDC00, 0x2000, 0x20F0C});
}
KV_US(area1_boss_part_init_20f12);
KV_JP(area1_boss_part_init_20f12);

void area1_boss_spawn_child(u32 parent, u32 offset) { spawn_boss_child(parent, 0, offset); }

void area1_boss_spawn_pod_child(u32 parent, u32 offset) { spawn_boss_child(parent, 0xFFFE0030, offset); }

void area1_boss_attachment_init(u32 slot, u32 body) {
  for (u32 i = 0; i < 4 * body_entry_size; i += 4) ram_write32(body_flags.of(body).address + i, 0);
  // clr.l (a0)+ in a dbra loop of 32
  charge(cost::dbra_run(cost::clr_l_i, 32));
  wr(body_word_26, body, rd(flash_heading, slot));
  charge(cost::move_w_dd);
  for (u32 e = 0; e < 4; e++) {
    const u32 entry = entry_at(body, e);
    wr(body_flags, entry, body_in_use);
    wr(body_attributes, entry, flash_attributes[e]);
    charge(cost::move_w_md * 2);
  }
  wr(motion_every_frame, slot, u8{1});
  charge(cost::move_w_md);
  for (u32 e = 0; e < 4; e++) {
    const u32 entry = entry_at(body, e);
    wr(body_x, entry, rd(flash_x, slot));
    wr(body_y, entry, rd(flash_y, slot));
    charge(cost::move_w_dd * 2);
  }
  wr(flash_frame, slot, u16{0});
  charge(cost::clr_w_d + cost::rts);
}

template <int V>
void area1_boss_attachment_update(u32 slot, u32 body) {
  const u32 position = rd(body_position, body);
  for (u32 e = 1; e < 4; e++) wr(body_position, entry_at(body, e), position);
  charge(cost::move_l_mr + cost::move_l_rd * 3);
  const u16 k = rd(flash_frame, slot);
  const u32 record = rom_address<V>(flash_records) + 20u * k;
  const u16 code = rom_read16(record);
  const u16 size = rom_read16(record + 2);
  // mulu #20; lea; move.w (a0)+ twice
  charge(cost::move_w_mr + cost::mulu + cost::lea_a + cost::move_w_ir * 2);
  for (u32 e = 0; e < 4; e++) {
    const u32 entry = entry_at(body, e);
    wr(body_sprite_code, entry, code);
    wr(body_sprite_size, entry, size);
    wr(body_offsets, entry, rom_read32(record + 4 + 4 * e));
    charge(cost::move_w_rd * 2 + cost::move_l_ir + cost::move_l_rd);
  }
  const u16 next = static_cast<u16>(k + 1);
  wr(flash_frame, slot, next);
  charge(cost::addq_w_a + cost::alu_w_ri + cost::bcc_taken);
  if (next == 15) {
    wr(area1_boss_core, u32{0});
    charge(cost::clr_l_a);
  }
  charge(cost::alu_w_ri + cost::bcc_taken);
  if (next == 16) {
    charge(cost::jmp_a);
    end_object(slot);
    return;
  }
  for (u32 e = 0; e < 4; e++) {
    charge(cost::lea_d + cost::jsr_a);
    queue_draw_entry_b(entry_at(body, e));
  }
  charge(cost::rts);
}
KV_US(area1_boss_attachment_update);
KV_JP(area1_boss_attachment_update);
