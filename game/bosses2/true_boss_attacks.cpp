// Game program (US): the true last boss's six attack steps, the motion step
// that places its parts from the trail, and its two drawing routes. Each step
// keeps its counters in its working entry and hands over to the next through
// slot words +32 (the step) and +50 (the delay before it runs).
#include "game/bosses2/bosses2.h"
#include "game/bosses2/true_boss.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/enemy_steps.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

using namespace true_boss;

namespace {

// ---- ROM tables ---------------------------------------------------------------------------
constexpr u32 stream_table = 0x3F424;      // {long offset from entry 3, word direction}
// Six words, read from byte offset 10 down to 0; the third read, at offset 6, is the image held
// while the volleys run.
constexpr u32 side_frames = 0x3F470;       // sprite codes of the side parts
constexpr u32 gun_frames = 0x3F47C;        // sprite codes of the sliding gun
// Sixteen words at byte offsets 0 to 30. They are distances from the gun's resting x, not speeds,
// because the motion step places the gun afresh each frame.
constexpr u32 slide_steps = 0x3F488;       // the sliding gun's x step
// Seven pairs of words, walked from byte offset 0x18 down to 0. The first word fills b16 (period)
// and b17 (count) together.
constexpr u32 cross_table = 0x3F4A8;       // {period and count, wait}
// Forty words, one for each shot of a sweep, read from byte offset 78 down to 0.
constexpr u32 sweep_directions = 0x3F4C4;  // direction offsets of the sweep
constexpr u32 final_offsets = 0x3F514;     // long offsets from entry 3

bool frozen_or_no_fire() { return rd(objects_frozen) != 0 || rd(fire_off_timer) != 0; }

// The fight frame takes one off the delay on each unfrozen frame and runs the step on the frame
// after it reaches 0, so a delay of 3 means one run in four frames.
void hand_over(u32 slot, u16 step, u16 delay) {
  wr(attack_step, slot, step);
  wr(attack_delay, slot, delay);
  charge(cost::move_w_md * 2);
}

// bullet_rank set for the shots that follow; gives the frame's value to put back.
u16 set_bullet_rank(u16 value) {
  // The rank is shared by the whole game, so each caller must pass the kept value to
  // restore_bullet_rank before it returns.
  const u16 kept = rd(bullet_rank);
  wr(bullet_rank, value);
  charge(cost::move_w_ar + cost::move_w_ma);
  return kept;
}

template <int V>
void bullet(u32 slot, u16 pattern, u8 direction, u32 position) {
  charge(cost::moveq * 2 + cost::move_l_dr + cost::jsr_a);
  spawn_enemy_bullet<V>(pattern, direction, position, 0, 0, slot);
}

// The direction from the point to the target ship.
template <int V>
u8 aim_from(u32 slot, u32 position) {
  charge(cost::jsr_a);
  // A position long holds x in its high word and y in its low word.
  return static_cast<u8>(direction_to_target_ship<V>(static_cast<u16>(position >> 16),
                                                     static_cast<u16>(position), slot)
                             .direction);
}

// An object from the spawn template with its long +0 = the position.
void start_at(u32 type_long, u32 position) {
  // The template's first long carries a packed position here. It must be written before the spawn
  // call, which takes its data from the template.
  wr(template_parent, spawn_template.address, position);
  charge(cost::move_l_ra + cost::move_l_mr);  // move.l Dn,abs; move.l #type,d0
  spawn_template_object(type_long);
}

}  // namespace

// ---- Step 0: the stream with its side fan --------------------------------------------------

