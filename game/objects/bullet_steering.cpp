// Game program (US): the enemy bullet kinds that steer, speed up or ride the
// body that fired them. They steer by the direction byte, the speed byte and
// the velocity words; the pass moves by them from the next pass on.
//
// Where no ship can be targeted, kinds 9, 17, 23 and 24 all take the bullet's
// own direction as the target, so the bullet turns no further.
#include "game/objects/bullet_steps.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

// Each function here advances one bullet by one pass, finding its phase from counters and flags
// held in the bullet's own record. Kinds 9, 16 and 17 stop the bullet, turn it one step a pass
// until the direction equals a stored target, then write velocity words again, while kinds 23 and
// 24 home without stopping. The fields from +48 to +52 are shared storage whose meaning differs by
// kind, and word +48 covers bytes +48 and +49, so a word write replaces both. The start functions
// must therefore set them up before the matching step reads them.
constexpr u32 kind16_frames = 0x00C60A;
constexpr u32 kind17_frames = 0x00C672;
constexpr u16 kind17_launch_code = 0x7FF8;
constexpr u8 aims_apart = 32;

// The direction to the bullet's target ship, or its own where none can be targeted.
template <int V>
u8 aim_or_own_direction(u32 bullet) {
  const BulletAim aim = aim_bullet_at_target<V>(bullet);
  charge(cost::jsr_a + cost::bcc_taken);
  // Carry set means that no ship could be targeted. The stored direction is masked to 0-63, the
  // range that the callers compare and store.
  if (aim.flags.c) {
    charge(cost::move_w_dr);
    return static_cast<u8>(rd(bullet_direction, bullet) & 0x3F);
  }
  return static_cast<u8>(aim.direction);
}

// One step of the direction byte toward the target; gives the new direction.
u8 turn_bullet(u32 bullet, u8 target) {
  // The turn works on wide copies and changes d in place, so the result has to be written back
  // before anything else reads the direction byte.
  u32 d = rd(bullet_direction, bullet);
  u32 t = target;
  turn_toward_direction(d, t);
  wr(bullet_direction, bullet, static_cast<u8>(d));
  charge(cost::move_w_dr * 2 + cost::jsr_a + cost::move_w_rd);
  return static_cast<u8>(d);
}

// The turned picture from the frame table with the bullet's own attribute.
template <int V>
void turn_bullet_picture(u32 bullet, u32 table, u8 direction) {
  set_bullet_sprite_by_direction<V>(rd(bullet_attributes, bullet), table, bullet, direction);
  charge(cost::move_w_dr + cost::lea_a + cost::bsr);
}

// Speed + 2 and one step toward the target ship, with velocity words for both.
template <int V>
void home_bullet(u32 bullet) {
  // The sum is kept to a byte, so a speed of 254 would wrap to 0. The new speed is stored even
  // when the aim finds no ship.
  const u8 speed = static_cast<u8>(rd(bullet_speed, bullet) + 2);
  wr(bullet_speed, bullet, speed);
  charge(cost::addq_w_d);
  const u8 direction = turn_bullet(bullet, aim_or_own_direction<V>(bullet));
  set_bullet_velocity_words(bullet, speed, direction);
}

}  // namespace

// The countdown selects the phase: above 1 the bullet flies on, at 1 it turns, and at 0 this block
// is skipped for good unless the byte is set again. A start value of 3 gives two passes of flight,
// and the third begins the turn.
template <int V>
void bullet_kind9_step(u32 bullet) {
  charge(cost::tst_w_d + cost::bcc_taken);
  // The zero test must come first, since counting down from 0 would wrap the byte and start a new
  // wait.
  if (rd(bullet_turn_countdown, bullet) != 0 && count_down_bullet_byte(bullet, bullet_turn_countdown)) {
    const u8 flags = rd(bullet_turn_flags, bullet);
    wr(bullet_turn_flags, bullet, static_cast<u8>(flags | 1));
    charge(cost::bset_d + cost::bcc_taken);
    // Bit 0 of the flags marks that the target has been chosen. The aim is thus taken once, and a
    // ship that moves during the turn does not change it.
    if ((flags & 1) == 0) {
      wr(bullet_turn_target, bullet, static_cast<u8>(aim_or_own_direction<V>(bullet) & 0x3F));
      stop_bullet(bullet);
      charge(cost::alu_w_ir + cost::move_w_rd);
    }
    // Held at 1: the next pass comes back here, without a new aim.
    wr(bullet_turn_countdown, bullet, u8{1});
    const u8 target = rd(bullet_turn_target, bullet);
    const u8 direction = turn_bullet(bullet, target);
    turn_bullet_picture<V>(bullet, rom_address<V>(bullet_frame_table), direction);
    charge(cost::move_w_md + cost::alu_w_dr + cost::bcc_taken);
    if (direction == target) {
      // Zero replaces the held 1, which ends the turning phase; from the next pass on only the
      // shared kind 3 step runs.
      wr(bullet_turn_countdown, bullet, u8{0});
      const u16 speed = rd(loop) != 0 ? u16{48} : static_cast<u16>(rd(homing_bullet_speed) + 20);
      // The speed byte keeps its value: only the velocity words change.
      set_bullet_velocity_words(bullet, speed, direction);
      charge(cost::clr_w_d + cost::tst_w_a + cost::bcc_taken + cost::move_w_ar + cost::alu_w_ir);
    }
  }
  bullet_kind3_step(bullet);
}
KV_US(bullet_kind9_step);
KV_JP(bullet_kind9_step);

