// Game program (US): update 0x1092E, a large enemy of seventeen entries whose
// core and entry 3 drain one pool of hit points, with four turrets and two
// launchers that take turns through one weapon counter (slot word +26). Its
// kill drifts the parts apart for 48 frames under a rain of blasts, then every
// entry blows up.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

// Entry numbers run from 0 to 16. Entry 0 anchors the position of the rest, and the loops that
// start at 1 skip it on purpose.
constexpr u32 entries = 17;
// Entry 0: the pool; entry 1: the seen flag; entry 11: the animation's
// countdown and step (a byte offset into the code table).
constexpr Field<u16> pool{28};
// Offsets 28 to 31 are shared: the pool in entry 0, the animation countdown in entry 11, the shot
// counters in the turrets 5 to 8 and the smoke flag in entry 13. A field here is only meaningful
// together with the right entry.
constexpr Field<u16> seen{30};
constexpr Field<u16> anim_countdown{28};
constexpr Field<u16> anim_step{30};
constexpr Field<u8> sequence_running{25};  // slot byte +25; +24 is the countdown
constexpr Field<u16> sequence_start{24};   // both bytes at once: 0x30 frames, running
// At 0 the launchers stand idle and the turrets fire. Each turret that finishes its bursts adds 1,
// and any nonzero value lets the launchers run. From 1 to 3 both fire; at 4 the turrets hold. A
// launcher that finishes its run writes 0 again.
constexpr Field<u16> weapon_counter{26};
constexpr Field<u8> target_player{5};

constexpr u8 colour_a = 0x33;
constexpr u8 colour_b = 0x32;
constexpr u16 blink_below = 4000;
// The comparison is strict: a pool of 4800 keeps the turrets, 4799 blows them up and starts the
// smoke in the same frame.
constexpr u16 turrets_fall_below = 4800;
constexpr u16 hold_fire = 4;
// The hit frames' masks: 0x33 and 0x32 both become 0x1F.
constexpr u8 flash_a = 0x2C;
constexpr u8 flash_b = 0x2D;
constexpr Sensor sensors[] = {{0, 1}, {3, 1}};

// After the hit handling, group_a takes entry 0's colour and group_b entry 9's. Entries 11 and 12
// are in neither group and keep their own.
constexpr u8 group_a[] = {1, 2, 3, 4, 13, 14, 15, 16};
constexpr u8 group_b[] = {5, 6, 7, 8, 10};
constexpr u8 wreck_parts[] = {1, 2, 3, 4, 9, 10};
constexpr u8 wreck_drawn[] = {10, 9, 2, 1, 0, 3, 4};
// The list order is the order in which the entries are queued. Turrets and entries 11 and 12 are
// queued apart, because they are not drawn on every frame.
constexpr u8 body_drawn[] = {10, 9, 2, 1, 0, 3, 4, 13, 14, 15, 16};

u32 e(u32 body, u32 k) { return entry_at(body, k); }

// The helper charges its own store, so callers must not charge for it again. Only the high
// attribute byte changes.
void set_colour(u32 entry, u8 colour) {
  wr(body_attributes_high, entry, colour);
  charge(cost::move_w_md);
}

// addi.w #dy to the y word, or add.w/sub.w of a register holding it.
void add_to_y(u32 entry, u16 dy, Cost add = cost::alu_w_md) {
  // The sum wraps at 16 bits, so a move towards lower y is passed as its two's complement: -0x800
  // arrives as 0xF800.
  wr(body_y, entry, static_cast<u16>(rd(body_y, entry) + dy));
  charge(add);
}

// One long holds x in its high word and y in its low word, so both move together.
void copy_position(u32 from, u32 to) {
  wr(body_position, to, rd(body_position, from));
  charge(cost::move_l_dd);
}

void draw_list(u32 body, const u8* list, u32 count) {
  for (u32 k = 0; k < count; k++) {
    charge(cost::lea_d + cost::jsr_a);
    queue_draw_entry_a(e(body, list[k]));
  }
}

