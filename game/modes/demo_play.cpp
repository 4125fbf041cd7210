// Game mode 5: the demonstration. Its first frame sets up a real two-player
// game from the next of the three recorded demonstrations, with one life a
// ship; the play tasks then run it on the recorded streams. The mode never
// changes itself: it raises the end request, which the credit and start
// routine turns into the ranking screen.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 demo_records = 0x0332CA;   // three DemoRecords of 20 bytes
constexpr u16 demo_record_bytes = 20;
constexpr u16 demo_record_end = 60;      // the offset after the third
constexpr u32 demo_rank_table = 0x033F22;
constexpr u32 demo_picture = 0xC2000D78;       // 4 columns of 24 cells
constexpr u16 demo_fade_frame = 2400;
constexpr u16 demo_end_frame = 2528;

// The record's stage, streams, ship types and powers.
template <int V>
void copy_demo_record(u16 offset) {
  const u32 record = rom_address<V>(demo_records) + offset;
  wr(stage_screen_count, rom_read16(record + 0));
  wr(stage, rom_read16(record + 2));
  wr(p1_demo_input, rom_read32(record + 4));
  wr(p2_demo_input, rom_read32(record + 8));
  wr(p1_ship_type, rom_read16(record + 12));
  wr(ship_power.of(p1_ship), rom_read16(record + 14));
  wr(p2_ship_type, rom_read16(record + 16));
  wr(ship_power.of(p2_ship), rom_read16(record + 18));
  // lea; adda.w; six move.w/move.l (a0)+ to absolute
  charge(cost::lea_a + cost::alu_w_dr + cost::move_w_ma * 6 + cost::move_l_ma * 2);
}

// A player's shot and laser level tables by his ship type.
template <int V>
void set_level_tables(RamWord ship_type, RamLong shot, RamLong laser) {
  const u32 t = 4u * rd(ship_type);
  wr(shot, rom_read32(rom_address<V>(ship_shot_level_tables) + t));
  wr(laser, rom_read32(rom_address<V>(ship_laser_level_tables) + t));
  // move.w; add.w; add.w; lea; move.l d(a0,d0); lea; move.l d(a0,d0); each
  // long's move.l to its variable
  charge(cost::move_w_ar + cost::alu_w_rr * 2 + (cost::lea_a + cost::move_l_xr + cost::move_l_ra) * 2);
}

template <int V>
void set_up_demo(u32 slot) {
  charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::bsr);
  put_tile_block(demo_picture, 3, 23, 0x400368);
  wr(demo_frames, slot, u16{1});
  wr(game_mode_flags_2, static_cast<u8>(rd(game_mode_flags_2) | attract_play));
  charge(cost::move_w_md + cost::bset_a + cost::bsr);
  clear_game_variables();

  const u16 offset = rd(demo_record_offset, slot);
  u16 next = static_cast<u16>(offset + demo_record_bytes);
  if (next == demo_record_end) next = 0;
  wr(demo_record_offset, slot, next);
  // move.w d(a0); move.w; addi.w; cmpi.w; bne; clr.w; move.w to d(a0)
  charge(cost::move_w_dr + cost::move_rr + cost::alu_w_mr * 2 + cost::bcc_taken + cost::move_w_rd);
  copy_demo_record<V>(offset);

  wr(p1_score, u32{0});
  wr(best_chain, p1_chain, u16{0});
  charge(cost::clr_l_a + cost::clr_w_a + cost::btst_a + cost::bcc_taken);
  if ((rd(low_byte(game_options)) & c_auto_fire) != 0) {
    wr(best_chain, p1_chain, u16{1});
    charge(cost::move_w_ma);
  }
  wr(big_hit_flags, u8{0});
  charge(cost::clr_w_a + cost::bsr);
  init_p1_extend<V>();
  charge(cost::lea_a + cost::move_l_ar + cost::bsr);
  build_score_digits(p1_score_digits, rd(p1_score));

  wr(p2_score, u32{0});
  // The coins counted since the reset start player 2's best chain, so that
  // they weigh in the demonstration's rank.
  wr(best_chain, p2_chain, rd(coins_inserted));
  charge(cost::clr_l_a + cost::clr_w_a + cost::move_w_ar + cost::move_w_ra + cost::bsr);
  init_p2_extend<V>();
  build_p2_score_digits();
  charge(cost::bsr + cost::lea_a + cost::move_l_ar + cost::bsr);
  build_score_digits(top_score_digits, rd(top_score));

  wr(score_display_enabled, u16{1});
  wr(rank_base_table, rom_address<V>(demo_rank_table));
  wr(as<u32>(p1_demo_hold), u32{0});  // both hold counts
  wr(frame_count, u16{0});
  wr(random_state, u16{0});
  wr(demo_cleared_word, u16{0});
  wr(as<u32>(p1_lives_word), u32{0x00010001});
  wr(player_flags, u16{game_played});
  charge(cost::move_w_ma + cost::move_l_ma + cost::clr_l_a + cost::clr_w_a * 3 + cost::move_l_ma +
         cost::move_w_ma);

  set_level_tables<V>(p1_ship_type, p1_shot_level_pointer, p1_laser_level_pointer);
  set_level_tables<V>(p2_ship_type, p2_shot_level_pointer, p2_laser_level_pointer);

  start_task(2, 0, 0, 0);
  wr(as<u16>(p1_bomb_slots), u16{0x0300});
  start_task(3, 1, 0, 0);
  wr(as<u16>(p2_bomb_slots), u16{0x0300});
  start_task(55, 0, 0, 0);
  start_task(56, 0, 0, 0);
  start_task(57, 0, 0, 0);
  charge((cost::moveq * 4 + cost::bsr) * 5 + cost::move_w_ma * 2);
  start_task_without_params(1);
  charge(cost::moveq + cost::bsr);
}

}  // namespace

template <int V>
void demo_play(u32 slot) {
  charge(cost::tst_w_d);
  if (rd(demo_frames, slot) == 0) {
    charge(cost::bcc_not_taken);
    set_up_demo<V>(slot);
    charge(cost::rts);
    return;
  }
  const u16 n = rd(demo_frames, slot);
  wr(demo_frames, slot, static_cast<u16>(n + 1));
  // bcc; move.w d(a0); addq.w #1,d(a0); cmpi.w; bne
  charge(cost::bcc_taken + cost::move_w_dr + cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
  if (n == demo_fade_frame) {
    start_palette_fade_1c_fixed<V>();
  }
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n == demo_end_frame) {
    wr(game_mode_flags_2, static_cast<u8>(rd(game_mode_flags_2) | p1_ship_lost_mark | p2_ship_lost_mark));
    charge(cost::alu_w_ra);
  }
  charge(cost::rts);
}
KV_US(demo_play);
KV_JP(demo_play);  // mode_demo_play_jp
