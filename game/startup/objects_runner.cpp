#include "game/startup/objects_runner.h"

#include "game/bosses1/bosses1.h"
#include "game/bosses2/bosses2.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies3/enemies3.h"
#include "game/enemies4/enemies4.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/score.h"

namespace {

const ObjectRoutineEntry object_update_list_data[] = {
    {0x0D1CE, &blast_effect_update_0d1ce},
    {0x0D246, &end_object_now},
    {0x0D2B4, &enemy_update_0d2b4},
    {0x0D61C, &enemy_update_0d61c},
    {0x0D902, &enemy_update_0d902},
    {0x0DBF6, &enemy_update_0dbf6},
    {0x0DD0C, &enemy_update_0dd0c},
    {0x0DFCE, &enemy_update_0dfce},
    {0x0E322, &large_enemy_update_0e322},
    {0x0E6E0, &large_enemy_update_0e6e0},
    {0x0ECEA, &item_carrier_update_0ecea},
    {0x0F156, &enemy_update_0f156},
    {0x0F592, &large_enemy_update_0f592},
    {0x0FB78, &large_enemy_update_0fb78},
    {0x1025C, &enemy_update_1025c},
    {0x10580, &enemy_update_10580},
    {0x1092E, &large_enemy_update_1092e},
    {0x1148C, &enemy_update_1148c},
    {0x116B4, &enemy_update_116b4},
    {0x117A0, &object_update_117a0},
    {0x117EE, &enemy_update_117ee},
    {0x11974, &enemy_update_11974},
    {0x11B48, &boss_turret_update_11b48},
    {0x11B82, &boss_turret_update_11b82},
    {0x11D8C, &enemy_update_11d8c},
    {0x11ECC, &late_boss_object_update_11ecc},
    {0x12056, &enemy_update_12056},
    {0x121DC, &enemy_update_121dc},
    {0x12338, &object_update_12338},
    {0x123BE, &enemy_update_123be},
    {0x13A66, &enemy_update_13a66},
    {0x13E1E, &enemy_update_13e1e},
    {0x14024, &enemy_update_14024},
    {0x142B0, &enemy_update_142b0},
    {0x14574, &enemy_update_14574},
    {0x147B6, &large_enemy_update_147b6},
    {0x14BF4, &large_enemy_update_14bf4},
    {0x153AA, &large_enemy_update_153aa},
    {0x15BA2, &large_enemy_update_15ba2},
    {0x16756, &enemy_update_16756},
    {0x16920, &enemy_update_16920},
    {0x16A38, &enemy_update_16a38},
    {0x16B90, &large_enemy_update_16b90},
    {0x170BA, &large_enemy_update_170ba},
    {0x17394, &enemy_update_17394},
    {0x17486, &enemy_update_17486},
    {0x176E4, &enemy_update_176e4},
    {0x17AF4, &object_update_17af4},
    {0x17B3E, &enemy_update_17b3e},
    {0x17DD0, &enemy_update_17dd0},
    {0x18216, &gun_enemy_update_18216},
    {0x18590, &gun_enemy_update_18590},
    {0x18912, &enemy_update_18912},
    {0x18BD6, &gun_enemy_update_18bd6},
    {0x19164, &enemy_update_19164},
    {0x194A8, &enemy_update_194a8},
    {0x19A64, &enemy_update_19a64},
    {0x1A668, &enemy_update_1a668},
    {0x1B17A, &enemy_update_1b17a},
    {0x1B1EC, &enemy_update_1b1ec},
    {0x1B2BE, &enemy_update_1b2be},
    {0x1B47A, &enemy_update_1b47a},
    {0x1B4E6, &enemy_update_1b4e6},
    {0x1B6EE, &enemy_update_1b6ee},
    {0x1BA3A, &enemy_update_1ba3a},
    {0x1BABC, &enemy_update_1babc},
    {0x1BC62, &enemy_update_1bc62},
    {0x1BF3C, &enemy_update_1bf3c},
    {0x1C31C, &enemy_update_1c31c},
    {0x1C604, &enemy_update_1c604},
    {0x1C91E, &enemy_update_1c91e},
    {0x1CB68, &enemy_update_1cb68},
    {0x1CDAC, &enemy_update_1cdac},
    {0x1CF9E, &enemy_update_1cf9e},
    {0x1D2E2, &large_item_carrier_update_1d2e2},
    {0x1D810, &enemy_update_1d810},
    {0x1DB16, &enemy_update_1db16},
    {0x1DD00, &enemy_update_1dd00},
    {0x1DDE8, &enemy_update_1dde8},
    {0x1DEF6, &enemy_update_1def6},
    {0x1E090, &enemy_update_1e090},
    {0x1E258, &enemy_update_1e258},
    {0x1E6A2, &large_enemy_update_1e6a2},
    {0x1EE20, &large_enemy_update_1ee20},
    {0x1F620, &large_enemy_update_1f620},
    {0x1FEAC, &boss_offset_tool_update},
    {0x1FFCE, &enemy_update_1ffce},
    {0x20276, &enemy_update_20276},
    {0x203A8, &enemy_update_203a8},
    {0x205B0, &enemy_update_205b0},
    {0x2075E, &large_enemy_update_2075e},
    {0x213B8, &area1_boss_update},
    {0x22D4E, &boss_part_update_22d4e},
    {0x23046, &boss_part_update_23046},
    {0x23146, &object_update_23146},
    {0x2333E, &boss_part_update_2333e},
    {0x23556, &boss_part_update_23556},
    {0x23806, &boss_blast_sequence_23806},
    {0x23C32, &boss_part_update_23c32},
    {0x23D50, &boss_blast_sequence_23d50},
    {0x24582, &area4_boss_update},
    {0x258D4, &large_enemy_update_258d4},
    {0x26886, &effect_update_26886},
    {0x2697E, &effect_update_2697e},
    {0x26AD8, &boss_part_update_26ad8},
    {0x26FA2, &area2_boss_update},
    {0x284E8, &effect_update_284e8},
    {0x2868A, &boss_blast_sequence_2868a},
    {0x37318, &debug_display_update},
    {0x385B2, &stage_caption_update},
    {0x38D36, &ships_sequence_update},
    {0x3985C, &area3_boss_update},
    {0x3A39E, &enemy_update_3a39e},
    {0x3A7C0, &enemy_update_3a7c0},
    {0x3B0F4, &area5_boss_update},
    {0x3BF68, &large_enemy_update_3bf68},
    {0x3C2F0, &large_enemy_update_3c2f0},
    {0x3C68E, &large_enemy_update_3c68e},
    {0x3C804, &large_enemy_update_3c804},
    {0x3CA5A, &enemy_update_3ca5a},
    {0x3CC62, &enemy_update_3cc62},
    {0x3CEB0, &boss_turret_update_3ceb0},
    {0x3DEE8, &tile_text_update},
    {0x3E5C8, &true_boss_update},
    {0x3F8D6, &object_update_3f8d6},
    {0x3F9B6, &enemy_update_3f9b6},
    {0x3FC74, &enemy_update_3fc74},
    {0x3FDC8, &enemy_update_3fdc8},
    {0x4000C, &boss_turret_update_4000c},
    {0x40452, &homing_missile_update_40452},
    {0x40568, &enemy_update_40568},
    {0x4084C, &enemy_update_4084c},
    {0x425A6, &enemy_update_425a6},
    {0x42734, &large_enemy_update_42734},
    {0x42CC0, &large_enemy_update_42cc0},
    {0x43240, &enemy_update_43240},
    {0x4347A, &enemy_update_4347a},
    {0x43676, &large_enemy_update_43676},
};

const ObjectRoutineEntry object_init_list_data[] = {
    {0x0D128, &blast_effect_init_0d128},
    {0x0D246, &end_object_now},
    {0x0D24E, &enemy_init_0d24e},
    {0x0D504, &enemy_init_0d504},
    {0x0D53C, &enemy_init_0d53c},
    {0x0D57C, &enemy_init_0d57c},
    {0x0D5BC, &enemy_init_0d5bc},
    {0x0D7FE, &enemy_init_0d7fe},
    {0x0D85C, &enemy_init_0d85c},
    {0x0DB34, &enemy_init_0db34},
    {0x0DCB4, &enemy_init_0dcb4},
    {0x0DF0C, &enemy_init_0df0c},
    {0x0E27C, &large_enemy_init_0e27c},
    {0x0E5D6, &large_enemy_init_0e5d6},
    {0x0EC0A, &item_carrier_init_0ec0a},
    {0x0EFAE, &enemy_init_0efae},
    {0x0F47A, &large_enemy_init_0f47a},
    {0x0FA72, &large_enemy_init_0fa72},
    {0x101C8, &enemy_init_101c8},
    {0x10526, &enemy_init_10526},
    {0x1068E, &large_enemy_init_1068e},
    {0x113D4, &enemy_init_113d4},
    {0x11682, &enemy_init_11682},
    {0x11748, &object_init_11748},
    {0x117B0, &enemy_init_117b0},
    {0x11920, &enemy_init_11920},
    {0x11A8A, &boss_turret_init_11a8a},
    {0x11AB8, &boss_turret_init_11ab8},
    {0x11D54, &enemy_init_11d54},
    {0x11E74, &late_boss_object_init_11e74},
    {0x12000, &enemy_init_12000},
    {0x1219C, &enemy_init_1219c},
    {0x12308, &object_init_12308},
    {0x1237E, &enemy_init_1237e},
    {0x139A2, &enemy_init_139a2},
    {0x139DE, &enemy_init_139de},
    {0x13DBE, &enemy_init_13dbe},
    {0x13FD2, &enemy_init_13fd2},
    {0x14246, &enemy_init_14246},
    {0x14524, &enemy_init_14524},
    {0x146FE, &large_enemy_init_146fe},
    {0x14A94, &large_enemy_init_14a94},
    {0x15272, &large_enemy_init_15272},
    {0x159CA, &large_enemy_init_159ca},
    {0x16728, &object_init_16728},
    {0x168F2, &object_init_168f2},
    {0x16A0A, &object_init_16a0a},
    {0x16AAE, &large_enemy_init_16aae},
    {0x1702C, &large_enemy_init_1702c},
    {0x17366, &object_init_17366},
    {0x17418, &object_init_17418},
    {0x1742C, &enemy_init_1742c},
    {0x1744C, &enemy_init_1744c},
    {0x174E6, &object_init_174e6},
    {0x17516, &object_init_17516},
    {0x17AC6, &object_init_17ac6},
    {0x17B10, &object_init_17b10},
    {0x17C50, &enemy_init_17c50},
    {0x181B0, &gun_enemy_init_181b0},
    {0x184A4, &gun_enemy_init_184a4},
    {0x18878, &enemy_init_18878},
    {0x18B8C, &gun_enemy_init_18b8c},
    {0x190D8, &enemy_init_190d8},
    {0x19434, &enemy_init_19434},
    {0x19988, &enemy_init_19988},
    {0x1A1B8, &enemy_init_1a1b8},
    {0x1B10A, &enemy_init_1b10a},
    {0x1B1BE, &object_init_1b1be},
    {0x1B258, &object_init_1b258},
    {0x1BA8E, &object_init_1ba8e},
    {0x1BBB6, &enemy_init_1bbb6},
    {0x1BE96, &enemy_init_1be96},
    {0x1C268, &enemy_init_1c268},
    {0x1C5AE, &enemy_init_1c5ae},
    {0x1C860, &object_init_1c860},
    {0x1C876, &object_init_1c876},
    {0x1C88C, &object_init_1c88c},
    {0x1CB14, &enemy_init_1cb14},
    {0x1CCDE, &enemy_init_1ccde},
    {0x1CD44, &enemy_init_1cd44},
    {0x1CF3E, &enemy_init_1cf3e},
    {0x1D1F0, &large_item_carrier_init_1d1f0},
    {0x1D774, &enemy_init_1d774},
    {0x1DA94, &enemy_init_1da94},
    {0x1DCAC, &enemy_init_1dcac},
    {0x1DD94, &enemy_init_1dd94},
    {0x1DE82, &enemy_init_1de82},
    {0x1E038, &enemy_init_1e038},
    {0x1E1BE, &enemy_init_1e1be},
    {0x1E584, &large_enemy_init_1e584},
    {0x1ED50, &large_enemy_init_1ed50},
    {0x1F4B8, &large_enemy_init_1f4b8},
    {0x1FDBE, &enemy_init_1fdbe},
    {0x1FDCE, &enemy_init_1fdce},
    {0x1FE6E, &boss_offset_tool_init},
    {0x1FF60, &enemy_init_1ff60},
    {0x201CA, &enemy_init_201ca},
    {0x2030A, &enemy_init_2030a},
    {0x20514, &enemy_init_20514},
    {0x206D2, &large_enemy_init_206d2},
    {0x20E52, &object_init_20e52},
    {0x20E5C, &object_init_20e5c},
    {0x20EB8, &area1_boss_part_init_20eb8},
    {0x20F12, &area1_boss_part_init_20f12},
    {0x211FA, &area1_boss_init},
    {0x22C86, &boss_part_init_22c86},
    {0x22ED2, &boss_part_init_22ed2},
    {0x230DE, &area1_boss_attachment_init},
    {0x23358, &boss_part_init_23358},
    {0x2341E, &boss_part_init_2341e},
    {0x237E0, &boss_blast_init},
    {0x23AD0, &boss_part_init_23ad0},
    {0x23D2A, &boss_blast_init},
    {0x2440E, &area4_boss_init},
    {0x25862, &large_enemy_init_25862},
    {0x267CA, &effect_init_267ca},
    {0x269DE, &boss_part_init_269de},
    {0x26A52, &boss_part_init_26a52},
    {0x26E98, &area2_boss_init},
    {0x28420, &effect_init_28420},
    {0x28664, &boss_blast_init},
    {0x372C0, &debug_display_init},
    {0x384DC, &stage_caption_init},
    {0x38B3C, &ships_sequence_init},
    {0x39652, &area3_boss_init},
    {0x3A2F4, &enemy_init_3a2f4},
    {0x3A744, &enemy_init_3a744},
    {0x3AEA8, &area5_boss_init},
    {0x3BEDC, &large_enemy_init_3bedc},
    {0x3C268, &large_enemy_init_3c268},
    {0x3C63E, &large_enemy_init_3c63e},
    {0x3C7B0, &large_enemy_init_3c7b0},
    {0x3CA02, &enemy_init_3ca02},
    {0x3CC0A, &enemy_init_3cc0a},
    {0x3CE40, &boss_turret_init_3ce40},
    {0x3DEE2, &tile_text_init},
    {0x3E358, &true_boss_init},
    {0x3F812, &static_object_init_3f812},
    {0x3F906, &enemy_init_3f906},
    {0x3FC26, &enemy_init_3fc26},
    {0x3FD72, &enemy_init_3fd72},
    {0x3FF44, &boss_turret_init_3ff44},
    {0x4041C, &object_init_4041c},
    {0x404F8, &enemy_init_404f8},
    {0x407D6, &enemy_init_407d6},
    {0x4254A, &enemy_init_4254a},
    {0x426AA, &large_enemy_init_426aa},
    {0x42B24, &large_enemy_init_42b24},
    {0x42BAA, &large_enemy_init_42baa},
    {0x43170, &enemy_init_43170},
    {0x431C8, &enemy_init_431c8},
    {0x43446, &enemy_init_43446},
    {0x435BE, &large_enemy_init_435be},
};

static_assert(sizeof object_update_list_data / sizeof object_update_list_data[0] ==
              object_update_count);
static_assert(sizeof object_init_list_data / sizeof object_init_list_data[0] == object_init_count);

ObjectRoutine find_routine(const ObjectRoutineEntry* list, u32 count, u32 address) {
  u32 lo = 0, hi = count;
  while (lo < hi) {
    u32 mid = (lo + hi) / 2;
    if (list[mid].address < address)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < count && list[lo].address == address ? list[lo].routine : nullptr;
}

// Part sprites for the object's entries from the ROM records, then the placement.
void init_parts_and_place(u32 slot, u32 body, u32 records) {
  u16 count = ram_read8(slot + 4);
  charge(cost::move_w_dr);
  u32 source = records;
  u32 destination = body;
  charge(cost::lea_a);
  load_part_sprites(count, source, destination);
  charge(cost::bsr);
  place_enemy(slot, body);
  charge(cost::jsr_a);
  charge(cost::rts);
}

// A body template, then the placement.
void init_template_and_place(u32 slot, u32 body, u32 template_address) {
  charge(cost::lea_a);
  load_body_template(slot, body, template_address);
  charge(cost::jsr_a);
  place_enemy(slot, body);
  charge(cost::jsr_a);
  charge(cost::rts);
}

void init_1c91e_type(u32 slot, u32 body) {
  charge(cost::lea_a);
  load_body_template(slot, body, 0x1C902);
  charge(cost::jsr_a);
}

}  // namespace

const ObjectRoutineEntry* const object_update_list = object_update_list_data;
const ObjectRoutineEntry* const object_init_list = object_init_list_data;

ObjectRoutine object_update_routine(u32 address) {
  return find_routine(object_update_list_data, object_update_count, address);
}

ObjectRoutine object_init_routine(u32 address) {
  return find_routine(object_init_list_data, object_init_count, address);
}

void run_object(u32 slot) {
  // bset #0,2(a0): the test and the mark in one step.
  u8 run_flags = rd(object_run_flags + slot);
  wr(object_run_flags + slot, static_cast<u8>(run_flags | 0x01));
  charge(cost::bset_a);
  const ProgramTables& T = program_tables<version_us>();
  if ((run_flags & 0x01) != 0) {
    charge(cost::bcc_taken);
    u32 body = rd(object_body + slot);
    charge(cost::move_l_dr);
    u8 flags = rd(object_flags + slot);
    charge(cost::move_w_dr);
    charge(cost::alu_w_rr);
    if ((flags & (object_small_pool | object_no_scroll)) == 0) {
      u16 y = ram_read16(body + 8);
      ram_write16(body + 8, static_cast<u16>(y - rd(scroll_base_step)));
      charge(cost::move_w_ar);
      charge(cost::alu_w_ri);
    }
    u32 type = rd(object_type + slot);
    charge(cost::move_w_dr);
    charge_variable(cost::shift_w, 6, 2);
    u32 handler = T.rom_01275A.lng(2 * type);
    charge(cost::move_l_dr);
    charge(cost::jsr_a);
    if (ObjectRoutine update = object_update_routine(handler)) update(slot, body);
    charge(cost::rts);
    return;
  }
  charge(cost::bcc_not_taken);
  u32 type = rd(object_type + slot);
  charge(cost::move_w_dr);
  if (type == 0) {
    wr(object_status + slot, u16{0});
    charge(cost::move_w_ri);
    charge(cost::rts);
    return;
  }
  charge_variable(cost::shift_w, 6, 2);
  u32 init = T.rom_012756.lng(2 * type);
  charge(cost::move_l_dr);
  u16 count = rom_read16(init);
  charge(cost::move_w_ir);
  wr(object_count + slot, static_cast<u8>(count));
  charge(cost::move_w_rd);
  u32 body = 0;
  charge(cost::jsr_a);
  if (alloc_body(count, slot, body).c) {
    // No room in the pool: the object is dropped without its init routine.
    wr(object_status + slot, u16{0});
    charge(cost::move_w_ri);
    charge(cost::rts);
    return;
  }
  wr(object_body + slot, body);
  charge(cost::move_l_rd);
  charge(cost::jsr_a);
  wr(object_target + slot, assign_target_player(slot));
  charge(cost::move_w_rd);
  wr(object_spare + slot, u16{0});
  charge(cost::move_w_rd);
  charge(cost::jsr_a);
  if (ObjectRoutine routine = object_init_routine(init + 2)) routine(slot, body);
  charge(cost::tst_w_r);
  if (rd(object_status + slot) == 0) {
    charge(cost::rts);
    return;
  }
  u8 flags = rd(object_flags + slot);
  charge(cost::move_w_dr);
  charge(cost::alu_w_rr, 3);
  if ((flags & (object_small_pool | object_on_ground | object_no_scroll)) == object_on_ground) {
    // A ground object's screen placement becomes a place on the scrolling ground.
    u32 first = rd(object_body + slot);
    ram_write16(first + 8, static_cast<u16>(ram_read16(first + 8) - rd(scroll_base)));
    charge(cost::move_l_dr);
    charge(cost::move_w_ar);
    charge(cost::alu_w_ri);
  }
  charge(cost::rts);
}

void object_update_117a0(u32, u32 body) {
  ram_write16(body + 24, 0x7FFF);
  ram_write16(body + 56, 0x7FFF);
  charge(cost::move_w_rd, 2);
  charge(cost::rts);
}

void object_update_17af4(u32 slot, u32 body) {
  u32 step = 0;
  follow_second_scroll(body, step);
  charge(cost::jsr_a);
  u32 scratch1 = 0, scratch2 = 0;
  Flags outside = is_off_screen_scrolled(body, scratch1, scratch2);
  charge(cost::jsr_a);
  charge(cost::bcc_taken);
  if (outside.c) {
    end_object(slot);
    charge(cost::jmp_a);
    return;
  }
  queue_draw_entry_a(body);
  charge(cost::jmp_a);
}

void object_update_23146(u32 slot, u32 body) {
  u16 count = rd(object_count_down + slot);
  charge(cost::tst_w_a);
  if (count != 0) {
    wr(object_count_down + slot, static_cast<u16>(count - 1));
    charge(cost::addq_w_a);
    charge(cost::rts);
    return;
  }
  charge(cost::jmp_a);
  area1_boss_attachment_update(slot, body);
}

void object_update_3f8d6(u32, u32 body) {
  charge(cost::jmp_a);
  static_object_update_3f8d6(body);
}

void object_init_11748(u32 slot, u32 body) {
  charge(cost::lea_a);
  load_body_template(slot, body, 0x11768);
  charge(cost::jsr_a);
  ram_write16(body + 6, 0x2800);
  ram_write16(body + 8, 0x1E00);
  ram_write16(body + 32 + 6, 0x3E00);
  ram_write16(body + 32 + 8, 0x1E00);
  charge(cost::move_w_mr, 4);
  charge(cost::rts);
}

void object_init_16728(u32 slot, u32 body) { init_parts_and_place(slot, body, 0x1673A); }
void object_init_174e6(u32 slot, u32 body) { init_parts_and_place(slot, body, 0x174F8); }
void object_init_17ac6(u32 slot, u32 body) { init_parts_and_place(slot, body, 0x17AD8); }
void object_init_17b10(u32 slot, u32 body) { init_parts_and_place(slot, body, 0x17B22); }
void object_init_1b1be(u32 slot, u32 body) { init_parts_and_place(slot, body, 0x1B1D0); }
void object_init_1b258(u32 slot, u32 body) { init_parts_and_place(slot, body, 0x1B26A); }
void object_init_1ba8e(u32 slot, u32 body) { init_parts_and_place(slot, body, 0x1BAA0); }

void object_init_168f2(u32 slot, u32 body) { init_template_and_place(slot, body, 0x16904); }
void object_init_16a0a(u32 slot, u32 body) { init_template_and_place(slot, body, 0x16A1C); }
void object_init_17366(u32 slot, u32 body) { init_template_and_place(slot, body, 0x17378); }
void object_init_17418(u32 slot, u32 body) { init_template_and_place(slot, body, 0x1746A); }

void object_init_17516(u32 slot, u32) {
  charge(cost::jmp_a);
  end_object(slot);
}

void object_init_1c860(u32 slot, u32 body) {
  init_1c91e_type(slot, body);
  ram_write8(body + 26, 0x38);
  charge(cost::move_w_rd);
  enemy_init_1c91e_common(slot, body);
  charge(cost::rts);
}

void object_init_1c876(u32 slot, u32 body) {
  init_1c91e_type(slot, body);
  ram_write8(body + 26, 0x3D);
  charge(cost::move_w_rd);
  enemy_init_1c91e_common(slot, body);
  charge(cost::rts);
}

void object_init_1c88c(u32 slot, u32 body) {
  init_1c91e_type(slot, body);
  enemy_init_1c91e_common(slot, body);
  charge(cost::rts);
}

void object_init_20e52(u32 slot, u32 body) {
  wr(RamByte{slot + 48}, static_cast<u8>(ram_read8(slot + 48) | 0x01));
  charge(cost::bset_a);
  charge(cost::jmp_a);
  area1_boss_part_init_20e52(slot, body);
}

void object_init_20e5c(u32 slot, u32 body) {
  wr(object_count_down + slot, u16{0});
  charge(cost::clr_w_a);
  charge(cost::jmp_a);
  area1_boss_part_init_20e52(slot, body);
}

void object_init_4041c(u32 slot, u32 body) {
  charge(cost::lea_a);
  load_body_template(slot, body, 0x40436);
  charge(cost::jsr_a);
  ram_write16(body + 6, ram_read16(slot + 16));
  ram_write16(body + 8, ram_read16(slot + 18));
  charge(cost::move_w_dr, 2);
  queue_draw_entry_a(body);
  charge(cost::jsr_a);
  charge(cost::rts);
}