// Step 3 of an alive frame: every entry from entry 0, then the parts by their
// chains of offsets.
void lay_out(u32 body) {
  // Every part starts from entry 0's place on each frame, so displacements added later in the
  // frame, such as the doors', never accumulate.
  for (u32 k = 1; k < entries; k++) copy_position(body, e(body, k));
  const u32 e2 = e(body, 2), e1 = e(body, 1), e10 = e(body, 10), e9 = e(body, 9), e14 = e(body, 14);
  // A packed add: 0x600 to x and 0x800 to y. A y that overflows carries 1 into x: y 0xF900 becomes
  // 0x0100 and x gains 0x601. Entry 1 below needs this sum finished, because it takes its x from
  // entry 2.
  wr(body_position, e2, rd(body_position, e2) + 0x06000800);
  wr(body_x, e1, rd(body_x, e2));
  charge(cost::alu_l_md + cost::move_w_dd);
  add_to_y(e1, static_cast<u16>(-0x800));
  wr(body_position, e10, rd(body_position, e10) + 0x16000800);
  charge(cost::alu_l_md);
  // Entry 9 must be copied after entry 10 has moved; it then ends at entry 0's y plus 0x800 minus
  // 0x1000, which is 0x800 below that y value.
  copy_position(e10, e9);
  add_to_y(e9, static_cast<u16>(-0x1000));
  wr(body_position, e14, rd(body_position, e14) + 0x0C000C00);
  charge(cost::alu_l_md);
  constexpr struct {
    u8 k;
    u16 dy;
  } doors[] = {{13, 0x600}, {15, 0x1200}, {16, 0x1800}};
  // The doors hang on entry 14, already at y + 0xC00. Taking off 0x600, 0x1200 and 0x1800 leaves
  // entry 13 at +0x600, entry 15 at -0x600 and entry 16 at -0xC00, so the two pairs lie
  // symmetrically about entry 0.
  for (const auto& d : doors) {
    copy_position(e14, e(body, d.k));
    add_to_y(e(body, d.k), static_cast<u16>(-d.dy), cost::alu_w_rd);
  }
}

// ---- The launchers ----------------------------------------------------------------------

constexpr Field<u8> launch_delay{16};
constexpr Field<u8> launch_delay_reload{17};
constexpr Field<u16> door_step{18};
constexpr Field<u16> next_launch{20};
constexpr Field<u16> parameter_offset{22};
constexpr Field<u16> launches_left{24};
constexpr Field<u16> moving_back{26};
// A child's two words: what it does with them is its own type's.
constexpr Field<u16> child_word_50{50};
constexpr Field<u16> child_word_52{52};

struct Launcher {
  u8 first_door;
  u8 second_door;
  u8 launch_point;
  u32 parameters;
  bool negated;
};
// The second pair lies on the other side of entry 0, so its table values are negated to make its
// doors mirror the first pair's.
constexpr Launcher launchers[] = {{13, 14, 2, 0x11078, false}, {15, 16, 1, 0x110A8, true}};

template <int V>
void launch(u32 slot, u32 body, const Launcher& l, u32 state) {
  const StartedTask child = spawn_type55_child(e(body, l.launch_point));
  charge(cost::bcc_taken);
  if (!child.flags.c) {
    // Each row is two words, and the offset steps down by 4: 44, 40 and so on to 0, which gives
    // twelve rows for the twelve launches.
    const u32 row = rom_address<V>(l.parameters) + rd(parameter_offset, state);
    const u32 child_slot = child.work_area - task_work_area;
    wr(child_word_50, child_slot, rom_read16(row));
    wr(child_word_52, child_slot, rom_read16(row + 2));
    charge(cost::lea_a + cost::alu_w_rr + cost::move_l_ir);
  }
  // A refused launch counts as one all the same.
  const u16 offset = static_cast<u16>(rd(parameter_offset, state) - 4);
  // After row 0 the offset becomes -4, seen by bit 15, and wraps to 44.
  wr(parameter_offset, state, (offset & 0x8000) != 0 ? u16{44} : offset);
  const u16 left = static_cast<u16>(rd(launches_left, state) - 1);
  wr(launches_left, state, left);
  charge(cost::addq_w_d * 2 + cost::bcc_taken * 2);
  if (left != 0) return;
  wr(moving_back, state, u16{1});
  // The way back starts at step 4, not 0, so it takes ten frames: 4, 6 and on to 22.
  wr(door_step, state, u16{4});
  charge(cost::move_w_md * 2);
  (void)slot;
}

