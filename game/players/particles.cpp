// The particle runner: every particle rides the ground and runs its kind, by
// speed and heading (kinds 0 to 2) or by its stored velocity (kinds 3 to 5),
// until its picture runs out or it leaves the view.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

// These state bits share one word with the kind in bits 0 to 3, so an update must OR or flip its
// own bit and leave the rest. Writing the word whole would change the kind or, with zero, free the
// entry.
constexpr u16 particle_first_run = 0x0010;
constexpr u16 particle_second_phase = 0x0020;
constexpr u16 particle_variant = 0x0040;
constexpr u16 particle_variant_changed = 0x0080;
constexpr u16 particle_flash_toggle = 0x0100;
constexpr u16 particle_kind_bits = 0x000F;

// Clearing the whole word drops the kind and every phase bit together. The other fields keep their
// old values, and a caller must return straight after, without moving or drawing the entry.
void free_particle(u32 entry) {
  wr(pe_flags, entry, u16{0});
  charge(cost::clr_w_i + cost::rts);
}

// Sets the first-run bit; gives whether it was clear.
bool first_run(u32 entry) {
  const u16 flags = rd(pe_flags, entry);
  wr(pe_flags, entry, static_cast<u16>(flags | particle_first_run));
  charge(cost::bset_d + cost::bcc_not_taken);
  return (flags & particle_first_run) == 0;
}

// Counts the word down; gives whether it was 1.
bool count_down(u32 entry, Field<u16> counter) {
  // The counter is left at 0 when this gives true, so the caller has to reload it: a reload of N
  // fires every N runs. A counter that is already 0 wraps to 0xFFFF and does not fire for another
  // 65535 runs.
  const u16 c = rd(counter, entry);
  wr(counter, entry, static_cast<u16>(c - 1));
  charge(cost::addq_w_d + cost::bcc_not_taken);
  return c == 1;
}

// The picture run of kinds 1 and 2 toward its end code, a step each `frames`
// runs; gives whether the particle was freed there.
bool last_picture_step(u32 entry, u16 frames) {
  if (!count_down(entry, pe_frames)) return false;
  wr(pe_frames, entry, frames);
  const u16 code = static_cast<u16>(rd(pe_code, entry) + 2);
  wr(pe_code, entry, code);
  charge(cost::move_w_md + cost::addq_w_d + cost::cmpi_w_d + cost::bcc_not_taken);
  // The end is matched by equality, so a code has to start an even distance below 0x285C or the
  // steps of 2 pass it by. The end code itself is not drawn.
  if (code != 0x285C) return false;
  free_particle(entry);
  return true;
}

// x and y as one long plus the velocity long (the carry of y goes into x),
// then freed out of view or drawn.
void velocity_step(u32 entry) {
  const u32 place = static_cast<u32>(rd(pe_x, entry)) << 16 | rd(pe_y, entry);
  // One 32-bit add moves both axes. With dx 0 and dy -0x40, 0x10002000 + 0x0000FFC0 gives
  // 0x10011FC0: y falls to 0x1FC0 and x gains 1 from the carry. Two separate word adds would give
  // a slightly different path.
  const u32 moved = place + rd(pe_velocity, entry);
  wr(pe_x, entry, static_cast<u16>(moved >> 16));
  wr(pe_y, entry, static_cast<u16>(moved));
  charge(cost::move_l_dr * 2 + cost::alu_l_rr + cost::move_l_rd + cost::bsr);
  if (is_off_screen_particle(entry)) {
    free_particle(entry);
    return;
  }
  charge(cost::bsr + cost::rts);
  emit_sprite(entry);
}

}  // namespace

bool is_off_screen_particle(u32 entry) {
  // The cost of both compares is charged up front, even when x alone decides the result.
  charge(cost::alu_w_dr * 2 + cost::bcc_not_taken * 2 + cost::rts);
  return rd(pe_x, entry) >= 0x5400 || rd(pe_y, entry) >= 0x3C00;
}

void particle_move_straight(u32 entry) {
  charge(cost::bsr * 2);
  // The move comes before the view test, so a particle that has just left is freed without being
  // drawn there.
  move_record_by_heading(entry);
  if (is_off_screen_particle(entry)) {
    free_particle(entry);
    return;
  }
  charge(cost::bsr + cost::rts);
  emit_sprite(entry);
}

