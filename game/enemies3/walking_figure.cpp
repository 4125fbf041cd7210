// Game program (US): the walking figure 0x1C604. It walks its motion script
// in eight directions with four walking steps, and the script's command 0x84
// requests its other animations: 1-5 loop, 6 and above play once and return
// to walking. It cannot be shot. During a bomb it sticks to the second scroll
// layer in a pose facing one of four quarters. With the memory editor on,
// player 2's stick steers it, player 2's shot steps the request 0-14 and the
// layer-0 cell under it is printed on the text layer.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u32 template_1c5ae = 0x1C5E8;
constexpr u32 looping_codes = 0x1C7AE;     // + 2n: animation n of 1-5
constexpr u32 one_shot_codes = 0x1C7EA;    // + 2n: animation n of 6 and above, steps 0-3
constexpr u32 one_shot_late_codes = 0x1C7F2;  // + 2n: steps 4-7
constexpr u32 cell_text = 0x404730;        // where the developers' mode prints the cell

constexpr Field<u8> seen{25};         // bit 0: in view once
constexpr Field<u8> delay_left{26};
constexpr Field<u8> anim_step{27};
constexpr Field<u8> animation{28};    // 0 walking, 1-5 looping, 6 and above once
constexpr Field<u8> request{36};      // the motion script's command 0x84
constexpr Field<u16> request_word{36};
constexpr Field<u16> request_copy{48};

void set_flip(u32 body, bool on) {
  const u8 low = static_cast<u8>(rd(body_attributes_low, body) & ~attribute_vertical_flip);
  wr(body_attributes_low, body, on ? static_cast<u8>(low | attribute_vertical_flip) : low);
  charge(cost::bset_d);  // bclr
  if (on) charge(cost::bset_d);  // bset
}

template <int V>
void move(u32 slot, u32 body) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if ((rd(bomb_flags) & bomb_flag_going_off) != 0) {
    u32 step = 0;
    charge(cost::jsr_a);
    follow_second_scroll(body, step);
    return;
  }
  wr(request_copy, slot, rd(request_word, slot));
  charge(cost::move_w_dd + cost::jsr_a);
  run_motion_script(slot, body);
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(request, slot) == 0xFF) {
    wr(request, slot, u8{0});
    charge(cost::clr_w_d);
  }
}

template <int V>
void developers_mode(u32 slot, u32 body) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(as<u16>(ram_editor_on)) == 0) return;
  const u8 stick = rd(low_byte(p2_inputs)) & 0x0F;
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if (stick != 0) {
    wr(body_direction, body, program_tables<V>().rom_01C65A.byte(stick));  // a direction by the stick bits
    charge(cost::lea_a + cost::move_w_xd + cost::jsr_a);
    move_record_by_heading(body);
  }
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(low_byte(p2_button_edges)) & 0x10) != 0) {
    u8 r = static_cast<u8>(rd(request, slot) + 1);
    if (r == 15) r = 0;
    wr(request, slot, r);
    charge(cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken + cost::clr_w_d);
  }
  charge(cost::moveq + cost::move_w_dr * 2 + cost::jsr_a);
  const BackgroundCell cell = read_background_cell<V>(0, rd(body_x, body), rd(body_y, body));
  charge(cost::move_l_ri + cost::jsr_a);
  print_hex_long<V>(cell_text, cell.cell);
}

template <int V>
void bomb_pose(u32 slot, u32 body) {
  const u8 quarter = static_cast<u8>(((rd(body_direction, body) + 8) >> 4) & 3);
  set_flip(body, quarter == 1);
  wr(body_sprite_code, body, program_tables<V>().rom_01C6F6.word(quarter));  // a code by the quarter
  wr(delay_left, slot, u8{0});
  wr(anim_step, slot, u8{3});
  // the direction, addq, lsr #4, andi; the table's word; the two bytes
  charge(cost::move_w_dr + cost::addq_w_r + cost::shift_w_by(4) + cost::alu_w_mr + cost::lea_a + cost::move_w_xd +
         cost::clr_w_d + cost::move_w_md);
}

