// The developers' debug features, run once a frame before the frame's end:
// the memory viewer and its switch, the colour editor, the object spawner and
// the stage skip, all worked with player 2's controls while the host keeps
// debug mode on.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"

namespace {

// Runs one step a frame from player 2's port byte, inverted so that 1 means pressed.
// run_debug_features first serves the memory viewer, leaves early while the tools are off or debug
// mode is clear, checks the viewer's switch, and sets the editor up on its first frame. After that
// it hands a button change, or a direction held long enough, to debug_action, which carries out at
// most one action by the first combination that matches. The editor's RAM words keep the palette,
// colour, component and object type between frames.
constexpr u32 component_shifts = 0x035F3C;  // ROM: a shift count a component

enum : u8 { up = 0x01, down = 0x02, left = 0x04, right = 0x08, shot = 0x10, bomb = 0x20, button_c = 0x40, start = 0x80 };

// The editor's block blanked: 8 cells on each of 17 lines from 0x40544C.
template <int V>
void hide_editor() {
  u16 lines = 17;
  // The Japanese program blanks 18, down to the line of colour 15.
  if constexpr (V == version_jp) lines = 18;
  charge(cost::moveq * 2 + cost::lea_a + cost::bsr);
  // The block writer takes its counts less one. Lines step back 4 bytes, so the 18th is 0x40544C -
  // 68 = 0x405408.
  clear_tile_block(lines - 1, 7, 0x40544C);
}

void draw_editor_screen() {
  charge(cost::moveq + cost::bsr);
  print_message(0xAF);
  charge(cost::moveq + cost::bsr);
  print_message(0xB0);
  for (u32 n = 0; n < 15; n++) {
    const u32 line = 0x405440 - 4 * n;
    // Lines stand for colours 1 to 15, and the digit tiles are not contiguous: n = 8 gives 0x19
    // for 9, n = 9 jumps to 0x21 for A.
    const u32 digit = n < 9 ? 0x11 + n : 0x21 + (n - 9);
    charge(cost::bsr * 2 + cost::addq_l_r * 2 + cost::alu_w_mr + cost::bcc_taken + cost::lea_d + cost::dbra(n, 15));
    put_tile(0xFF000725 + n, line);
    put_tile(0xC1000000 | digit, line + 0x100);
  }
  charge(cost::move_w_ar + cost::lea_a + cost::bsr);
  print_hex_byte(static_cast<u8>(rd(debug_object_type)), 0x405A4C);
  charge(cost::bsr);
  colour_editor_draw_values();
}

void set_up_editor() {
  wr(editor_palette, u16{0});
  // With the stored buttons at 0, a button already held during set-up counts as a change on the
  // next frame and acts then.
  wr(editor_buttons, u16{0});
  wr(editor_prev_buttons, u16{0});
  wr(editor_colour_index, u16{1});
  wr(editor_colour_value, bus_read16(0xA08000, lane_word));
  wr(editor_component, u16{0});
  wr(editor_hold_count, u16{0});
  wr(editor_spare, u16{0});
  wr(debug_object_type, u16{0});
  charge(cost::clr_w_a * 7 + cost::move_w_ma + cost::move_w_ar + cost::move_w_ra);
}

// A step of the cursor's line or component: the cursor drawn, then the colour loaded.
void move_cursor(RamWord word, i16 step) {
  // No range test here: the callers check the end first, since a step of -1 from 0 would store
  // 0xFFFF.
  wr(word, static_cast<u16>(rd(word) + step));
  charge(cost::addq_w_a + cost::bsr * 2);
  colour_editor_draw_cursor();
  colour_editor_load();
}

// The action of player 2's buttons; true when the cursor ends the step.
template <int V>
bool debug_action(u8 b) {
  const u8 prev = static_cast<u8>(rd(editor_prev_buttons));
  const bool p1_start = (bus_read16(in0_port, lane_word) & 0x0080) == 0;
  charge(cost::btst_mr * 2 + cost::bcc_taken * 2);
  // The order of the tests sets the priority: the two-button combinations with bomb must come
  // before bomb alone, which returns in every case.
  if ((b & bomb) != 0 && (b & button_c) != 0) {
    const u16 type = rd(debug_object_type);
    charge(cost::tst_w_a + cost::bcc_taken);
    if (type != 0) {
      // moveq x2, move.l #; the type: move.w, lsl.l by 24, add.l; bsr
      charge(cost::moveq * 2 + cost::move_l_mr + cost::move_w_ar + cost::shift_l_by(24) + cost::alu_l_rr + cost::bsr);
      start_task(spawn_first_slot, 0, 0x00000800, (u32{type} << 24) + 0x00010001);
    }
    return false;
  }
  if ((b & bomb) != 0 && (b & shot) != 0) {
    const u16 type = rd(debug_object_type);
    charge(cost::alu_w_mr * 2 + cost::bcc_taken * 2);
    // Outside 1 to 5 the US step ends with the cursor, the Japanese one without.
    if (type < 1 || type > 5) return V == version_us;
    // Types 1 to 5 store 0xFFFF, 0, 1, 2 and 3. The number is in place before set_stage_clear is
    // called.
    wr(stage, static_cast<u16>(type - 2));
    wr(score_display_enabled, u16{1});
    wr(stage_start_hold, u16{0});
    charge(cost::move_w_ra + cost::alu_w_mr + cost::move_w_ma + cost::clr_w_a + cost::bsr);
    set_stage_clear();
    return false;
  }
  if ((b & bomb) != 0) {
    const u32 s = rom_read16(rom_address<V>(component_shifts) + 2u * rd(editor_component)) & 63;
    const u16 value = rd(editor_colour_value);
    const u16 part = static_cast<u16>((value >> s) & 0x1F);
    // the component, asl.w #1 to the table's word; the shift count; the value
    charge(cost::move_w_ar + cost::shift_w_by(1) + cost::move_w_dr + cost::alu_w_mr + cost::move_w_ar);
    // A 68000 register shift takes two more clocks for each bit, so this charge depends on the
    // component.
    charge_variable(cost::shift_w, 2 * s, 2);
    // The limits 0 and 31 keep a step inside its five bits: with a shift of 5, adding 32 to a full
    // component would carry into bit 10.
    if ((b & down) != 0 && part > 0) {
      wr(editor_colour_value, static_cast<u16>(value - (1u << s)));
      charge(cost::alu_w_ra + cost::bsr);
      colour_editor_draw_row();
      return false;
    }
    if ((b & up) != 0 && part < 31) {
      wr(editor_colour_value, static_cast<u16>(value + (1u << s)));
      charge(cost::alu_w_ra + cost::bsr);
      colour_editor_draw_row();
      return false;
    }
    return true;
  }
  if ((b & button_c) != 0) {
    if (p1_start) {
      charge(cost::bsr);
      colour_editor_pick();
      return false;
    }
    if ((b & start) != 0) {
      // Counts down so that the index is left at 1; colour 0 is not picked.
      for (u16 i = 15; i >= 1; i--) {
        wr(editor_colour_index, i);
        charge(cost::move_w_ra + cost::bsr + cost::dbra(15u - i, 15));
        colour_editor_pick();
      }
      return true;
    }
    const u16 palette = rd(editor_palette);
    charge(cost::btst_mr * 2 + cost::bcc_taken * 2 + cost::alu_w_mr * 2);
    // Left wins over right when both are set, except at palette 0, where right can still act. The
    // ends 0 and 255 do not wrap.
    const bool back = (b & left) != 0 && palette != 0;
    if (back || ((b & right) != 0 && palette != 0xFF)) {
      wr(editor_palette, static_cast<u16>(back ? palette - 1 : palette + 1));
      wr(editor_component, u16{0});
      charge(cost::addq_w_a + cost::clr_w_a + cost::bsr);
      colour_editor_draw_values();
    }
    return true;
  }
  if (p1_start) {
    u16 type = rd(debug_object_type);
    const u16 before = type;
    if ((b & up) != 0) type = static_cast<u16>(type + 1);
    if ((b & down) != 0) type = static_cast<u16>(type - 1);
    // The type wraps as a byte: down from 0 gives 255, up from 255 gives 0. Up and down together
    // cancel, and nothing is printed.
    type &= 0xFF;
    wr(debug_object_type, type);
    charge(cost::move_w_ar + cost::btst_mr * 2 + cost::addq_w_r * 2 + cost::alu_w_mr + cost::move_w_ra);
    if (type != before) {
      charge(cost::alu_w_rr + cost::lea_a + cost::bsr);
      print_hex_byte(static_cast<u8>(type), 0x405A4C);
    }
    return false;
  }
  // Needs up to change straight to down; a neutral reading between them is a change too and would
  // make prev 0. Tested before the cursor moves, which would otherwise take the down.
  if ((b & down) != 0 && (prev & up) != 0) {
    draw_editor_screen();
    return true;
  }
  if ((b & right) != 0 && (prev & left) != 0) {
    hide_editor<V>();
    return false;
  }
  // One move a call. A direction stopped at its end falls through, so left with up at component 0
  // still moves the line up.
  if ((b & left) != 0 && rd(editor_component) != 0) {
    move_cursor(editor_component, -1);
    return false;
  }
  if ((b & right) != 0 && rd(editor_component) != 2) {
    move_cursor(editor_component, 1);
    return false;
  }
  if ((b & up) != 0 && rd(editor_colour_index) != 1) {
    move_cursor(editor_colour_index, -1);
    return false;
  }
  if ((b & down) != 0 && rd(editor_colour_index) != 15) {
    move_cursor(editor_colour_index, 1);
    return false;
  }
  return true;
}

}  // namespace

