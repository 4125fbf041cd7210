// Starts of four palette fades: the fade block written for the frame end's fade
// machine. States 0x04, 0x0C and 0x14 wait for no fade to run; 0x18 replaces
// whatever runs.
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

// Only while no fade runs; the state long (state, counter 0) when it starts.
bool start_guarded(u32 state_long) {
  charge(cost::tst_w_a);
  if (rd(fade_state) != 0) {
    charge(cost::bcc_taken + cost::rts);
    return false;
  }
  charge(cost::bcc_not_taken);
  wr(as<u32>(fade_state), state_long);
  // move.l # of the state long to abs
  charge(cost::move_l_ma);
  return true;
}

}  // namespace

void start_palette_fade_04(u32 table) {
  if (!start_guarded(0x00040000)) return;
  charge(cost::lea_a + cost::bsr);
  write_fade_step_ramp(table, fade_state.address);
  charge(cost::rts);
}

void start_palette_fade_0c(u32 table) {
  if (!start_guarded(0x000C0000)) return;
  charge(cost::lea_a + cost::bsr);
  write_fade_step_ramp(table, fade_state.address);
  charge(cost::rts);
}

// The steps of the approach: 248 x (k + 1) for k = 0..31.
void write_fade_step_ramp(u32 table, u32 /*block*/) {
  wr(fade_source, table);
  wr(fade_delay_count, u16{0});
  charge(cost::move_l_rd + cost::clr_w_d + cost::move_w_mr);
  // The ramp's set-up: the running step from 0, its address and the count.
  u16 step = 0;
  charge(cost::moveq + cost::lea_d + cost::moveq);
  for (u32 k = 0; k < approach_ramp.count; k++) {
    step = static_cast<u16>(step + 248);
    wr(approach_ramp[k], step);
    charge(cost::alu_w_rr + cost::move_w_ri + cost::dbra(k, approach_ramp.count));
  }
  charge(cost::rts);
}

void start_palette_fade_14(u32 table) {
  if (!start_guarded(0x00140000)) return;
  // Every component from white: the counter's word and the 31 ramp words, a
  // long at a time from a register (lea abs, move.l #, moveq the count).
  charge(cost::lea_a + cost::move_l_mr + cost::moveq);
  for (u32 k = 0; k < fade_ramp.count; k += 2) {
    wr(as<u32>(fade_ramp[k]), u32{0x1F001F00});
    charge(cost::move_l_ri + cost::dbra(k / 2, fade_ramp.count / 2));
  }
  wr(fade_source, table);
  charge(cost::move_l_ra);
  wr(fade_delay_count, u16{0});
  charge(cost::clr_w_a + cost::rts);
}

namespace {

// The fade 0x18 block over a palette source.
void write_fade_18(u32 source) {
  // Counter 6, rising by 2 a frame: 125 frames.
  wr(as<u32>(fade_state), u32{0x00180006});
  // The state long (move.l # to abs); the ramp's lea, its word and its count
  // (move.w #, moveq).
  charge(cost::move_l_ma + cost::lea_a + cost::move_w_mr + cost::moveq);
  for (u32 c = 1; c < fade_ramp.count; c++) {
    wr(fade_ramp[c], u16{0x00C0});
    charge(cost::move_w_ri + cost::dbra(c - 1, fade_ramp.count - 1));
  }
  wr(high_word(fade_source), static_cast<u16>(source >> 16));
  wr(low_word(fade_source), static_cast<u16>(source));
  charge(cost::move_w_ma * 2);
  wr(colour_cycle, u32{0});
  charge(cost::clr_l_a + cost::rts);
}

}  // namespace

// The US routine stores the stage range table itself. The Japanese routine
// takes the source from its caller, and its callers of the stage range table
// load that address first: this instance is that load and that call, so a
// routine of both versions starts the fade the same way.
template <int V>
void start_palette_fade_18() {
  if constexpr (V == version_jp) {
    charge(cost::move_l_mr);
    start_palette_fade_18_jp(rom_address<V>(stage_range_table));
  } else {
    write_fade_18(rom_address<V>(stage_range_table));
  }
}
KV_US(start_palette_fade_18);
KV_JP(start_palette_fade_18);

void start_palette_fade_18_jp(u32 source) { write_fade_18(source); }
