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

// The frame-end reset: a masked delay, then the reset handler.
template <int V>
[[noreturn]] void reset_sequence() {
  wr(as<u16>(debug_flags), u16{0});  // debug_flags and switch_edges
  charge(cost::clr_w_a);
  wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) | frame_end_requests_off));
  charge(cost::bset_a);
  for (u32 k = 0; k < 201; k++) {
    set_sr(0x2700);
    charge(cost::dbra(k, 201));
  }
  wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) & ~frame_end_requests_off));
  charge(cost::bset_a);
  m68k_jump(&reset_handler<V>);
}

// Waits while an input is held (active low). The vblank refreshes debug_flags only
// after a frame that reached the wait for the vblank, which this wait never does,
// so the port itself is read: the program leaves once the input is released.
void wait_while_input(u32 port, u16 bit) {
  while ((bus_read16(port, lane_word) & bit) == 0) charge(cost::btst_a + cost::bcc_taken);
  charge(cost::btst_a + cost::bcc_not_taken);
}

// The control port copy with the coin counters off, written to the port.
void coin_counters_off(u32 writes) {
  wr(control_port_copy, static_cast<u16>(rd(control_port_copy) & 0x3FFF));
  charge(cost::alu_w_ra);
  for (u32 k = 0; k < writes; k++) write_register(control_port, rd(control_port_copy));
}

}  // namespace

template <int V>
const TaskRoutine* task_table() {
  static constexpr TaskRoutine table[61] = {
      &score_task<V>,       &stage_task<V>,    &p1_ship_task<V>,   &p2_ship_task<V>,
      &stage_event_task<V>,
      // Slots 5 to 54 hold objects.
      &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>,
      &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>,
      &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>,
      &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>,
      &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>,
      &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>,
      &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>,
      &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>,
      &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>,
      &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>, &run_object<V>,
      &draw_task<V>,        &laser_and_bomb_task<V>, &items_and_bullets_task<V>,
      &stage_change_task<V>, &stage_clear_task<V>,   &game_mode_task<V>,
  };
  return table;
}
KV_US(task_table);
KV_JP(task_table);

void task_pass(u16 end, const TaskRoutine* table) {
  u16 i = rd(running_task);
  charge(cost::move_w_ar);
  while (i != end) {
    const u32 slot = task_slot_address(i);
    const u16 status = rd(task_status, slot);
    charge(cost::lea_a + cost::move_w_ir);
    if ((status & task_in_use) == 0 || (status & task_suspended) != 0) {
      charge(cost::bcc_taken);
    } else {
      charge(cost::bcc_not_taken * 2 + cost::jsr_a);
      // The index comes from work RAM: past the table's 61 entries the 68000
      // would take its routine from the bytes after the task table.
      table_entry(table, task_slots.count, i, ProgramPlace{task_group_table, 8})(slot);
    }
    wr(running_task, static_cast<u16>(rd(running_task) + 1));
    charge(cost::addq_w_a);
    i = rd(running_task);
    charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  }
}

template <int V>
void program_entry() {
  m68k_jump(&reset_handler<V>);
}
KV_US(program_entry);
KV_JP(program_entry);

template <int V>
void main_loop() {
  clear_screen();
  load_base_palettes();
  start_game_tasks();
  for (;;) {
    charge(cost::alu_w_mr);
    if (rd(service_hold_count) >= 120) {
      charge(cost::bcc_taken);
      test_menu<V>();
    }
    charge(cost::bcc_not_taken);
    reset_draw_lists();
    task_pass(61, task_table<V>());
    draw_chain_and_scores();
    wr(running_task, u16{0});
    charge(cost::clr_w_a);
    run_credits_and_start<V>();
    run_debug_features<V>();
    wait_for_vblank<V>();
    run_palette_fade<V>();
    wr(restart_jump_flag, u16{0});
    charge(cost::clr_w_a);

    charge(cost::btst_a);
    if ((rd(debug_flags) & debug_mode_on) != 0) {
      wr(debug_invulnerable, u16{1});
      charge(cost::move_w_ma);
      const u16 in1 = bus_read16(in1_port, lane_odd);
      charge(cost::btst_a);
      if ((in1 & 0x80) == 0) debug_pause<V>();
    } else {
      wr(debug_invulnerable, u16{0});
      charge(cost::clr_w_a);
    }

    track_button_presses();
    wr(players_out, static_cast<u16>(rd(player_flags) & (p1_out | p2_out)));
    charge(cost::move_w_ar + cost::alu_w_mr + cost::move_w_ra);

    charge(cost::btst_a);
    if ((rd(frame_count) & 1) != 0) {
      wr(hit_test_ship_bits, u16{0x0800});
      charge(cost::move_w_ma);
      ship_hit_test<V>(p2_ship);
    } else {
      wr(hit_test_ship_bits, u16{0x1000});
      charge(cost::move_w_ma);
      ship_hit_test<V>(p1_ship);
    }
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
    charge(cost::addq_w_a + cost::bra);
  }
}
KV_US(main_loop);
KV_JP(main_loop);

