// The task slots and the cooperative scheduler: the main loop's frame, starting
// and ending tasks, the wait for the vertical blank with its frame-end
// requests, and the closing of the sprite list.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

// The routine of a slot, fixed by its index.
void run_slot(u32 index, u32 slot) {
  charge(cost::jsr_a);
  switch (index) {
    case 0: score_task(slot); break;
    case 1: stage_task(slot); break;
    case 2: p1_ship_task(slot); break;
    case 3: p2_ship_task(slot); break;
    case 4: stage_event_task(slot); break;
    case 55: draw_task(slot); break;
    case 56: laser_and_bomb_task(slot); break;
    case 57: items_and_bullets_task(slot); break;
    case 58: stage_change_task(slot); break;
    case 59: stage_start_task(slot); break;
    case 60: game_mode_task(slot); break;
    default: run_object(slot); break;
  }
}

// Runs the slots from running_task on until the index reaches `end`. The index
// is read back from RAM after every slot, so a pass that a task's own frame
// waits interrupted goes on from the stored index.
void task_pass(u16 end) {
  u16 i = rd(running_task);
  charge(cost::move_w_ar);
  while (i != end) {
    const u32 slot = task_slot_address(i);
    charge(cost::lea_a);
    const u16 status = ram_read16(slot);
    charge(cost::move_w_ir);
    if ((status & task_in_use) == 0 || (status & task_suspended) != 0) {
      charge(cost::bcc_taken);
    } else {
      charge(cost::bcc_not_taken, 2);
      run_slot(i, slot);
    }
    wr(running_task, static_cast<u16>(rd(running_task) + 1));
    charge(cost::addq_w_a);
    i = rd(running_task);
    charge(cost::move_w_ar);
    charge(cost::alu_w_mr);
    charge(cost::bcc_taken);
  }
}

// The frame-end reset: wait for the input to be let go, then a masked delay and
// the reset.
[[noreturn]] void reset_sequence() {
  ram_write16(0x101398, 0);
  charge(cost::clr_w_a);
  wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) | 0x20));
  charge(cost::bset_a);
  for (u32 k = 0; k < 201; k++) {
    m68k_write_sr(0x2700);
    charge(cost::move_sr);
    m68k_take_interrupts();
    charge(cost::dbra_loop);
  }
  wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) & ~0x20));
  charge(cost::bset_a);
  reset_handler();
}

// Waits while an input is held (active low). The vblank refreshes debug_flags only
// after a frame that reached the wait for the vblank, which this wait never does,
// so the port itself is read: the program leaves once the input is released.
void wait_while_input(u32 port, u16 bit) {
  while ((bus_read16(port, lane_word) & bit) == 0) {
    charge(cost::btst_a);
    charge(cost::bcc_taken);
  }
  charge(cost::btst_a);
  charge(cost::bcc_not_taken);
}

void write_control_port_copy() {
  bus_write16(0xD00000, rd(control_port_copy), lane_word);
  charge(cost::move_w_ma);
}

}  // namespace

void program_entry() { reset_handler(); }

void main_loop() {
  clear_screen();
  load_base_palettes();
  start_game_tasks();
  for (;;) {
    if (rd(service_hold_count) >= 120) {
      charge(cost::alu_w_mr);
      charge(cost::bcc_taken);
      test_menu();
    }
    charge(cost::alu_w_mr);
    charge(cost::bcc_not_taken);
    reset_draw_lists();
    task_pass(61);
    draw_chain_and_scores();
    wr(running_task, u16{0});
    charge(cost::clr_w_a);
    run_credits_and_start();
    run_debug_features();
    wait_for_vblank();
    run_palette_fade();
    wr(restart_jump_flag, u16{0});
    charge(cost::clr_w_a);

    if ((rd(debug_flags) & 0x04) != 0) {
      charge(cost::btst_a);
      wr(debug_invulnerable, u16{1});
      charge(cost::move_w_ma);
      const u16 in1 = bus_read16(0xC00002, lane_odd);
      charge(cost::btst_a);
      if ((in1 & 0x80) == 0) debug_pause();
    } else {
      charge(cost::btst_a);
      wr(debug_invulnerable, u16{0});
      charge(cost::clr_w_a);
    }

    track_button_presses();
    wr(players_out, static_cast<u16>(rd(player_flags) & 0x0030));
    charge(cost::move_w_ar);
    charge(cost::alu_w_mr);
    charge(cost::move_w_ra);

    if ((rd(frame_count) & 1) != 0) {
      charge(cost::btst_a);
      wr(hit_test_ship_bits, u16{0x0800});
      charge(cost::move_w_ma);
      ship_hit_test(p2_ship);
    } else {
      charge(cost::btst_a);
      wr(hit_test_ship_bits, u16{0x1000});
      charge(cost::move_w_ma);
      ship_hit_test(p1_ship);
    }
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
    charge(cost::addq_w_a);
    charge(cost::bra);
  }
}

void run_tasks_once() {
  reset_draw_lists();
  wr(running_task, u16{1});
  charge(cost::move_w_ma);
  task_pass(56);
  wr(running_task, u16{0});
  charge(cost::clr_w_a);
  wait_for_vblank();
  charge(cost::rts);
}

