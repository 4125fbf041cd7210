// Task 1, the stage task: a stage's set-up at its restart point, the fill scroll
// that puts the background on the screen, the switch-on, and every frame of
// play the side scroll that follows the ships, the object scroll words, stage
// 4's colours, both display scripts and both layers' forward scroll with their
// strips, stage_progress and the rank.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

static_assert(stage_task_slot == task_slot_address(1));
static_assert(stage_task_flags.address == task_flags.of(stage_task_slot).address);

namespace {

// Per-stage ROM tables, indexed by the stage.
constexpr u32 stage_music_codes = 0x02CC30;     // words
constexpr u32 stage_start_sounds = 0x02CC40;    // words, stages 1-4
constexpr u32 stage_start_progress = 0x02CC56;  // words
constexpr u32 layer0_streams = 0x02CC60;        // longs
constexpr u32 layer1_streams = 0x02CC74;        // longs
constexpr u32 display_script_lists = 0x02D3F6;  // longs: {layer 0's script, layer 1's, a third}
// Where the program would go on after a jump address set by a display command.
constexpr u32 display_jump_return = 0x02D9A2;
// Stage 4's two colour sets before and after the stretch 0x1EE-0x224.
constexpr u32 stage4_early_fades[2] = {0x02E2A0, 0x02E2AA};
constexpr u32 stage4_late_fades[2] = {0x02E2D4, 0x02E2DE};

constexpr u16 restart_table_end = 0x00FF;
constexpr u16 fill_scroll_steps = 40;
constexpr i16 side_scroll_limit = 0x0A00;
constexpr u16 layer_speed_at_start = 32;
constexpr u16 eight_pixels = 0x0200;  // the bit of a step sum that gathers 8 pixels
constexpr u16 curtain_leaving = 107;

u16 rom_word(u32 address) {
  const u16 v = rom_read16(address);
  charge(cost::move_w_dr);
  return v;
}

// A word at an address that the game's data gives (a restart table's entry).
u16 data_word(u32 address) {
  const u16 v = mem_read16(address);
  charge(cost::move_w_dr);
  return v;
}

u32 rom_long(u32 address) {
  const u32 v = rom_read32(address);
  charge(cost::move_l_dr);
  return v;
}

void set_phase(u8 bits) {
  wr(stage_task_flags, static_cast<u8>(rd(stage_task_flags) | bits));
  charge(cost::bset_a);
}

void increment(RamWord w) {
  wr(w, static_cast<u16>(rd(w) + 1));
  charge(cost::addq_w_a);
}

// The restart table's entry for the screen count: the last entry at or below
// it, or the next one when the count lies 4 or more screens past it.
u32 restart_entry(u32 table, u16 count) {
  u32 e = table;
  charge(cost::move_w_ar);
  for (;;) {
    const u16 next = data_word(e + 6);
    charge(cost::alu_w_mr);
    if (next == restart_table_end || next > count) break;
    e += 6;
    charge(cost::addq_l_r + cost::bra);
  }
  const u16 next = data_word(e + 6);
  const u16 screen = data_word(e);
  charge(cost::alu_w_mr + cost::alu_w_rr * 2);
  if (next != restart_table_end && count >= screen && static_cast<u16>(count - screen) >= 4) e += 6;
  return e;
}

// A layer's script: the first entry not behind the fill scroll's end.
void prepare_display_script(u32 record, u32 script) {
  const u16 reached = static_cast<u16>(rd(stage_progress) + 41);
  charge(cost::move_w_ar + cost::alu_w_mr);
  u32 e = script;
  for (;;) {
    const bool behind = mem_read16(e) < reached;
    // cmp.w (a0); the branch out of the walk, taken only at its end
    charge(cost::alu_w_ir + (behind ? cost::bcc_not_taken : cost::bcc_taken));
    if (!behind) break;
    e += 8;
    // addq.l #8; bra back
    charge(cost::addq_l_r + cost::bra);
  }
  wr(script_position, record, mem_read16(e));
  wr(script_command, record, e + 2);
  wr(script_next, record, e + 10);
  charge(cost::move_w_ir + cost::move_w_ri + cost::lea_d * 2 + cost::move_l_rd * 2);
}

// The bomb panels of the text layer, for each player whose ship is not in play.
void redraw_bomb_panels() {
  const bool p1 = (rd(ship_flags, p1_ship) & ship_in_play) == 0;
  const bool p2 = (rd(ship_flags, p2_ship) & ship_in_play) == 0;
  charge(cost::tst_w_a * 2);
  if (p1) put_tile_block(0xFD00071Eu, 2, 0, 0x400E08);
  if (p2) put_tile_block(0xFD000721u, 2, 0, 0x400F08);
  charge(cost::tst_w_a * 2);
  if (p1) draw_bomb_slot_frames(0x400008);
  if (p2) draw_bomb_slot_frames(0x401008);
}

template <int V>
void stage_setup(u32 slot) {
  for (u32 k = 0; k < 30; k++) ram_write16(task_param1.of(slot).address + 2 * k, 0);
  charge(cost::lea_d + cost::dbra_run(cost::clr_w_i, 30));
  wr(line_effect_state, u16{0});
  wr(line_effect_step, u16{0});
  charge(cost::clr_w_a * 2);
  clear_chain_words(p1_chain);
  clear_chain_words(p2_chain);

  clear_scroll_values();
  // 696 pixels forward on both layers, 40 to the side: the centre of its range.
  add_to_scroll_step(0xAE00, 0);
  add_to_scroll_step(0xAE00, 4);
  add_to_scroll_step(0x0A00, 2);
  add_to_scroll_step(0x0A00, 6);

  charge(cost::tst_w_a);
  if (rd(ships_entry_pending) != 0) {
    // Two frames of the task's own with the curtain drawn; no other task runs.
    run_stage_curtain<V>();
    add_to_scroll_step(0x03C0, 8);
    wait_for_vblank<V>();
    run_stage_curtain<V>();
    for (u32 k = 0; k < 1000; k++) charge(cost::dbra(k, 1000));
    wait_for_vblank<V>();
  }
  wr(layer_speed(0), slot, layer_speed_at_start);
  wr(layer_speed(1), slot, layer_speed_at_start);
  charge(cost::move_w_rd * 2);

  const u32 s = rd(stage);
  charge(cost::move_w_ar);
  wr(stage_music_code, rom_word(rom_address<V>(stage_music_codes) + 2 * s));
  charge(cost::move_w_ra);
  const u32 entry = restart_entry(rom_long(rom_address<V>(restart_point_lists) + 4 * s), rd(stage_screen_count));
  const u16 k = data_word(entry);
  wr(stage_screen_count, k);
  wr(stage_screen_count_copy, k);
  charge(cost::move_w_ra * 2);

  // 640 bytes of layer 0's stream make a screen: k x 128 + k x 512, each product a word.
  const u32 stream0 = rom_long(rom_address<V>(layer0_streams) + 4 * s) + signed_word(static_cast<u16>(k * 128)) +
                      signed_word(static_cast<u16>(k * 512));
  charge(cost::mulu * 2 + cost::alu_l_rr * 2);
  wr(strip_step, layer0_strip_record, u16{0});
  wr(strip_stream, layer0_strip_record, stream0);
  const u32 stream1 = rom_long(rom_address<V>(layer1_streams) + 4 * s) + signed_word(data_word(entry + 2));
  wr(strip_step, layer1_strip_record, u16{0});
  wr(strip_stream, layer1_strip_record, stream1);
  charge(cost::alu_l_rr + cost::clr_w_a * 2 + cost::move_l_ra * 2);
  // The third stream, moved by the restart entry's third word.
  const u32 stream2 = program_tables<V>().rom_02CC88.lng(s) + signed_word(data_word(entry + 4));
  wr(strip_step, layer2_strip_record, u16{0});
  wr(strip_stream, layer2_strip_record, stream2);
  charge(cost::move_l_dr + cost::alu_l_rr + cost::clr_w_a + cost::move_l_ra);
  const u16 progress = static_cast<u16>(rom_word(rom_address<V>(stage_start_progress) + 2 * s) + (k & 0x1FF) * 64);
  wr(stage_progress, progress);
  wr(stage_progress_start, progress);
  charge(cost::alu_w_rr * 2 + cost::move_w_ra * 2);
  charge_variable(cost::shift_w, 12, 2);

  const u32 scripts = rom_long(rom_address<V>(display_script_lists) + 4 * s);
  prepare_display_script(display_script_record, mem_read32(scripts));
  prepare_display_script(display_script_record_layer1, mem_read32(scripts + 4));
  prepare_display_script(display_script_record_3, mem_read32(scripts + 8));
  charge(cost::move_l_ir * 3);

  start_task_without_params(4);
  start_task_without_params(56);
  wr(stage_map_offset, u16{0x1E00});
  charge(cost::move_w_ma);

  charge(cost::tst_w_a + cost::alu_w_mr);
  // The first stage's panels wait for progress 0xFD; the Japanese program
  // compares it signed, so that a negative progress waits too.
  const bool panels_due = V == version_jp ? static_cast<i16>(progress) > 0xFC : progress > 0xFC;
  if (s != 0 || panels_due) redraw_bomb_panels();
  charge(cost::rts);
}

template <int V>
void fill_scroll_frame() {
  charge(cost::alu_w_mr);
  if (rd(strip_step, layer0_strip_record) == fill_scroll_steps) {
    set_phase(stage_filled);
    wr(switch_on_frames, stage_task_slot, u16{1});
    charge(cost::move_w_rd);
  }
  add_to_scroll_step(0x0200, 0);
  add_to_scroll_step(0x0200, 4);
  charge(cost::btst_a);
  if ((rd(game_mode_flags_2) & attract_play) != 0) start_palette_fade_18<V>();
  increment(stage_progress);
  draw_background_strip(vram_layer0, layer0_strip_record);
  draw_background_strip(vram_layer1, layer1_strip_record);
  charge(cost::rts);
}

template <int V>
void switch_on_frame(u32 slot) {
  const u16 left = static_cast<u16>(rd(switch_on_frames, slot) - 1);
  wr(switch_on_frames, slot, left);
  // subq.w #1,d16(a0)
  charge(cost::addq_w_d);
  if (left != 0) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  set_phase(stage_running);
  const bool attract = (rd(game_mode_flags_2) & attract_play) != 0;
  charge(cost::tst_w_a + cost::btst_a);
  if (rd(restart_jump_flag) == 0 && !attract) {
    wr(curtain_control, static_cast<u16>(rd(curtain_control) | curtain_send_off));
    wr(curtain_count, curtain_leaving);
    charge(cost::bset_a + cost::move_w_ma);
  }
  wr(restart_jump_flag, u16{0});
  charge(cost::clr_w_a);
  sound_request<V>(rd(stage_music_code));
  const u16 s = rd(stage);
  charge(cost::btst_a + cost::tst_w_a);
  if (!attract && s != 0) sound_request<V>(rom_word(rom_address<V>(stage_start_sounds) + 2u * s));
  charge(cost::rts);
}

// The side scroll: the ship routine's request, held within ±40 pixels, on both
// layers (layer 1 only while it follows).
void side_scroll(u32 slot) {
  i16 v = static_cast<i16>(rd(side_scroll_position, slot) + rd(side_scroll_request));
  wr(side_scroll_request, u16{0});
  charge(cost::move_w_dr + cost::alu_w_ar + cost::clr_w_a + cost::alu_w_mr * 2);
  if (v > side_scroll_limit || v < -side_scroll_limit) {
    v = v > 0 ? side_scroll_limit : static_cast<i16>(-side_scroll_limit);
    wr(side_scroll_clamped, slot, u16{1});
    charge(cost::move_w_rd + cost::move_w_mr);
  }
  wr(side_scroll_position, slot, static_cast<u16>(v));
  const u16 pixels = static_cast<u16>(v) & 0xFFC0;
  const u16 d = static_cast<u16>(pixels - rd(side_scroll_pixels, slot));
  wr(side_scroll_pixels, slot, pixels);
  charge(cost::move_w_rd * 2 + cost::alu_w_rr * 2 + cost::alu_w_dr);
  add_to_scroll_step(d, 2);
  charge(cost::btst_a);
  add_to_scroll_step((rd(stage_flow_flags) & 0x20) != 0 ? u16{0} : d, 6);
}

// The ships and their trails move with the side scroll; a ship at a side edge
// is marked. An idle ship ends the walk.
void carry_ships() {
  wr(side_edge_flags, static_cast<u8>(rd(side_edge_flags) & 0x3F));
  charge(cost::alu_w_ra);
  const u32 ships[2] = {p1_ship, p2_ship};
  const RamArray<u32, 19> trails[2] = {p1_trail_positions, p2_trail_positions};
  for (u32 p = 0; p < 2; p++) {
    const u16 flags = rd(ship_flags, ships[p]);
    // move.w (a0); andi.w #$8100; beq out of the walk, taken only by an idle
    // ship
    const bool idle = (flags & 0x8100) == 0;
    charge(cost::move_w_ir + cost::alu_w_mr + (idle ? cost::bcc_taken : cost::bcc_not_taken));
    if (idle) break;
    // btst #5
    charge(cost::btst_mr);
    if ((flags & 0x0020) == 0) {
      const u16 k = rd(scroll_steps[scroll_accumulators + 1]) & 0xFFC0;
      charge(cost::move_w_ar + cost::alu_w_rr);
      wr(ship_y, ships[p], static_cast<u16>(rd(ship_y, ships[p]) - k));
      charge(cost::alu_w_ri);
      for (u32 i = 0; i < trails[p].count; i++) {
        const RamWord y = low_word(trails[p][i]);
        wr(y, static_cast<u16>(rd(y) - k));
        charge(cost::alu_w_ri + cost::addq_l_r + cost::dbra(i, trails[p].count));
      }
    }
    // An unsigned test: a y with bit 15 set lies at the far edge.
    const u16 y = rd(ship_y, ships[p]);
    charge(cost::alu_w_dr * 2);
    if (y <= 0x380) wr(side_edge_flags, static_cast<u8>(rd(side_edge_flags) | 0x80));
    else if (y >= 0x3880) wr(side_edge_flags, static_cast<u8>(rd(side_edge_flags) | 0x40));
    // bset; the walk's dbra to the second ship, falling through after it
    charge(cost::bset_a + cost::dbra(p, 2));
  }
}

void object_scroll(u32 slot) {
  const u16 p = static_cast<u16>(rd(side_scroll_pixels, slot) >> 6);
  wr(scroll_base, static_cast<u16>(p << 6));
  const u16 step = static_cast<u16>((p - rd(scroll_pixel)) << 6);
  wr(scroll_base_step, step);
  wr(stage_map_offset, static_cast<u16>(rd(stage_map_offset) - step));
  wr(scroll_pixel, p);
  charge(cost::move_w_dr + cost::move_w_ra * 3 + cost::alu_w_ar + cost::alu_w_ra);
  charge_variable(cost::shift_w, 12, 2);
  charge_variable(cost::shift_w, 12, 2);
  charge_variable(cost::shift_w, 12, 2);
}

void line_scroll_on(u32 first, u32 second) {
  const RamByte a = high_byte(next_scroll[first]);
  wr(a, static_cast<u8>(rd(a) | 0x40));
  charge(cost::bset_a);
  if (second != first) {
    const RamByte b = high_byte(next_scroll[second]);
    wr(b, static_cast<u8>(rd(b) | 0x40));
    charge(cost::bset_a);
  }
}

void end_line_effect() {
  wr(line_effect_state, u16{0});
  wr(line_effect_step, u16{0});
  charge(cost::clr_w_a * 2);
}

// The line-scroll effect that only an outside write of its state starts.
void line_effect() {
  const u16 state = rd(line_effect_state);
  charge(cost::tst_w_a);
  if (rd(line_effect_step) == 0) {
    fill_tile_block_16x16(0xF5000243u, 0, 31, 0x300C7C);
    charge(cost::alu_w_mr);
    if (state == 2) {
      for (u32 i = 0; i < 320; i++) {
        bus_write32(layer0_line_scroll + 4 * i, 0x00000186);
        bus_write32(layer1_line_scroll + 4 * i, 0x00000186);
        charge(cost::move_l_ri * 2 + cost::dbra(i, 320));
      }
    } else {
      init_line_scroll();
    }
  }
  charge(cost::alu_w_mr * 2);
  if (state == 2) {
    line_scroll_on(1, 3);
    end_line_effect();
  } else if (state == 3) {
    wr(line_effect_step, u16{1});
    charge(cost::move_w_ma);
    line_scroll_on(0, 0);
    for (u32 i = 0; i < 241; i++) {
      const u32 a = layer0_line_scroll + 1 + 2 * i;
      bus_write8(a, static_cast<u8>(bus_read8(a) + 1 + 3 * i));
      charge(cost::alu_w_ri + cost::addq_w_r + cost::dbra(i, 241));
    }
  } else {
    line_scroll_on(1, 3);
    const u16 d = set_line_scroll_band(static_cast<u16>(rd(line_effect_step) * 4), layer0_line_scroll + 0x282);
    set_line_scroll_band(d, layer1_line_scroll + 0x282);
    const u16 step = static_cast<u16>(rd(line_effect_step) + 0x20);
    wr(line_effect_step, step);
    charge(cost::alu_w_ra + cost::alu_w_mr);
    if (step == 0xA0) {
      end_line_effect();
      init_line_scroll();
    }
  }
}

// Stage 4 alternates two colour sets fade after fade, but for 0x1EE-0x224.
template <int V>
void stage4_colours() {
  charge(cost::alu_w_mr + cost::btst_a);
  if (rd(stage) != 4 || (rd(boss_flags) & boss_flag_beaten) != 0) return;
  const u16 p = rd(stage_progress);
  charge(cost::alu_w_mr * 2 + cost::tst_w_a);
  const bool early = p < 0x1EE;
  if ((!early && p < 0x225) || rd(fade_state) != 0) return;
  const u8 phase = rd(stage_palette_phase);
  wr(stage_palette_phase, static_cast<u8>(phase ^ 1));
  charge(cost::bset_a + cost::lea_a);
  const u32 table = (early ? stage4_early_fades : stage4_late_fades)[phase & 1];
  start_palette_fade_04(rom_address<V>(table));
}

// A layer's forward step; true when 8 pixels have gathered.
bool forward_scroll(u32 slot, u16 layer) {
  const u16 s = rd(layer_speed(layer), slot);
  const u16 sum = static_cast<u16>(rd(layer_step_sum(layer), slot) + s);
  charge(cost::move_w_dr + cost::alu_w_ri);
  add_to_scroll_step(s, static_cast<u16>(4 * layer));
  charge(cost::btst_mr);
  const bool step = (sum & eight_pixels) != 0;
  wr(layer_step_sum(layer), slot, static_cast<u16>(sum & ~eight_pixels));
  // bclr #1,d16(a0) of the sum's high byte
  charge(cost::bset_d);
  return step;
}

// An armed loop sets the stream back when the strip step comes round again.
void loop_layer(u32 slot, u16 layer, u8 armed) {
  const u32 strips = layer == 0 ? layer0_strip_record : layer1_strip_record;
  charge(cost::btst_a);
  if ((rd(stage_flow_flags) & armed) == 0) return;
  charge(cost::alu_w_dr);
  if (rd(layer_loop_step(layer), slot) != rd(strip_step, strips)) return;
  wr(strip_stream, strips, rd(layer_loop_stream(layer), slot));
  charge(cost::move_l_dd);
}

template <int V>
void running_frame(u32 slot) {
  wr(rank_time_counter, rd(rank_time_counter) + 1);
  charge(cost::addq_l_r + cost::move_l_ar + cost::move_l_ra);
  wr(side_scroll_clamped, slot, u16{0});
  charge(cost::clr_w_d);
  side_scroll(slot);
  carry_ships();
  object_scroll(slot);
  charge(cost::tst_w_a);
  if (rd(line_effect_state) != 0) line_effect();

  charge(cost::btst_a);
  if ((rd(stage_flow_flags) & 0x80) != 0) {
    charge(cost::tst_w_a);
    if (rd(display_jump_address) != 0) m68k_stack_error(rom_address<V>(display_jump_return));
    charge(cost::rts);
    return;
  }
  stage4_colours<V>();

  // The progress before layer 0's scroll; the Japanese program runs layer 1's
  // script against it too, the US program against the progress after it.
  const u16 progress = rd(stage_progress);
  run_layer_display_script<V>(display_script_record, slot, 0, progress);
  if (forward_scroll(slot, 0)) {
    increment(stage_progress);
    if (draw_background_strip(vram_layer0, layer0_strip_record).z) {
      increment(stage_screen_count);
      wr(stage_screen_count_copy, rd(stage_screen_count));
      charge(cost::move_w_ma);
    }
    if constexpr (V == version_us) {
      update_rank<V>();
      loop_layer(slot, 0, 0x40);
    }
  }
  // The Japanese program works the rank out and tests layer 0's loop every
  // running frame, not only at its 8-pixel steps.
  if constexpr (V == version_jp) {
    update_rank<V>();
    loop_layer(slot, 0, 0x40);
  }
  charge(cost::tst_w_a);
  if (rd(fire_off_timer) != 0) {
    wr(fire_off_timer, static_cast<u16>(rd(fire_off_timer) - 1));
    charge(cost::addq_w_a);
  }
  run_layer_display_script<V>(display_script_record_layer1, slot, 1,
                              V == version_jp ? progress : rd(stage_progress));
  if (forward_scroll(slot, 1)) {
    draw_background_strip(vram_layer1, layer1_strip_record);
    loop_layer(slot, 1, 0x04);
  }
  charge(cost::rts);
}

}  // namespace

template <int V>
void stage_task(u32 slot) {
  const u8 phase = rd(stage_task_flags);
  charge(cost::btst_a);
  if ((phase & stage_running) != 0) {
    running_frame<V>(slot);
    return;
  }
  set_phase(stage_setup_done);
  if ((phase & stage_setup_done) == 0) {
    stage_setup<V>(slot);
  } else if ((phase & stage_second_frame) == 0) {
    set_phase(stage_second_frame);
    charge(cost::rts);
  } else if ((phase & stage_filled) == 0) {
    fill_scroll_frame<V>();
  } else {
    switch_on_frame<V>(slot);
  }
}
KV_US(stage_task);
KV_JP(stage_task);
