// The title screen and the press-start screen: the logo over the layer-1
// backdrop with its glow and line-scroll wave, the title's texts, the moving
// press-start line; the press-start screen starts a game at a start button.
#include "game/draw/draw.h"
#include "game/modes/mode_steps.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 backdrop_palette_rows = 0x04241E;  // copy_palette_rows block
constexpr u32 title_rom_colours = 0x042446;      // 16 colour words
constexpr u32 glow_fade_ranges = 0x0422DE;       // two fade table longs
constexpr u32 press_start_codes = 0x032FD8;      // 27 sprite codes, 0 = none
constexpr u32 backdrop_cell = 0x4C00057A;
constexpr u16 title_frames_fade = 600;
constexpr u16 title_frames_end = 728;

// The frame count on from n: the fade at 600, the demonstration's set-up at 728.
template <int V>
void title_timeline(u32 slot, u16 n, bool attract_again) {
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n == title_frames_fade) {
    if (attract_again) {
      wr(game_mode_flags_2, static_cast<u8>(rd(game_mode_flags_2) | attract_play));
      charge(cost::bset_a);
      start_palette_fade_1c_fixed<V>();
    } else {
      charge(cost::lea_a + cost::bsr);
      start_palette_fade_out(rom_address<V>(stage_range_table));
    }
  }
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n == title_frames_end) {
    wr(screen_frames, slot, u16{0});
    wr(game_mode, u16{mode_demo_setup});
    charge(cost::clr_w_d + cost::move_w_ma);
  }
}

// The game of the starting player: flags, bomb slots, ship and play tasks,
// credits, the coin-counter pulse, then the ship select.
template <int V>
void start_game(u32 slot, u8 buttons) {
  wr(game_mode_flags_2, static_cast<u8>(rd(game_mode_flags_2) & ~attract_play));
  wr(as<u16>(big_hit_flags), u16{0});
  wr(select_setup, slot, u16{0});
  wr(as<u32>(p1_ship_type), u32{0});  // both ship types
  charge(cost::bset_a + cost::clr_w_a + cost::clr_w_d + cost::clr_l_a);
  const bool player1 = buttons == 0x01;
  charge(cost::alu_w_mr + cost::bcc_taken + cost::moveq * 3 + cost::lea_a);
  const u32 player = player1 ? 0 : 1;
  const u16 flags = player1 ? 0x00E0 : 0x00D0;
  wr(as<u16>(player1 ? p1_bomb_slots : p2_bomb_slots), u16{0x0300});
  charge(cost::move_w_ri);
  start_task(player1 ? 2 : 3, player, 0, 0);
  start_task(55, 0, 0, 0);
  start_task(57, 0, 0, 0);
  start_task(56, 0, 0, 0);
  start_task(4, 0, 0, 0);
  start_task(spawn_first_slot, 0, 0, 0x5D000000);  // an object of type 0x5D
  charge(cost::moveq * 4 * 6 + cost::bsr * 6);
  wr(player_flags, flags);
  charge(cost::move_w_ra);
  wr(credits, static_cast<u16>(rd(credits) - 1));
  charge(cost::addq_w_a + cost::btst_a);
  if ((rd(low_byte(game_options)) & continue_cost) != 0) {
    wr(credits, static_cast<u16>(rd(credits) - 1));
    charge(cost::addq_w_a);
  }
  wr(credits_seen, rd(credits));
  charge(cost::move_w_ma);
  pulse_coin_counters();
  wr(credits_shown, u16{0});
  charge(cost::clr_w_a);
  clear_screen();
  clear_all_palettes<V>();
  wr(game_mode, u16{mode_ship_select});
  wr(as<u32>(p1_bomb_slots), u32{0x03000300});  // both players' bomb slots
  charge(cost::move_w_ma + cost::move_l_ma);
}

}  // namespace

template <int V>
void title_screen(u32 slot) {
  charge(cost::tst_w_d);
  if (rd(screen_frames, slot) == 0) {
    wr(screen_frames, slot, u16{1});
    charge(cost::bcc_not_taken + cost::move_w_md);
    clear_screen();
    draw_title_logo();
    print_title_messages(vram_layer2);  // only stepped through, never written
    draw_title_backdrop<V>();
    wr(title_glow_pending, u16{0});
    charge(cost::clr_w_a);
  } else {
    charge(cost::bcc_taken);
  }
  run_title_glow<V>();
  const u16 cost_now = start_cost();
  charge(cost::alu_w_ar + cost::bcc_taken);
  if (rd(credits) < cost_now) {
    print_message_tall(33);
  } else {
    print_message_tall(35);
    draw_press_start_line<V>();
  }
  show_credits_left();
  const u16 n = rd(screen_frames, slot);
  wr(screen_frames, slot, static_cast<u16>(n + 1));
  charge(cost::move_w_dr + cost::addq_w_d);
  draw_title_logo();
  title_timeline<V>(slot, n, false);
  charge(cost::rts);
}
KV_US(title_screen);
KV_JP(title_screen);  // mode_title_jp

