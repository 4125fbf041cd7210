// Sprites placed against the ground: a shadow's position projected onto the
// ground, then queued on list A, drawn, or hidden, by the stage's rule and the
// colour group of the layer-1 tile under it.
#include "game/draw/draw.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 stage_has_ground_rule = 0x007952;  // a word a stage: 0 none
constexpr u32 stage_ground_rules = 0x007962;     // a long a stage: the rule's code
constexpr u32 rule_groups_a = 0x797A;  // colour groups 0x22, 0x06, 0x0B
constexpr u32 rule_group_b = 0x7998;   // colour group 0x26
constexpr u32 rule_groups_c = 0x79A6;  // colour groups 0x38-0x3B

// Emitted at once once the draw task's list walk is over, else on list B.
void draw_ground_sprite(u16 attribute, u16 code, u16 x, u16 y, u16 size) {
  charge(cost::tst_w_a);
  if (rd(draw_lists_done) != 0) {
    charge(cost::bcc_taken + cost::jmp_a);
    emit_sprite_words(attribute, code, x, y, size);
    return;
  }
  charge(cost::bcc_not_taken + cost::jmp_a);
  queue_draw_words_b(attribute, code, x, y, size);
}

bool rule_draws(u32 rule, u32 group) {
  charge(cost::cmp_l_rr + cost::bcc_not_taken);
  switch (rule) {
    case rule_groups_a:
      charge(cost::alu_w_rr * 3);
      return group == 0x22 || group == 0x06 || group == 0x0B;
    case rule_group_b:
      charge(cost::alu_w_rr);
      return group == 0x26;
    case rule_groups_c:
      charge(cost::alu_w_rr * 2);
      return group >= 0x38 && group <= 0x3B;
    default:
      return true;
  }
}

}  // namespace

template <int V>
BackgroundCell read_background_cell(u16 layer, u16 x, u16 y) {
  const u16 scroll_x = rd(scroll_steps[2u * layer]);
  const u16 scroll_y = rd(scroll_steps[2u * layer + 1]);
  charge(cost::move_w_dr * 2 + cost::shift_w_by(2));  // the layer x 4: lsl.w #2
  // Whole pixels to 1/64, plus the point; bits 10-14 pick the 16-pixel cell.
  const u32 column = ((u32{scroll_x} * 64 + x) >> 10) & 31;
  const u32 row = ((u32{scroll_y} * 64 + y) >> 10) & 31;
  charge(cost::shift_w_by(6));  // lsl.w #6 of each scroll word
  charge(cost::shift_w_by(6));
  charge(cost::alu_w_rr * 4);
  const u32 offset = column * 4 + row * 128;
  charge(cost::shift_w_by(2));  // column x 4
  charge(cost::shift_w_by(7));  // row x 128
  charge(cost::alu_w_rr);
  const u32 map = program_tables<V>().rom_008096.lng(layer);
  const u32 address = map + offset;
  const u16 attribute = bus_read16(address, lane_word);
  const u16 tile = bus_read16(address + 2, lane_word);
  charge(cost::move_l_dr + cost::move_l_dr + cost::alu_w_rr + cost::rts);
  return BackgroundCell{(u32{attribute} << 16 | tile) & ~3u, offset};
}
KV_US(read_background_cell);
KV_JP(read_background_cell);

template <int V>
void draw_sprite_ground_priority(u16 attribute, u16 code, u16 x, u16 y, u16 size) {
  // x without its fraction, less 64 pixels a cell of the sprite's width.
  const u16 px = static_cast<u16>((x & 0xFFC0) - ((size & 0x0F00) << 4));
  // Three quarters of the way from the map offset to the point lowered by
  // half the sprite's height.
  const u16 offset = rd(stage_map_offset);
  const i16 t = static_cast<i16>((y & 0xFFC0) - (size << 9) - offset);
  const u16 py = static_cast<u16>((t >> 1) + (t >> 2) + offset);
  charge(cost::alu_w_rr * 4 + cost::move_w_ar * 2 + cost::alu_w_rr * 4);
  charge(cost::shift_w_by(4));              // lsl.w #4 of the width field
  charge_variable(cost::shift_w, 18, 2);    // size << 9: a count of 9 in a register
  charge(cost::shift_w_by(1));              // asr.w #1
  charge(cost::shift_w_by(2));              // asr.w #2
  const u32 index = 2u * rd(stage);
  charge(cost::move_w_ar + cost::alu_w_rr + cost::tst_w_a);
  if (rom_read16(rom_address<V>(stage_has_ground_rule) + index) == 0) {
    charge(cost::bcc_taken);
    draw_ground_sprite(attribute, code, px, py, size);
    return;
  }
  charge(cost::bcc_not_taken + cost::moveq + cost::bsr);
  const BackgroundCell cell = read_background_cell<V>(1, px, py);
  const u32 group = (cell.cell >> 24) & 0x3F;
  const u32 rule = rom_read32(rom_address<V>(stage_ground_rules) + 2 * index);
  charge(cost::shift_w_by(8));  // lsr.w #8: the attribute's colour group
  charge(cost::alu_w_rr + cost::alu_w_rr + cost::move_l_dr);
  if (rule == rom_address<V>(rule_list_a)) {
    // On list A even after its walk, when it is not drawn this frame.
    charge(cost::bcc_taken + cost::jmp_a);
    queue_draw_words_a(attribute, code, px, py, size);
    return;
  }
  if (!rule_draws(rule, group)) {
    charge(cost::rts);
    return;
  }
  draw_ground_sprite(attribute, code, px, py, size);
}
KV_US(draw_sprite_ground_priority);
KV_JP(draw_sprite_ground_priority);

template <int V>
void draw_flicker_sprite(u32 record) {
  charge(cost::btst_a);
  if ((rd(frame_count) & 1) == 0) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  const u16 attribute = static_cast<u16>(0x3F00 + mem_read8(record + draw_attribute_low.offset));
  charge(cost::bcc_not_taken + cost::move_w_ir + cost::move_w_dr * 5 + cost::alu_w_rr + cost::bsr);
  draw_sprite_ground_priority<V>(attribute, mem_read16(record + draw_code.offset),
                                 mem_read16(record + draw_x.offset), mem_read16(record + draw_y.offset),
                                 mem_read16(record + draw_size.offset));
  charge(cost::rts);
}
KV_US(draw_flicker_sprite);
KV_JP(draw_flicker_sprite);