template <int V>
void run_launcher(u32 slot, u32 body, const Launcher& l) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(weapon_counter, slot) == 0) return;
  const u32 state = e(body, l.first_door);
  const u8 delay = rd(launch_delay, state);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (delay != 0) {
    wr(launch_delay, state, static_cast<u8>(delay - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    // The frame that takes the delay from 1 to 0 only prepares the run; the doors move from the
    // next frame on. The delay then stays 0 until the run ends, which keeps this block from being
    // entered again.
    if (delay != 1) return;
    wr(door_step, state, u16{22});
    wr(next_launch, state, u16{16});
    wr(parameter_offset, state, u16{44});
    wr(launches_left, state, u16{12});
    wr(moving_back, state, u16{0});
    charge(cost::move_w_md * 5);
    return;
  }
  const u16 step = rd(door_step, state);
  // The step is a byte offset into a table of words. Because lay_out has just put the doors back
  // at rest, the value is the whole displacement for this frame, not an increment.
  u16 t = rom_read16(rom_address<V>(0x11060) + static_cast<u32>(static_cast<i16>(step)));
  if (l.negated) t = static_cast<u16>(-t);
  add_to_y(state, static_cast<u16>(-t), cost::alu_w_rd);
  add_to_y(e(body, l.second_door), t, cost::alu_w_rd);
  charge(cost::move_w_dr + cost::move_w_xr);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(moving_back, state) != 0) {
    const u16 back = static_cast<u16>(step + 2);
    wr(door_step, state, back);
    charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
    // Step 22 is the last one used on the way back; reaching 24 ends the run.
    if (back != 24) return;
    wr(launch_delay, state, rd(launch_delay_reload, state));
    // Clearing the shared counter also stops the other launcher. When the first launcher does it,
    // the second already sees 0 in the same frame.
    wr(weapon_counter, slot, u16{0});
    wr(target_player, slot, static_cast<u8>(rd(target_player, slot) ^ 1));
    charge(cost::move_w_dd + cost::move_w_md + cost::alu_w_md);
    return;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (step != 0) {
    wr(door_step, state, static_cast<u16>(step - 2));
    charge(cost::addq_w_d);
    return;
  }
  // Reached only with the doors at step 0. The first launch comes on the 16th such frame and the
  // others 4 frames apart, so the twelfth comes on the 60th.
  const u16 wait = static_cast<u16>(rd(next_launch, state) - 1);
  wr(next_launch, state, wait);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (wait != 0) return;
  wr(next_launch, state, u16{4});
  charge(cost::move_w_md);
  launch<V>(slot, body, l, state);
}

// ---- The turrets ------------------------------------------------------------------------

constexpr u8 turret_blown = body_silent_hit >> 8;  // byte +0 bit 1, flags bit 9
constexpr Field<u8> shots_left{28};
constexpr Field<u8> bursts_left{29};
constexpr Field<u8> next_shot{30};
constexpr Field<u8> burst_pause{31};
constexpr Field<u16> smoke_started{28};  // entry 13

// Must run after the launchers, because the turrets take their y from doors 13 and 15 as displaced
// in this frame and so ride along with them. At rest they sit 0x800 to either side of entry 0's y,
// in two columns at x + 0x800 and x + 0x1000.
void place_turrets(u32 body) {
  const u32 t5 = e(body, 5), t6 = e(body, 6), t7 = e(body, 7), t8 = e(body, 8);
  wr(body_x, t5, static_cast<u16>(rd(body_x, t5) + 0x800));
  wr(body_x, t6, static_cast<u16>(rd(body_x, t6) + 0x1000));
  wr(body_x, t7, rd(body_x, t5));
  wr(body_x, t8, rd(body_x, t6));
  const u16 low = static_cast<u16>(rd(body_y, e(body, 13)) + 0x200);
  const u16 high = static_cast<u16>(rd(body_y, e(body, 15)) - 0x200);
  wr(body_y, t7, low);
  wr(body_y, t8, low);
  wr(body_y, t5, high);
  wr(body_y, t6, high);
  charge(cost::alu_w_md * 2 + cost::move_w_dd * 2 + cost::move_w_dr * 2 + cost::alu_w_mr * 2 +
         cost::move_w_rd * 4);
}

template <int V>
void start_smoke(u32 body) {
  const u32 e13 = e(body, 13);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(smoke_started, e13) != 0) return;
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(pool, body) >= turrets_fall_below) return;
  wr(smoke_started, e13, u16{1});
  charge(cost::move_w_md);
  constexpr struct {
    u8 parent;
    u16 kind;
    u32 offset;
  } smoke[] = {{13, 1, 0x04000200}, {13, 0, 0x03800180}, {13, 1, 0x03C002C0}, {13, 1, 0xFC000200},
               {13, 0, 0xFBC00280}, {13, 1, 0xFB800240}, {15, 1, 0x03FFFE00}, {15, 0, 0x043FFEC0},
               {15, 1, 0x037FFD00}, {15, 1, 0xFBFFFE00}, {15, 0, 0xFC7FFB40}, {15, 1, 0xFB3FFD80}};
  // Each offset packs x and y as in a position. Six puffs hang on door 13 and six on door 15, so
  // they follow the doors as these move.
  for (const auto& s : smoke) {
    charge(cost::moveq + cost::move_l_mr + cost::lea_d + cost::jsr_a);
    alloc_pool40<V>(s.kind, e(body, s.parent), s.offset);
  }
}