template <int V>
void particle_kind1_update(u32 entry) {
  if (first_run(entry)) {
    wr(pe_heading, entry, static_cast<u8>(random_byte_3ebe<V>()));
    wr(pe_speed_byte, entry, static_cast<u8>(random_byte_3ebe<V>() >> 1));
    // The countdown below already runs in this same run, so the starting picture shows for one run
    // and each later one for two.
    wr(pe_frames, entry, u16{2});
    charge(cost::bsr * 2 + cost::move_w_rd * 2 + cost::shift_w_by(1) + cost::move_w_md);
  }
  charge(cost::tst_w_d + cost::bcc_not_taken);
  // Tested on every run, not just the first: a halved random value can be 0, which would leave the
  // particle without a speed of its own.
  if (rd(pe_speed_byte, entry) == 0) wr(pe_speed_byte, entry, u8{1});
  if (last_picture_step(entry, 2)) return;
  particle_move_straight(entry);
}
KV_US(particle_kind1_update);
KV_JP(particle_kind1_update);

template <int V>
void particle_kind2_update(u32 entry) {
  if (first_run(entry)) {
    wr(pe_heading, entry, static_cast<u8>(random_byte_3ebe<V>()));
    wr(pe_speed_byte, entry, static_cast<u8>(random_byte_3ebe<V>()));
    wr(pe_frames, entry, u16{2});
    charge(cost::bsr * 2 + cost::move_w_rd * 2 + cost::move_w_md);
  }
  // It slows to 7 and keeps that.
  const u8 speed = rd(pe_speed_byte, entry);
  charge(cost::cmpi_w_d + cost::bcc_not_taken);
  // A random speed already below 8 is left as it is, 0 included; kind 1's floor of 1 does not
  // apply here.
  if (speed >= 8) wr(pe_speed_byte, entry, static_cast<u8>(speed - 1));
  charge(cost::btst_d + cost::bcc_not_taken);
  if ((rd(pe_flags, entry) & particle_second_phase) == 0) {
    if (count_down(entry, pe_frames)) {
      wr(pe_frames, entry, u16{2});
      const u16 code = static_cast<u16>(rd(pe_code, entry) + 6);
      wr(pe_code, entry, code);
      charge(cost::move_w_md + cost::addq_w_d + cost::cmpi_w_d + cost::bcc_not_taken);
      // Also an equality test, so the starting code must lie a multiple of 6 below 0x25DC. From
      // 0x25D6 the step reaches it, and 0x284E replaces it before anything is drawn.
      if (code == 0x25DC) {
        // The second picture begins in the same run.
        wr(pe_flags, entry, static_cast<u16>(rd(pe_flags, entry) | particle_second_phase));
        wr(pe_code, entry, u16{0x284E});
        // Size and offsets belong to the new picture and have to change together with its code.
        wr(pe_size, entry, u16{0x0102});
        wr(pe_offset_x, entry, u16{0xFE00});
        wr(pe_offset_y, entry, u16{0xFC00});
        // The count goes from 2 to 1, so the next run already steps to 0x2850. The codes up to
        // 0x285A then last 4 runs each, and the particle is freed 25 runs after this one.
        wr(pe_frames, entry, static_cast<u16>(rd(pe_frames, entry) - 1));
        charge(cost::bset_d + cost::move_w_md * 4 + cost::addq_w_d);
      }
    }
  } else if (last_picture_step(entry, 4)) {
    return;
  }
  particle_move_straight(entry);
}
KV_US(particle_kind2_update);
KV_JP(particle_kind2_update);