// Word +50 is the speed and word +48 tells slowing (0) from speeding up (1). From 10 the speed
// falls by 1 a pass to 4, the next pass sets the flag and already gives 5, and it then climbs to
// 32 and stays there. Both limits are tested for equality, so slowing has to begin at 4 or more.
void bullet_kind13_step(u32 bullet) {
  u16 speed = rd(bullet_word_50, bullet);
  const bool slowing = rd(bullet_word_48, bullet) == 0;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (slowing && speed != 4) {
    speed = static_cast<u16>(speed - 1);
    charge(cost::alu_w_dr + cost::bcc_taken + cost::addq_w_d);
  } else {
    if (slowing) {
      wr(bullet_word_48, bullet, u16{1});
      charge(cost::alu_w_dr + cost::move_w_md);
    }
    charge(cost::alu_w_dr + cost::bcc_taken);
    if (speed != 32) {
      speed = static_cast<u16>(speed + 1);
      charge(cost::addq_w_d);
    }
  }
  wr(bullet_word_50, bullet, speed);
  // Always direction 32: the direction byte is not used.
  set_bullet_velocity_words(bullet, speed, 32);
  // The toggle returns the bit's old value, so the two sprite codes alternate from pass to pass.
  wr(bullet_sprite_code, bullet, toggle_bullet_alternate(bullet) ? u16{0x4CD} : u16{0x4CB});
  charge(cost::move_w_rd + cost::rts);
}

template <int V>
void bullet_kind16_start(u32 bullet) {
  bullet_start_animated<V>(rom_address<V>(kind16_frames), bullet);
  // These two words clear bytes +48 to +51: sense, turn begun and turn done. They must come before
  // the sense is written below, or they would wipe it.
  wr(bullet_word_48, bullet, u16{0});
  wr(bullet_word_50, bullet, u16{0});
  charge(cost::bsr + cost::clr_w_d * 2 + cost::alu_w_dr + cost::bcc_taken);
  // Turning sense: +2 from direction 16 only, -2 from any other.
  if (rd(bullet_direction, bullet) != 16) {
    wr(bullet_byte_48, bullet, u8{1});
    charge(cost::move_w_md);
  }
  charge(cost::rts);
}
KV_US(bullet_kind16_start);
KV_JP(bullet_kind16_start);