template <int V>
void run_tasks_once() {
  reset_draw_lists();
  wr(running_task, u16{1});
  charge(cost::move_w_ma);
  task_pass(56, task_table<V>());
  wr(running_task, u16{0});
  charge(cost::clr_w_a);
  wait_for_vblank<V>();
  charge(cost::rts);
}
KV_US(run_tasks_once);
KV_JP(run_tasks_once);

StartedTask start_task(u16 index, u32 param1, u32 param2, u32 param3) {
  // The group's size comes straight from the program ROM, which holds it at the
  // same place in both programs.
  const u32 further = rom_read8(task_group_table + 1 + 8u * index);
  charge(cost::move_w_dr);
  u32 slot = task_slot_address(index);
  charge(cost::lea_a);
  u16 n = index;
  for (u32 k = 0; k <= further; k++, n++) {
    charge(cost::tst_w_i);  // tst.w (a0)
    if ((rd(task_status, slot) & task_in_use) == 0) {
      const u16 written = static_cast<u16>(n | task_in_use);
      wr(task_status, slot, written);
      wr(as<u16>(task_run_flags.of(slot)), u16{0});  // both flag bytes
      wr(task_param1, slot, param1);
      wr(task_param2, slot, param2);
      wr(task_param3, slot, param3);
      // bcc; move.w d1,(a0); clr.w 2(a0); three move.l to d16(a0); rts
      charge(cost::bcc_taken + cost::move_w_ri + cost::clr_w_d + cost::move_l_rd * 3 + cost::rts);
      return StartedTask{written, slot + task_work_area, Flags{}};
    }
    charge(cost::bcc_not_taken + cost::lea_d + cost::dbra(k, further + 1));
    slot += task_slots.size;
  }
  charge(cost::rts);
  return StartedTask{0, 0, Flags{.c = true}};
}

StartedTask start_task_without_params(u16 index) {
  charge(cost::moveq * 3);
  return start_task(index, 0, 0, 0);
}

void end_task(u16 index) {
  index &= 0x7FFF;
  const u16 running = rd(running_task);
  charge(cost::alu_w_mr + cost::alu_w_ar);
  // The running task is freed through its own slot address; any other by index.
  wr(task_status, task_slot_address(index == running ? running : index), u16{0});
  charge(cost::clr_w_a + cost::rts);
}

template <int V>
u32 wait_for_vblank() {
  wr(wait_sr, u16{0x2000});
  charge(cost::move_w_ma);
  const u32 next_sprite = close_sprite_list();
  wr(frame_ready, u16{1});
  wr(vblank_flag, u16{0});
  charge(cost::move_w_ma + cost::clr_w_a);
  set_sr(0x2000);
  constexpr Cost count = cost::addq_w_a;               // addq.b #1, random_state's low byte
  constexpr Cost test = cost::tst_w_a + cost::bcc_taken;  // tst.w vblank_flag; beq
  constexpr Cost pass = count + test;
  do {
    // Passes that only count the clock and the low byte go by at once; the
    // pass that meets the frame end or an interrupt runs below.
    const u32 quiet = m68k_idle_passes_at_once(pass.cycles, pass.bus);
    m68k_idle_skip();
    const u16 r = rd(random_state);
    wr(random_state, static_cast<u16>((r & 0xFF00) | ((r + quiet + 1) & 0xFF)));
    charge_idle_pass(count);
    m68k_take_interrupts();
    charge_idle_pass(test);
  } while (rd(vblank_flag) == 0);
  set_sr(rd(wait_sr));

  const u8 flags = rd(game_mode_flags);
  charge(cost::btst_a);
  if ((flags & frame_end_requests_off) != 0) {
    charge(cost::rts);
    return next_sprite;
  }
  charge(cost::btst_a);
  if ((flags & reset_requested) != 0) {
    wait_while_input(in1_port, 0x0200);  // player 2's service bit (p2_service_input of debug_flags)
    wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) & ~reset_requested));
    charge(cost::bset_a);
    coin_counters_off(2);
    reset_sequence<V>();
  }
  charge(cost::btst_a * 2);
  if ((flags & (coin_a_jammed | coin_b_jammed)) != 0) {
    // The jammed coin is the one whose flag is set (bit 3 coin 1, bit 4 coin 2).
    wait_while_input((flags & coin_a_jammed) != 0 ? in0_port : in1_port, 0x0100);
    wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) & ~(coin_a_jammed | coin_b_jammed)));
    charge(cost::alu_w_ra);
    coin_counters_off(1);
    reset_sequence<V>();
  }
  charge(cost::rts);
  return next_sprite;
}
KV_US(wait_for_vblank);
KV_JP(wait_for_vblank);