// A turret's shot: from its muzzle, spread by half a random byte, without the
// rank's speed bonus (bullet_rank 0 for the shot and put back).
template <int V>
void turret_shot(u32 slot, u32 turret, u8 s) {
  const u32 at = rd(body_position, turret) + program_tables<V>().rom_00EBC8.lng(s >> 2);
  charge(cost::move_l_dr + cost::lea_a + cost::move_l_xr + cost::alu_l_rr + cost::jsr_a);
  const RandomByte r = random_byte_3c98();
  // The random byte is taken as signed and halved, giving -64 to 63. With s at 0x40, a random 0xF0
  // is -16, halved to -8, and the shot leaves at 0x38. The sum wraps within the byte.
  const u8 direction = static_cast<u8>(s + (static_cast<i8>(r.value & 0xFF) >> 1));
  const u16 kept = rd(bullet_rank);
  wr(bullet_rank, u16{0});
  charge(cost::shift_w_by(1) + cost::alu_w_rr + cost::move_w_ar + cost::clr_w_a + cost::moveq + cost::jsr_a);
  spawn_enemy_bullet<V>(0, direction, at, 0, 0, slot);
  wr(bullet_rank, kept);
  charge(cost::move_w_ra);
}

template <int V>
void run_turret(u32 slot, u32 body, u32 turret) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags_high, turret) & turret_blown) != 0) {
    // Written on every frame after the fall. It overrides the 0 of a finished launcher, so from
    // then on the launchers no longer wait for the turrets.
    wr(weapon_counter, slot, hold_fire);
    charge(cost::move_w_md);
  } else if (rd(pool, body) < turrets_fall_below) {
    charge(cost::cmpi_w_d + cost::bcc_taken + cost::bset_d);
    // The pool does not change while the four turrets are run, so they fall on the same frame; the
    // drawing relies on this when it tests entry 5 alone.
    wr(body_flags_high, turret, static_cast<u8>(rd(body_flags_high, turret) | turret_blown));
    for (u32 i = 0; i < 3; i++) {
      charge(cost::move_l_mr + cost::jsr_a);
      spawn_blast_effect(0x18000300 + 4 * i, turret, BlastFields{.debris = 0x0133});
    }
  } else {
    charge(cost::cmpi_w_d + cost::bcc_taken + cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
    // The turret turns only on every fourth frame, but its sector is shown and its shot timer
    // handled on the others too.
    if ((rd(frame_count) & 3) == 0) {
      // The US turn goes toward the ship record handed back even when no ship
      // can be targeted; the Japanese turret turns only toward a ship.
      const TargetShips ships = get_target_ship(slot);
      if constexpr (V == version_jp) charge(cost::bcc_taken);
      if (V == version_us || !ships.flags.c) {
        const u32 ship = ships.target;
        charge(cost::move_w_dr * 4 + cost::jsr_a * 2);
        const Aim aim = direction_between_points<V>(rd(body_x, turret), rd(body_y, turret), rd(body_x, ship),
                                                    rd(body_y, ship));
        turn_toward_target(turret, aim.y1 & 0xFFFF);
      }
    }
    const u8 s = show_sector(turret, 0x3775);
    charge(cost::cmpi_w_d + cost::bcc_taken);
    // The order of the two tests matters: while fire is held the countdown is not called, so the
    // turret resumes where it stopped.
    if (rd(weapon_counter, slot) != hold_fire && countdown_ends(turret, next_shot)) {
      // Reloaded before the fire zone test, so a turret outside the zone tries again after the
      // same short wait and uses up none of its burst.
      wr(next_shot, turret, u8{4});
      charge(cost::move_w_md + cost::jsr_a + cost::bcc_taken);
      if (!is_outside_fire_zone(turret).flags.c) {
        turret_shot<V>(slot, turret, s);
        if (countdown_ends(turret, shots_left)) {
          wr(shots_left, turret, u8{3});
          // Replaces the 4 written above by the longer-term pause kept in burst_pause. Three shots
          // make a burst, and five bursts, fifteen shots, add 1 to the weapon counter.
          wr(next_shot, turret, rd(burst_pause, turret));
          charge(cost::move_w_md * 2);
          if (countdown_ends(turret, bursts_left)) {
            wr(weapon_counter, slot, static_cast<u16>(rd(weapon_counter, slot) + 1));
            wr(bursts_left, turret, u8{5});
            charge(cost::addq_w_d + cost::move_w_md);
          }
        }
      }
    }
  }
  // Four flips a frame leave the byte as it was: turrets 5 and 7 run with one value, 6 and 8 with
  // the other. The single flip of a finished launcher swaps the pairs.
  wr(target_player, slot, static_cast<u8>(rd(target_player, slot) ^ 1));
  charge(cost::alu_w_md);
}