StartedTask start_task(u16 index, u32 param1, u32 param2, u32 param3) {
  const u32 further = program_tables<version_us>().rom_000440.word(4u * index) & 0xFF;
  charge(cost::move_w_dr);
  u32 slot = task_slot_address(index);
  charge(cost::lea_a);
  u16 n = index;
  for (u32 k = 0; k <= further; k++, n++) {
    const u16 status = ram_read16(slot);
    charge(cost::tst_w_a);
    if ((status & task_in_use) == 0) {
      charge(cost::bcc_taken);
      const u16 written = static_cast<u16>(n | task_in_use);
      ram_write16(slot, written);
      charge(cost::move_w_ri);
      ram_write16(slot + 2, 0);
      charge(cost::clr_w_a);
      ram_write32(slot + 4, param1);
      charge(cost::move_l_rd);
      ram_write32(slot + 8, param2);
      charge(cost::move_l_rd);
      ram_write32(slot + 12, param3);
      charge(cost::move_l_rd);
      charge(cost::rts);
      return StartedTask{written, slot + 16, false};
    }
    charge(cost::bcc_not_taken);
    slot += task_slot_size;
    charge(cost::lea_d);
    charge(cost::dbra_loop);
  }
  charge(cost::rts);
  return StartedTask{0, 0, true};
}

StartedTask start_task_without_params(u16 index) {
  charge(cost::moveq, 3);
  return start_task(index, 0, 0, 0);
}

void end_task(u16 index) {
  index &= 0x7FFF;
  charge(cost::alu_w_mr);
  const u16 running = rd(running_task);
  charge(cost::alu_w_ar);
  // The running task is freed through its own slot address; any other by index.
  ram_write16(task_slot_address(index == running ? running : index), 0);
  charge(cost::clr_w_a);
  charge(cost::rts);
}

void wait_for_vblank() {
  wr(wait_sr, u16{0x2000});
  charge(cost::move_w_ma);
  close_sprite_list();
  wr(frame_ready, u16{1});
  charge(cost::move_w_ma);
  wr(vblank_flag, u16{0});
  charge(cost::clr_w_a);
  m68k_write_sr(0x2000);
  charge(cost::move_sr);
  m68k_take_interrupts();
  do {
    m68k_idle_skip();
    const u16 r = rd(random_state);
    wr(random_state, static_cast<u16>((r & 0xFF00) | ((r + 1) & 0xFF)));
    charge(cost::addq_w_a);
    m68k_take_interrupts();
    charge(cost::tst_w_a);
    charge(cost::bcc_taken);
  } while (rd(vblank_flag) == 0);
  m68k_write_sr(rd(wait_sr));
  charge(cost::move_sr);
  m68k_take_interrupts();

  const u8 flags = rd(game_mode_flags);
  charge(cost::btst_a);
  if ((flags & 0x20) != 0) {
    charge(cost::rts);
    return;
  }
  if ((flags & 0x40) != 0) {
    charge(cost::btst_a);
    wait_while_input(0xC00002, 0x0200);  // player 2's service bit (debug_flags bit 5)
    wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) & ~0x40));
    charge(cost::bset_a);
    wr(control_port_copy, static_cast<u16>(rd(control_port_copy) & 0x3FFF));
    charge(cost::alu_w_ra);
    write_control_port_copy();
    write_control_port_copy();
    reset_sequence();
  }
  if ((flags & 0x18) != 0) {
    charge(cost::btst_a, 2);
    // The jammed coin is the one whose flag is set (bit 3 coin 1, bit 4 coin 2).
    wait_while_input((flags & 0x08) != 0 ? 0xC00000 : 0xC00002, 0x0100);
    wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) & ~0x18));
    charge(cost::alu_w_ra);
    wr(control_port_copy, static_cast<u16>(rd(control_port_copy) & 0x3FFF));
    charge(cost::alu_w_ra);
    write_control_port_copy();
    reset_sequence();
  }
  charge(cost::btst_a, 3);
  charge(cost::rts);
}

void wait_frames(u16 count) {
  u16 n = count;
  do {
    wait_for_vblank();
    charge(cost::dbra_loop);
  } while (n-- != 0);
  charge(cost::rts);
}

void close_sprite_list() {
  u32 p = rd(sprite_write_pointer);
  charge(cost::move_l_ar);
  const u32 base = rd(sprite_bank_base);
  const u32 limit = (base & 0xFFFF0000u) | ((base + 0x3FF0) & 0xFFFF);
  charge(cost::move_l_ar);
  charge(cost::alu_w_mr);
  do {
    bus_write16(p + 4, 0x02A0, lane_word);
    charge(cost::move_w_rd);
    bus_write16(p + 6, 0x02A0, lane_word);
    charge(cost::move_w_rd);
    bus_write16(p + 8, 0x0101, lane_word);
    charge(cost::move_w_rd);
    p += 16;
    charge(cost::lea_d);
    charge(cost::alu_l_rr);
    charge(cost::bcc_taken);
  } while (p < limit);
  charge(cost::rts);
}

void no_action() { charge(cost::rts); }
