// The starts of the palette fades: the fade block written for the fade
// machine, which runs the fade from the next frame end on.
#include "game/draw/draw.h"
#include "game/startup/startup.h"

namespace {

// State 0x1C over a range table: the state long (state, ramp entry 0 and the
// step counter), the ramp of components 1-31, the table; no colour cycle. The
// ramp loop stores ramp_passes words; a ramp that stops at level 31 stores its
// top word once more after the loop.
void start_range_fade(u32 state_long, u16 first_level, u32 range_table, u32 ramp_passes) {
  // lea of the block, then move.l #state,(a1)+
  charge(cost::lea_a);
  wr(as<u32>(fade_state), state_long);
  charge(cost::move_l_mi);
  // moveq of the count and of the first level
  charge(cost::moveq * 2);
  constexpr u32 ramp_words = 31;
  for (u32 c = 1; c <= ramp_words; c++) {
    const u32 level = first_level + c - 1;
    wr(fade_ramp[c], static_cast<u16>((level < 31 ? level : 31) << 8));
    if (c <= ramp_passes) {
      // move.w d1,(a1)+; add.w; dbra
      charge(cost::move_w_ri + cost::alu_w_rr + cost::dbra(c - 1, ramp_passes));
    } else {
      charge(cost::move_w_ri);  // move.w d1,(a1)+: level 31 again
    }
  }
  wr(fade_source, range_table);
  charge(cost::move_l_ra);
  wr(colour_cycle, u32{0});
  charge(cost::clr_l_a + cost::rts);
}

}  // namespace

// Each component c becomes c - 1 at each pass of its range; 0 stays 0.
void start_palette_fade_out(u32 range_table) { start_range_fade(0x001C0006, 0, range_table, 31); }

template <int V>
void start_palette_fade_1c_fixed() {
  charge(cost::lea_a);
  start_palette_fade_out(rom_address<V>(stage_range_table));
}
KV_US(start_palette_fade_1c_fixed);
KV_JP(start_palette_fade_1c_fixed);

// Each component c becomes c + 1 at each pass, up to 31: 30 words in the loop,
// the 31st a store of its own.
void start_palette_fade_1c(u32 range_table) { start_range_fade(0x001C0106, 2, range_table, 30); }

void start_palette_fade_in(u32 colour_table) {
  charge(cost::tst_w_a);
  if (rd(fade_state) != 0) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  charge(cost::bcc_not_taken);
  wr(fade_state, u16{0x0010});
  charge(cost::move_w_ma);
  // The counter and every ramp word: all components at level 0.
  for (u32 c = 0; c < fade_ramp.count; c++) wr(fade_ramp[c], u16{0});
  // lea, moveq of the count, then clr.w (a0)+ and dbra a word
  charge(cost::lea_a + cost::moveq + cost::dbra_run(cost::clr_w_i, fade_ramp.count));
  wr(fade_source, colour_table);
  charge(cost::move_l_ra);
  wr(fade_delay_count, u16{0});
  charge(cost::clr_w_a + cost::rts);
}