template <int V>
void press_start_screen(u32 slot) {
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(game_mode_flags_2) & attract_play) == 0) {
    wr(credits_seen, rd(credits));
    charge(cost::move_w_ma);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(screen_frames, slot) == 0) {
    wr(game_mode_flags_2, static_cast<u8>(rd(game_mode_flags_2) & ~attract_play));
    charge(cost::bset_a);
    clear_game_variables();
    clear_screen();
    print_title_messages(vram_layer2);  // only stepped through, never written
    show_credits_left();
    draw_title_backdrop<V>();
    sound_request<V>(0x0098);
    sound_request<V>(0x1099);
    wr(title_glow_pending, u16{0});
    charge(cost::clr_w_a);
    sound_request<V>(0x548B);
  }
  run_title_glow<V>();
  draw_title_logo();
  print_message_tall(35);
  draw_press_start_line<V>();
  const u8 buttons = rd(switch_edges) & 0x09;
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if (buttons != 0) {
    start_game<V>(slot, buttons);
    charge(cost::rts);
    return;
  }
  const u16 n = static_cast<u16>(rd(screen_frames, slot) + 1);
  wr(screen_frames, slot, n);
  // addq.w #1,d16(a0); move.w d16(a0)
  charge(cost::addq_w_d + cost::move_w_dr);
  title_timeline<V>(slot, n, true);
  charge(cost::rts);
}
KV_US(press_start_screen);
KV_JP(press_start_screen);  // mode_press_start_jp

template <int V>
void draw_title_backdrop() {
  load_base_palettes();
  charge(cost::lea_a + cost::bsr);
  copy_palette_rows(rom_address<V>(backdrop_palette_rows));
  // Layer 1's 16x16 map: 20 runs of 15 cells from column 19 down to 0, once
  // from row 1 and then from row 0, the second covering all but the first's
  // last row.
  charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::bsr);
  put_tile_block_16x16(backdrop_cell, 19, 14, 0x2000CC);
  charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::bsr);
  put_tile_block_16x16(backdrop_cell, 19, 14, 0x20004C);
  charge(cost::rts);
}
KV_US(draw_title_backdrop);
KV_JP(draw_title_backdrop);

template <int V>
void run_title_glow() {
  charge(cost::bsr);
  title_glow_step<V>();
  charge(cost::rts);
}
KV_US(run_title_glow);
KV_JP(run_title_glow);  // title_backdrop_effects_jp

template <int V>
void title_glow_step() {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(title_glow_pending) == 0) {
    wr(title_glow_pending, static_cast<u16>(rd(title_glow_pending) | 0x8000));
    wr(intro_state, u16{80});
    wr(as<u32>(title_glow_toggle), u32{0});
    charge(cost::bset_a + cost::move_w_ma + cost::clr_l_a);
    brighten_title_colours<V>();
    init_line_scroll();
    wr(title_wave_second, u16{0});
    wr(title_wave_phase, u16{242});
    charge(cost::clr_w_a + cost::move_w_ma);
  }
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(fade_state) == 0) {
    // The glow alternates between the two ranges, one each time a fade ends.
    const u16 w = rd(title_glow_toggle);
    wr(title_glow_toggle, static_cast<u16>((w + 4) & 4));
    const u32 table = rom_read32(rom_address<V>(glow_fade_ranges) + w);
    charge(cost::move_w_ar + cost::addq_w_r + cost::alu_w_mr + cost::move_w_ra + cost::lea_a +
           cost::move_l_dr + cost::bsr);
    start_palette_fade_04(table);
  }
  charge(cost::rts);
}
KV_US(title_glow_step);
KV_JP(title_glow_step);  // step_title_backdrop_jp

template <int V>
void brighten_title_colours() {
  const u32 from = rom_address<V>(title_rom_colours);
  charge(cost::lea_a * 2 + cost::moveq);
  for (u32 i = 0; i < title_colours.count; i++) {
    const u16 c = rom_read16(from + 2 * i);
    u16 green = static_cast<u16>((c & 0x03E0) + 0x00C0);
    if (green > 0x03E0) green = 0x03E0;
    u16 red = static_cast<u16>(((c >> 10) & 0x1F) * 0x400 + 0x1800);
    if (red > 0x7C00) red = 0x7C00;
    u16 blue = static_cast<u16>((c & 0x1F) + 6);
    if (blue > 30) blue = 31;
    wr(title_colours[i], static_cast<u16>(green + red + blue));
    // One colour: three fields masked, raised and capped, summed into (a1)+;
    // red shifted right and back left by 10.
    charge(cost::move_w_ir + (cost::move_rr + cost::alu_w_mr * 3 + cost::bcc_taken) * 3 + cost::shift_w_by(10) * 2 +
           cost::alu_w_rr * 2 + cost::move_w_ri + cost::dbra(i, title_colours.count));
  }
  charge(cost::rts);
}
KV_US(brighten_title_colours);
KV_JP(brighten_title_colours);  // build_bright_palette_jp

template <int V>
void draw_press_start_line() {
  const u16 phase = static_cast<u16>((rd(press_start_line_phase) + 1) & 0x1F);
  wr(press_start_line_phase, phase);
  u16 y = static_cast<u16>(program_tables<V>().rom_03300E.word((phase >> 2) & 7) + 0x400);
  const u32 codes = rom_address<V>(press_start_codes);
  // the phase: addq, andi, its store; lsr.w #2, andi to the y offset's word
  charge(cost::move_w_ar + cost::addq_w_r + cost::alu_w_mr + cost::move_w_ra + cost::shift_w_by(2) + cost::alu_w_mr +
         cost::move_w_dr + cost::alu_w_mr + cost::lea_a + cost::moveq);
  for (u32 i = 0; i < 27; i++) {
    const u16 code = rom_read16(codes + 2 * i);
    charge(cost::move_w_ir + cost::bcc_taken);
    if (code != 0) {
      emit_sprite_words(0x0020, code, 0x1E00, y, 0x0101);
      charge(cost::move_w_mr * 4 + cost::bsr);
    }
    y = static_cast<u16>(y + 0x200);
    charge(cost::alu_w_mr + cost::dbra(i, 27));
  }
  charge(cost::rts);
}
KV_US(draw_press_start_line);
KV_JP(draw_press_start_line);  // draw_bobbing_sprite_column_jp