template <int V>
void animate(u32 slot, u32 body) {
  const u8 current = rd(animation, slot);
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
  if (current != rd(request, slot) && current < 6) {
    wr(animation, slot, rd(request, slot));
    wr(anim_step, slot, u8{0});
    wr(delay_left, slot, u8{0});
    charge(cost::alu_w_mr + cost::bcc_taken + cost::move_w_dd + cost::clr_w_d * 2);
  }
  const u8 left = rd(delay_left, slot);
  wr(delay_left, slot, static_cast<u8>(left - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left != 0) return;
  const u8 n = rd(animation, slot);
  u8 s = rd(anim_step, slot);
  charge(cost::move_w_dr * 2 + cost::bcc_taken);
  if (n == 0) {
    const u8 eighth = static_cast<u8>(((rd(body_direction, body) + 4) >> 2) & 14);
    set_flip(body, eighth == 2 || eighth == 4 || eighth == 6);
    // a code by the direction's eighth; eighth is its byte offset (0, 2 ... 14)
    u16 code = program_tables<V>().rom_01C774.word(eighth >> 1);
    charge(cost::move_w_dr + cost::addq_w_r + cost::shift_w_by(2) + cost::alu_w_mr + cost::alu_w_mr * 3 +
           cost::lea_a + cost::move_w_xr + cost::btst_d + cost::bcc_taken);
    if ((rd(object_run_flags, slot) & object_motion_holding) != 0) s = 0;
    code = static_cast<u16>(code + s);
    s = static_cast<u8>((s + 1) & 3);
    wr(body_sprite_code, body, code);
    charge(cost::alu_w_rr + cost::addq_w_r + cost::alu_w_mr + cost::move_w_rd);
  } else if (n < 6) {
    wr(body_sprite_code, body, static_cast<u16>(rom_read16(rom_address<V>(looping_codes) + 2u * n) + s));
    s = static_cast<u8>((s + 1) & 3);
    charge(cost::alu_w_mr + cost::bcc_taken + cost::lea_a + cost::move_w_xr + cost::alu_w_rr + cost::addq_w_r +
           cost::alu_w_mr + cost::move_w_rd);
  } else {
    const u32 table = s < 4 ? one_shot_codes : one_shot_late_codes;
    const u8 part = s < 4 ? s : static_cast<u8>(s - 4);
    wr(body_sprite_code, body, static_cast<u16>(rom_read16(rom_address<V>(table) + 2u * n) + part));
    s = static_cast<u8>(s + 1);
    charge(cost::alu_w_mr * 2 + cost::bcc_taken * 2 + cost::lea_a + cost::move_w_xr + cost::alu_w_rr +
           cost::addq_w_r + cost::move_w_rd);
    if (s == 8) {
      s = 0;
      wr(animation, slot, u8{0});
      wr(request, slot, u8{0});
      charge(cost::clr_w_r + cost::clr_w_d * 2);
    }
  }
  wr(anim_step, slot, s);
  // rom_01C826: each animation's list of delay bytes by step
  const u32 delays = program_tables<V>().rom_01C826.lng(rd(animation, slot));
  wr(delay_left, slot, mem_read8(delays + s));
  // the step back; the animation's delay list and its byte
  charge(cost::move_w_rd + cost::lea_a + cost::move_w_dr + cost::shift_w_by(2) + cost::move_l_xr + cost::move_w_xr +
         cost::move_w_rd);
}

}  // namespace

template <int V>
void enemy_init_1c5ae(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(template_1c5ae));
  set_word(object_word_22, slot, 0);
  wr(anim_step, slot, u8{3});
  charge(cost::move_w_md);
  place_object(slot, body);
}
KV_US(enemy_init_1c5ae);
KV_JP(enemy_init_1c5ae);

template <int V>
void enemy_update_1c604(u32 slot, u32 body) {
  if (blast_script_continues<V>(slot, body)) return;
  move<V>(slot, body);
  developers_mode<V>(slot, body);
  if (left_view_once_seen(slot, body, seen, 0x01)) return;
  charge(cost::tst_w_a + cost::bcc_taken);
  if ((rd(bomb_flags) & bomb_flag_going_off) != 0) {
    bomb_pose<V>(slot, body);
  } else {
    animate<V>(slot, body);
  }
  charge(cost::jsr_a);
  emit_sprite(body);
}
KV_US(enemy_update_1c604);
KV_JP(enemy_update_1c604);
