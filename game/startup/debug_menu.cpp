// Two modes of the main loop that are not play: the developers' debug pause
// with its jumps between the stage's restart points, and the test menu that
// the held service input opens.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/players/players.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

// Both modes are loops of their own that look at the inputs once per vblank. The pause turns raw
// port bits, which read 0 while pressed, into a direction for jump_to_restart_point. That picks a
// stage and screen count from per-stage lists, ends the running tasks, clears their words and
// starts the ships and stage again. The menu draws its picture once, then moves a cursor on fresh
// button edges until a test is chosen or a long service hold leads to the reset handler.
u8 port_low(u32 port) {
  const u8 v = static_cast<u8>(bus_read16(port, lane_odd));
  charge(cost::move_w_ar);
  return v;
}

// Entries lie six bytes apart and start with a screen count, which the searches need in rising
// order; 0x00FF ends the list, and the word after it is the target in the following stage.
template <int V>
u32 restart_list(u16 s) {
  const u32 list = rom_read32(rom_address<V>(restart_point_lists) + 4u * s);
  charge(cost::move_l_dr);
  return list;
}

u16 list_word(u32 address) {
  const u16 v = mem_read16(address);
  charge(cost::move_w_ir);
  return v;
}

// The wait of a pause pass: no sprite list, no frame_ready, no idle skip, so
// the vblank makes none of its frame updates and the picture stays.
void pause_frame() {
  // Cleared before the wait, so an earlier vblank cannot end it; status 0x2000 then masks no
  // interrupt level.
  wr(vblank_flag, u16{0});
  charge(cost::clr_w_a);
  set_sr(0x2000);
  while (rd(vblank_flag) == 0) {
    charge_idle_pass(cost::tst_w_a + cost::bcc_taken);
    m68k_take_interrupts();
  }
  set_sr(rd(wait_sr));
}

template <int V>
void set_ship_params(RamLong shot_level, RamLong laser_level, u16 type) {
  wr(shot_level, rom_read32(rom_address<V>(ship_shot_level_tables) + 4u * type));
  wr(laser_level, rom_read32(rom_address<V>(ship_laser_level_tables) + 4u * type));
  charge(cost::move_l_dr * 2 + cost::move_l_ra * 2);
}

void cursor_cell(u32 address) { fill_tile_block(0xC0000000u, 0, 0, address); }

}  // namespace

template <int V>
void debug_pause() {
  for (;;) {
    run_debug_features<V>();
    pause_frame();
    if ((port_low(in0_port) & 0x80) == 0) break;  // player 1's start: play goes on
    charge(cost::btst_a);
    if ((rd(game_mode_flags_2) & no_restart_jump) != 0) continue;
    if ((port_low(in1_port) & 0x80) == 0) continue;  // player 2's start still held
    // The XOR makes pressed bits 1: a port byte of 0xBE gives 0x02, then 0x41, so bit 6 is held
    // and bit 0 asks for a forward jump.
    u8 keys = static_cast<u8>((port_low(in0_port) & 0x43) ^ 0x43);
    charge(cost::alu_w_rr * 2);
    if ((keys & 0x40) == 0) continue;
    keys &= 0x03;
    charge(cost::alu_w_rr);
    if (keys == 0) continue;
    wr(restart_jump_flag, u16{1});
    charge(cost::move_w_ma);
    jump_to_restart_point<V>(keys);
  }
  charge(cost::rts);
}
KV_US(debug_pause);
KV_JP(debug_pause);

// Bit 0 of keys jumps forward, and wins if both bits are set; otherwise the jump goes back.
template <int V>
void jump_to_restart_point(u8 keys) {
  u16 v = rd(stage_screen_count);
  charge(cost::move_w_ar);
  u16 target = 0;
  if ((keys & 1) != 0) {
    u32 p = restart_list<V>(rd(stage));
    for (;;) {
      p += 6;
      const u16 c = list_word(p);
      charge(cost::alu_w_mr);
      if (c == 0x00FF) {
        target = list_word(p + 2);
        u16 s = static_cast<u16>(rd(stage) + 1);
        if (s >= 5) {
          s = 0;
          // The long's low word, in both programs.
          target = static_cast<u16>(program_tables<V>().rom_02CC88.lng(0));
        }
        wr(stage, s);
        charge(cost::move_w_ma * 2);
        break;
      }
      if (c > v) {
        target = c;
        break;
      }
      charge(cost::bra);
    }
  } else {
    // Going back needs a stage whose first entry lies below v; failing that, the previous stage is
    // tried, 0 wrapping to 4, with v at 127 to reach its late entries.
    u32 p = 0;
    for (;;) {
      p = restart_list<V>(rd(stage));
      charge(cost::alu_w_ir);
      if (list_word(p) < v) break;
      const u16 s = rd(stage);
      wr(stage, s == 0 ? u16{4} : static_cast<u16>(s - 1));
      charge(cost::addq_w_a);
      v = 127;
      charge(cost::moveq);
    }
    // Stops one entry too far, hence the step back of 6: with counts 0, 10, 20 and v = 20 it stops
    // at 20 and the target is 10.
    for (;;) {
      p += 6;
      const u16 c = list_word(p);
      charge(cost::alu_w_mr * 2);
      if (c == 0x00FF || c >= v) break;
    }
    target = list_word(p - 6);
  }
  wr(stage_screen_count, target);
  wr(stage_screen_count_copy, target);
  charge(cost::move_w_ra * 2);

  // Copied before the tasks end, because bit 15 of these copies decides below which ships start
  // again.
  wr(p1_saved_flags, rd(ship_flags, p1_ship));
  wr(p2_saved_flags, rd(ship_flags, p2_ship));
  charge(cost::move_w_ar * 2);
  // Slot 60, the game-mode task, is not among the slots ended.
  static constexpr u16 first_ended[4] = {2, 3, 1, 56};
  for (u16 slot : first_ended) end_task(slot);
  for (u16 slot = 4; slot <= 54; slot++) end_task(slot);
  static constexpr RamWord boss_words[6] = {large_enemy_count, late_boss_phase,  escort_blowup_signal,
                                            boss_turret_count, escort_down_a,     escort_down_b};
  for (RamWord w : boss_words) wr(w, u16{0});
  charge(cost::clr_w_a * 6);
  for (u32 a = jump_cleared_ram.address; a < jump_cleared_ram.end(); a += 2) {
    ram_write16(a, 0);
    charge(cost::clr_w_r);
  }
  if ((rd(p1_saved_flags) & 0x8000) != 0) {
    start_task(2, 0, 0, 0);
    set_ship_params<V>(p1_shot_level_pointer, p1_laser_level_pointer, rd(p1_ship_type));
  }
  if ((rd(p2_saved_flags) & 0x8000) != 0) {
    start_task(3, 1, 0, 0);
    set_ship_params<V>(p2_shot_level_pointer, p2_laser_level_pointer, rd(p2_ship_type));
  }
  start_task_without_params(1);
  // Task passes run back to back until the stage is marked filled, so the caller never resumes on
  // a half-built one.
  do {
    run_tasks_once<V>();
    charge(cost::btst_a);
  } while ((rd(stage_task_flags) & stage_filled) == 0);
  charge(cost::rts);
}
KV_US(jump_to_restart_point);
KV_JP(jump_to_restart_point);