// Byte +49 marks the turn as begun and byte +50 as done. With both at 0 the bullet flies on until
// a ship is within 63 across; it then stops and makes its first turn step in the same pass.
template <int V>
void bullet_kind16_step(u32 bullet) {
  charge(cost::tst_w_d + cost::bcc_taken);
  bool turning = rd(bullet_byte_50, bullet) == 0;
  if (turning && rd(bullet_byte_49, bullet) == 0) {
    const ShipAcross across = nearest_ship_across(bullet);
    charge(cost::tst_w_d + cost::bcc_taken + cost::bsr + cost::alu_w_ir + cost::bcc_taken);
    if (across.distance > 63) {
      turning = false;
    } else {
      // A ship at a smaller x gives target 32; one at the same or a larger x gives 0.
      const bool behind = rd(ship_x, across.ship) < rd(bullet_x, bullet);
      wr(bullet_byte_56, bullet, behind ? u8{32} : u8{0});
      wr(bullet_byte_49, bullet, u8{1});
      stop_bullet(bullet);
      charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken + cost::move_w_md * 2);
    }
  }
  if (turning) {
    // 0xFE acts as -2 once the sum is masked: 0 + 0xFE gives 62. From direction 16 with +2, target
    // 32 takes 8 passes and target 0 takes 24.
    const u8 step = rd(bullet_byte_48, bullet) == 0 ? u8{2} : u8{0xFE};
    const u8 direction = static_cast<u8>((rd(bullet_direction, bullet) + step) & 0x3F);
    wr(bullet_direction, bullet, direction);
    charge(cost::tst_w_d + cost::bcc_taken + cost::move_w_dr + cost::addq_w_r + cost::alu_w_ir + cost::move_w_rd);
    turn_bullet_picture<V>(bullet, rom_address<V>(kind16_frames), direction);
    const u8 target = rd(bullet_byte_56, bullet);
    charge(cost::alu_w_dr + cost::bcc_taken);
    // An odd direction never meets 0 or 32: it keeps turning where it stopped.
    if (direction == target) {
      wr(bullet_byte_50, bullet, u8{1});
      charge(cost::move_w_md);
      // stop_bullet cleared only the velocity words, so the speed byte still holds the speed to
      // resume with.
      set_bullet_velocity_words(bullet, rd(bullet_speed, bullet), target);
    }
  }
  bullet_kind3_step(bullet);
}
KV_US(bullet_kind16_step);
KV_JP(bullet_kind16_step);

