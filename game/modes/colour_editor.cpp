// The developers' colour editor's routines: one colour of a palette read,
// restored from the default image, written with the swatch palette and
// printed, the whole palette printed, and the blinking cursor.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 palette_ram = 0xA08000;
constexpr u16 swatch_palette = 127;

// The colour's offset, palette x 32 + index x 2 in 16 bits. Palettes 128-255
// lie past palette RAM, where the bus maps nothing.
u16 colour_offset(u16 palette) {
  // two move.w; asl.w #5 of the palette, asl.w #1 of the index; add.w
  charge(cost::move_w_ar * 2 + cost::shift_w_by(5) + cost::shift_w_by(1) + cost::alu_w_rr);
  return static_cast<u16>(palette * 32 + rd(editor_colour_index) * 2);
}
u32 colour_line(u16 index) { return 0x405644 - 4u * index; }

}  // namespace

ColourPlace colour_editor_load() {
  const u16 offset = colour_offset(rd(editor_palette));
  const u32 address = palette_ram + offset;
  wr(editor_colour_value, bus_read16(address, lane_word));
  charge(cost::move_w_dr + cost::move_w_ra + cost::rts);
  return {offset, address};
}

void colour_editor_pick() {
  const u16 offset = colour_offset(rd(editor_palette));
  // A program-ROM read by address: palettes 128-255 lie past the 4 KB default
  // image, and their palette RAM writes are dropped by the bus.
  const u16 value = mem_read16(base_palette + offset);
  wr(editor_colour_value, value);
  bus_write16(palette_ram + offset, value, lane_word);
  charge(cost::move_w_dr + cost::move_w_ra + cost::move_w_rd + cost::bsr);
  colour_editor_draw_row();
  charge(cost::rts);
}

void colour_editor_store(u16 palette) {
  bus_write16(palette_ram + colour_offset(palette), rd(editor_colour_value), lane_word);
  charge(cost::move_w_ar + cost::move_w_rd + cost::rts);
}

void colour_editor_draw_row() {
  charge(cost::move_w_ar + cost::bsr);
  colour_editor_store(rd(editor_palette));
  charge(cost::move_w_mr + cost::bsr);
  colour_editor_store(swatch_palette);
  // the colour and the index; asl.w #2 of the index to its line
  charge(cost::move_w_ar * 2 + cost::shift_w_by(2) + cost::bsr);
  colour_editor_print_colour(rd(editor_colour_value), colour_line(rd(editor_colour_index)));
  charge(cost::rts);
}

void colour_editor_draw_values() {
  for (u16 i = 15; i >= 1; i--) {
    wr(editor_colour_index, i);
    charge(cost::move_w_ra + cost::bsr);
    colour_editor_load();
    charge(cost::move_w_ar + cost::bsr);
    colour_editor_print_colour(rd(editor_colour_value), colour_line(i));
    charge(cost::move_w_mr + cost::bsr);
    colour_editor_store(swatch_palette);
    charge(cost::dbra(15u - i, 15));
  }
  charge(cost::move_w_ar + cost::lea_a + cost::bsr);
  print_hex_byte(rd(editor_palette), 0x405848);
  charge(cost::rts);
}

void colour_editor_print_colour(u16 colour, u32 a1) {
  // Red, green and blue, two digits each.
  static constexpr u32 shifts[3] = {5, 10, 0};
  for (u32 k = 0; k < 3; k++) {
    // move.w; lsr.w by the component's place (blue's none); andi.w #31; bsr
    if (shifts[k] != 0)
      charge(cost::move_rr + cost::shift_w_by(shifts[k]) + cost::alu_w_mr + cost::bsr);
    else
      charge(cost::move_rr + cost::alu_w_mr + cost::bsr);
    print_hex_byte(static_cast<u16>((colour >> shifts[k]) & 31), a1 + 0x200 * k);
  }
  charge(cost::rts);
}

void colour_editor_draw_cursor() {
  charge(cost::move_w_ar + cost::alu_w_mr + cost::alu_w_mr + cost::bcc_taken);
  if ((rd(frame_count) & 15) >= 4) return;
  const u16 x = static_cast<u16>(0x20C0 - 0x200 * rd(editor_colour_index));
  const u16 y = static_cast<u16>(0x2C40 + 0x400 * rd(editor_component));
  // the index and the component, shifted left by 9 and by 10; the sums; three move.w #
  charge(cost::move_w_ar * 2 + cost::shift_w_by(9) + cost::shift_w_by(10) + cost::alu_w_mr * 2 + cost::move_w_mr * 3 +
         cost::bsr);
  emit_sprite_words(0x2F30, 0x0400, x, y, 0x0101);
  charge(cost::rts);
}
