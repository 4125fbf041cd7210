// The bombs fired with the laser off: the steps that the three ship types
// share (the set-up mark, the damage delay, the frames-left countdown with the
// end sound and the end) and ship type 0's bomb, a flashing picture at a fixed
// point that throws particles from two cycling points on odd frames.
#include "game/draw/draw.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u32 bomb = bomb_pool.address;
// Record 0's words of types 0 and 2.
constexpr Field<u16> flash_index{18};  // a byte offset into the type's picture table
constexpr Field<u16> frames_left{20};
constexpr Field<u16> late_threshold{22};  // type 0: at most this many frames left, the flash quickens
constexpr Field<u8> flash_countdown{24};
constexpr Field<u8> flash_period{25};
constexpr Field<u16> spawn_index{26};  // type 0: a byte offset into the spawn-point table
constexpr Field<u16> damage_delay{28};
constexpr Field<u8> particle_colour{30};  // the damage switch's high byte, as the particles read it

constexpr u16 p1_bomb_end_sound = 0x409A;
constexpr u16 p2_bomb_end_sound = 0x509B;

// Ship type 0's ROM data: the flash codes, the spawn-point pointers (each
// record two long offsets from the bomb's place, each with a direction word).
constexpr u32 type0_flash_codes = 0x008E5C;
constexpr u32 type0_spawn_points = 0x008E86;
constexpr u16 type0_particle_kind = 3;
constexpr u16 type0_particles_less_one = 3;
constexpr u8 type0_particle_colour = 8;
constexpr u8 late_flash_period = 2;

// The flash quickens once the frames left have come down to the threshold.
void type0_late_phase_check() {
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
  if (rd(frames_left, bomb) <= rd(late_threshold, bomb)) {
    wr(flash_period, bomb, late_flash_period);
    charge(cost::move_w_md);
  }
}

// The parameter block of type 0, field by field: x alone (y stays the ship's),
// and its last long also writes record 1's word +0.
template <int V>
void copy_type0_block() {
  const ProgramTables& t = program_tables<V>();
  wr(as<u32>(draw_attribute.of(bomb)), t.rom_008E6C.lng(0));
  wr(draw_x, bomb, t.rom_008E70.word(0));
  wr(draw_size, bomb, t.rom_008E72.word(0));
  wr(draw_offsets, bomb, t.rom_008E74.lng(0));
  wr(as<u32>(flash_index.of(bomb)), t.rom_008E78.lng(0));
  wr(as<u32>(late_threshold.of(bomb)), t.rom_008E7C.lng(0));
  wr(as<u32>(spawn_index.of(bomb)), t.rom_008E80.lng(0));
  wr(as<u32>(bomb_damage_switch), t.rom_008E84.lng(0));
  charge((cost::move_l_ar + cost::move_l_rd) * 6 + (cost::move_w_ar + cost::move_w_rd) * 2);
}

// Two groups of particles from the spawn-point record, each from the bomb's
// place moved by its long offset (one 32-bit sum) in its direction; the
// bomb's place, colour and index come back as they were.
template <int V>
void type0_particles(u16 index) {
  const u32 place = rd(draw_position, bomb);
  const u16 colour = rd(bomb_damage_switch);
  const u32 point = rom_read32(rom_address<V>(type0_spawn_points) + signed_word(index));
  wr(particle_colour, bomb, type0_particle_colour);
  // movem.l of the three registers that keep the place, colour and index,
  // pushed here and popped at the end.
  charge(cost::movem_store_base + cost::movem_l_reg * 3 + cost::move_l_dr + cost::move_w_dr + cost::lea_a + cost::move_l_ir + cost::move_w_md);
  for (u32 group = 0; group < 2; group++) {
    const u32 at = point + 6 * group;
    wr(draw_position, bomb, place + mem_read32(at));
    wr(spawn_index, bomb, mem_read16(at + 4));
    charge(cost::move_l_ir + cost::alu_l_rr + cost::move_l_rd + cost::move_w_ir + cost::move_w_rd + cost::moveq * 2 +
           cost::jsr_a);
    spawn_particles<V>(type0_particle_kind, type0_particles_less_one, bomb);
    wr(draw_position, bomb, place);
    charge(cost::move_l_rd);
  }
  wr(bomb_damage_switch, colour);
  wr(spawn_index, bomb, index);
  charge(cost::move_w_rd * 2 + cost::movem_base + cost::movem_l_reg * 3);
}

