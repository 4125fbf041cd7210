// Particles: new sparks and splinters from the kinds' templates, at a source's
// place with a random spread of direction and a random speed, into the free
// entries of one half of the particle pool. The items task moves and frees them.
#include "game/draw/draw.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 particle_templates = 0x037152;  // a template address a kind
constexpr Field<u16> particle_status{0};
constexpr Field<u16> particle_vx{18};
constexpr Field<u16> particle_vy{20};
constexpr Field<u8> particle_speed{26};
constexpr Field<u8> particle_direction{27};
constexpr Field<u8> source_colour{30};  // of the particle's source: its colour group

// One of the half's 40 visits used (dbra); gives whether none is left.
bool last_visit(u16& visits) {
  if (visits-- == 0) {
    charge(cost::dbra_exit);
    return true;
  }
  charge(cost::dbra_loop);
  return false;
}

// The search over a half: count_less_one + 1 particles into free entries,
// lowest first; each entry looked at costs one of the half's 40 visits.
template <int V>
void fill_half(u16 kind, u16 count_less_one, u32 source, u32 first) {
  u32 entry = first;
  u16 visits = particles_per_half - 1;
  u16 n = count_less_one;
  charge(cost::lea_a + cost::moveq);
  for (;;) {
    charge(cost::tst_w_i);
    if (rd(particle_status, entry) != 0) {
      entry += particle_pool.size;
      charge(cost::bcc_taken + cost::lea_d);
      if (last_visit(visits)) break;
      continue;
    }
    charge(cost::bcc_not_taken + cost::bsr);
    fill_particle<V>(entry, source, kind);
    if (last_visit(visits)) break;
    entry += particle_pool.size;
    charge(cost::lea_d);
    if (n-- == 0) {
      charge(cost::dbra_exit);
      break;
    }
    charge(cost::dbra_loop);
  }
  // The status register put back as the routine found it (no condition kept).
  set_sr(m68k_read_sr());
  charge(cost::rts);
}

}  // namespace

template <int V>
u32 random_byte_3727e() {
  // addq.b #1 of random_state's low byte: no carry into the high byte.
  const u16 state = rd(random_state);
  const u8 low = static_cast<u8>(state + 1);
  wr(random_state, static_cast<u16>((state & 0xFF00) | low));
  const u32 byte = program_tables<V>().rom_03727E.byte(low & 0x3F);
  charge(cost::addq_w_a + cost::move_w_ar + cost::alu_w_rr + cost::move_w_dr + cost::rts);
  return byte;
}
KV_US(random_byte_3727e);
KV_JP(random_byte_3727e);

template <int V>
void fill_particle(u32 entry, u32 source, u16 kind) {
  const u32 t = rom_read32(rom_address<V>(particle_templates) + signed_word(static_cast<u16>(kind << 2)));
  charge(cost::move_rr + cost::shift_w_by(2) + cost::move_l_dr);  // the kind x 4: lsl.w #2
  wr(particle_status, entry, static_cast<u16>(kind | 0x8000));
  wr(draw_x, entry, mem_read16(source + draw_x.offset));
  wr(draw_y, entry, mem_read16(source + draw_y.offset));
  charge(cost::alu_w_rr + cost::move_w_ri + cost::move_l_dd);
  copy_picture_words(entry, t);
  wr(particle_direction, entry, mem_read8(source + particle_direction.offset));
  charge(cost::move_w_dd + cost::alu_w_rr);
  if (kind != 4) {
    // The particle takes the source's colour group.
    wr(draw_colour, entry, mem_read8(source + source_colour.offset));
    charge(cost::bcc_not_taken + cost::move_w_dd);
  } else {
    charge(cost::bcc_taken);
  }
  charge(cost::bsr);
  const u32 spread = random_byte_3727e<V>();
  const u8 direction = static_cast<u8>((rd(particle_direction, entry) + spread) & 0x3F);
  wr(particle_direction, entry, direction);
  charge(cost::alu_w_dr + cost::alu_w_rr + cost::move_w_rd + cost::bsr);
  const u32 r = random_byte_3ebe<V>();
  u8 speed;
  if (kind == 4) {
    const u16 s = static_cast<u16>(r + 8);
    speed = static_cast<u8>(s >= 36 ? 36 : s);
    charge(cost::alu_w_rr * 3 + cost::bcc_not_taken);
  } else {
    speed = static_cast<u8>(r + 4);
    charge(cost::alu_w_rr * 2 + cost::bcc_taken);
  }
  wr(particle_speed, entry, speed);
  u32 d = direction;
  charge(cost::move_w_rd + cost::move_rr + cost::bsr);
  const Velocity v = velocity_from_direction(speed, d);
  wr(particle_vx, entry, v.x);
  wr(particle_vy, entry, v.y);
  charge(cost::move_w_rd * 2 + cost::rts);
}
KV_US(fill_particle);
KV_JP(fill_particle);

template <int V>
void spawn_particles(u16 kind, u16 count_less_one, u32 source) {
  fill_half<V>(kind, count_less_one, source, particle_pool.address);
}
KV_US(spawn_particles);
KV_JP(spawn_particles);

template <int V>
void spawn_shot_particles(u16 kind, u16 count_less_one, u32 source, u16 walk) {
  const u8 toggle = rd(hit_particle_toggle);
  wr(hit_particle_toggle, static_cast<u8>(toggle ^ 1));
  charge(cost::bset_a);
  if ((toggle & 1) != 0) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  // Player 1's shots are walked first, with the counter above 32.
  const u32 half = walk > 32 ? particle_pool.address : particle_pool.at(particles_per_half);
  charge(cost::bcc_not_taken + cost::alu_w_rr + cost::bcc_taken + cost::lea_a);
  fill_half<V>(kind, count_less_one, source, half);
}
KV_US(spawn_shot_particles);
KV_JP(spawn_shot_particles);