// Until launch, word +48 is one 16-bit timer and the bullet stays on its parent. Each time the
// timer runs out the sprite code rises by 1 and the timer restarts at 2, so later codes last two
// passes each. At launch the same word is refilled as two separate bytes.
template <int V>
void bullet_kind17_start(u32 bullet) {
  // On the parent's stored position, whatever the parent's state.
  place_bullet_on_parent(bullet);
  const u16 timer = rd(bullet_word_48, bullet);
  wr(bullet_word_48, bullet, static_cast<u16>(timer - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  // The test uses the value before the subtraction; a timer of 0 wraps to 0xFFFF and waits on.
  if (timer != 1) {
    charge(cost::rts);
    return;
  }
  wr(bullet_word_48, bullet, u16{2});
  const u16 code = static_cast<u16>(rd(bullet_sprite_code, bullet) + 1);
  wr(bullet_sprite_code, bullet, code);
  charge(cost::move_w_md + cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken);
  if (code == kind17_launch_code) {
    wr(bullet_control, bullet, static_cast<u16>(rd(bullet_control, bullet) | bullet_started));
    // 4 pixels to the left. This has to follow the placement on the parent, which writes x afresh.
    wr(bullet_x, bullet, static_cast<u16>(rd(bullet_x, bullet) - 0x100));
    charge(cost::bset_d + cost::alu_w_md);
    bullet_start_animated<V>(rom_address<V>(kind17_frames), bullet);
    // Byte +48 the target 0, +49 the passes to the first aim, +50 the aims left.
    wr(bullet_word_48, bullet, u16{aims_apart});
    wr(bullet_word_50, bullet, u16{0x0200});
    charge(cost::bsr + cost::move_w_md * 2);
  }
  charge(cost::rts);
}
KV_US(bullet_kind17_start);
KV_JP(bullet_kind17_start);

// Byte +50 counts the aims left and byte +49 the passes before the next one. With +49 at 0 and
// aims left, a turn is under way and goes on without a new aim. From 32, the bullet flies for 31
// passes and aims on the 32nd.
template <int V>
void bullet_kind17_step(u32 bullet) {
  charge(cost::tst_w_d + cost::bcc_taken);
  bool turning = rd(bullet_byte_50, bullet) != 0;
  if (turning && rd(bullet_byte_49, bullet) != 0) {
    turning = count_down_bullet_byte(bullet, bullet_byte_49);
    if (turning) {
      // One of the eight directions 0, 8, ..., 56; without a ship the own one.
      const BulletAim aim = aim_bullet_at_target<V>(bullet);
      charge(cost::jsr_a + cost::alu_w_ir + cost::move_w_rd);
      // The mask 0x38 rounds down: an aim of 15 becomes 8 and 63 becomes 56. The bullet's own
      // direction is not rounded, since rounding would make it turn with no ship to turn to.
      wr(bullet_byte_48, bullet,
         aim.flags.c ? static_cast<u8>(rd(bullet_direction, bullet) & 0x3F) : static_cast<u8>(aim.direction & 0x38));
      stop_bullet(bullet);
    }
  }
  if (turning) {
    const u8 target = rd(bullet_byte_48, bullet);
    const u8 direction = turn_bullet(bullet, target);
    turn_bullet_picture<V>(bullet, rom_address<V>(kind17_frames), direction);
    charge(cost::alu_w_dr + cost::bcc_taken);
    if (direction == target) {
      wr(bullet_byte_49, bullet, aims_apart);
      // An aim is used up only when its turn is complete. At 0 the bullet keeps its last course,
      // although the wait byte was refilled.
      wr(bullet_byte_50, bullet, static_cast<u8>(rd(bullet_byte_50, bullet) - 1));
      charge(cost::move_w_rd + cost::addq_w_d);
      set_bullet_velocity_words(bullet, rd(bullet_speed, bullet), direction);
    }
  }
  bullet_kind3_step(bullet);
}
KV_US(bullet_kind17_step);
KV_JP(bullet_kind17_step);

// Speed rises by 7 each time byte +48 runs out, with the direction unchanged. Byte +49 holds the
// next wait and is itself lowered by 2 at each reload.
void bullet_kind20_step(u32 bullet) {
  if (count_down_bullet_byte(bullet, bullet_byte_48)) {
    const u8 speed = static_cast<u8>(rd(bullet_speed, bullet) + 7);
    wr(bullet_speed, bullet, speed);
    charge(cost::addq_w_d);
    set_bullet_velocity_words(bullet, speed, rd(bullet_direction, bullet));
    const u8 next = rd(bullet_byte_49, bullet);
    wr(bullet_byte_48, bullet, next);
    u8 after = static_cast<u8>(next - 2);
    charge(cost::move_w_dr + cost::move_w_rd + cost::addq_w_r + cost::bcc_taken);
    // Bit 7 shows that the subtraction went below zero: a next wait of 4 is followed by 2, then 0,
    // then 4 again.
    if ((after & 0x80) != 0) {
      after = 4;
      charge(cost::moveq);
    }
    wr(bullet_byte_49, bullet, after);
    charge(cost::move_w_rd);
  }
  bullet_kind3_step(bullet);
}

void bullet_kind21_start(u32 bullet) {
  charge(cost::bsr + cost::bcc_taken);
  // False covers both a bullet still waiting and one whose control word was just cleared.
  // Returning here keeps the started bit from being set in a cleared word.
  if (!attach_bullet_kind21(bullet)) {
    charge(cost::rts);
    return;
  }
  wr(bullet_control, bullet, static_cast<u16>(rd(bullet_control, bullet) | bullet_started));
  wr(bullet_sprite_code, bullet, u16{0x5A36});
  wr(bullet_x_offset, bullet, u16{0xFA00});  // -24 pixels
  wr(bullet_y_offset, bullet, u16{0xFE00});  // -8 pixels
  // 16 pixels to the right, added to the position just taken from the parent with the old offsets.
  // The new offsets count only at a later placement.
  wr(bullet_x, bullet, static_cast<u16>(rd(bullet_x, bullet) + 0x400));
  charge(cost::bset_d + cost::move_w_md * 3 + cost::alu_w_md + cost::rts);
}

// Follows the parent, then runs the delay in byte +48; true means launch. Each time the delay runs
// out it is reloaded from byte +49 and the sprite code moves by its step, until it reaches the
// launch code in word +50.
bool attach_bullet_kind21(u32 bullet) {
  charge(cost::bsr + cost::bcc_taken);
  if (!bullet_follow_parent(bullet)) {
    charge(cost::rts);
    return false;
  }
  const u8 old = rd(bullet_byte_48, bullet);
  wr(bullet_byte_48, bullet, static_cast<u8>(old - 1));
  charge(cost::addq_w_d + cost::bcc_taken * 2);
  // A delay already at 0 launches at once, with the sprite code left as it is.
  if (old == 0) {
    charge(cost::rts);
    return true;
  }
  if (old != 1) {
    charge(cost::rts);
    return false;
  }
  wr(bullet_byte_48, bullet, rd(bullet_byte_49, bullet));
  const u16 code = static_cast<u16>(rd(bullet_sprite_code, bullet) + rd(bullet_code_step, bullet));
  wr(bullet_sprite_code, bullet, code);
  // An unsigned compare: a step past the launch code launches too.
  charge(cost::move_w_dr * 2 + cost::alu_w_dr + cost::move_w_rd + cost::alu_w_dr + cost::rts);
  return code >= rd(bullet_word_50, bullet);
}

bool bullet_follow_parent(u32 bullet) {
  const u32 parent = rd(bullet_parent, bullet);
  charge(cost::move_l_dr + cost::btst_d + cost::bcc_taken);
  // Once the parent runs a body script, the bullet's control word is cleared and its position is
  // left alone. Callers must stop on false and not write that word again.
  if ((mem_read16(parent) & body_script_running) != 0) {
    wr(bullet_control, bullet, u16{0});
    charge(cost::clr_w_i + cost::rts);
    return false;
  }
  place_bullet_on_parent(bullet);
  charge(cost::rts);
  return true;
}

void bullet_kind21_step(u32 bullet) {
  if (count_down_bullet_byte(bullet, bullet_byte_48)) {
    wr(bullet_byte_48, bullet, rd(bullet_byte_49, bullet));
    // The exclusive or swaps two pictures: 0x5A36 becomes 0x5A39 and then returns. The flips
    // change in the same step, so each picture keeps its own flips.
    wr(bullet_sprite_code, bullet, static_cast<u16>(rd(bullet_sprite_code, bullet) ^ 0x000F));
    wr(bullet_attributes_low, bullet, static_cast<u8>(rd(bullet_attributes_low, bullet) ^ attribute_flips));
    charge(cost::move_w_dd + cost::alu_w_md * 2);
  }
  charge(cost::rts);
}

// Word +52 is a wait in passes. When it runs out the bullet is pointed straight at the ship, not
// by one turn step, and homing begins on a later pass with an even frame count. The first homing
// step raises the speed from 0x20 to 0x22.
template <int V>
void bullet_kind23_step(u32 bullet) {
  const u16 wait = rd(bullet_word_52, bullet);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (wait != 0) {
    wr(bullet_word_52, bullet, static_cast<u16>(wait - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (wait == 1) {
      wr(bullet_attributes_high, bullet, u8{0x09});
      wr(bullet_speed, bullet, u8{0x20});
      charge(cost::move_w_md * 2);
      // The new direction now; new velocity words only on a homing frame.
      const BulletAim aim = aim_bullet_at_target<V>(bullet);
      charge(cost::jsr_a + cost::bcc_taken);
      if (!aim.flags.c) {
        wr(bullet_direction, bullet, static_cast<u8>(aim.direction));
        charge(cost::move_w_rd);
      }
    }
  } else if ((rd(frame_count) & 1) == 0) {
    charge(cost::btst_a + cost::bcc_taken);
    home_bullet<V>(bullet);
  }
  step_bullet_turn_timer(bullet);
}
KV_US(bullet_kind23_step);
KV_JP(bullet_kind23_step);

// While word +52 lasts, the bullet spirals, turning by a fixed amount and gaining 1 speed each
// pass. After that it homes on every fourth frame count.
template <int V>
void bullet_kind24_step(u32 bullet) {
  const u16 spiral = rd(bullet_word_52, bullet);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (spiral != 0) {
    // Only the low byte of word +50 is added, and the mask wraps the sum, so 0xFE turns by -2:
    // direction 1 becomes 63.
    const u8 direction =
        static_cast<u8>((rd(bullet_direction, bullet) + static_cast<u8>(rd(bullet_word_50, bullet))) & 0x3F);
    const u8 speed = static_cast<u8>(rd(bullet_speed, bullet) + 1);
    wr(bullet_direction, bullet, direction);
    wr(bullet_speed, bullet, speed);
    charge(cost::move_w_dr * 2 + cost::alu_w_rr + cost::alu_w_ir + cost::move_w_rd + cost::addq_w_d);
    set_bullet_velocity_words(bullet, speed, direction);
    wr(bullet_word_52, bullet, static_cast<u16>(spiral - 1));
    charge(cost::addq_w_d);
  } else if ((rd(frame_count) & 3) == 0) {
    charge(cost::move_w_ar + cost::alu_w_ir + cost::bcc_taken);
    home_bullet<V>(bullet);
  }
  step_bullet_turn_timer(bullet);
}
KV_US(bullet_kind24_step);
KV_JP(bullet_kind24_step);

// Kinds 23 and 24 both end here, in every phase, so the picture keeps changing while they wait or
// spiral. The code moves every second call through 0x5A3C to 0x5A3F, a cycle of eight calls.
void step_bullet_turn_timer(u32 bullet) {
  if (count_down_bullet_byte(bullet, bullet_byte_49)) {
    wr(bullet_byte_49, bullet, u8{2});
    charge(cost::move_w_md);
    cycle_bullet_code(bullet, 1, 0x5A40, 0x5A3C);
  }
  charge(cost::rts);
}
