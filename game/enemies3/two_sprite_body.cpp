// Game program (US): the turning two-sprite body. Entry 0 is drawn every frame
// in the picture of its direction; entry 1's overlay and the direction sprite
// through the stage map on odd frames.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 overlay_codes = 0x187F0;  // four codes by the counter
constexpr u32 turn_codes = 0x187F8;     // nine codes over the half turn
constexpr Field<u16> overlay_counter{18};

}  // namespace

u32 enemy_part_flip_187f0(u32 d1, u32 table, u32 body) {
  wr(body_attributes_low, body, static_cast<u8>(rd(body_attributes_low, body) & ~attribute_vertical_flip));
  u16 v = static_cast<u16>((d1 & 0xFF00) | static_cast<u8>(d1 + 2));
  v &= 0x3C;
  // bclr; addq.b #2; andi.w #$3C; cmpi.b #$20
  charge(cost::bset_d + cost::addq_w_r + cost::alu_w_mr * 2 + cost::bcc_taken);
  if (v > 0x20) {
    v = static_cast<u16>(0x40 - v);
    wr(body_attributes_low, body, static_cast<u8>(rd(body_attributes_low, body) | attribute_vertical_flip));
    charge(cost::moveq + cost::alu_w_rr + cost::bset_d);
  }
  v >>= 1;
  wr(body_sprite_code, body, mem_read16(table + v));
  // lsr.w #1; the table's word by the offset, move.w (a0,d1.w); the code into the entry
  charge(cost::shift_w_by(1) + cost::move_w_xr + cost::move_w_rd + cost::rts);
  return (d1 & 0xFFFF0000u) | v;
}

template <int V>
void enemy_part_animate_187f0(u32 body) {
  const u32 overlay = entry_at(body, 1);
  const bool odd = (rd(frame_count) & 1) != 0;
  charge(cost::btst_a + cost::bcc_taken);
  if (!odd) {
    u16 counter = static_cast<u16>(rd(overlay_counter, overlay) + 2);
    // move.w 50(a0); addq.w #2; cmpi.w #7; bls
    charge(cost::move_w_dr + cost::addq_w_r + cost::alu_w_mr + cost::bcc_taken);
    if (counter > 7) counter = 0;
    wr(overlay_counter, overlay, counter);
    charge(cost::move_w_rd);
  }
  // move.b 27(a0),d1; lea; bsr
  charge(cost::move_w_dr + cost::lea_a + cost::bsr);
  enemy_part_flip_187f0(rd(body_direction, body), rom_address<V>(turn_codes), body);
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
  if (!odd) return;
  const u16 counter = rd(overlay_counter, overlay);
  wr(body_sprite_code, overlay, rom_read16(rom_address<V>(overlay_codes) + counter));
  wr(body_position, overlay, rd(body_position, body));
  // the counter; lea; the table's word by it; the code; the position long entry to entry
  charge(cost::move_w_dr + cost::lea_a + cost::move_w_xr + cost::move_w_rd + cost::move_l_dd + cost::jsr_a);
  queue_draw_entry_b(overlay);
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(body_token, body) & 0x8000) != 0) return claim_token(body);
  // The direction sprite of sixteen: attribute 0x3F00 + 0x20 and the flips.
  // moveq #0,d1; move.b 27(a0),d1; move.w #$3F20,d0
  charge(cost::moveq + cost::move_w_dr + cost::move_w_mr + cost::jsr_a);
  const DirectionSprite sprite = sprite_for_direction16<V>(0x20, rd(body_direction, body));
  const u16 code = static_cast<u16>((sprite.code >> 1) + 0x709F);
  const u16 attribute = static_cast<u16>(0x3F00 | sprite.attribute);
  // lsr #1, addi; the attribute; x and y from the entry, sign-extended; move.l #$101;
  // move.w #$FE00 into d7
  charge(cost::shift_w_by(1) + cost::alu_w_mr + cost::moveq + cost::move_w_dr * 2 + cost::move_l_mr +
         cost::move_w_mr + cost::jsr_a);
  probe_stage_map<V>(rd(body_x, body), rd(body_y, body), attribute, code, 0x0101);
}
KV_US(enemy_part_animate_187f0);
KV_JP(enemy_part_animate_187f0);