template <int V>
void weapons(u32 slot, u32 body) {
  // The launchers come first, so a counter raised or held at 4 by a turret reaches them on the
  // next frame.
  for (const Launcher& l : launchers) run_launcher<V>(slot, body, l);
  place_turrets(body);
  start_smoke<V>(body);
  for (u32 k = 5; k <= 8; k++) run_turret<V>(slot, body, e(body, k));
}

// ---- Entries 11 and 12, and the frame's end ---------------------------------------------

template <int V>
void animate_and_draw(u32 body) {
  const u32 e11 = e(body, 11), e12 = e(body, 12);
  const u16 count = rd(anim_countdown, e11);
  wr(anim_countdown, e11, static_cast<u16>(count - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  // The countdown alternates between 2 and 1. On 1 the picture is changed and nothing is queued;
  // on 2 both entries are queued. They are therefore drawn every other frame, and the three
  // pictures take six frames.
  if (count == 1) {
    wr(anim_countdown, e11, u16{2});
    wr(body_sprite_size, e11, u16{0x0202});
    u16 x_off = 0x1600, y_off = 0xF400, y_off_12 = 0x0400;
    wr(body_sprite_code, e11, rom_read16(rom_address<V>(0x1105A) + rd(anim_step, e11)));
    const u16 step = static_cast<u16>(rd(anim_step, e11) - 2);
    wr(anim_step, e11, step);
    charge(cost::move_w_md * 2 + cost::move_l_mr * 2 + cost::lea_a + cost::move_w_dr + cost::move_w_xd);
    charge(cost::addq_w_d);
    // The step runs 4, 2, 0. The picture read at 0 makes it negative, which restarts it at 4 and
    // gives that one picture its own size and y offsets.
    if ((step & 0x8000) != 0) {
      wr(anim_step, e11, u16{4});
      y_off = 0xF600;
      y_off_12 = 0x0600;
      wr(body_sprite_size, e11, u16{0x0101});
      charge(cost::move_w_md * 2 + cost::move_l_mr);
    }
    wr(body_x_offset, e11, x_off);
    wr(body_y_offset, e11, y_off);
    // Entry 12 shows the same picture as entry 11 and differs only in its y offset.
    wr(body_sprite_code, e12, rd(body_sprite_code, e11));
    wr(body_sprite_size, e12, rd(body_sprite_size, e11));
    wr(body_x_offset, e12, rd(body_x_offset, e11));
    wr(body_y_offset, e12, y_off_12);
    charge(cost::move_l_rd + cost::move_w_dd * 3 + cost::move_w_rd);
  } else {
    charge(cost::lea_d * 2 + cost::jsr_a * 2);
    queue_draw_entry_a(e11);
    queue_draw_entry_a(e12);
  }
  draw_list(body, body_drawn, sizeof(body_drawn));
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags_high, e(body, 5)) & turret_blown) != 0) return;
  for (u32 k = 5; k <= 8; k++) {
    charge(cost::lea_d + cost::jsr_a);
    queue_draw_entry_a(e(body, k));
  }
}

// ---- The kill, the blast sequence and the final blast --------------------------------------

