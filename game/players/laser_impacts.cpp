// The flare where a player's beam stops, its seven frames played over and
// over with a spark every other frame, and the laser sparks: particles in the
// player's half of the particle pool.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

// The sparks' colour (the attribute's high byte) by ship type.
constexpr u32 spark_colours = 0x036E44;
constexpr u16 spark_kind = 3;
constexpr u16 last_frame_offset = 48;  // seven frames of 8 bytes, played last to first
constexpr u16 marked_frame_offset = 16;

template <int V>
void run_impact(u32 impact, u16 n, bool spark_frame) {
  charge(cost::tst_w_i + cost::bcc_taken);
  if ((rd(laser_part_flags, impact) & 0x8000) == 0) return;
  charge(cost::btst_a + cost::bcc_taken);
  if (spark_frame) {
    const u16 kept26 = rd(impact_saved_word, impact);
    const u16 kept30 = rd(impact_animation, impact);
    wr(laser_spark_direction, impact, u8{0x18});
    const u8 toggle = rd(impact_spark_toggle, impact);
    wr(impact_spark_toggle, impact, static_cast<u8>(toggle ^ 1));
    // movem.l of two registers to the stack, and back after the sparks.
    charge(cost::movem_store_base + cost::movem_l_reg * 2 + cost::move_w_md + cost::bset_d + cost::bcc_taken);
    if ((toggle & 1) == 0) {
      wr(laser_spark_direction, impact, u8{0x28});
      charge(cost::move_w_md);
    }
    charge(cost::moveq * 2 + cost::move_w_rd + cost::jsr_a);
    spawn_laser_sparks<V>(0, n, impact, spark_kind);
    wr(impact_animation, impact, kept30);
    wr(impact_saved_word, impact, kept26);
    charge(cost::movem_base + cost::movem_l_reg * 2);
  }
  const u16 offset = rd(impact_animation, impact);
  const u32 frame = rd(impact_frames, impact) + signed_word(offset);
  wr(draw_code, impact, mem_read16(frame));
  wr(draw_size, impact, mem_read16(frame + 2));
  wr(draw_offset_x, impact, mem_read16(frame + 4));
  wr(draw_offset_y, impact, mem_read16(frame + 6));
  // the code from (a1), the size from 2(a1), the offsets' long from 4(a1)
  charge(cost::move_l_dr + cost::move_w_dr + cost::alu_l_rr + cost::move_w_id + cost::move_w_dd + cost::move_l_dd);
  // One frame of the cycle is drawn flipped.
  u8 attribute = static_cast<u8>(rd(draw_attribute_low, impact) & ~0x04);
  charge(cost::bset_d + cost::alu_w_ir + cost::bcc_taken);
  if (offset == marked_frame_offset) {
    attribute = static_cast<u8>(attribute + 4);
    charge(cost::addq_w_d);
  }
  wr(draw_attribute_low, impact, attribute);
  const u16 next = static_cast<u16>(offset - 8);
  wr(impact_animation, impact, (next & 0x8000) != 0 ? last_frame_offset : next);
  charge(cost::addq_w_r + cost::bcc_taken + cost::move_w_rd + cost::bsr);
  draw_laser_part(n, impact);
}

}  // namespace

template <int V>
void run_laser_impacts() {
  charge(cost::alu_w_ar + cost::bcc_taken);
  if (rd(game_mode) == mode_ship_select) {
    charge(cost::rts);
    return;
  }
  // The two players' sparks on opposite frames.
  const bool odd = (rd(frame_count) & 1) != 0;
  run_impact<V>(p1_laser_impact, laser_first_p1_counter, odd);
  run_impact<V>(p2_laser_impact, laser_first_p1_counter - 1, !odd);
  charge(cost::rts);
}
KV_US(run_laser_impacts);
KV_JP(run_laser_impacts);

template <int V>
Flags spawn_laser_sparks(u16 c, u16 n, u32 source, u16 kind) {
  const bool player1 = n >= laser_first_p1_counter;
  const u32 area = particle_pool.at(player1 ? 0 : particles_per_half);
  const u16 type = rd(player1 ? p1_ship_type : p2_ship_type);
  wr(spark_colour, source, rom_read8(rom_address<V>(spark_colours) + type));
  charge(cost::alu_w_ir + cost::bcc_taken + cost::lea_a + cost::move_w_ar + cost::move_w_xd + cost::moveq);
  u32 placed = 0;
  for (u32 k = 0; k < particles_per_half; k++) {
    const u32 entry = area + k * particle_pool.size;
    const bool last = k + 1 == particles_per_half;
    charge(cost::tst_w_i + cost::bcc_taken);
    if (ram_read16(entry) != 0) {
      charge(cost::lea_d + cost::dbra(k, particles_per_half));
      if (last) {
        // ori #1,sr: the carry reports the full half; the write lets pending interrupts in.
        m68k_write_sr(m68k_read_sr() | 0x0001);
        charge(cost::ori_ccr);
        m68k_take_interrupts();
        charge(cost::rts);
        return Flags{.c = true};
      }
      continue;
    }
    charge(cost::bsr);
    fill_particle<V>(entry, source, kind);
    placed++;
    charge(cost::lea_d + cost::dbra(k, particles_per_half));
    if (last) break;
    charge(cost::alu_w_rr + cost::bcc_taken);
    if (placed == u32{c} + 1) break;
  }
  charge(cost::rts);
  return Flags{};
}
KV_US(spawn_laser_sparks);
KV_JP(spawn_laser_sparks);
