// Game program (US): destruction: an entry handed to the blast script of its
// class, a whole object blown up into one blast, debris bursts, the bosses'
// screen-wide damage, tagged parts exposed, the damage effects of large
// enemies and the late bosses' palette fade.
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr u16 blast_sound_small = 0x6234;
constexpr u16 blast_sound_quiet = 0x6233;
constexpr u16 screen_damage = 0x1000;

// Bits of the flags' high byte cleared at a blast: the touch box and hittable.
constexpr u8 blast_cleared_high = 0x9F;
constexpr u8 script_running_high = 0x01;

void clear_bomb_blink(u32 body) {
  wr(body_direction, body, static_cast<u8>(rd(body_direction, body) & ~body_bomb_blink));
  charge(cost::bset_d);
}

// Five pieces of the kinds base + (r & mask), r a byte of the random table;
// the table is stepped five times, also once the pool is full.
template <int V>
void debris_burst(u32 body, u16 base, u16 mask) {
  charge(cost::moveq);
  for (u32 k = 0; k < 5; k++) {
    charge(cost::bsr);
    const u16 r = random_byte<V>().value;
    const u16 kind = static_cast<u16>(base + (r & mask));
    charge(cost::alu_w_mr + cost::addq_w_r + cost::bsr);
    spawn_debris<V>(kind, body);
    charge(cost::dbra(k, 5));
  }
  charge(cost::rts);
}

// The damage list's next entry (size bytes: the threshold, then the kind word
// and the offset long) fires unless it ends the list or its threshold lies
// below the value: the list moves on and the effect goes on the object's first entry.
template <int V>
void fire_when_due(u32 slot, u32 list, u32 threshold, u32 end_bit, u32 value, u32 size) {
  charge(cost::bcc_taken * 2);
  if ((threshold & end_bit) != 0 || threshold < value) {
    charge(cost::rts);
    return;
  }
  wr(object_rom_data, slot, list + size);
  charge(cost::move_w_dr + cost::move_l_dr + cost::move_l_rd + cost::move_l_dr + cost::bsr);
  alloc_pool40<V>(mem_read16(list + size - 6), rd(object_body, slot), mem_read32(list + size - 4));
  charge(cost::rts);
}

template <int V>
u32 stop_and_blast_with_sound(u16 sound, u32 body, u32 slot) {
  sound_request<V>(sound);
  charge(cost::move_w_mr + cost::bsr + cost::bra);
  return stop_and_blast<V>(body, slot);
}

}  // namespace