template <int V>
void true_boss_stream_attack(u32 slot, u32 body) {
  // Entry 3 keeps the counters: w16 is the table offset, w20 the shots left in a burst and w18 the
  // bursts left before the hand-over.
  const u32 e3 = entry(body, 3);
  charge(cost::btst_d + cost::bcc_taken);
  if (bit_set(rd(body_flags_high, e3), mark_bit)) {
    hand_over(slot, 20, 32);
    true_boss_draw_body(body);
    return;
  }
  // The default gap, giving one shot every fourth frame. It is written first so that the longer
  // pauses below can replace it.
  wr(attack_delay, slot, u16{3});
  // Each table entry is six bytes: the long offset at +0 and the direction word at +4, of which
  // the low byte is used.
  const u32 i = static_cast<u32>(static_cast<i32>(static_cast<i16>(rd(w16, e3))));
  const u32 table = rom_address<V>(stream_table);
  const u8 direction = static_cast<u8>(rom_read16(table + 4 + i));
  charge(cost::move_w_md + cost::move_w_dr + cost::lea_a + cost::move_w_xr + cost::move_l_dr + cost::alu_l_rr);
  bullet<V>(slot, 0x18, direction, rd(body_position, e3) + rom_read32(table + i));
  charge(cost::cmpi_w_d + cost::bcc_taken);
  // A full burst starts with w20 at 4, so the side shots accompany only its first bullet.
  if (rd(w20, e3) == 4) {
    // The subtraction wraps: taking away 0xF3FF0540 adds 0x0C00FAC0, which is x + 0x0C00 and y -
    // 0x0540, while the other value adds 0x0C000540. The bursts therefore fire from either side in
    // y by turns. A carry out of y can add one to x.
    const u32 side = rd(body_position, e3) - (toggle(e3) ? 0xF3FF0540u : 0xF3FFFAC0u);
    charge(cost::move_l_dr + cost::alu_l_rr);
    bullet<V>(slot, 0x19, 32, side);
    const u8 d = aim_from<V>(slot, side);
    const u16 kept = set_bullet_rank(0xFFFC);
    constexpr u16 patterns[7] = {2, 14, 2, 14, 2, 14, 2};
    for (u32 k = 0; k < 7; k++) {
      // Seven bullets three directions apart, centred on the aim: with d = 32 they go to 23, 26,
      // 29, 32, 35, 38 and 41.
      bullet<V>(slot, patterns[k], static_cast<u8>(d - 9 + 3 * static_cast<int>(k)), side);
      charge(cost::addq_w_r + cost::dbra(k, 7));
    }
    restore_bullet_rank(kept);
    // Switched only after the fan, so that all seven bullets share one aim and the next fan takes
    // the other ship.
    switch_target(slot);
    charge(cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
    sound_request<V>(0x6887);
  }
  if (count_down(e3, w20)) {
    wr(w20, e3, u16{4});
    wr(attack_delay, slot, u16{16});
    // Next table entry, six bytes down. From 0x36 the ten offsets are 54, 48 and so on to 0; the
    // next subtraction gives 0xFFFA, whose top bit signals the wrap.
    const u16 index = static_cast<u16>(rd(w16, e3) - 6);
    wr(w16, e3, index);
    charge(cost::move_w_md * 2 + cost::addq_w_d + cost::bcc_taken);
    if ((index & 0x8000) != 0) {
      wr(w16, e3, u16{0x36});
      wr(attack_delay, slot, u16{0x60});
      charge(cost::move_w_md * 2);
    }
    // Counted once per burst, so a count of 10 equals one full walk of the table. The hand-over
    // comes last because its delay of 0x80 must replace the 16 or 0x60 set above.
    if (count_down(e3, w18)) {
      wr(w18, e3, u16{10});
      charge(cost::move_w_md);
      hand_over(slot, 4, 0x80);
      // The mark stays set, so later rounds of the cycle do not queue entry 14 again.
      if (mark_once(e3)) queue_entry(body, 14);
    }
  }
  charge(cost::bsr);
  true_boss_draw_body(body);
}
KV_US(true_boss_stream_attack);
KV_JP(true_boss_stream_attack);

// ---- Step 4: the cross ---------------------------------------------------------------------

namespace {

template <int V>
void cross_volley(u32 slot, u32 body) {
  // Fires two sets of four bullets from the gun (entry 14). The direction is kept in entry 4's b28
  // between volleys, and each volley turns it by 4.
  const u32 e4 = entry(body, 4);
  const u32 e14 = entry(body, 14);
  const u8 low = rd(body_flags_low, e4);
  wr(body_flags_low, e4, static_cast<u8>(low | toggle_bit));
  charge(cost::bset_d + cost::bcc_taken);
  // Aimed on the first volley of the firing mode only, turned after.
  if (!bit_set(low, toggle_bit)) wr(b28, e4, aim_from<V>(slot, rd(body_position, e14)));
  const u8 stored = rd(b28, e4);
  // The mask keeps the direction even and within 0 to 62: an aim of 33 becomes 37, then 36.
  const u8 d = static_cast<u8>((stored + 4) & 0x3E);
  wr(b28, e4, d);
  // The US volley turns first and fires at the turned direction; the
  // Japanese one fires at the stored direction and keeps the turned one for
  // the next volley (its first bullet takes the stored value unmasked).
  const u8 first = V == version_jp ? stored : d;
  const u32 position = rd(body_position, e14);
  charge(cost::move_w_dr + cost::addq_w_r + cost::alu_w_rr + cost::move_w_rd + cost::move_l_dr);
  u16 kept = set_bullet_rank(0x40);
  // Four arms a quarter turn (16 of 64 directions) apart. With a stored 33, the US volley fires at
  // 36, 52, 4 and 20, the Japanese one at 33, 48, 0 and 16.
  for (u32 k = 0; k < 4; k++) {
    const u8 direction = k == 0 ? first : static_cast<u8>((first + 16 * k) & 0x3E);
    bullet<V>(slot, 1, direction, position);
    charge(cost::alu_w_rr * 2 + cost::dbra(k, 4));
  }
  // Written directly, not through set_bullet_rank, so that kept still holds the frame's own rank.
  wr(bullet_rank, u16{10});
  charge(cost::move_w_ma);
  for (u32 k = 0; k < 4; k++) {
    // Adding 50 is three quarter turns plus 2, so this set lies two directions past the four arms:
    // from 36 it gives 22, 38, 54 and 6.
    bullet<V>(slot, 0, static_cast<u8>((first + 50 + 16 * k) & 0x3E), position);
    charge(cost::alu_w_rr * 2 + cost::dbra(k, 4));
  }
  restore_bullet_rank(kept);
  charge(cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
  sound_request<V>(0x2862);
}

}  // namespace

template <int V>
void true_boss_cross_attack(u32 slot, u32 body) {
  // Entry 4 holds the state. With w24 at 0 the step walks the table, waiting w18 calls between
  // entries; with w24 at 1 it first uses up the wait in w18 and then fires. The gun's animation
  // runs in both modes.
  const u32 e4 = entry(body, 4);
  const u32 e14 = entry(body, 14);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(w24, e4) == 0) {
    // Walking the table.
    if (count_down(e4, w18)) {
      const u32 i = rd(w20, e4);
      const u32 table = rom_address<V>(cross_table);
      wr(w16, e4, rom_read16(table + i));
      wr(w18, e4, rom_read16(table + 2 + i));
      charge(cost::move_w_dr + cost::lea_a + cost::move_w_xd * 2 + cost::cmpi_w_d + cost::bcc_taken);
      // A period of 1 is both the fastest animation and the signal to start firing once this
      // entry's wait is over.
      if (rd(b16, e4) == 1) {
        wr(w24, e4, u16{1});
        charge(cost::move_w_md);
      }
      const u16 next = static_cast<u16>(i - 4);
      wr(w20, e4, next);
      charge(cost::addq_w_d + cost::bcc_taken);
      // Past offset 0 the counters are reset for the next round in the same call, so the values
      // just read from the entry at offset 0, its firing signal included, never take effect.
      if ((next & 0x8000) != 0) {
        wr(w16, e4, u16{0x0505});
        wr(w18, e4, u16{0x60});
        wr(w20, e4, u16{0x18});
        wr(w22, e4, u16{0x10});
        wr(w24, e4, u16{0});
        // Sets two byte counters at once: b26 = 2, the gap between the objects started at the gun,
        // and b27 = 0xF0, the length of the firing in calls.
        wr(w26, e4, u16{0x02F0});
        wr(late_boss_phase, u16{0});
        charge(cost::move_w_md * 5 + cost::clr_w_d + cost::clr_w_a);
        hand_over(slot, 8, 0xC0);
        if (mark_once(e4)) {
          // The entry's address made as queue_entry makes it (addi.w #n,d0).
          charge(cost::move_rr + cost::alu_w_mr + cost::move_l_ri);
          queue_pair(queued_address(body, 4), 0x09000000);
        }
      }
    }
  } else if (rd(w18, e4) != 0) {
    wr(w18, e4, static_cast<u16>(rd(w18, e4) - 1));
    charge(cost::tst_w_d + cost::bcc_taken + cost::addq_w_d);
  } else {
    charge(cost::tst_w_d + cost::bcc_taken);
    // From 0xF0 the 240th firing call ends the mode. Before that, a volley goes out on each frame
    // whose count is a multiple of four.
    if (count_down(e4, b27)) {
      wr(w24, e4, u16{0});
      wr(body_flags_low, e14, static_cast<u8>(rd(body_flags_low, e14) & ~toggle_bit));
      // A wait of 1 makes the next call read the following table entry at once.
      wr(w18, e4, u16{1});
      // Clearing entry 4's bit makes the first volley of the next firing mode take a new aim.
      wr(body_flags_low, e4, static_cast<u8>(rd(body_flags_low, e4) & ~toggle_bit));
      charge(cost::clr_w_d + cost::bset_d * 2 + cost::move_w_md);
    } else {
      charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
      if ((rd(frame_count) & 3) == 0) cross_volley<V>(slot, body);
    }
    wr(body_flags_low, e14, static_cast<u8>(rd(body_flags_low, e14) ^ toggle_bit));
    charge(cost::bset_d);
    if (count_down(e4, b26)) {
      wr(b26, e4, u8{2});
      charge(cost::move_w_md);
      start_at(0x99000000, rd(body_position, e14));
    }
  }
  // The gun's animation.
  if (count_down(e4, b17)) {
    // The period is reloaded from b16, so a new table entry changes the speed of the animation.
    wr(b17, e4, rd(b16, e4));
    u16 code = static_cast<u16>(rd(body_sprite_code, e14) + 4);
    // Four images, 0x5A06, 0x5A0A, 0x5A0E and 0x5A12, in a loop.
    if (code == 0x5A16) code = 0x5A06;
    wr(body_sprite_code, e14, code);
    charge(cost::move_w_dd + cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
  }
  charge(cost::bsr);
  true_boss_draw_body(body);
}
KV_US(true_boss_cross_attack);
KV_JP(true_boss_cross_attack);

// ---- Step 8: the spawns --------------------------------------------------------------------

template <int V>
void true_boss_spawn_attack(u32 slot, u32 body) {
  // Entry 14 keeps the counters: b16 spawns left with b17 as its reload, b18 calls to the next
  // spawn with b19 as its reload.
  const u32 e14 = entry(body, 14);
  charge(cost::tst_w_d + cost::bcc_taken);
  // Reached on the first call after the long delay that follows the last spawn; the count is
  // refilled here for the next round.
  if (rd(b16, e14) == 0) {
    hand_over(slot, 12, 0x80);
    wr(b16, e14, rd(b17, e14));
    // Raised when the spawns are over and lowered again when the next cross ends.
    wr(late_boss_phase, u16{1});
    charge(cost::move_w_dd + cost::move_w_ma);
    if (mark_once(e14)) queue_entry(body, 13);
  } else if (count_down(e14, b18)) {
    wr(b18, e14, rd(b19, e14));
    charge(cost::move_w_dd);
    // Only the high word is changed, so the object starts 0x0600 along x from entry 4.
    start_at(0x9A000000, rd(body_position, entry(body, 4)) + 0x06000000);
    charge(cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
    sound_request<V>(0x6888);
    Flags flags{};
    charge(cost::jsr_a + cost::alu_w_mr + cost::bcc_taken);
    // Both ships are in play: a second object is spawned without writing the template's position
    // again.
    if (ships_in_play(flags) == 3) {
      charge(cost::move_l_mr);
      spawn_template_object(0x9A000000);
    }
    if (count_down(e14, b16)) {
      wr(b18, e14, u8{0x10});
      wr(b19, e14, u8{0x10});
      // The last spawn holds the step back for 512 unfrozen frames before the hand-over above can
      // run.
      wr(attack_delay, slot, u16{0x200});
      charge(cost::move_w_md * 2);
    }
  }
  charge(cost::bsr);
  true_boss_draw_parts(body);
}
KV_US(true_boss_spawn_attack);
KV_JP(true_boss_spawn_attack);

// ---- Step 12: the sweeps of the sliding gun --------------------------------------------------

namespace {

template <int V>
void sweep_shot(u32 slot, u32 body) {
  const u32 e13 = entry(body, 13);
  // Rearms the counter so that the next shot comes two calls later; the end of the last sweep
  // below overwrites it with 0.
  wr(w22, e13, u16{2});
  charge(cost::move_w_md + cost::jsr_a + cost::bcc_taken);
  const TargetShips ships = get_target_ship(slot);
  u8 d = 32;
  // Carry means that no target was found, and the default direction 32 stands. Otherwise the aim
  // is taken from the core, although the bullets leave from the gun.
  if (!ships.flags.c) {
    charge(cost::jsr_a);
    d = static_cast<u8>(direction_to_entry<V>(body, ships.target).y1);
  }
  const u32 position = rd(body_position, e13) - 0x03800000;
  charge(cost::move_l_dr + cost::alu_l_rr);
  const u16 kept = rd(bullet_rank);
  charge(cost::move_w_ar);
  // On every second shot an extra bullet goes straight along the aim, beside the swept one.
  if (toggle(e13)) {
    wr(bullet_rank, u16{4});
    charge(cost::move_w_ma);
    bullet<V>(slot, 7, d, position);
    charge(cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
    sound_request<V>(0x686B);
  }
  wr(bullet_rank, u16{8});
  const u16 step = rom_read16(rom_address<V>(sweep_directions) + rd(sweep_index, slot));
  charge(cost::move_w_ma + cost::move_w_dr + cost::lea_a + cost::alu_w_xr + cost::alu_w_mr);
  // The mask wraps the sum around the 64 directions: an aim of 60 with an offset of 10 gives 6.
  bullet<V>(slot, 5, static_cast<u8>((d + step) & 0x3F), position);
  restore_bullet_rank(kept);
  switch_target(slot);
  const u16 index = static_cast<u16>(rd(sweep_index, slot) - 2);
  wr(sweep_index, slot, index);
  charge(cost::addq_w_d + cost::bcc_taken);
  // Below offset 0 one sweep of 40 shots is done. With sweep_word at 0x0404 there are four sweeps,
  // or 160 shots.
  if ((index & 0x8000) != 0) {
    wr(sweep_index, slot, u16{0x4E});
    charge(cost::move_w_md);
    if (count_down(slot, sweeps_left)) {
      wr(sweeps_left, slot, rd(sweeps_reload, slot));
      // Zero ends the firing, and the sweep step goes back to the gun's image counter, which stood
      // still meanwhile.
      wr(w22, e13, u16{0});
      charge(cost::move_w_dd + cost::clr_w_d);
    }
  }
}

}  // namespace

template <int V>
void true_boss_sweep_attack(u32 slot, u32 body) {
  // Entry 13's counters choose the stage, tested in this order: w22 waiting or firing, w24 sliding
  // back, w20 sliding out, else the images. One round slides out, shows three images, fires, shows
  // three more and slides back.
  const u32 e13 = entry(body, 13);
  // Taken off the x that this frame's motion step has just set, so the gun must be shifted anew on
  // each call.
  wr(body_x, e13,
     static_cast<u16>(rd(body_x, e13) - rom_read16(rom_address<V>(slide_steps) + rd(w20, e13))));
  charge(cost::move_w_dr + cost::lea_a + cost::move_w_xr + cost::alu_w_rd + cost::tst_w_d + cost::bcc_taken);
  if (rd(w22, e13) != 0) {
    charge(cost::tst_w_a + cost::bcc_taken);
    if (rd(fire_off_timer) == 0 && count_down(e13, w22)) sweep_shot<V>(slot, body);
  } else if (rd(w24, e13) != 0) {
    const u16 index = static_cast<u16>(rd(w20, e13) + 2);
    wr(w20, e13, index);
    charge(cost::tst_w_d + cost::bcc_taken + cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
    // The slide back ends past the last offset, 30. The index is left at 30, where the next
    // round's slide out begins.
    if (index == 32) {
      wr(w20, e13, u16{30});
      wr(w24, e13, u16{0});
      charge(cost::move_w_md + cost::clr_w_d);
      hand_over(slot, 16, 0x80);
      charge(cost::tst_w_d + cost::bcc_taken);
      // The mark is set whichever phase it is, so this is tried only once. The companions are
      // queued only while the side parts are still attached.
      if (mark_once(e13) && rd(second_phase, slot) == 0) {
        for (const u32 k : {6u, 8u, 10u, 12u}) queue_entry(body, k);
      }
    }
  } else if (rd(w20, e13) != 0) {
    wr(w20, e13, static_cast<u16>(rd(w20, e13) - 2));
    charge(cost::tst_w_d * 2 + cost::bcc_taken * 2 + cost::addq_w_d);
  } else if (count_down(e13, b18)) {
    wr(b18, e13, rd(b19, e13));
    const u16 j = rd(w16, e13);
    wr(body_sprite_code, e13, rom_read16(rom_address<V>(gun_frames) + j));
    charge(cost::move_w_dd + cost::move_w_dr + cost::lea_a + cost::move_w_xd + cost::alu_w_mr + cost::bcc_taken);
    // The third image is the firing one: 0x40 calls pass before the first shot, and the image is
    // held 0x30 counts once the sweeps end.
    if (j == 6) {
      wr(b18, e13, u8{0x30});
      wr(w22, e13, u16{0x40});
      charge(cost::move_w_md * 2);
    }
    const u16 next = static_cast<u16>(j - 2);
    wr(w16, e13, next);
    charge(cost::addq_w_d + cost::bcc_taken);
    // All six images are shown; the offset is reset to 10 and w24 starts the slide back.
    if ((next & 0x8000) != 0) {
      wr(w16, e13, u16{10});
      wr(w24, e13, u16{1});
      charge(cost::move_w_md * 2);
    }
  }
  charge(cost::bsr);
  true_boss_draw_body(body);
}
KV_US(true_boss_sweep_attack);
KV_JP(true_boss_sweep_attack);

// ---- Step 16: the side volleys ----------------------------------------------------------------

template <int V>
void true_boss_side_attack(u32 slot, u32 body) {
  // Entry 6 keeps the counters for all four companions. b20 chooses between changing the images
  // (0) and firing (1).
  const u32 e6 = entry(body, 6);
  charge(cost::btst_d + cost::bcc_taken);
  // begin_second_phase sets this bit by writing 0x81 to the companions' flags; from then on the
  // cycle passes over this step.
  if (bit_set(rd(body_flags_high, e6), mark_bit)) {
    // The side parts are gone.
    hand_over(slot, 0, 0x80);
  } else if (rd(b20, e6) == 0) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (count_down(e6, b18)) {
      wr(b18, e6, rd(b19, e6));
      const u16 j = rd(w16, e6);
      const u16 code = rom_read16(rom_address<V>(side_frames) + j);
      for (const u32 k : {6u, 8u, 10u, 12u}) wr(body_sprite_code, entry(body, k), code);
      charge(cost::move_w_dd + cost::move_w_dr + cost::lea_a + cost::move_w_xr + cost::move_w_rd * 4 +
             cost::alu_w_mr + cost::bcc_taken);
      // The third image opens the firing; its hold of 0x10 counts is used up only after the
      // volleys, when b20 is back at 0.
      if (j == 6) {
        wr(b18, e6, u8{0x10});
        wr(b20, e6, u8{1});
        charge(cost::move_w_md * 2);
      }
      const u16 next = static_cast<u16>(j - 2);
      wr(w16, e6, next);
      charge(cost::addq_w_d + cost::bcc_taken);
      if ((next & 0x8000) != 0) {
        wr(w16, e6, u16{10});
        wr(w20, e6, u16{0x0014});
        // b22 = 0x20 and b23 = 8: the first volley comes after 32 calls and the others 8 calls
        // apart.
        wr(w22, e6, u16{0x2008});
        charge(cost::move_w_md * 3);
        hand_over(slot, 0, 0xC0);
      }
    }
  } else {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (count_down(e6, b22)) {
      wr(b22, e6, rd(b23, e6));
      charge(cost::move_w_dd);
      for (const u32 k : {6u, 8u, 10u, 12u}) {
        const u32 t = spawn_template.address;
        wr(template_word_4, t, u16{0x0180});
        // Entries 6 and 8 get +0x0180, entries 10 and 12 the opposite, -0x0180. The template words
        // must be in place before start_at spawns from them.
        wr(template_heading, t, k < 10 ? u16{0x0180} : u16{0xFE80});
        charge(cost::move_w_ma * 2);  // two move.w #imm to the template's words
        start_at(0x9B000000, rd(body_position, entry(body, k)));
      }
      charge(cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
      sound_request<V>(0x6866);
      if (count_down(e6, b21)) {
        // After the last volley this one word sets b20 to 0, which returns to the images, and b21
        // to 20 volleys for the next round.
        wr(w20, e6, u16{0x0014});
        charge(cost::move_w_md);
      }
    }
  }
  charge(cost::bsr);
  true_boss_draw_parts(body);
}
KV_US(true_boss_side_attack);
KV_JP(true_boss_side_attack);

// ---- Step 20: the final bursts -------------------------------------------------------------------

template <int V>
void true_boss_final_attack(u32 slot, u32 body) {
  // This step never hands over, so it repeats until the boss is beaten. Entry 3 holds its
  // counters.
  const u32 e3 = entry(body, 3);
  if (mark_once(e3)) queue_entry(body, 3);
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  // Bit 4 of the frame count gives 16 frames of fire and 16 of rest; b22 counts only the calls in
  // the firing half.
  if ((rd(frame_count) & 0x10) == 0) {
    if (count_down(e3, b22)) {
      wr(attack_delay, slot, u16{0x80});
      wr(b22, e3, rd(b23, e3));
      charge(cost::move_w_md + cost::move_w_dd);
    } else {
      // Aimed from the core and then scattered by a random value, while the bullet leaves from a
      // point beside entry 3.
      u8 d = aim_from<V>(slot, rd(body_position, body));
      charge(cost::jsr_a + cost::alu_w_rr);
      d = static_cast<u8>(d + random_byte_3c98().value);
      const u16 k = rd(w24, e3);
      const u32 position = rd(body_position, e3) + rom_read32(rom_address<V>(final_offsets) + k);
      charge(cost::move_w_dr + cost::lea_a + cost::move_l_dr + cost::alu_l_rr);
      const u16 kept = set_bullet_rank(2);
      bullet<V>(slot, 0x17, d, position);
      restore_bullet_rank(kept);
      switch_target(slot);
      charge(cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
      sound_request<V>(0x6866);
      // Eight long offsets are used in turn, from 0x1C down to 0, so the muzzle point changes with
      // each shot.
      const u16 next = static_cast<u16>(k - 4);
      wr(w24, e3, next);
      charge(cost::addq_w_d + cost::bcc_taken);
      if ((next & 0x8000) != 0) {
        wr(w24, e3, u16{0x1C});
        charge(cost::move_w_md);
      }
    }
  }
  charge(cost::bsr);
  true_boss_draw_body(body);
}
KV_US(true_boss_final_attack);
KV_JP(true_boss_final_attack);

// ---- The motion step ------------------------------------------------------------------------------

namespace {

// The entry's wobble: its velocity by speed +30 and direction +31, which then
// moves on by 2.
Velocity wobble(u32 e) {
  // Read before it is advanced, so this frame uses the old direction. The step of 2 under mask
  // 0x3E makes a full turn in 32 calls: 62 + 2 wraps to 0.
  u32 direction = rd(wobble_direction, e);
  charge(cost::moveq * 2 + cost::move_w_dr * 2 + cost::jsr_a);
  const Velocity v = velocity_from_direction(rd(wobble_speed, e), direction);
  wr(wobble_direction, e, static_cast<u8>((rd(wobble_direction, e) + 2) & 0x3E));
  charge(cost::addq_w_d + cost::alu_w_md);  // addq.b #2; andi.b #$3E
  return v;
}

// A random signed byte times the factor (8 or 4), as a word.
u16 jitter(i32 factor) {
  // jsr; asl.w #3 or #2
  charge(cost::jsr_a + cost::shift_w_by(factor == 8 ? 3 : 2));
  // The byte is signed, so a factor of 8 gives -1024 to 1016 and a factor of 4 gives -512 to 508.
  const i8 r = static_cast<i8>(random_byte_3c98().value);
  return static_cast<u16>(r * factor);
}

void place_at(u32 e, u32 point) {
  // One 32-bit add moves x and y together, so a carry out of y adds one to x: 0x10000100 +
  // 0x0000FF00 gives 0x10010000.
  wr(body_position, e, point + rd(offset, e));
  charge(cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd);
}

void add_x(u32 e, u16 dx) {
  // Adds to x as a separate 16-bit word, so an overflow wraps and leaves y alone.
  wr(body_x, e, static_cast<u16>(rd(body_x, e) + dx));
  charge(cost::alu_w_rd);
}
void add_y(u32 e, u16 dy) {
  wr(body_y, e, static_cast<u16>(rd(body_y, e) + dy));
  charge(cost::alu_w_rd);
}

}  // namespace

void true_boss_motion_step(u32 slot, u32 body) {
  // Each part is placed afresh from a trail point, so jitter and wobble are swings about that
  // point and never add up. In the fight this point is the core's position three frames back.
  const u32 point_2 = rd(trail_2, slot);
  charge(cost::move_l_dr);
  for (const u32 k : {1u, 2u}) {
    const u32 e = entry(body, k);
    place_at(e, point_2);
    add_x(e, jitter(8));
    add_y(e, jitter(8));
  }
  const u32 e3 = entry(body, 3), e14 = entry(body, 14);
  place_at(e3, point_2);
  place_at(e14, point_2);
  // One wobble serves both entries: a second call would advance the direction again and pull the
  // gun away from the centre piece.
  const u16 sway = wobble(e3).x;
  add_x(e3, sway);
  add_x(e14, sway);
  const u32 e4 = entry(body, 4);
  // Entry 4 takes no offset, because the cross attack keeps its counters b26 to b28 in those same
  // bytes.
  wr(body_position, e4, point_2);
  charge(cost::move_l_rd);
  add_x(e4, wobble(e4).x);
  // The side parts hang from entry 4 in x.
  wr(trail_3_x, slot, rd(body_x, e4));
  charge(cost::move_w_dd);
  const u32 e13 = entry(body, 13);
  place_at(e13, point_2);
  add_x(e13, wobble(e13).x);
  // Read only now, because the x just taken from entry 4 must be part of it; its y is one trail
  // point behind the other parts.
  const u32 point_3 = rd(trail_3, slot);
  charge(cost::move_l_dr);
  for (const u32 k : {5u, 7u, 9u, 11u}) {
    const u32 part = entry(body, k), companion = entry(body, k + 1);
    place_at(part, point_3);
    place_at(companion, point_3);
    charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
    // Every fourth frame the pair is shaken. Both entries get the same values, so a companion
    // stays on its side part.
    if ((rd(frame_count) & 3) == 0) {
      const u16 dx = jitter(4);
      const u16 dy = jitter(8);
      for (const u32 e : {part, companion}) {
        add_x(e, dx);
        add_y(e, dy);
      }
    }
    const u16 dy = wobble(part).y;
    add_y(part, dy);
    add_y(companion, dy);
  }
  charge(cost::rts);
}

// ---- Drawing --------------------------------------------------------------------------------------

namespace {

// Entries 1 and 2 through their three frames 0x5959, 0x596D, 0x5981.
void animate_sprites(u32 body) {
  for (const u32 k : {1u, 2u}) {
    const u32 e = entry(body, k);
    u16 code = static_cast<u16>(rd(body_sprite_code, e) + 20);
    // The wrap tests for equality, so the code must start on one of the three images. Both drawing
    // routes advance it, so only one of them should run per frame.
    if (code == 0x5995) code = 0x5959;
    wr(body_sprite_code, e, code);
    charge(cost::alu_w_md + cost::cmpi_w_d + cost::bcc_taken);  // addi.w #20; cmpi.w
  }
}

bool shows(u32 e) {
  charge(cost::tst_w_d + cost::bcc_taken);
  // A sprite code of 0 hides an entry; the phase changes use this for the companions and for the
  // gun.
  return rd(body_sprite_code, e) != 0;
}

}  // namespace

u32 true_boss_draw_body(u32 body) {
  // Entry 0 is not drawn by this loop, and entries 1 and 2 are drawn without a test of their code.
  animate_sprites(body);
  for (u32 k = 1; k <= 13; k++) {
    const u32 e = entry(body, k);
    if (k >= 3 && !shows(e)) continue;
    charge(cost::jsr_a + cost::lea_d);
    emit_sprite(e);
  }
  const u32 e14 = entry(body, 14);
  if (shows(e14)) {
    charge(cost::tst_w_a * 2 + cost::bcc_taken * 2 + cost::btst_d + cost::bcc_taken + cost::jsr_a);
    // The firing cross flips this bit on each call, so the other image shows on alternate frames.
    // While the game is frozen or fire is off the bit stands still, and the plain sprite is drawn.
    if (!frozen_or_no_fire() && bit_set(rd(body_flags_low, e14), toggle_bit)) {
      queue_draw_words_b(0x0C30, 0x5A48, static_cast<u16>((rd(body_x, e14) & 0xFFC0) - 0x0600),
                         static_cast<u16>((rd(body_y, e14) & 0xFFC0) - 0x0600), 0x0303);
    } else {
      queue_draw_entry_b(e14);
    }
  }
  charge(cost::rts);
  return e14;
}

u32 true_boss_draw_parts(u32 body) {
  // The route for the spawns, the side volleys and the defeat: all parts go through one queue, and
  // the gun has only its plain image.
  animate_sprites(body);
  for (u32 k = 1; k <= 14; k++) {
    const u32 e = entry(body, k);
    if (k >= 3 && !shows(e)) continue;
    charge(cost::jsr_a + cost::lea_d);
    queue_draw_entry_a(e);
  }
  charge(cost::rts);
  return entry(body, 14);
}