template <int V>
void destroyed(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x2500);
  // High byte 0x30 is the countdown of 48, low byte 1 the running flag. From the next frame the
  // update goes to blast_sequence, so neither this kill nor the count below can happen twice.
  wr(sequence_start, slot, u16{0x3001});
  charge(cost::move_w_md);
  const u8 list_365[] = {0, 1, 2, 3, 9, 10};
  // The whole high flag byte is replaced, which also drops hit bits still pending in these
  // entries.
  for (u8 k : list_365) wr(body_flags_high, e(body, k), u8{0x80});
  charge(cost::move_w_md * 6);
  const u32 e3 = e(body, 3), e4 = e(body, 4);
  wr(body_x_offset, e3, u16{0xFE00});
  wr(body_y_offset, e3, u16{0xFE00});
  // Adding 0xFDFFF000 subtracts 0x02001000: 0x200 from x and 0x1000 from y. With y at 0x4000 the
  // low word gives 0x3000 and a carry, which turns -0x201 in x into -0x200. Entry 4 then goes
  // 0x2000 further in y, to the other side of entry 0.
  wr(body_position, e3, rd(body_position, e3) + 0xFDFFF000);
  wr(body_x_offset, e4, u16{0xFE00});
  wr(body_y_offset, e4, u16{0xFE00});
  copy_position(e3, e4);
  add_to_y(e4, 0x2000);
  wr(body_word_26, body, u16{0x0320});
  wr(large_enemy_count, static_cast<u16>(rd(large_enemy_count) - 1));
  charge(cost::move_l_md * 2 + cost::alu_l_md + cost::move_w_md + cost::addq_w_a);
  for (u8 k : wreck_parts) wr(body_speed, e(body, k), u8{4});
  charge(cost::move_w_md * 6);
  // Each part gets its own random heading; with the speed set above, this is what the blast
  // sequence moves it by.
  for (u8 k : wreck_parts) {
    charge(cost::jsr_a + cost::move_w_rd);
    wr(body_direction, e(body, k), static_cast<u8>(random_byte_3ebe<V>()));
  }
  wr(body_flags_high, e(body, 13), u8{0x81});
  wr(body_flags_high, e(body, 15), u8{0x81});
  // The killing hit has just changed the colours of entries 0 and 9 by XOR, so the plain ones are
  // put back before the wreck is drawn.
  set_colour(body, colour_a);
  set_colour(e(body, 9), colour_b);
  const u8 list_388[] = {1, 2, 3, 4};
  for (u8 k : list_388) set_colour(e(body, k), colour_a);
  set_colour(e(body, 10), colour_b);
  charge(cost::move_w_md * 2);
  draw_list(body, wreck_drawn, sizeof(wreck_drawn));
}

template <int V>
void blast_sequence(u32 slot, u32 body) {
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  // Bit 0 is ignored, so the flash lasts two frames out of every sixteen, those whose low four
  // bits are 0 or 1.
  const bool flash = (rd(frame_count) & 0x0E) == 0;
  const u8 c0 = flash ? blink_colour : colour_a;
  const u8 c1 = flash ? blink_colour : colour_b;
  const u8 list_400[] = {0, 1, 2, 3, 4};
  for (u8 k : list_400) set_colour(e(body, k), c0);
  const u8 list_401[] = {9, 10};
  for (u8 k : list_401) set_colour(e(body, k), c1);
  charge(cost::jsr_a);
  // Carry means the countdown was already 0 on entry. Until then the wreck is drawn and the call
  // ends here; on the last call nothing is queued and the final blasts start instead.
  if (!run_blast_sequence_1092e(slot, body).c) return draw_list(body, wreck_drawn, sizeof(wreck_drawn));
  sound_request<V>(0xA25C);
  const u32 e1 = e(body, 1), e2 = e(body, 2);
  wr(body_x, e1, static_cast<u16>(rd(body_x, e1) - 0x800));
  wr(body_x, e2, rd(body_x, e1));
  charge(cost::alu_w_md + cost::move_w_dd);
  wr(body_scroll_step_offset, body, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, body, slot);
  for (u32 k = 1; k < entries; k++) {
    const u32 part = e(body, k);
    // Moves the part by half its signed drawing offset before its blast starts: 0xFE00 is -0x200,
    // so x falls by 0x100. The shift must be arithmetic, or negative offsets would push the part
    // the wrong way.
    wr(body_x, part, static_cast<u16>(rd(body_x, part) + (static_cast<i16>(rd(body_x_offset, part)) >> 1)));
    wr(body_y, part, static_cast<u16>(rd(body_y, part) + (static_cast<i16>(rd(body_y_offset, part)) >> 1)));
    wr(body_scroll_step_offset, part, u16{0});
    charge((cost::move_w_dr + cost::shift_w_by(1) + cost::alu_w_rd) * 2 + cost::clr_w_d + cost::moveq + cost::jsr_a);
    start_blast_script<V>(0, part, slot);
  }
}