template <int V>
void run_debug_features() {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(as<u16>(ram_editor_on)) != 0) {
    charge(cost::bsr);
    debug_memory_viewer<V>();
  }
  charge(cost::tst_w_a + cost::bcc_taken);
  // The viewer above still runs with the tools off, but its switch below is then not read.
  if (rd(debug_tools_off) != 0) return;
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(debug_flags) & debug_mode_on) == 0) {
    const u8 ready = rd(editor_ready);
    wr(editor_ready, static_cast<u8>(ready & 0x7F));
    charge(cost::bset_a + cost::bcc_taken);
    // The old bit 7 makes this happen once, on the first frame after debug mode goes off; clearing
    // it also makes the editor set itself up again later.
    if ((ready & 0x80) != 0) hide_editor<V>();
    charge(cost::rts);
    return;
  }
  // The viewer switch: all four directions within one window of four frames.
  const u16 p2 = static_cast<u16>(~bus_read16(in1_port, lane_word));
  wr(viewer_toggle_dirs, static_cast<u16>(rd(viewer_toggle_dirs) | (p2 & 0x0F)));
  charge(cost::move_w_ar + cost::alu_w_rr * 2 + cost::alu_w_ra + cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if ((rd(frame_count) & 3) == 0) {
    charge(cost::alu_w_ar + cost::bcc_taken);
    // The directions need not be held together, as they are ORed over the window: those seen on
    // frames 5, 6, 7 and 8 are judged on frame 8, then dropped.
    if (rd(viewer_toggle_dirs) == 0x0F) {
      const u8 on = rd(ram_editor_on);
      wr(ram_editor_on, static_cast<u8>(on ^ 0x01));
      charge(cost::bset_a + cost::bcc_taken);
      // Tests the value before the toggle, so the viewer's 5 lines of 26 cells are blanked only
      // when it is switched off.
      if ((on & 0x01) != 0) {
        charge(cost::moveq * 2 + cost::lea_a + cost::bsr);
        clear_tile_block(4, 25, 0x404120);
      }
    }
    wr(viewer_toggle_dirs, u16{0});
    charge(cost::clr_w_a);
  }
  const u8 ready = rd(editor_ready);
  wr(editor_ready, static_cast<u8>(ready | 0x80));
  charge(cost::bset_a + cost::bcc_taken);
  if ((ready & 0x80) == 0) {
    set_up_editor();
    draw_editor_screen();
    // The Japanese set-up's draw ends with the cursor.
    if constexpr (V == version_jp) {
      charge(cost::bsr);
      colour_editor_draw_cursor();
    }
    charge(cost::rts);
    return;
  }
  const u8 b = static_cast<u8>(p2);
  charge(cost::alu_w_ar + cost::bcc_taken);
  if (b != rd(editor_buttons)) {
    // The old buttons must be saved before they are overwritten, as debug_action compares the two
    // for its up-then-down and left-then-right gestures.
    wr(editor_prev_buttons, rd(editor_buttons));
    wr(editor_buttons, u16{b});
    wr(editor_hold_count, u16{0});
    charge(cost::move_w_ma * 2 + cost::clr_w_a);
  } else {
    charge(cost::alu_w_mr + cost::bcc_taken);
    // After a change the count climbs by one a frame while a direction is held. It stops at 40, so
    // from the 41st unchanged frame on the action repeats every frame. Buttons without a direction
    // never repeat.
    if ((b & 0x0F) == 0 || rd(editor_hold_count) != 40) {
      if ((b & 0x0F) != 0) {
        wr(editor_hold_count, static_cast<u16>(rd(editor_hold_count) + 1));
        charge(cost::addq_w_a);
      }
      charge(cost::bsr);
      colour_editor_draw_cursor();
      charge(cost::rts);
      return;
    }
  }
  // False mostly means that the action did its own drawing, as move_cursor does, so the cursor is
  // not drawn a second time.
  if (debug_action<V>(b)) {
    charge(cost::bsr);
    colour_editor_draw_cursor();
  }
  charge(cost::rts);
}
KV_US(run_debug_features);
KV_JP(run_debug_features);