template <int V>
u32 start_blast_script(u32 mode, u32 body, u32 slot) {
  wr(body_flags_high, body, static_cast<u8>((rd(body_flags_high, body) & blast_cleared_high) | script_running_high));
  const u16 blast_class = rd(body_flags, body) & body_blast_class;
  wr(body_health, body, program_tables<V>().rom_012DA0.word(blast_class));
  wr(body_script_pointer, body, program_tables<V>().rom_012DC0.lng(blast_class));
  wr(body_script_timer, body, u16{1});
  // andi.b #$9F,(a0); bset #0,(a0); the class from word +0; the health word copied from
  // its table by the class; the script long read from its table; move.w #1 to the timer
  charge(cost::alu_w_mi + cost::bset_i + cost::move_w_ir + cost::alu_w_mr + cost::alu_w_rr * 2 +
         cost::move_w_xd + cost::move_l_xr + cost::move_l_rd + cost::move_w_md);
  u32 m = mode;
  charge(cost::tst_w_r + cost::bcc_taken);
  if (static_cast<u16>(mode) == 0) {
    wr(body_sprite_code, body, u16{0});
    clear_bomb_blink(body);
    charge(cost::clr_w_d);
  } else {
    m = mode ^ 0xFFFF;  // not.w: the high half stays
    charge(cost::alu_w_rr + cost::btst_mr * 2 + cost::bcc_taken * 2);
    if ((m & 0x8000) == 0 && (m & 0x0004) != 0) {
      // A delayed start: a small sprite until the high half's count of frames has passed.
      m &= ~u32{0x0004};
      wr(body_script_timer, body, static_cast<u16>(mode >> 16));
      wr(body_sprite_size, body, u16{0x0101});
      wr(body_x_offset, body, u16{0xFE00});
      wr(body_y_offset, body, u16{0xFE00});
      wr(body_sprite_code, body, delayed_blast_sprite);
      wr(body_flags_low, body, static_cast<u8>(rd(body_flags_low, body) & ~body_drift));
      clear_bomb_blink(body);
      // bclr #2 of the mode; its high half to the timer; move.w #imm to the size, the
      // offsets and the sprite code; bclr of the drift
      charge(cost::bclr_mr + cost::move_rr + cost::move_w_rd + cost::move_w_md * 3 + cost::move_w_md + cost::bset_d);
    } else {
      // 0xFFFC to 0xFFFF (m 3 to 0) keep the attributes for the lock word to guard.
      charge(cost::alu_w_mr + cost::bcc_taken);
      if (static_cast<u16>(m) >= 4) {
        wr(body_attributes, body, u16{0});
        charge(cost::clr_w_d);
      }
      wr(body_sprite_code, body, u16{0});
      clear_bomb_blink(body);
      charge(cost::clr_w_d);
    }
  }
  charge(cost::bra);
  return run_body_script<V>(slot, body, static_cast<u16>(m));
}
KV_US(start_blast_script);
KV_JP(start_blast_script);

template <int V>
u32 destroy_object(u32 mode, u32 body, u32 slot) {
  wr(body_health, body, static_cast<u16>(mode));
  const u8 n = rd(object_count, slot);
  const u32 first = rd(object_body, slot);
  charge(cost::move_w_rd + cost::moveq + cost::move_w_dr + cost::move_l_dr + cost::bcc_taken);
  if (n != 0) {
    // Entries 1 to n return to their pool now; the blast is the first entry's alone.
    u32 entry = first;
    for (u32 k = 1; k <= n; k++) {
      entry += body_entry_size;
      wr(body_flags, entry, u16{0});
      charge(cost::lea_d + cost::clr_w_i);
      charge(cost::dbra(k - 1, n));
    }
    // A word write: the entry count and the target player.
    wr(as<u16>(object_count.of(slot)), u16{0});
    charge(cost::clr_w_d);
  }
  const u32 m = (mode & 0xFFFF0000u) | rd(body_health, first);
  charge(cost::move_w_dr + cost::bsr);
  const u32 result = start_blast_script<V>(m, first, slot);
  charge(cost::rts);
  return result;
}
KV_US(destroy_object);
KV_JP(destroy_object);

template <int V>
u32 stop_and_blast(u32 body, u32 slot) {
  wr(body_scroll_step_offset, body, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::bra);
  return start_blast_script<V>(0, body, slot);
}
KV_US(stop_and_blast);
KV_JP(stop_and_blast);

template <int V>
u32 stop_and_blast_small(u32 body, u32 slot) {
  return stop_and_blast_with_sound<V>(blast_sound_small, body, slot);
}
KV_US(stop_and_blast_small);
KV_JP(stop_and_blast_small);

template <int V>
u32 stop_and_blast_quiet(u32 body, u32 slot) {
  return stop_and_blast_with_sound<V>(blast_sound_quiet, body, slot);
}
KV_US(stop_and_blast_quiet);
KV_JP(stop_and_blast_quiet);

template <int V>
void spawn_debris_burst_k12(u32 body) {
  debris_burst<V>(body, 12, 1);
}
KV_US(spawn_debris_burst_k12);
KV_JP(spawn_debris_burst_k12);

template <int V>
void spawn_debris_burst_k4(u32 body) {
  debris_burst<V>(body, 4, 1);
}
KV_US(spawn_debris_burst_k4);
KV_JP(spawn_debris_burst_k4);