template <int V>
void alive(u32 slot, u32 body) {
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  const u32 e1 = e(body, 1), e3 = e(body, 3), e9 = e(body, 9);
  charge(cost::jsr_a + cost::bcc_taken);
  // Carry means outside the window. An enemy not yet seen may stay outside, so one placed beyond
  // the edge can still come in; once seen, leaving ends it and gives back its place in the count.
  if (test_view_window_1092e(body).flags.c) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(seen, e1) != 0) {
      wr(large_enemy_count, static_cast<u16>(rd(large_enemy_count) - 1));
      charge(cost::addq_w_a + cost::jsr_a);
      end_object(slot);
      return;
    }
  } else {
    wr(seen, e1, u16{1});
    charge(cost::move_w_md);
  }
  lay_out(body);
  charge(cost::cmpi_w_d + cost::bcc_taken);
  // Takes off a blink colour left from an earlier frame, so that the XOR of a hit starts from 0x33
  // and 0x32.
  if (rd(body_attributes_high, body) == blink_colour) {
    set_colour(body, colour_a);
    set_colour(e9, colour_b);
  }
  // The hit bits of one entry: entry 0's, or else entry 3's.
  u8 hits = rd(body_flags_high, body) & hit_bits_mask;
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (hits == 0) {
    // If both entries were hit, entry 0's bits alone decide who is credited, yet both sets are
    // cleared below. The damage is still taken from both sensors.
    hits = rd(body_flags_high, e3) & hit_bits_mask;
    charge(cost::move_w_dr + cost::alu_w_mr);
  }
  charge(cost::bcc_taken);
  if (hits != 0) {
    wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) & ~hit_bits_mask));
    wr(body_flags_high, e3, static_cast<u8>(rd(body_flags_high, e3) & ~hit_bits_mask));
    charge(cost::alu_w_md * 2 + cost::jsr_a);
    award_hit<V>(hits, body);
    set_colour(body, static_cast<u8>(rd(body_attributes_high, body) ^ flash_a));
    set_colour(e9, static_cast<u8>(rd(body_attributes_high, e9) ^ flash_b));
    // Either way of dying returns at once, so no weapon fires on the frame of the kill.
    if (shot_down(body)) return destroyed<V>(slot, body, hits);
    if (drain_pool(body, pool, sensor_damage(body, sensors, 2))) return destroyed<V>(slot, body, hits);
  } else {
    set_colour(body, colour_a);
    set_colour(e9, colour_b);
    if (blink_low_pool(body, pool, blink_below)) set_colour(e9, blink_colour);
  }
  reset_sensor(body);
  reset_sensor(e3);
  const u8 ca = rd(body_attributes_high, body), cb = rd(body_attributes_high, e9);
  // Done after the hit and blink branches have settled the two source colours, so the parts show
  // the same colour as their source in this frame.
  for (u8 k : group_a) wr(body_attributes_high, e(body, k), ca);
  for (u8 k : group_b) wr(body_attributes_high, e(body, k), cb);
  charge(cost::move_w_dr * 2 + cost::move_w_rd * (sizeof(group_a) + sizeof(group_b)));
  charge(cost::move_w_dr + cost::jsr_a);
  spawn_damage_effect_long<V>(slot, rd(pool, body));
  weapons<V>(slot, body);
  animate_and_draw<V>(body);
}

}  // namespace

template <int V>
void large_enemy_update_1092e(u32 slot, u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) {
    // Read once before the loop, so each entry's script gets the same value.
    const u16 lock = object_lock_word(slot);
    for (u32 k = entries; k-- > 0;) {
      charge(cost::lea_d + cost::jsr_a);
      run_body_script<V>(slot, e(body, k), lock);
    }
    return;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  // This test must follow the script test: the running byte is not cleared when the sequence ends,
  // and its countdown has wrapped to 0xFF by then.
  if (rd(sequence_running, slot) != 0) return blast_sequence<V>(slot, body);
  alive<V>(slot, body);
}
KV_US(large_enemy_update_1092e);
KV_JP(large_enemy_update_1092e);
