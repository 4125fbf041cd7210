// The laser parts' shared helpers, the free-flying beam pieces with the beam's
// reach, and the scripted parts (kinds 0, 1 and 2) with the start of the beam.
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

// The flare's frame list by power (a long a power).
constexpr u32 impact_frame_lists = 0x02F5EE;
// Kind 1's timed frames: 4 bytes a frame, the duration byte (bit 7 ends) and
// the sprite code word at +2.
constexpr u32 kind1_timed_frames = 0x02E8D6;
constexpr u32 kind1_timed_codes = 0x02E8D8;
// The beam start's sound of each kind, player 1's word then player 2's; kind
// 0's table is the one the plain bomb's end reads (bomb_end_laser_sounds).
constexpr u32 kind1_beam_sounds = 0x02F34A;
constexpr u32 kind2_beam_sounds = 0x02F34E;
// The emitter flash's and glow's attribute by ship type.
constexpr u32 emitter_attributes = 0x02F340;

constexpr u16 in_use = 0x8000;
constexpr u8 scripted_mode = 0x40;  // byte +1
constexpr u8 frame_waits = 0x80;    // byte +1: kind 1's timed frame not shown yet
constexpr u8 attached_mode = 0x01;  // byte +0
constexpr u16 impact_linger_frames = 5;

// tst.b of the player byte and the branch to the player's cells.
LaserSide side_of(u32 part, Field<u8> player) {
  charge(cost::tst_w_d + cost::bcc_taken + cost::lea_a * 2);
  return laser_side(rd(player, part) != 0);
}

// The emitter point (the laser record's long at +6) as the part's x and y.
void to_emitter_point(u32 part, const LaserSide& s) {
  wr(draw_position, part, rd(draw_position, s.laser));
  charge(cost::move_l_dd);
}

void step_and_emit(u32 part, u16 step) {
  wr(draw_x, part, static_cast<u16>(rd(draw_x, part) + step));
  charge(cost::alu_w_rd + cost::jsr_a);
  emit_sprite(part);
}

// The free flight's steps, as kind 0 runs them itself and the others through
// laser_part_free_flight.
template <int V>
void fly_free(u32 part, u16 n) {
  const LaserSide s = side_of(part, laser_flier_player);
  wr(draw_x, part, static_cast<u16>(rd(draw_x, part) + 0x400 + rd(s.step_x)));
  wr(draw_y, part, rd(ship_y, s.ship));
  charge(cost::alu_w_md + cost::move_w_dr + cost::alu_w_rd + cost::move_w_dd + cost::bsr);
  if (is_beyond_far_edge(part)) {
    charge(cost::bcc_taken + cost::bsr);
    end_laser_part(part);
    charge(cost::rts);
    return;
  }
  charge(cost::bcc_not_taken + cost::bsr);
  if (check_laser_part_reach<V>(part)) {
    charge(cost::bcc_not_taken + cost::bsr);
    draw_laser_part(n, part);
  } else {
    charge(cost::bcc_taken);
  }
  charge(cost::rts);
}

// One 12-byte record's first byte into byte +28: false when it ends the part
// (0x80, the part freed); any other byte with bit 7 is the beam's start.
template <int V>
bool take_record_byte(u32 part, u32 script, u32 sounds, const LaserSide& s) {
  u8 b = mem_read8(script);
  wr(laser_script_byte, part, b);
  charge(cost::move_w_id + cost::bcc_taken);
  if ((b & 0x80) == 0) return true;
  b = static_cast<u8>(~b);
  wr(laser_script_byte, part, b);
  charge(cost::alu_w_rd + cost::alu_w_ir + cost::bcc_taken);
  if (b == 0x7F) {
    wr(laser_part_flags, part, u16{0});
    charge(cost::clr_w_i + cost::rts);
    return false;
  }
  charge(cost::jsr_a);
  start_laser_beam<V>(sounds, s.laser, part);
  return true;
}

// The record's size and offsets into +10 to +14.
void take_record_shape(u32 part, u32 script) {
  wr(draw_size, part, mem_read16(script + 6));
  wr(draw_offset_x, part, mem_read16(script + 8));
  wr(draw_offset_y, part, mem_read16(script + 10));
  charge(cost::move_w_id * 3);
}