template <int V>
void spawn_debris_burst(u32 body) {
  debris_burst<V>(body, 0, 0xFFFF);
}
KV_US(spawn_debris_burst);
KV_JP(spawn_debris_burst);

DamageRegisters damage_all_bodies() {
  charge(cost::lea_a + cost::moveq + cost::move_w_mr);
  for (u32 k = 0; k < body_pool_a_entries; k++) {
    const u32 entry = body_pool_a + k * body_entry_size;
    const u8 high = rd(body_flags_high, entry);
    charge(cost::btst_i + cost::bcc_taken);
    if ((high & (body_hittable >> 8)) != 0) {
      // Both players' hit marks: each scores the hit as for any other.
      // ori.b #$18,(a0); sub.w of the damage register from the health
      wr(body_flags_high, entry, static_cast<u8>(high | hit_bits_mask));
      wr(body_health, entry, static_cast<u16>(rd(body_health, entry) - screen_damage));
      charge(cost::alu_w_mi + cost::alu_w_rd);
    }
    charge(cost::lea_d);
    charge(cost::dbra(k, body_pool_a_entries));
  }
  charge(cost::rts);
  return DamageRegisters{.damage = screen_damage, .count = 0xFFFF};
}

void expose_tagged_bodies(u32 slot, u32 body) {
  const u8 tag = rd(body_tag, body);
  charge(cost::move_w_dr + cost::bcc_taken);
  if (tag == 0) {
    charge(cost::rts);
    return;
  }
  charge(cost::lea_a + cost::moveq);
  for (u32 k = 0; k < body_pool_a_entries; k++) {
    const u32 entry = body_pool_a + k * body_entry_size;
    charge(cost::alu_w_dr + cost::bcc_taken);
    // Free entries are not skipped: one that holds the tag is marked all the same.
    if (rd(body_tag, entry) == tag) {
      wr(body_flags_high, entry, static_cast<u8>(rd(body_flags_high, entry) | (body_hittable >> 8)));
      charge(cost::bset_i);
    }
    charge(cost::lea_d);
    charge(cost::dbra(k, body_pool_a_entries));
  }
  charge(cost::jmp_a);
  end_object(slot);
}

template <int V>
void spawn_damage_effect(u32 slot, u32 body) {
  const u32 list = rd(object_rom_data, slot);
  // Health only falls: each threshold fires once, when health comes down to it;
  // a destroyed (negative) health lies above every threshold.
  charge(cost::move_l_dr + cost::move_w_ir + cost::alu_w_dr);
  fire_when_due<V>(slot, list, mem_read16(list), 0x8000, rd(body_health, body), 8);
}
KV_US(spawn_damage_effect);
KV_JP(spawn_damage_effect);

template <int V>
void spawn_damage_effect_long(u32 slot, u32 value) {
  const u32 list = rd(object_rom_data, slot);
  charge(cost::move_l_dr + cost::move_l_ir + cost::cmp_l_rr);
  fire_when_due<V>(slot, list, mem_read32(list), 0x80000000u, value, 10);
}
KV_US(spawn_damage_effect_long);
KV_JP(spawn_damage_effect_long);

void start_boss_fade(u32 data) {
  // State 0x24 with the fade step at 6.
  wr(as<u32>(fade_state), u32{0x00240006});
  charge(cost::move_l_ma + cost::lea_a + cost::moveq * 2);
  for (u32 c = 1; c < fade_ramp.count; c++) {
    wr(fade_ramp[c], static_cast<u16>((c - 1) << 8));
    charge(cost::move_w_ri + cost::alu_w_mr + cost::dbra(c - 1, fade_ramp.count - 1));
  }
  wr(fade_source, data);
  wr(colour_cycle, u32{0});
  charge(cost::move_l_ra + cost::clr_l_a + cost::rts);
}