template <int V>
void test_menu() {
  wr(service_hold_count, u16{0});
  charge(cost::clr_w_a);
  wr(high_byte(coin_handling_off), u8{0xFF});  // coins are not counted while it shows
  charge(cost::move_w_ma);
  clear_screen();
  load_base_palettes();
  wait_for_vblank<V>();
  wr(as<u16>(game_mode_flags), u16{0});
  charge(cost::clr_w_a);
  reset_sound_requests();
  wr(service_latch, u16{0});
  charge(cost::clr_w_a);

  u32 ramp = 0xA08E00;
  static constexpr u16 ramp_steps[4] = {0x20, 0x400, 0x0001, 0x0421};
  // Each ramp starts where the previous one ended; the last step, 0x0421, is the sum of the other
  // three.
  for (u16 step : ramp_steps) ramp = fill_word_ramp(step, ramp);

  // Sizes are given less one, so these are 2 by 2 tiles, 8 bytes apart across and two 0x100-byte
  // map rows apart down.
  for (u32 r = 0; r < 15; r++)
    for (u32 c = 0; c < 20; c++) put_tile_block(0xC000003Cu, 1, 1, 0x404004 + 0x200 * r + 8 * c);

  for (u32 k = 0; k < 4; k++) {
    const u32 bar = 0x404818 + 0x400 * k;
    const u32 attribute = 0xF000 + 0x300 * k;
    for (u32 s = 0; s < 32; s++) {
      u32 cell;
      // Each bar uses three attributes over 16, 15 and 1 columns; bar 1, column 20 gets 0xF400
      // with tile 0x729.
      if (s < 16) cell = attribute << 16 | (0x724 + s);
      else if (s < 31) cell = (attribute + 0x100) << 16 | (0x725 + (s - 16));
      else cell = (attribute + 0x200) << 16 | 0x725;
      fill_tile_block(cell, 0, 3, bar + 4 * s);
    }
  }

  for (u32 k = 0; k < 32; k++) put_tile(0xC4000000u | (k < 16 ? 0x10 : 0x11), 0x404618 + 4 * k);
  for (u32 k = 0; k < 32; k++) {
    const u32 digit = k % 16;
    put_tile(0xC4000000u | (digit < 10 ? 0x10 + digit : 0x21 + digit - 10), 0x404718 + 4 * k);
  }
  print_message(53);
  print_message(54);
  print_message(55);
  wait_for_vblank<V>();
  // Records buttons already held on entry, so the loop does not take them for new presses.
  track_button_presses();

  u32 cursor = 0;
  for (;;) {
    wait_for_vblank<V>();
    track_button_presses();
    const u8 b = static_cast<u8>(rd(p1_button_edges));
    charge(cost::move_w_ar);
    // The cursor is a byte offset of 0, 4 or 8, subtracted from 0x404710, and stops at both ends.
    if ((b & 0x01) != 0) cursor = cursor < 4 ? 0 : cursor - 4;
    if ((b & 0x02) != 0 && cursor < 8) cursor += 4;
    charge(cost::btst_mr * 2);  // btst #0, btst #1
    cursor_cell(0x404710);
    cursor_cell(0x40470C);
    cursor_cell(0x404708);
    put_tile_block(0xC000001Eu, 0, 0, 0x404710 - cursor);
    charge(cost::alu_w_mr);  // andi.b #$70: three buttons at once
    if ((b & 0x70) != 0) {
      // With no else here, a selector that returned would run on into the sound test, which is
      // also the choice at 8.
      if (cursor == 0) select_input_test<V>();
      if (cursor == 4) select_settings_screen<V>();
      select_sound_test<V>();
    }
    // Leaving is decided on release: the count must have reached 60 by then, or the menu stays.
    if (service_switch_held()) continue;
    charge(cost::alu_w_mr);
    if (rd(service_hold_count) < 60) continue;
    wait_frames<V>(60);
    clear_screen();
    m68k_jump(&reset_handler<V>);
  }
}
KV_US(test_menu);
KV_JP(test_menu);