template <int V>
void wait_frames(u16 count) {
  // A dbra counting down to -1: count + 1 passes.
  const u32 passes = u32{count} + 1;
  for (u32 pass = 0; pass < passes; pass++) {
    wait_for_vblank<V>();
    charge(cost::dbra(pass, passes));
  }
  charge(cost::rts);
}
KV_US(wait_frames);
KV_JP(wait_frames);

namespace {

// One pass of the loop below: three move.w to d16(a0); lea 16(a0); cmpa.l; bcs.
constexpr Cost park_pass = cost::move_w_rd * 3 + cost::lea_d + cost::cmp_l_rr + cost::bcc_taken;

// Up to n passes of park_pass charged at once: as many of them as end before
// the run time's deadline (each pass's last bus cycle ahead of it), so that the
// pass that reaches it is charged on its own and the interrupt or the frame's
// end comes where it would. Gives how many were charged.
u32 charge_passes_before_deadline(u32 n) {
  const Cost c = park_pass;
  const u64 start = m68k_cycles;
  if (n == 0 || m68k_variable_cycles != 0 || start + c.bus >= m68k_deadline) return 0;
  const u64 fit = (m68k_deadline - 1 - start - c.bus) / c.cycles + 1;
  if (fit < n) n = static_cast<u32>(fit);
  m68k_cycles += u64{c.cycles} * n;
  m68k_note_charge(u64{c.cycles} * n);  // the passes' own charges, as one at a time
  return n;
}

// The passes from the entry at p on that a page of plain storage serves (sprite
// RAM), up to the loop's end at limit and short of the deadline: the three
// words stored straight and the passes charged at once, as the bus and the
// pass-by-pass charges would have done. Gives how many (0: p's pass is left
// to the bus and its own charge).
u32 park_entries_in_page(u32 p, u32 limit) {
  if (bus_fast.built_for != board_description || (p & 1) != 0 || p > 0xFFFFFF) return 0;
  const BusFastPage& g = bus_fast.page[p >> 12];
  const u32 at = p & 0xFFF;
  if (g.base == nullptr || g.flip != 0 || at > 0x1000 - 10) return 0;
  u32 n = (0x1000 - 10 - at) / 16 + 1;  // entries whose words +4 to +9 are in the page
  const u32 passes = p < limit ? (limit - p - 1) / 16 + 1 : 1;
  if (passes < n) n = passes;
  n = charge_passes_before_deadline(n);
  for (u32 k = 0; k < n; k++) {
    u8* entry = g.base + at + 16 * k;
    bus_store(entry + 4, 0x02A0);
    bus_store(entry + 6, 0x02A0);
    bus_store(entry + 8, 0x0101);
  }
  return n;
}

}  // namespace

u32 close_sprite_list() {
  u32 p = rd(sprite_write_pointer);
  const u32 base = rd(sprite_bank_start);
  const u32 limit = (base & 0xFFFF0000u) | ((base + 0x3FF0) & 0xFFFF);
  charge(cost::move_l_ar * 2 + cost::alu_w_mr);
  do {
    const u32 n = park_entries_in_page(p, limit);
    if (n > 0) {
      p += 16 * n;
      continue;
    }
    bus_write16(p + 4, 0x02A0, lane_word);
    bus_write16(p + 6, 0x02A0, lane_word);
    bus_write16(p + 8, 0x0101, lane_word);
    p += 16;
    charge(park_pass);
  } while (p < limit);
  charge(cost::rts);
  return p;
}

void no_action() { charge(cost::rts); }