// Kinds 0 and 2: the scripted part plays its kind's records, one a frame.
template <int V>
void scripted_part(u32 part, u32 slot, const RomTable& colours, const RomTable& records, u32 sounds) {
  const LaserSide s = side_of(part, laser_script_player);
  to_emitter_point(part, s);
  const u8 t = rd(laser_script_table, part);
  const u8 r = rd(laser_script_index, part);
  wr(draw_colour, part, mem_read8(colours.lng(t >> 2) + r));
  const u32 script = records.lng(t >> 2) + static_cast<u16>(12 * r);
  // the colour byte copied from its list by the index
  charge(cost::move_w_dr * 2 + cost::move_l_xr * 2 + cost::move_w_xd + cost::mulu + cost::alu_l_rr);
  if (!take_record_byte<V>(part, script, sounds, s)) return;
  wr(draw_code, part, mem_read16(script + 2));
  const u16 step = mem_read16(script + 4);
  wr(s.step_word, slot, step);
  take_record_shape(part, script);
  wr(laser_script_index, part, static_cast<u8>(r + 1));
  charge(cost::move_w_id * 2 + cost::addq_w_d);
  step_and_emit(part, step);
  charge(cost::rts);
}

}  // namespace

LaserSide laser_side(bool player1) {
  if (player1)
    return LaserSide{p1_laser,       p1_laser_state, p1_laser_impact,       p1_ship,
                     p1_beam_end_x,  p1_ship_step_x, p1_ship_type,          laser_part_pool.at(0),
                     p1_part_step,   p1_attached_part_step};
  return LaserSide{p2_laser,         p2_laser_state, p2_laser_impact,       p2_ship,
                   p2_beam_end_x,    p2_ship_step_x, p2_ship_type,          laser_part_pool.at(laser_parts_per_player),
                   p2_part_step,     p2_attached_part_step};
}

bool is_beyond_far_edge(u32 part) {
  charge(cost::alu_w_dr + cost::bcc_taken + cost::rts);
  return rd(draw_x, part) > laser_far_edge;
}

void end_laser_part(u32 part) {
  const LaserSide s = side_of(part, laser_flier_player);
  wr(beam_flags_low, s.state, static_cast<u8>(rd(beam_flags_low, s.state) | 0x01));
  const u16 flags = rd(beam_flags, s.state);
  wr(beam_flags, s.state, static_cast<u16>(flags & ~beam_destroyed_flag));
  charge(cost::bset_d * 2 + cost::bcc_taken);
  if ((flags & beam_destroyed_flag) == 0) {
    wr(beam_ended, s.state, u16{1});
    charge(cost::move_w_md);
  }
  wr(laser_part_flags, part, u16{0});
  charge(cost::clr_w_i + cost::rts);
}

void draw_laser_part(u16 n, u32 record) {
  const u16 bomb = rd(bomb_flags);
  charge(cost::move_w_ar + cost::btst_mr + cost::bcc_taken);
  bool hidden = false;
  if ((bomb & bomb_flag_going_off) != 0) {
    charge(cost::btst_mr + cost::bcc_taken);
    if ((bomb & bomb_flag_laser) != 0) {
      // The bomber's own parts stay off while its laser bomb goes off.
      const bool player1_part = n >= laser_first_p1_counter;
      hidden = (bomb & bomb_flag_laser_p2) != 0 ? !player1_part : player1_part;
      charge(cost::btst_mr + cost::bcc_taken + cost::alu_w_ir + cost::bcc_taken);
    }
  }
  if (hidden) {
    charge(cost::rts);
    return;
  }
  charge(cost::jsr_a);
  emit_sprite(record);
  charge(cost::rts);
}

template <int V>
void laser_part_free_flight(u32 part, u16 n) {
  fly_free<V>(part, n);
}
KV_US(laser_part_free_flight);
KV_JP(laser_part_free_flight);