void particle_kind3_update(u32 entry) {
  if (first_run(entry)) {
    // The two counters only time the particle's life: 8 steps of 2 runs, then 8 steps of 4. The
    // phase changes on run 16 and the particle is freed on run 45, if it has not left the view
    // before.
    wr(pe_frames, entry, u16{2});
    wr(pe_steps, entry, u16{8});
    charge(cost::move_w_md * 2 + cost::bsr + cost::bcc_not_taken);
    const RandomByte r = random_byte_3c98();
    // Bit 7 of the random byte picks the variant. Only colour 8 is swapped for 0x0B; other colours
    // stay.
    if ((r.value & 0x80) != 0) {
      if (rd(pe_colour, entry) == 8) wr(pe_colour, entry, u8{0x0B});
      wr(pe_flags, entry, static_cast<u16>(rd(pe_flags, entry) | particle_variant));
      wr(pe_code, entry, u16{0x5000});
      wr(pe_variant_frames, entry, u8{0x10});
      wr(pe_variant_steps, entry, u8{2});
      charge(cost::cmpi_w_d + cost::bcc_not_taken + cost::move_w_md * 3 + cost::bset_d);
    }
  }
  // The variant changes its picture twice, 16 runs apart.
  charge(cost::btst_d + cost::bcc_not_taken);
  if ((rd(pe_flags, entry) & particle_variant) != 0 && rd(pe_variant_steps, entry) != 0) {
    const u8 f = rd(pe_variant_frames, entry);
    wr(pe_variant_frames, entry, static_cast<u8>(f - 1));
    charge(cost::tst_w_d + cost::addq_w_d + cost::bcc_not_taken);
    if (f == 1) {
      wr(pe_variant_frames, entry, u8{0x10});
      wr(pe_variant_steps, entry, static_cast<u8>(rd(pe_variant_steps, entry) - 1));
      const u16 flags = rd(pe_flags, entry);
      wr(pe_flags, entry, static_cast<u16>(flags | particle_variant_changed));
      // The flags read before the bit was set tell the two changes apart: 0x5000 gives way to
      // 0x54D3 on run 16 and to 0x54D4 on run 32. The step count is then 0 and the block above is
      // skipped.
      wr(pe_code, entry,
         (flags & particle_variant_changed) == 0 ? u16{0x54D3} : static_cast<u16>(rd(pe_code, entry) + 1));
      charge(cost::move_w_md + cost::addq_w_d + cost::bset_d + cost::bcc_not_taken + cost::move_w_md);
    }
  }
  charge(cost::btst_d + cost::bcc_not_taken);
  if ((rd(pe_flags, entry) & particle_second_phase) == 0) {
    if (count_down(entry, pe_frames)) {
      wr(pe_frames, entry, u16{2});
      charge(cost::move_w_md);
      if (count_down(entry, pe_steps)) {
        wr(pe_steps, entry, u16{8});
        wr(pe_flags, entry, static_cast<u16>(rd(pe_flags, entry) | particle_second_phase));
        // Shortened to 1 so that the second phase takes its first step on the very next run.
        wr(pe_frames, entry, static_cast<u16>(rd(pe_frames, entry) - 1));
        charge(cost::move_w_md + cost::bset_d + cost::addq_w_d);
      }
    }
  } else if (count_down(entry, pe_frames)) {
    wr(pe_frames, entry, u16{4});
    charge(cost::move_w_md);
    if (count_down(entry, pe_steps)) {
      free_particle(entry);
      return;
    }
  }
  velocity_step(entry);
}

