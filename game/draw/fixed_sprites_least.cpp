// Sprites at fixed places: the title logo, the continue banner's letters and
// the large countdown digit; the score row's animation draws nothing yet.
#include "game/draw/draw.h"

namespace {

// The banner's letter codes, 26 groups of eight words; below the ROM's moved
// stretches, so the same in both programs.
constexpr u32 banner_letter_codes = 0x004CC4;

}  // namespace

void draw_title_logo() {
  emit_sprite_words(0x1430, 0x3937, 0x3200, 0x0200, 0x070E);
  emit_sprite_words(0x1130, 0x3CBE, 0x3400, 0x0400, 0x060D);
  emit_sprite_words(0x1E30, 0x3B58, 0x2A00, 0x0E00, 0x0408);
  charge((cost::move_w_mr * 5 + cost::bsr) * 3 + cost::rts);
}

void draw_banner_letters(u32 record) {
  const u16 index = ram_read16(record + 14);
  charge(cost::move_w_dr + cost::lea_a);
  for (u32 k = 0; k < 8; k++) {
    const u16 code = rom_read16(banner_letter_codes + index + 2 * k);
    emit_sprite_words(0x1730, code, 0x2C00, static_cast<u16>(0x0E00 + 0x400 * k), 0x0201);
    charge(cost::move_w_ir + cost::move_w_mr * 4 + cost::bsr + cost::alu_w_mr + cost::dbra_loop);
  }
  const u16 frames = static_cast<u16>(ram_read16(record + 16) - 1);
  ram_write16(record + 16, frames);
  charge(cost::addq_w_a + cost::bcc_taken);
  if (frames == 0) {
    ram_write16(record + 16, 3);
    const i16 next = static_cast<i16>(index - 16);
    ram_write16(record + 14, next < 0 ? u16{368} : static_cast<u16>(next));
    charge(cost::move_w_rd + cost::alu_w_ri + cost::bcc_taken);
  }
  charge(cost::rts);
}

void draw_countdown_digit(u16 n) {
  emit_sprite_words(0x1130, static_cast<u16>(0x33A1 - n), 0x1E00, 0x1B00, 0x0302);
  charge(cost::move_w_mr * 5 + cost::alu_w_rr + cost::bsr + cost::rts);
}

void animate_hud_sprites() { charge(cost::rts); }