template <int V>
bool check_laser_part_reach(u32 part) {
  const LaserSide s = side_of(part, laser_flier_player);
  const u16 reach = rd(s.reach);
  wr(beam_extent_py, s.state, rd(laser_part_extent_py, part));
  wr(beam_extent_ny, s.state, rd(laser_part_extent_ny, part));
  charge(cost::move_w_dr * 2 + cost::move_w_dd * 2 + cost::btst_d + cost::bcc_taken);
  if ((rd(beam_flags, s.state) & beam_blocked_flag) != 0) {
    wr(impact_linger, s.impact, impact_linger_frames);
    charge(cost::move_w_md);
  } else {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(impact_linger, s.impact) == 0) {
      // Nothing blocks the beam any more and the flare has lingered out.
      wr(laser_part_flags, s.impact, u16{0});
      charge(cost::clr_w_i + cost::rts);
      return true;
    }
  }
  const u16 x = rd(draw_x, part);
  const u16 impact_x = rd(draw_x, s.impact);
  u16 place;
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken + cost::alu_w_rr + cost::bcc_taken);
  if (x < impact_x && x < reach) {
    charge(cost::rts);
    return true;
  }
  if (x < reach) {
    place = x;
  } else {
    // Absorbed where the beam is cut.
    wr(laser_part_flags, part, u16{0});
    place = reach;
    charge(cost::clr_w_i + cost::move_rr);
  }
  const u16 power = rd(ship_power, s.ship);
  wr(laser_part_flags, s.impact, in_use);
  wr(draw_x, s.impact, place);
  wr(draw_y, s.impact, rd(draw_y, part));
  wr(impact_frames, s.impact,
     rom_read32(rom_address<V>(impact_frame_lists) + signed_word(static_cast<u16>(4 * power))));
  charge(cost::move_w_md + cost::move_w_rd + cost::move_w_dd + cost::move_w_dr + cost::shift_w_by(2) + cost::move_l_xr +
         cost::move_l_rd + cost::tst_w_i + cost::bcc_taken + cost::rts);
  return (rd(laser_part_flags, part) & in_use) != 0;
}
KV_US(check_laser_part_reach);
KV_JP(check_laser_part_reach);

template <int V>
void laser_part_kind0_update(u32 part, u16 n, u32 slot) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(laser_part_flags_low, part) & scripted_mode) == 0) {
    fly_free<V>(part, n);
    return;
  }
  scripted_part<V>(part, slot, program_tables<V>().rom_02EE32, program_tables<V>().rom_02EE46,
                   rom_address<V>(bomb_end_laser_sounds));
}
KV_US(laser_part_kind0_update);
KV_JP(laser_part_kind0_update);

template <int V>
void laser_part_kind2_update(u32 part, u16 n, u32 slot) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(laser_part_flags_low, part) & scripted_mode) == 0) {
    charge(cost::bsr);
    laser_part_free_flight<V>(part, n);
    charge(cost::rts);
    return;
  }
  scripted_part<V>(part, slot, program_tables<V>().rom_02F076, program_tables<V>().rom_02F08A,
                   rom_address<V>(kind2_beam_sounds));
}
KV_US(laser_part_kind2_update);
KV_JP(laser_part_kind2_update);

template <int V>
void laser_part_kind1_update(u32 part, u16 n, u32 slot) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(laser_part_flags_high, part) & attached_mode) == 0) {
    charge(cost::bsr);
    laser_part_free_flight<V>(part, n);
    charge(cost::rts);
    return;
  }
  const LaserSide s = side_of(part, laser_script_player);
  to_emitter_point(part, s);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(laser_part_flags_low, part) & scripted_mode) == 0) {
    // Records: the colour forced, two codes with colours of their own.
    wr(draw_colour, part, u8{7});
    const u32 script = program_tables<V>().rom_02EFB0.lng(rd(laser_script_table, part) >> 2) +
                       static_cast<u16>(12 * rd(laser_script_index, part));
    charge(cost::move_w_md + cost::move_w_dr * 2 + cost::move_l_xr + cost::mulu + cost::alu_l_rr);
    if (!take_record_byte<V>(part, script, rom_address<V>(kind1_beam_sounds), s)) return;
    const u16 code = mem_read16(script + 2);
    charge(cost::move_w_dr + cost::alu_w_ir + cost::bcc_taken);
    if (code == 0x1733) {
      wr(draw_colour, part, u8{2});
      charge(cost::move_w_md);
    }
    wr(draw_code, part, code);
    charge(cost::move_w_rd + cost::alu_w_ir + cost::bcc_taken);
    if (rd(draw_code, part) == 0x2967) {
      wr(draw_colour, part, u8{0x0B});
      charge(cost::move_w_md);
    }
    const u16 step = mem_read16(script + 4);
    wr(s.attached_step_word, slot, step);
    take_record_shape(part, script);
    wr(laser_script_index, part, static_cast<u8>(rd(laser_script_index, part) + 1));
    charge(cost::move_w_id + cost::addq_w_d);
    step_and_emit(part, step);
    charge(cost::rts);
    return;
  }
  // Timed frames, moved by the step word of the player's scripted parts.
  const u16 step = rd(s.step_word, slot);
  const u8 t = rd(laser_script_byte, part);
  wr(laser_script_byte, part, static_cast<u8>(t - 2));
  charge(cost::move_w_dr + cost::move_w_dr + cost::addq_w_d + cost::alu_w_ir + cost::bcc_taken);
  if (t != 2) {
    charge(cost::btst_d + cost::bcc_taken);
    if ((rd(laser_part_flags_low, part) & frame_waits) != 0) {
      charge(cost::rts);
      return;
    }
    step_and_emit(part, step);
    charge(cost::rts);
    return;
  }
  wr(laser_part_flags_low, part, static_cast<u8>(rd(laser_part_flags_low, part) & ~frame_waits));
  const u8 i = rd(laser_script_index, part);
  const u32 offset = 4u * i;
  const u8 duration = rom_read8(rom_address<V>(kind1_timed_frames) + offset);
  wr(laser_script_byte, part, duration);
  // the duration byte copied from its table by the index
  charge(cost::bset_d + cost::move_w_dr + cost::shift_w_by(2) + cost::move_w_xd + cost::bcc_taken);
  if ((duration & 0x80) != 0) {
    wr(laser_part_flags, part, u16{0});
    charge(cost::clr_w_i + cost::rts);
    return;
  }
  wr(draw_code, part, rom_read16(rom_address<V>(kind1_timed_codes) + offset));
  wr(laser_script_index, part, static_cast<u8>(i + 1));
  charge(cost::move_w_xd + cost::addq_w_d);
  step_and_emit(part, step);
  charge(cost::rts);
}
KV_US(laser_part_kind1_update);
KV_JP(laser_part_kind1_update);

