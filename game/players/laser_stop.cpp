// Stopping a player's laser at once: its parts, beam state and impact words,
// and the stop sound of the player's channel.
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

struct LaserCells {
  u16 sound;
  u32 laser;
  u32 state;
  u32 impact;
  u32 first_part;  // the index of the player's first of 25 entries in both part pools
};

template <int V>
void stop_laser(const LaserCells& c) {
  // movem of the registers it uses, and back at the end.
  charge(cost::movem_store_base + cost::movem_l_reg * 2 + cost::move_w_mr + cost::jsr_a);
  sound_request<V>(c.sound);
  wr(laser_state, c.laser, static_cast<u8>(rd(laser_state, c.laser) & 0x7F));
  wr(beam_flags, c.state, u16{0});
  wr(laser_part_flags, c.impact, u16{0});
  wr(impact_linger, c.impact, u16{0});
  charge(cost::bset_a + cost::clr_w_a * 3 + cost::lea_a * 2 + cost::moveq);
  for (u32 i = 0; i < laser_parts_per_player; i++) {
    wr(laser_part_flags, laser_part_pool.at(c.first_part + i), u16{0});
    wr(laser_part_flags, laser_part_pool_b.at(c.first_part + i), u16{0});
    charge(cost::clr_w_i * 2 + cost::lea_d * 2 + cost::dbra(i, laser_parts_per_player));
  }
  charge(cost::movem_base + cost::movem_l_reg * 2 + cost::rts);
}

}  // namespace

template <int V>
void stop_p1_laser() {
  stop_laser<V>(LaserCells{0x0098, p1_laser, p1_laser_state, p1_laser_impact, 0});
}
KV_US(stop_p1_laser);
KV_JP(stop_p1_laser);

template <int V>
void stop_p2_laser() {
  stop_laser<V>(LaserCells{0x1099, p2_laser, p2_laser_state, p2_laser_impact, laser_parts_per_player});
}
KV_US(stop_p2_laser);
KV_JP(stop_p2_laser);
