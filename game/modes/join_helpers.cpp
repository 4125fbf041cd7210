// The small helpers of the join and continue screens: play resumed after a
// waiting side, the hold test of a waiting side, the blanked credit and text
// blocks, the first extend thresholds, the title's messages and the clears of
// the game variables and the picture layers before a screen.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

// The message numbers of the title's messages (0: none); below the moved
// stretches of the ROM, so the same in both programs.

template <int V>
void init_extend(RamLong next, RamWord index) {
  const u16 offset = rd(difficulty) & 0x000C;
  wr(next, program_tables<V>().rom_006C68.lng(offset / 4u));
  wr(index, offset);
  // move.w; andi.w; lea; move.l (a0,d0); move.l; move.w
  charge(cost::move_w_ar + cost::alu_w_mr + cost::lea_a + cost::move_l_xr + cost::move_l_ra + cost::move_w_ra + cost::rts);
}

}  // namespace

template <int V>
void resume_play() {
  wr(objects_frozen, u16{0});
  charge(cost::clr_w_a + cost::moveq + cost::bsr);
  resume_task_range<V>(1);
  charge(cost::rts);
}
KV_US(resume_play);
KV_JP(resume_play);

template <int V>
void resume_play_in_mode(u32 slot, u16 mode, u16 flags) {
  wr(player_flags, static_cast<u16>(rd(player_flags) | (flags << 4)));
  // lsl.w #4; or.w to memory
  charge_variable(cost::shift_w, 8, 2);
  charge(cost::alu_w_ra);
  wr(game_mode, mode);
  wr(shared_count, slot, u16{0});
  wr(objects_frozen, u16{0});
  charge(cost::move_w_ra + cost::clr_w_d + cost::clr_w_a + cost::moveq + cost::bsr);
  resume_task_range<V>(1);
  charge(cost::bsr);
  show_top_score();
  charge(cost::rts);
}
KV_US(resume_play_in_mode);
KV_JP(resume_play_in_mode);

bool player_entry_on_hold() {
  charge(cost::tst_w_a);
  if (rd(ships_entry_pending) != 0) {
    charge(cost::bcc_taken + cost::moveq + cost::rts);
    return true;
  }
  // cmpi.w #4 of the stage
  charge(cost::bcc_not_taken + cost::cmpi_w_a);
  const bool last_stage = rd(stage) == 4;
  if (last_stage) {
    charge(cost::bcc_not_taken + cost::btst_a);
    if ((rd(boss_flags) & boss_flag_beaten) != 0) {
      charge(cost::bcc_taken + cost::moveq + cost::rts);
      return true;
    }
  }
  // the stage's bne past the boss test, or the boss test's beq through; btst
  // #0 and btst #1 of the flag byte
  charge((last_stage ? cost::bcc_not_taken : cost::bcc_taken) + cost::btst_a * 2);
  const bool stage_clear = (rd(game_mode_flags) & (stage_clear_request | stage_clear_active)) != 0;
  charge(cost::moveq + cost::rts);
  return stage_clear;
}

void clear_credits_right() {
  charge(cost::moveq * 3 + cost::lea_a);
  fill_tile_block(0, 1, 12, 0x400910);
  charge(cost::rts);
}

void clear_text_block_400868() {
  charge(cost::moveq * 3 + cost::lea_a);
  fill_tile_block(0, 9, 14, 0x400868);
  charge(cost::rts);
}

template <int V>
void init_p1_extend() {
  init_extend<V>(p1_next_extend, p1_extend_index);
}
KV_US(init_p1_extend);
KV_JP(init_p1_extend);  // reset_p1_extend_jp

template <int V>
void init_p2_extend() {
  init_extend<V>(p2_next_extend, p2_extend_index);
}
KV_US(init_p2_extend);
KV_JP(init_p2_extend);  // reset_p2_extend_jp

u32 walk_tile_block(u16 cells, u16 runs, u32 start) {
  u32 r = start;
  // The two counts loaded and the copy of the value.
  charge(cost::moveq * 2);
  for (u32 pass = 0; pass <= runs; pass++) {
    // moveq of the inner count, then the empty loop: two long register moves
    // and dbra a pass.
    charge(cost::moveq);
    for (u32 k = 0; k <= cells; k++) charge(cost::move_rr * 2 + cost::dbra(k, cells + 1u));
    const u32 row = r & 0xFFFFFF80u;
    const u32 low = (static_cast<u16>(r) - 4u) & 0x003Cu;
    r = ((r & 0xFFFF0000u) | low) + row;
    // move.l; andi.l #-128; subq.w #4; andi.w #$3C; add.l; move.l; dbra
    charge(cost::move_rr + cost::alu_w_mr * 2 + cost::addq_w_r + cost::alu_w_mr + cost::alu_l_rr + cost::move_rr +
           cost::dbra(pass, runs + 1u));
  }
  charge(cost::rts);
  return r;
}

void print_title_messages(u32 address) {
  charge(cost::moveq * 2 + cost::bsr);
  walk_tile_block(6, 1, address);
  for (u32 k = 0; k < 3; k++) {
    const u8 id = rom_read8(boot_notice_ids + k);
    charge(cost::move_w_ar);
    if (k > 0 && id == 0) {
      charge(cost::bcc_taken);
      break;
    }
    charge(cost::bcc_not_taken + cost::bsr);
    print_message_tall(id);
  }
  charge(cost::rts);
}

void clear_game_variables() {
  constexpr u32 words = (palette_image.address - player_flags.address) / 2;
  charge(cost::lea_a + cost::move_w_mr);
  for (u32 k = 0; k < words; k++) {
    ram_write16(player_flags.address + 2 * k, 0);
    charge(cost::clr_w_i + cost::dbra(k, words));
  }
  charge(cost::rts);
}

void clear_picture_layers() {
  charge(cost::bsr);
  clear_layer0_map16();
  charge(cost::bsr);
  clear_layer1_map16();
  // 61 runs of 64 cells from 0x404100: the one cell at 0x408000 lies past the
  // text layer and reaches no memory.
  charge(cost::moveq * 3 + cost::lea_a + cost::bsr);
  fill_tile_block(0, 60, 63, 0x404100);
  charge(cost::bsr);
  clear_scroll_values();
  charge(cost::rts);
}