template <int V>
void start_laser_beam(u32 sound_table, u32 laser, u32 part) {
  const bool player1 = rd(laser_script_player, part) != 0;
  const LaserSide s = laser_side(player1);
  charge(cost::tst_w_d + cost::bcc_taken + cost::lea_a * 4 + cost::move_w_dr);
  sound_request<V>(rom_read16(sound_table + (player1 ? 0 : 2)));
  const u16 type = rd(s.ship_type_word);
  wr(beam_flags, s.state, beam_on_flag);
  wr(beam_origin_x, s.state, static_cast<u16>(rd(ship_x, s.ship) + 0x800));
  wr(beam_origin_y, s.state, rd(ship_y, s.ship));
  wr(beam_length, s.state, u16{0});
  wr(beam_extent_py, s.state, rd(laser_part_extent_py, part));
  wr(beam_extent_ny, s.state, rd(laser_part_extent_ny, part));
  wr(beam_ended, s.state, u16{0});
  wr(beam_damage, s.state, rd(laser_part_damage, part));
  wr(beam_pierce_mode, s.state, type);
  charge(cost::move_w_md + cost::move_w_dr + cost::alu_w_mr + cost::move_w_rd + cost::move_w_dd +
         cost::clr_w_d * 2 + cost::move_w_dd * 3 + cost::move_w_ar + cost::move_w_rd);

  const u16 attribute = rom_read16(rom_address<V>(emitter_attributes) + 2u * type);
  const u32 flash = s.parts + emitter_flash_entry * laser_part_pool.size;
  wr(laser_part_flags, flash, u16{0x8003});
  wr(draw_attribute, flash, attribute);
  wr(draw_code, flash, u16{0x262E});
  // Words +10 to +22: the size, the offsets and the hit box.
  const u16 box_words[] = {0x0304, 0xFA00, 0xF800, 0x0800, 0x0800, 0x0600, 0x0600};
  const u32 box = draw_size.of(flash).address;
  for (u32 k = 0; k < 7; k++) ram_write16(box + 2 * k, box_words[k]);
  wr(laser_part_damage, flash, rd(laser_part_damage, part));
  wr(laser_script_player_word, flash, rd(laser_script_player_word, part));
  wr(flash_word_28, flash, u16{0x0002});
  charge(cost::move_w_dr + cost::shift_w_by(1) + cost::move_w_xr + cost::move_w_md * 10 + cost::move_w_dd * 2);

  const u32 glow = s.parts + emitter_glow_entry * laser_part_pool.size;
  wr(laser_part_flags, glow, u16{0x8004});
  wr(draw_attribute, glow, attribute);
  wr(glow_player_word, glow, rd(laser_script_player_word, part));
  wr(glow_power, glow, u16{0xFFFF});  // the glow takes its look on its first run
  wr(laser_flags, laser, static_cast<u8>(rd(laser_flags, laser) | 0x20));
  charge(cost::move_w_md * 2 + cost::move_w_dd + cost::move_w_md + cost::bset_d + cost::rts);
}
KV_US(start_laser_beam);
KV_JP(start_laser_beam);
