// The fade in of the stage colours from black, started at once over any fade
// that runs. The other fade starters come with the stage flow.
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

template <int V>
void start_palette_fade_18() {
  // State 0x18 and its level counter 6 in one long.
  wr(as<u32>(fade_state), u32{0x00180006});
  charge(cost::move_l_ma + cost::lea_a + cost::moveq);
  for (u32 c = 1; c < fade_ramp.count; c++) {
    wr(fade_ramp[c], u16{0x00C0});
    charge(cost::move_w_ri + cost::dbra_loop);
  }
  wr(fade_source, rom_address<V>(stage_range_table));
  wr(colour_cycle, u32{0});
  charge(cost::move_l_ma + cost::clr_l_a + cost::rts);
}
KV_US(start_palette_fade_18);
