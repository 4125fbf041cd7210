// The debug display: a free sprite that player 2 steers and whose code, colour
// and size the players change, so that any sprite of the game can be looked
// at. It flashes when hit, drops an item, refills its health, shows the stage
// progress and five bytes of a closing-scene entry, and runs the closing scene.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"

namespace {

enum : u8 { up = 0x01, down = 0x02, left = 0x04, right = 0x08, shot = 0x10, bomb = 0x20, button_c = 0x40 };

// The body entry's own words besides the BodyEntry's.
constexpr u8 c_latch = 0x01;     // of body_flags_low
constexpr u8 size_latch = 0x02;  // of body_flags_low
constexpr Field<u8> size_wide{10};   // body_sprite_size's high byte
constexpr Field<u8> size_high{11};   // its low byte
constexpr Field<u16> code_hold{28};  // frames player 1 has held up or down; 0xFFFF none
constexpr Field<u16> shown_attributes{30};

constexpr u16 hold_repeat_at = 40;
constexpr u16 hold_repeat_from = 30;
constexpr u16 code_limit = 0x9000;

constexpr RamByte p1_held = low_byte(p1_inputs);
constexpr RamByte p2_held = low_byte(p2_inputs);
constexpr RamByte p1_pressed = low_byte(p1_button_edges);

void set_flags_low(u32 body, u8 bits, bool on) {
  const u8 f = rd(body_flags_low, body);
  wr(body_flags_low, body, static_cast<u8>(on ? f | bits : f & ~bits));
  charge(cost::bset_d);
}

// One size byte stepped within 1-15: 16 becomes 1 and 0 becomes 15.
void step_size(u32 body, Field<u8> part, bool grow) {
  u8 s = rd(part, body);
  s = static_cast<u8>(grow ? s + 1 : s - 1);
  if (grow && s == 16) s = 1;
  if (!grow && s == 0) s = 15;
  wr(part, body, s);
  wr(body_sprite_size, body, static_cast<u16>(rd(body_sprite_size, body) & 0x0F0F));
  charge(cost::move_w_dr + cost::addq_w_r + cost::alu_w_rr + cost::bcc_taken + cost::move_w_rd + cost::alu_w_md);
}

// Player 2 with shot held: a direction changes the size once a press.
void change_size(u32 body, u8 p2) {
  charge(cost::btst_mr + cost::bcc_taken);
  if ((p2 & shot) == 0) {
    set_flags_low(body, size_latch, false);
    return;
  }
  charge(cost::btst_mr * 4 + cost::bcc_taken * 4);
  if ((p2 & (up | down | left | right)) == 0) {
    set_flags_low(body, size_latch, false);
    return;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags_low, body) & size_latch) != 0) return;
  if ((p2 & up) != 0) step_size(body, size_wide, true);
  else if ((p2 & down) != 0) step_size(body, size_wide, false);
  else if ((p2 & left) != 0) step_size(body, size_high, false);
  else step_size(body, size_high, true);
  set_flags_low(body, size_latch, true);
}

// Player 1's up and down held: one step at once, then from 40 frames every 10.
void step_sprite_code(u32 body, u8 p1) {
  charge(cost::alu_w_rr + cost::bcc_taken);
  if ((p1 & (up | down)) == 0) {
    wr(code_hold, body, u16{0xFFFF});
    charge(cost::move_w_md);
    return;
  }
  u16 hold = static_cast<u16>(rd(code_hold, body) + 1);
  wr(code_hold, body, hold);
  // addq.w #1,d16(a0); the two tests of the count
  charge(cost::addq_w_d + cost::bcc_taken + cost::alu_w_mr + cost::bcc_taken);
  if (hold != 0 && hold < hold_repeat_at) return;
  if (hold != 0) {
    wr(code_hold, body, hold_repeat_from);
    charge(cost::move_w_md);
  }
  const u16 code = rd(debug_sprite_code);
  charge(cost::move_w_ar + cost::btst_mr + cost::bcc_taken);
  if ((p1 & down) == 0) {
    const u16 next = static_cast<u16>(code + 1);
    wr(debug_sprite_code, next == code_limit ? u16{0} : next);
    charge(cost::addq_w_r + cost::alu_w_rr + cost::bcc_taken + cost::move_w_ra);
    return;
  }
  charge(cost::tst_w_r + cost::bcc_taken);
  if (code == 0) {
    wr(code_hold, body, u16{0xFFFF});
    charge(cost::move_w_md);
    return;
  }
  wr(debug_sprite_code, static_cast<u16>(code - 1));
  charge(cost::addq_w_a);
}

// Player 1's new presses of left and right: the colour within 0x00-0x3F.
void step_colour(u32 body, u8 pressed) {
  const u8 colour = rd(body_attributes_high, body);
  u8 next = colour;
  charge(cost::move_w_dr + cost::btst_mr * 2 + cost::bcc_taken * 2);
  if ((pressed & left) != 0) {
    if (colour != 0) next = static_cast<u8>(colour - 1);
  } else if ((pressed & right) != 0) {
    if (colour != 0x3F) next = static_cast<u8>(colour + 1);
  }
  charge(cost::alu_w_rr + cost::bcc_taken);
  if (next == colour) return;
  wr(body_attributes_high, body, next);
  wr(shown_attributes, body, rd(body_attributes, body));
  charge(cost::move_w_rd + cost::move_w_dd);
}

}  // namespace

