// The join and continue helpers in their least working forms: play resumed,
// the hold test, the blanked text blocks, the first extends, the title's
// messages and the game variables' clear.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

template <int V>
void resume_play() {
  wr(objects_frozen, u16{0});
  charge(cost::clr_w_a + cost::moveq + cost::bsr);
  resume_task_range<V>(1);
  charge(cost::rts);
}
KV_US(resume_play);

template <int V>
void resume_play_in_mode(u32 slot, u16 mode, u16 out_bits) {
  wr(player_flags, static_cast<u16>(rd(player_flags) | (out_bits << 4)));
  // lsl.w #4; or.w to memory
  charge_variable(cost::shift_w, 8, 2);
  charge(cost::alu_w_ra);
  wr(game_mode, mode);
  wr(shared_count, slot, u16{0});
  wr(objects_frozen, u16{0});
  charge(cost::move_w_ra + cost::clr_w_d + cost::clr_w_a);
  resume_play<V>();
  charge(cost::bsr);
  show_top_score();
  charge(cost::rts);
}
KV_US(resume_play_in_mode);

bool player_entry_on_hold() {
  charge(cost::tst_w_a);
  if (rd(ships_entry_pending) != 0) {
    charge(cost::bcc_taken + cost::moveq + cost::rts);
    return true;
  }
  charge(cost::bcc_not_taken + cost::alu_w_mr);
  if (rd(stage) == 4) {
    charge(cost::bcc_not_taken + cost::btst_a);
    if ((rd(boss_flags) & 0x02) != 0) {
      charge(cost::bcc_taken + cost::moveq + cost::rts);
      return true;
    }
  }
  charge(cost::bcc_taken + cost::btst_a * 2);
  const bool stage_clear = (rd(game_mode_flags) & 0x03) != 0;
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

namespace {

template <int V>
void init_extend(RamLong next, RamWord index) {
  const u16 offset = rd(difficulty) & 0x000C;
  wr(next, program_tables<V>().rom_006C68.lng(offset / 4u));
  wr(index, offset);
  // move.w; andi.w; lea; move.l (a0,d0); move.w
  charge(cost::move_w_ar + cost::alu_w_mr + cost::lea_a + cost::move_l_ra * 2 + cost::move_w_ra + cost::rts);
}

}  // namespace

template <int V>
void init_p1_extend() {
  init_extend<V>(p1_next_extend, p1_extend_index);
}
KV_US(init_p1_extend);

template <int V>
void init_p2_extend() {
  init_extend<V>(p2_next_extend, p2_extend_index);
}
KV_US(init_p2_extend);

// The message ids lie below the ROM's moved stretches: the same in both programs.
void print_title_messages() {
  constexpr u32 ids = 0x0033DA;
  for (u32 k = 0; k < 3; k++) {
    const u8 id = rom_read8(ids + k);
    charge(cost::move_w_ar + cost::bcc_not_taken);
    if (k > 0 && id == 0) break;
    print_message_tall(id);
  }
  charge(cost::rts);
}

void clear_game_variables() {
  charge(cost::lea_a + cost::move_w_mr);
  for (u32 a = player_flags.address; a < palette_image.address; a += 2) {
    ram_write16(a, 0);
    charge(cost::clr_w_i + cost::dbra_loop);
  }
  charge(cost::rts);
}