namespace {

// Kinds 4 and 5: a random start in the picture run, a flashing colour, a code
// step every second frame up to 0x713D.
void flashing_particle(u32 entry, bool kind4) {
  if (first_run(entry)) {
    // This byte lies in the same word as pe_frames, so these kinds cannot use the frame countdown.
    // Kind 5 saves its own colour here because pe_colour is overwritten on every run.
    wr(pe_flash_colour, entry, kind4 ? u8{0x13} : rd(pe_colour, entry));
    charge(cost::move_w_md + cost::bsr);
    u16 w = random_byte_3c98().value;
    charge(cost::tst_w_r + cost::bcc_not_taken);
    if ((w & 0x80) != 0) {
      // Only the low byte is negated, giving its size as a signed byte: 0x90 becomes 0x70, and
      // 0x80 stays 0x80. With a high byte of 0 the code below then moves on by 0xE0.
      w = static_cast<u16>((w & 0xFF00) | static_cast<u8>(-static_cast<u8>(w)));
      wr(pe_attribute_low, entry, static_cast<u8>(rd(pe_attribute_low, entry) + 4));
      charge(cost::alu_w_rr + cost::addq_w_d);
    }
    wr(pe_code, entry, static_cast<u16>(rd(pe_code, entry) + w * 2));
    charge(cost::alu_w_rr + cost::alu_w_dr + cost::move_w_rd);
  }
  // The shared frame counter decides, not a count in the entry, so all particles of these kinds
  // change colour on the same frame, one in eight.
  const bool eighth = (rd(frame_count) & 7) == 0;
  const u8 usual = kind4 ? u8{0x32} : rd(pe_flash_colour, entry);
  const u8 marked = kind4 ? rd(pe_flash_colour, entry) : u8{0x1F};
  wr(pe_colour, entry, eighth ? marked : usual);
  charge(cost::move_w_md + cost::move_w_ar + cost::alu_w_rr + cost::bcc_not_taken + cost::move_w_rd);
  const u16 flags = rd(pe_flags, entry);
  wr(pe_flags, entry, static_cast<u16>(flags ^ particle_flash_toggle));
  charge(cost::bset_i + cost::bcc_not_taken);
  // The bit as it was before the flip is tested, so the code steps on every second run, beginning
  // with the second if the bit started clear.
  if ((flags & particle_flash_toggle) != 0) {
    const u16 code = static_cast<u16>(rd(pe_code, entry) + 1);
    wr(pe_code, entry, code);
    charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_not_taken);
    if (kind4 && code == 0x709C) {
      // Kind 4 jumps to a second stretch of codes with a new flash colour; kind 5 counts straight
      // on. From 0x7125 to 0x713D are 24 steps, so 48 more runs.
      wr(pe_code, entry, u16{0x7125});
      wr(pe_flash_colour, entry, u8{0x26});
      charge(cost::move_w_md * 2);
      velocity_step(entry);
      return;
    }
  } else if (!kind4) {
    // Kind 5 tests for the end code only on runs that step it, while kind 4 goes on to the test on
    // its other runs too.
    charge(cost::bra);
    velocity_step(entry);
    return;
  }
  charge(cost::alu_w_ar + cost::bcc_not_taken);
  if (rd(pe_code, entry) == 0x713D) {
    free_particle(entry);
    return;
  }
  velocity_step(entry);
}

}  // namespace

void particle_kind4_update(u32 entry) { flashing_particle(entry, true); }
void particle_kind5_update(u32 entry) { flashing_particle(entry, false); }

template <int V>
void run_particles() {
  charge(cost::alu_w_ar + cost::bcc_not_taken);
  // The pool is left untouched in this mode: particles are neither moved nor freed, and go on from
  // where they were once the mode changes.
  if (rd(game_mode) == mode_ship_select) {
    charge(cost::rts);
    return;
  }
  charge(cost::lea_a + cost::moveq);
  for (u32 i = 0; i < particle_pool.count; i++) {
    const u32 entry = particle_pool.at(i);
    const u16 flags = rd(pe_flags, entry);
    charge(cost::move_w_ir + cost::bcc_not_taken);
    // The whole word is tested, so a kind 0 particle needs some bit above the kind set to count as
    // in use.
    if (flags == 0) {
      charge(cost::lea_d + cost::dbra(i, particle_pool.count));
      continue;
    }
    // The ground's step comes off before the kind runs, so the kind's view test sees the scrolled
    // place. The subtraction may wrap: y 0x0010 less 0x0020 gives 0xFFF0, which the unsigned test
    // counts as out of view.
    wr(pe_y, entry, static_cast<u16>(rd(pe_y, entry) - rd(scroll_base_step)));
    charge(cost::move_w_ar + cost::alu_w_rd + cost::alu_w_rr + cost::shift_w_by(2) + cost::jsr_a);  // lsl.w #2: a table of longs
    switch (flags & particle_kind_bits) {
      case 0:
        particle_move_straight(entry);
        break;
      case 1:
        particle_kind1_update<V>(entry);
        break;
      case 2:
        particle_kind2_update<V>(entry);
        break;
      case 3:
        particle_kind3_update(entry);
        break;
      case 4:
        particle_kind4_update(entry);
        break;
      case 5:
        particle_kind5_update(entry);
        break;
      default:
        break;  // kinds 6 to 15 stay, undrawn
    }
    charge(cost::lea_d + cost::dbra(i, particle_pool.count));
  }
  charge(cost::rts);
}
KV_US(run_particles);
KV_JP(run_particles);