template <int V>
void debug_display_init(u32 slot, u32 body) {
  static constexpr u16 words[16] = {0xE000, 0x0A30, 0x0125, 0x2E00, 0x1E00, 0x0101, 0xFE00, 0xFE00,
                                    0x0200, 0x0200, 0x0200, 0x0200, 0,      0x0800, 0x0001, 0x0A30};
  for (u32 k = 0; k < 16; k++) {
    if (k == 12) continue;  // the health is not written
    ram_write16(body_flags.of(body).address + 2 * k, words[k]);
    charge(cost::move_w_md);
  }
  wr(shown_attributes, body, rd(body_attributes, body));
  wr(debug_sprite_code, u16{0});
  charge(cost::move_w_dd + cost::clr_w_a + cost::moveq + cost::bsr);
  print_message_tall(160);
  charge(cost::bsr);
  debug_display_update<V>(slot, body);
  charge(cost::rts);
}
KV_US(debug_display_init);
KV_JP(debug_display_init);

template <int V>
void debug_display_update(u32, u32 body) {
  const u8 p2 = rd(p2_held);
  charge(cost::move_w_ar);
  change_size(body, p2);

  charge(cost::btst_mr + cost::bcc_taken);
  if ((p2 & bomb) != 0) {
    wr(body_health, body, u16{0x7FFF});
    charge(cost::move_w_md);
  }

  charge(cost::btst_mr + cost::bcc_taken);
  if ((p2 & button_c) != 0) {
    const bool was = (rd(body_flags_low, body) & c_latch) != 0;
    set_flags_low(body, c_latch, true);
    charge(cost::bcc_taken);
    if (!was) {
      ItemRegisters regs{};
      charge(cost::moveq + cost::bsr);
      spawn_item<V>(regs, body);
      wr(pair_target, pair_queue.at(0), body);
      charge(cost::move_l_ra);
    }
  } else {
    set_flags_low(body, c_latch, false);
  }

  const u8 flags = rd(body_flags_high, body);
  wr(body_flags_high, body, static_cast<u8>(flags & ~hit_bits_p1));
  charge(cost::bset_d + cost::bcc_taken);
  if ((flags & hit_bits_p1) != 0) {
    wr(body_attributes_high, body, u8{0x1F});  // the flash colour
    charge(cost::move_w_md);
  } else {
    wr(body_attributes, body, rd(shown_attributes, body));
    charge(cost::move_w_dd + cost::move_w_ar);
    step_sprite_code(body, rd(p1_held));
    charge(cost::move_w_ar);
    step_colour(body, rd(p1_pressed));
  }

  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags_low, body) & size_latch) == 0) {
    const u8 stick = p2 & 0x0F;
    charge(cost::alu_w_rr + cost::bcc_taken);
    if (stick != 0) {
      wr(body_direction, body, program_tables<V>().rom_02BD2C.byte(stick));  // ship_direction_table
      charge(cost::lea_a + cost::move_w_dr + cost::move_w_rd + cost::bsr);
      u32 d0 = 0;
      u32 d1 = 0;
      Flags f{};
      move_by_heading(body, d0, d1, f);
    }
  }

  wr(body_sprite_code, body, rd(debug_sprite_code));
  charge(cost::move_w_ar + cost::move_w_rd + cost::bsr);
  queue_draw_entry_b(body);
  charge(cost::bsr);
  const u32 entry = run_ending_scene<V>().entry;

  charge(cost::move_l_md + cost::lea_a + cost::move_w_ar + cost::bsr);
  print_hex_number_tall<V>(0xC0000000, 0x400B10, rd(stage_progress));

  // The entry the ending scene addressed last: its colour group and its sprite code's bytes.
  const u16 b2 = rd(body_attributes_high, entry);
  const u16 b4 = rd(high_byte(body_sprite_code.of(entry)));
  const u16 b5 = rd(low_byte(body_sprite_code.of(entry)));
  // five moveq, move.b d16, lea abs, bsr; the two codes' bytes lsl.w #2
  charge((cost::moveq + cost::move_w_dr + cost::lea_a + cost::bsr) * 5 + cost::shift_w_by(2) * 2);
  print_hex_byte(b2, 0x401A68);
  print_hex_byte(b5, 0x401A60);
  print_hex_byte(b4, 0x401860);
  print_hex_byte(static_cast<u16>(b5 << 2), 0x401A58);
  print_hex_byte(static_cast<u16>(b4 << 2), 0x401858);
  charge(cost::rts);
}
KV_US(debug_display_update);
KV_JP(debug_display_update);

template <int V>
void print_hex_number_tall(u32 attribute, u32 a1, u32 value) {
  u32 v = value;
  u32 a = a1;
  for (u32 k = 0; k < 8; k++) {
    const u16 c = program_tables<V>().rom_003B26.byte(v & 15);
    const u32 top = (attribute & 0xFFFF0000u) | static_cast<u16>(0x1DA + 2 * c);
    charge(cost::move_w_ir + cost::alu_w_rr * 2 + cost::alu_l_rr + cost::bsr * 2);
    put_tile(top, a);
    put_tile(top + 1, (a & ~0xFCu) | ((a - 4) & 0xFCu));  // the cell below, within its map row
    // cmp.l of the value with 16 in a register
    charge(cost::cmp_l_rr);
    if (v < 16) {
      charge(cost::bcc_taken);
      break;
    }
    charge(cost::bcc_not_taken);
    v >>= 4;
    a = (a - 0x100) & 0xFFFF3FFFu;
    // lsr.l #4
    charge(cost::shift_l_by(4));
    charge(cost::alu_l_rr * 2 + cost::dbra(k, 8));
  }
  charge(cost::rts);
}
KV_US(print_hex_number_tall);
KV_JP(print_hex_number_tall);