// The flash index steps down by 2 from 14 to 0, and on.
void step_flash_index() {
  i16 i = static_cast<i16>(rd(flash_index, bomb) - 2);
  if (i < 0) i = 14;
  wr(flash_index, bomb, static_cast<u16>(i));
  charge(cost::alu_w_ri + cost::bcc_taken);
}

}  // namespace

bool plain_bomb_first_frame() {
  const u8 before = rd(high_byte(bomb_flags));
  wr(high_byte(bomb_flags), static_cast<u8>(before | 0x01));
  charge(cost::bset_a + cost::bcc_taken);
  return (before & 0x01) == 0;
}

void run_bomb_damage_delay() {
  charge(cost::tst_w_d + cost::bcc_taken);
  const u16 delay = rd(damage_delay, bomb);
  if (delay == 0) return;
  wr(damage_delay, bomb, static_cast<u16>(delay - 1));
  charge(cost::alu_w_ri + cost::bcc_taken);
  if (delay == 1) {
    wr(bomb_damage_switch, u16{1});
    charge(cost::move_w_md);
  }
}

template <int V>
void request_bomb_end_sound() {
  const u16 code = (rd(bomb_flags) & bomb_flag_plain_p2) != 0 ? p2_bomb_end_sound : p1_bomb_end_sound;
  charge(cost::move_w_mr + cost::btst_a + cost::bcc_taken + cost::jsr_a);
  sound_request<V>(code);
}
KV_US(request_bomb_end_sound);
KV_JP(request_bomb_end_sound);

template <int V>
bool run_bomb_frame_countdown(u32 slot) {
  const u16 before = rd(frames_left, bomb);
  wr(frames_left, bomb, static_cast<u16>(before - 1));
  charge(cost::move_w_dr + cost::alu_w_ri + cost::alu_w_rr * 2 + cost::bcc_taken * 2);
  if (before == 1) {
    request_bomb_end_sound<V>();
    return false;
  }
  if (before == 0) {
    charge(cost::jsr_a);
    end_bomb<V>(slot, bomb);
    return false;
  }
  return true;
}
KV_US(run_bomb_frame_countdown);
KV_JP(run_bomb_frame_countdown);

template <int V>
void bomb_type0_update(u32 slot) {
  if (plain_bomb_first_frame()) copy_type0_block<V>();
  run_bomb_damage_delay();
  if (!run_bomb_frame_countdown<V>(slot)) {
    charge(cost::rts);
    return;
  }
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(low_byte(frame_count)) & 1) == 0) {
    wr(draw_code, bomb, u16{0});
    charge(cost::clr_w_d);
    type0_late_phase_check();
    charge(cost::rts);
    return;
  }
  const u16 index = rd(spawn_index, bomb);
  type0_particles<V>(index);
  const i16 next = static_cast<i16>(index - 4);
  wr(spawn_index, bomb, next < 0 ? u16{28} : static_cast<u16>(next));
  charge(cost::alu_w_ri + cost::bcc_taken);

  const u8 left = static_cast<u8>(rd(flash_countdown, bomb) - 1);
  wr(flash_countdown, bomb, left);
  charge(cost::alu_w_ri + cost::bcc_taken);
  if (left == 0) {
    wr(flash_countdown, bomb, rd(flash_period, bomb));
    const u16 code = rom_read16(rom_address<V>(type0_flash_codes) + signed_word(rd(flash_index, bomb)));
    wr(draw_code, bomb, code);
    charge(cost::move_w_dd + cost::move_w_dr + cost::lea_a + cost::move_w_ir + cost::move_w_rd);
    step_flash_index();
    type0_late_phase_check();
  } else {
    wr(draw_code, bomb, u16{0});
    charge(cost::clr_w_d);
    step_flash_index();
  }
  charge(cost::rts);
}
KV_US(bomb_type0_update);
KV_JP(bomb_type0_update);
