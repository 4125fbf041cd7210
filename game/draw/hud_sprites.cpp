// Sprites at fixed places, drawn anew in each frame that shows them: the score
// row's three animated sprites, the banner letters and the countdown digit of
// the continue and game-over screens, and the title logo.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

// At 16 bytes a group, the 26 groups end at 0x004CC4 + 416 = 0x004E64, where the next table
// starts.
constexpr u32 banner_letter_codes = 0x004CC4;  // 26 groups of 8 words
constexpr u32 p1_place_codes = 0x004E64;       // 14 words each, by hud_anim_index
constexpr u32 anim_entry_frames = 0x004E80;
constexpr u32 middle_place_codes = 0x004FE8;
constexpr u32 p2_place_codes = 0x005004;
// Byte offset of the last of the 14 words, 13 x 2.
constexpr u16 last_anim_index = 26;
// Byte offset of group 23, 23 x 16. Groups 24 and 25 lie above it, so the repeating cycle does not
// come back to them.
constexpr u16 last_banner_group = 368;

// A set out_bit in player_flags swaps the animated code for the fixed one; the place on the screen
// stays the same.
void emit_player_place(u16 code, u16 still, u16 out_bit, u16 y) {
  charge(cost::btst_a);
  const u16 shown = (rd(player_flags) & out_bit) != 0 ? still : code;
  charge(cost::bcc_taken + cost::move_w_mr * 4 + cost::bsr);
  emit_sprite_words(0x1530, shown, 0x4C00, y, 0x0104);
}

}  // namespace

void animate_hud_sprites() {
  const u16 mode = rd(game_mode);
  charge(cost::tst_w_a + cost::alu_w_mr * 2 + cost::btst_a + cost::bcc_not_taken * 4);
  // These returns come before the countdown, so the animation stands still while the row is hidden
  // and goes on from the same entry afterwards.
  if (rd(stage_start_hold) != 0 || mode == mode_press_start || mode == mode_ship_select ||
      ((rd(game_mode_flags_2) & attract_play) != 0 && mode != mode_demo_play)) {
    charge(cost::rts);
    return;
  }
  const u16 left = static_cast<u16>(rd(hud_anim_countdown) - 1);
  wr(hud_anim_countdown, left);
  charge(cost::addq_w_a + cost::bcc_taken);
  if (left == 0) {
    // The index is a byte offset that runs down by one word: 2 goes to 0, and 0 goes to -2, which
    // wraps to 26. It must be signed for that test.
    i16 index = static_cast<i16>(rd(hud_anim_index) - 2);
    charge(cost::addq_w_a + cost::bcc_taken);
    if (index < 0) {
      index = last_anim_index;
      charge(cost::move_w_ma);
    }
    wr(hud_anim_index, static_cast<u16>(index));
    wr(p1_hud_code, rom_read16(p1_place_codes + index));
    // Each entry has its own number of frames, read with the same index as the codes.
    wr(hud_anim_countdown, rom_read16(anim_entry_frames + index));
    charge(cost::move_w_ar + cost::move_w_ra * 2 + cost::lea_a * 2);
  }
  const u16 index = rd(hud_anim_index);
  charge(cost::move_w_ar);
  emit_player_place(rd(p1_hud_code), 0x323D, 0x0010, 0x0200);
  // Player 2's code is read from the table in each shown frame, while player 1's changes only when
  // the index steps.
  wr(p2_hud_code, rom_read16(p2_place_codes + index));
  charge(cost::lea_a + cost::move_w_ra);
  emit_player_place(rd(p2_hud_code), 0x3885, 0x0020, 0x2A00);
  charge(cost::tst_w_a);
  // With no top score held, the middle place shows a fixed code instead of the animation.
  if (rd(top_score_held) == 0) {
    charge(cost::bcc_taken + cost::move_w_mr + cost::bsr);
    draw_hud_sprite(0x322D);
  } else {
    wr(top_hud_code, rom_read16(middle_place_codes + index));
    charge(cost::bcc_not_taken + cost::lea_a + cost::move_w_ra + cost::bsr);
    draw_hud_sprite(rd(top_hud_code));
  }
  charge(cost::rts);
}

void draw_hud_sprite(u16 code) {
  charge(cost::move_w_mr * 4);
  emit_sprite_words(0x1630, code, 0x4C00, 0x1A00, 0x0102);
  charge(cost::rts);
}

void draw_banner_letters(u32 record) {
  const u32 group = banner_letter_codes + rd(banner_offset, record);
  charge(cost::lea_a + cost::alu_w_dr);
  for (u16 k = 0; k < 8; k++) {
    charge(cost::move_w_ir + cost::move_w_mr * 3 + cost::bsr);
    // The letters stand 0x400 apart, 16 pixels in 1/64 units, from 0x0E00 to 0x2A00.
    emit_sprite_words(0x1730, rom_read16(group + 2u * k), 0x2C00, static_cast<u16>(0x0E00 + k * 0x0400),
                      0x0201);
    charge(cost::alu_w_rr + cost::dbra(k, 8));
  }
  const u16 left = static_cast<u16>(rd(banner_countdown, record) - 1);
  wr(banner_countdown, record, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left == 0) {
    // Each group shows three frames; from group 0 the cycle starts again at group 23.
    wr(banner_countdown, record, u16{3});
    // One group is 16 bytes. The subtraction is read as signed, so offset 0 gives -16 and restarts
    // at 368.
    const i16 next = static_cast<i16>(rd(banner_offset, record) - 16);
    wr(banner_offset, record, next < 0 ? last_banner_group : static_cast<u16>(next));
    charge(cost::move_w_rd + cost::alu_w_md + cost::bcc_taken + cost::move_w_rd);
  }
  charge(cost::rts);
}

// The codes run downward as the digit rises: 0 gives 0x33A1 and 9 gives 0x3398. The digit is not
// range-checked here.
void draw_countdown_digit(u16 n) {
  charge(cost::move_w_mr * 4 + cost::alu_w_rr);
  emit_sprite_words(0x1130, static_cast<u16>(0x33A1 - n), 0x1E00, 0x1B00, 0x0302);
  charge(cost::rts);
}

void draw_title_logo() {
  charge(cost::move_w_mr * 5);
  emit_sprite_words(0x1430, 0x3937, 0x3200, 0x0200, 0x070E);
  charge(cost::move_w_mr * 5);
  emit_sprite_words(0x1130, 0x3CBE, 0x3400, 0x0400, 0x060D);
  charge(cost::move_w_mr * 5);
  emit_sprite_words(0x1E30, 0x3B58, 0x2A00, 0x0E00, 0x0408);
  charge(cost::rts);
}
