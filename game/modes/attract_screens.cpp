// The attract cycle's opening screens: begin-attract (game mode 0), the
// ranking (2), the notice (9) and the caption (13). Each timed screen counts
// its frames in task 60's screen counter, sets itself up on the frame that
// finds it 0, fades and moves on at fixed frames.
#include "game/draw/draw.h"
#include "game/modes/mode_steps.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

// A cell long's low word is the tile number, which counts up as a block is filled: a 2 x 2 ground
// block from 0x14BC takes 0x14BC to 0x14BF.
constexpr u32 ranking_ground_cell = 0x0E0014BC;
constexpr u32 notice_ground_cell = 0x2D0003CE;
// The two colour tables are given as plain program addresses and must go through rom_address<V>
// before use, as each caller does.
constexpr u32 notice_colours = 0x034062;
constexpr u32 caption_colours = 0x034058;
constexpr u32 caption_cell = 0xFE0005B8;
constexpr u16 ranking_scroll_step = 0xFE80;  // -384: 6 pixels a frame
constexpr u16 caption_sound = 0x4117;

// The notice's nine picture blocks.
constexpr TileBlock notice_blocks[9] = {
    {0xEC000420, 7, 7, 0x400688},  {0xEC000460, 7, 9, 0x400E88},  {0xEC0004B0, 7, 7, 0x400668},
    {0xEC0004F0, 7, 9, 0x400E68},  {0xEC000540, 1, 9, 0x400034},  {0xEC000554, 1, 9, 0x400A34},
    {0xEC000568, 1, 9, 0x401434},  {0xEC00057C, 1, 11, 0x40042C}, {0xEC000594, 1, 9, 0x40102C},
};

// A whole 16x16 map tiled with 16 x 16 blocks of 2 x 2 cells.
void tile_whole_map(u32 cell, u32 base) {
  charge(cost::moveq * 2);
  for (u32 row = 0; row < 16; row++) {
    for (u32 column = 0; column < 16; column++) {
      // move.l; moveq x2; lea d(a1,d2); bsr; addq; dbra
      charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_x + cost::bsr + cost::addq_w_r + cost::dbra(column, 16));
      // A cell is 4 bytes, so 16 columns of 8 bytes fill one 0x80-byte line, and a row steps by
      // 0x100 because its blocks are two lines high. The last block, row 15 and column 15, starts
      // at base + 0xF78.
      put_tile_block_16x16(cell, 1, 1, base + 0x100 * row + 8 * column);
    }
    charge(cost::alu_w_mr + cost::dbra(row, 16));
  }
}

}  // namespace

template <int V>
void begin_attract(u32) {
  load_base_palettes();
  wr(score_display_enabled, u16{0});
  charge(cost::bsr + cost::clr_w_a + cost::bsr);
  wait_for_vblank<V>();
  charge(cost::bsr);
  clear_all_palettes<V>();
  // The ranking is the default; the credit test below replaces it. With a price of 2, one credit
  // leaves the ranking next and two bring the press-start screen.
  wr(game_mode, u16{mode_ranking});
  charge(cost::move_w_ma + cost::bsr);
  clear_game_variables();
  const u16 price = start_cost();
  charge(cost::alu_w_ar + cost::bcc_taken);
  if (rd(credits) >= price) {
    wr(game_mode, u16{mode_press_start});
    charge(cost::move_w_ma);
  }
  charge(cost::rts);
}
KV_US(begin_attract);
KV_JP(begin_attract);  // mode_begin_attract_jp

