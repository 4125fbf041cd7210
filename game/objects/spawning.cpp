// Game program (US): objects started by objects through the spawn template,
// alone or in the fixed groups of blast effects around a parent.
#include "game/objects/objects.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 group_offsets = 0x012654;        // four offset longs
constexpr u32 group_fixed_offsets = 0x012664;  // eight offset longs
// Type 0x18 (the blast effect), no flags, attribute 0x25, no start delay.
constexpr u32 group_start_long = 0x18002500;
constexpr u16 group_blast_mode = 0xFFFE;

// Template words +0 to +17 as every group object has them.
void fill_group_template(u32 parent, u16 heading, u32 offset) {
  const u32 t = spawn_template.address;
  wr(template_parent, t, parent);
  wr(template_word_4, t, u16{0});
  wr(template_heading, t, heading);
  wr(template_blast_mode, t, group_blast_mode);
  wr(template_word_10, t, u16{0});
  wr(template_offset, t, offset);
  wr(template_pickup, t, u16{0});
  // lea; move.l; clr.w; swap and move.w of d0; move.w #; clr.w; move.l (a2)+; clr.w
  charge(cost::lea_a + cost::move_l_ri + cost::clr_w_i + cost::move_rr + cost::move_w_ri +
         cost::move_w_mi + cost::clr_w_i + cost::move_l_ii + cost::clr_w_i);
}

// The group's objects in list order, each from slot 7 on; d0's high word is
// the first one's heading and 0 once d0 holds the start index.
template <int V>
void spawn_group(u32 list, u32 count, bool fixed, u32 parent, u32 param1, u32 param2, u32& d0) {
  u32 start_long = group_start_long;
  u32 offsets = rom_address<V>(list);
  charge(cost::move_l_mr + cost::lea_a + cost::moveq);
  for (u32 k = 0; k < count; k++) {
    fill_group_template(parent, static_cast<u16>(d0 >> 16), rom_read32(offsets));
    offsets += 4;
    const u32 t = spawn_template.address;
    if (fixed) {
      wr(template_debris, t, static_cast<u16>(0x0100 | mem_read8(parent + body_attributes_high.offset)));
      wr(template_debris_kind, t, u16{1});
      // move.b, ori.w #$100 and move.w to (a2)+; move.w #1,(a2)+
      charge(cost::move_w_dr + cost::alu_w_mr + cost::move_w_ri + cost::move_w_mi);
    } else {
      wr(as<u32>(template_debris.of(t)), u32{0});
      charge(cost::clr_l_i);
    }
    d0 = spawn_first_slot;
    charge(cost::moveq + cost::bsr);
    spawn_from_template(static_cast<u16>(d0), param1, param2, start_long);
    // The failure flag is not looked at: the group goes on without the object.
    if (fixed) {
      start_long ^= 0x0800;
      charge(cost::alu_l_rr);
    }
    start_long = set_low_word(start_long, start_long + 3);
    charge(cost::addq_w_r);
    charge(cost::dbra(k, count));
  }
  charge(cost::rts);
}

}  // namespace

StartedTask spawn_from_template(u16 index, u32 param1, u32 param2, u32 start_long) {
  const StartedTask started = start_task(index, param1, param2, start_long);
  charge(cost::bsr + cost::bcc_taken);
  if (started.flags.c) {
    charge(cost::rts);
    return started;
  }
  // Six long moves from the template into the slot's working area.
  for (u32 k = 0; k < spawn_template.bytes; k += 4) {
    ram_write32(started.work_area + k, ram_read32(spawn_template.at(k)));
    charge(cost::move_l_ii);
  }
  charge(cost::lea_a + cost::rts);
  return started;
}

StartedTask spawn_with_template(u32 start_long, u32 parent, u16 heading, u32 offset) {
  const u32 t = spawn_template.address;
  wr(template_parent, t, parent);
  wr(template_word_4, t, u16{0});
  wr(template_heading, t, heading);
  wr(as<u32>(template_blast_mode.of(t)), u32{0});
  wr(template_offset, t, offset);
  wr(template_pickup, t, u16{0});
  wr(as<u32>(template_debris.of(t)), u32{0});
  // lea; move.l; clr.w; move.w; clr.l; move.l; clr.w; clr.l; moveq #7; two moveq #0
  charge(cost::lea_a + cost::move_l_ri + cost::clr_w_i + cost::move_w_ri + cost::clr_l_i + cost::move_l_ri +
         cost::clr_w_i + cost::clr_l_i + cost::moveq * 3 + cost::bra);
  return spawn_from_template(spawn_first_slot, 0, 0, start_long);
}

template <int V>
void spawn_object_group(u32 parent, u32 param1, u32 param2, u32& d0) {
  spawn_group<V>(group_offsets, 4, false, parent, param1, param2, d0);
}
KV_US(spawn_object_group);
KV_JP(spawn_object_group);

template <int V>
void spawn_object_group_fixed(u32 parent, u32 param1, u32 param2, u32& d0) {
  spawn_group<V>(group_fixed_offsets, 8, true, parent, param1, param2, d0);
}
KV_US(spawn_object_group_fixed);
KV_JP(spawn_object_group_fixed);