template <int V>
void ranking_screen(u32 slot) {
  charge(cost::tst_w_d + cost::bcc_taken);
  // The timed screens share this counter, and 0 is the only sign that a screen must still draw
  // itself. Whoever hands over to another screen has to leave it at 0.
  if (rd(screen_frames, slot) == 0) {
    clear_screen();
    clear_all_palettes<V>();
    wr(stage, u16{0});
    charge(cost::clr_w_a + cost::bsr);
    start_palette_fade_18<V>();
    draw_ranking_screen<V>();
    show_credits_left();
    charge(cost::move_l_mr + cost::lea_a);
    tile_whole_map(ranking_ground_cell, 0x300004);
  }
  charge(cost::move_w_mr + cost::moveq + cost::bsr);
  // Runs on the set-up frame too and goes on through the fade, so the ground keeps moving until
  // the screen is left.
  add_to_scroll_step(ranking_scroll_step, 0);
  add_noise_to_layer0();
  const u16 n = count_screen_frame(slot);
  charge(cost::alu_w_mr + cost::bcc_taken);
  // The fade gets the last 128 frames, 384 to 512. The tests are for equality, so a count that
  // jumped past one would miss its step altogether.
  if (n == 384) {
    charge(cost::lea_a + cost::bsr);
    start_palette_fade_out(rom_address<V>(ranking_fade_table));
  }
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n == 512) {
    if constexpr (V == version_jp) {
      // The Japanese program shows the notice only with option set 5, which
      // nothing writes; else it goes straight on to the caption.
      const bool notice = rd(option_set_index) == 5;
      charge(cost::alu_w_mr + cost::bcc_taken);
      leave_screen(slot, notice ? mode_notice : mode_attract_caption);
    } else {
      leave_screen(slot, mode_notice);
    }
  }
  charge(cost::rts);
}
KV_US(ranking_screen);
KV_JP(ranking_screen);  // mode_ranking_jp

template <int V>
void notice_screen(u32 slot) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(screen_frames, slot) == 0) {
    clear_picture_layers();
    show_credits_left();
    charge(cost::lea_a + cost::bsr);
    start_palette_fade_in(rom_address<V>(notice_colours));
    // The counts are one less than the size, and the blocks' tiles follow one another: the first
    // is 8 x 8, 64 tiles from 0x420, so the second starts at 0x460; that one is 8 x 10, which
    // leads to 0x4B0.
    for (const TileBlock& b : notice_blocks) {
      charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::bsr);
      put_tile_block(b.cell, b.runs, b.cells, b.start);
    }
    charge(cost::move_l_mr + cost::lea_a);
    tile_whole_map(notice_ground_cell, 0x200004);
    wr(game_mode_flags_2, static_cast<u8>(rd(game_mode_flags_2) | attract_play));
    charge(cost::bset_a);
  }
  const u16 n = count_screen_frame(slot);
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n == 120) {
    charge(cost::lea_a + cost::bsr);
    // The table of the set-up's fade serves again here, so a change to it affects both fades. The
    // screen is left 32 frames later, at 152.
    start_palette_fade(rom_address<V>(notice_colours));
  }
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n == 152) leave_screen(slot, mode_attract_caption);
  charge(cost::rts);
}
KV_US(notice_screen);

template <int V>
void attract_caption_screen(u32 slot) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(screen_frames, slot) == 0) {
    clear_picture_layers();
    show_credits_left();
    charge(cost::lea_a + cost::bsr);
    start_palette_fade_in(rom_address<V>(caption_colours));
    charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::bsr);
    put_tile_block(caption_cell, 7, 27, 0x400070);
    // The notice sets this bit as well, but the ranking can lead straight here without it.
    wr(game_mode_flags_2, static_cast<u8>(rd(game_mode_flags_2) | attract_play));
    charge(cost::bset_a);
  }
  const u16 n = count_screen_frame(slot);
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n == 56) {
    charge(cost::move_w_mr);
    sound_request<V>(caption_sound);
  }
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n == 122) {
    charge(cost::lea_a + cost::bsr);
    start_palette_fade(rom_address<V>(caption_colours));
  }
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n == 154) {
    // The animation screen sets up its figure only on finding 0 here; left at 154, it would step a
    // figure that was never placed.
    wr(screen_frames, slot, u16{0});
    charge(cost::clr_w_d + cost::bsr);
    no_action();
    wr(game_mode, u16{mode_attract_animation});
    charge(cost::move_w_ma);
  }
  charge(cost::rts);
}
KV_US(attract_caption_screen);
KV_JP(attract_caption_screen);  // mode_attract_caption_jp
