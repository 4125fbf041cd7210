// Game program (US): the area-1 boss, object type 49, 19 body entries: a hull
// (entry 0) that arrives by its motion script and then wanders in bursts, the
// core (1) with its reserve health in entry 2, front guns 3 and 4 under
// hatches 14 and 15, side pods 5 and 6 with turrets 17 and 18, hull sprites
// 7-11, drive entries 12 and 13 and the core overlay 16. The host's boss
// tracker sums the health words of entries 1 to 6, so they stay where they are.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

// ---- The boss's slot fields -----------------------------------------------------------
constexpr Field<u8> burst_left{22};
constexpr Field<u8> pause_left{23};
constexpr Field<u8> boss_phase{24};  // 0 both pods stand, 1 a pod is down, 2 final attack
constexpr Field<u8> boss_state{25};  // bit 0 escape ran out, 1 target/bank turn, 3 gun 3, 2 gun 4
constexpr Field<u16> escape_timer{26};
constexpr Field<u16> drive_delay{28};
constexpr Field<u16> drive_index{30};
constexpr Field<u16> core_delay{32};
constexpr Field<u16> core_step{34};
constexpr Field<u16> dying_counter{36};  // after the defeat; before it byte +36 is the mode
constexpr Field<u16> sway_counter{46};
constexpr Field<u16> sway_offset_1{48};
constexpr Field<u16> sway_offset_2{50};
constexpr Field<u16> sway_offset_3{52};
constexpr Field<u16> sway_offset_4{54};
constexpr Field<u16> sway_offset[4] = {sway_offset_1, sway_offset_2, sway_offset_3, sway_offset_4};
// Frames until pod 5 is destroyed without being shot; pod_frame counts it down from 2240.
constexpr Field<u16> pod5_timer{38};
constexpr Field<u16> pod6_timer{40};
// How far gun 3 has come out: gun_attack adds 0x10 a frame until it reads 0x600. The wreck's child
// object later uses it as its x offset.
constexpr Field<u16> gun3_out{42};
constexpr Field<u16> gun4_out{44};
// The hull's x step of this frame, negated. It must be written before sway and drive_animation
// run, as both take the hull's motion from it.
constexpr Field<u16> minus_dx{56};
constexpr Field<u8> boss_marks{62};  // bit 3 first movement sounded, bit 1 warning given

constexpr u8 escape_ran_out = 0x01;
constexpr u8 turn_bit = 0x02;
constexpr u8 mark_warning = 0x02;
constexpr u8 mark_moved = 0x08;

// ---- Cells of the body record --------------------------------------------------------
constexpr Field<u8> core_volleys{0x3A};
constexpr Field<u8> volley_delay{0x3B};
// Sets the two bytes above in one write: 0x060F means 6 volleys with a first delay of 15.
constexpr Field<u16> core_volley_word{0x3A};
constexpr Field<u8> gun_turns{0x50};  // bit 7 gun 3 waits, bit 6 gun 4 waits
constexpr Field<u8> seen_inside{0x110};
constexpr Field<u16> seen_word{0x110};
constexpr Field<u16> final_aim{0x112};
constexpr Field<u8> smoke_bits{0x114};
constexpr Field<u8> smoke_bit_first{0x115};
constexpr Field<u16> hide_core{0x170};
constexpr Field<u8> core_may_attack{0x190};  // bit 7
constexpr Field<u8> bursts_made{0x196};
constexpr Field<u8> burst_frames{0x197};
constexpr Field<u16> arrival_counter{0x210};
// The pods' volley delay, fan width and aim delay, and their aimed directions.
constexpr Field<u8> pod5_volley_delay{0xBA};
constexpr Field<u8> pod5_fan_width{0xBB};
constexpr Field<u8> pod5_aim_delay{0xBE};
constexpr Field<u8> pod6_volley_delay{0xDA};
constexpr Field<u8> pod6_fan_width{0xDB};
constexpr Field<u8> pod6_aim_delay{0xDE};
constexpr Field<u8> pod5_aim{0x54};
constexpr Field<u8> pod6_aim{0x55};
// The front guns' shot delay, shots left, pause left and pause length, and the
// first of their five muzzles' aimed directions.
constexpr Field<u8> gun3_shot_delay{0x7A};
constexpr Field<u8> gun3_shots_left{0x7B};
constexpr Field<u8> gun3_pause{0x7E};
constexpr Field<u8> gun3_pause_length{0x7F};
constexpr Field<u8> gun4_shot_delay{0x9A};
constexpr Field<u8> gun4_shots_left{0x9B};
constexpr Field<u8> gun4_pause{0x9E};
constexpr Field<u8> gun4_pause_length{0x9F};
constexpr Field<u8> gun3_muzzle_directions{0x1B0};
constexpr Field<u8> gun4_muzzle_directions{0x1B6};

// Entry bytes beside the sprite words.
constexpr Field<u8> entry_hidden{28};     // bit 7: not drawn
// This word covers entry_hidden and entry_destroyed, and its sign is bit 7 of entry_hidden. Hiding
// an entry therefore also exempts it from the colour changes that test keeps_colour.
constexpr Field<u16> entry_word_28{28};   // negative: keeps its colour
constexpr Field<u8> entry_destroyed{29};  // bit 7

// ROM tables.
constexpr u32 part_records = 0x20FE4;
constexpr u32 part_offsets = 0x21370;
constexpr u32 colour_bytes = 0x2135E;
constexpr u32 defeat_fade = 0x21314;
constexpr u32 drive_codes = 0x221CC;
constexpr u32 core_delays = 0x22350;
constexpr u32 core_codes = 0x22364;
constexpr u32 turret_animation = 0x22B0C;

constexpr u8 colour_normal = 0x2E;
constexpr u8 colour_gun = 0x2B;
constexpr u8 colour_warning = 0x35;
constexpr u8 colour_core_hit = 0x1F;

u32 entry(u32 body, u32 k) { return entry_at(body, k); }
bool flag_set(u32 e, u16 bit) { return (rd(body_flags, e) & bit) != 0; }
void set_flag(u32 e, u16 bit) { wr(body_flags, e, static_cast<u16>(rd(body_flags, e) | bit)); }
void clear_flag(u32 e, u16 bit) { wr(body_flags, e, static_cast<u16>(rd(body_flags, e) & ~bit)); }
bool hidden(u32 e) { return (rd(entry_hidden, e) & 0x80) != 0; }
bool destroyed(u32 e) { return (rd(entry_destroyed, e) & 0x80) != 0; }
bool keeps_colour(u32 e) { return static_cast<i16>(rd(entry_word_28, e)) < 0; }
bool frozen() { return rd(objects_frozen) != 0; }
void colour(u32 e, u8 c) { wr(body_attributes_high, e, c); }
u8 hits_of(u32 e) { return rd(body_flags_high, e) & hit_bits_mask; }
void clear_hits(u32 e) {
  wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) & ~hit_bits_mask));
}

// An aim or pause count: 0 idle; else less one, and ended when it reaches 0.
enum class Count { idle, running, ended };
// The result is ended in just the one frame where the count goes from 1 to 0; afterwards it is
// idle until someone reloads the count. Callers hang their one-time actions on ended.
template <typename T>
Count count_to_zero(u32 record, Field<T> count) {
  const T left = rd(count, record);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (left == 0) return Count::idle;
  wr(count, record, static_cast<T>(left - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  return left == 1 ? Count::ended : Count::running;
}

// A delay run out: reloaded, then the count lowered by the step; gives the
// count before.
u8 reload_and_lower(u32 record, Field<u8> delay, u8 reload, Field<u8> count, u8 step) {
  wr(delay, record, reload);
  const u8 old = rd(count, record);
  // The count may wrap below zero here. Callers look at the returned old value, and when it shows
  // the count was spent they write a fresh one over the wrapped byte.
  wr(count, record, static_cast<u8>(old - step));
  charge(cost::move_w_md + cost::addq_w_d + cost::bcc_taken);
  return old;
}

template <int V>
void fire_sound(u16 code) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(fire_off_timer) != 0) return;
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(code);
}

void pick_side(u32 slot, bool p2_first) {
  charge(cost::jsr_a);
  if (p2_first)
    pick_target_p2_first(slot);
  else
    pick_target_p1_first(slot);
}

// core_attack flips turn_bit before each series of volleys, so the preferred player alternates
// from series to series.
template <int V>
void pick_by_turn(u32 slot) {
  charge(cost::btst_d + cost::bcc_taken);
  pick_side(slot, (rd(boss_state, slot) & turn_bit) != 0);
}

// A part's hits this frame: without them the part and its companion (0 for
// none) at the resting colour; with them award_hit, the bits cleared and the
// mask XORed into both colours (not while the part shows the warning colour,
// when spare_warning). Gives the hits.
template <int V>
u8 part_hits(u32 part, u32 companion, u8 rest, u8 mask, bool spare_warning) {
  const u8 hits = hits_of(part);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  // The resting colour is written again in each frame without hits, which ends the flash. Under
  // steady fire the XOR alternates instead: 0x2E ^ 0x31 = 0x1F, and 0x1F ^ 0x31 = 0x2E again.
  if (hits == 0) {
    colour(part, rest);
    if (companion != 0) colour(companion, rest);
    charge(cost::move_w_md * 2);
    return 0;
  }
  charge(cost::jsr_a);
  award_hit<V>(hits, part);
  clear_hits(part);
  charge(cost::alu_w_md + cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  // XORing the warning colour would give 0x35 ^ 0x31 = 0x04, which is neither the resting nor the
  // hit colour, so it is left alone. The hits are still returned and count as damage.
  if (spare_warning && rd(body_attributes_high, part) == colour_warning) return hits;
  colour(part, static_cast<u8>(rd(body_attributes_high, part) ^ mask));
  if (companion != 0) colour(companion, static_cast<u8>(rd(body_attributes_high, companion) ^ mask));
  charge(cost::alu_w_md * 2);
  return hits;
}

// ---- The parts: pods 5 and 6, guns 3 and 4 ----------------------------------------------

struct Pod {
  u8 pod;
  u8 turret;
  u8 other;
  Field<u16> timer;
  u8 active_bit;  // its front gun's bit of slot byte +25
  u32 child_offset;
  u16 wreck_attributes;
  EffectCall effects[2];
  BlastObject children[5];
  Field<u8> volley_delay;  // body-record cells
  Field<u8> fan_width;
  Field<u8> aim_delay;
  Field<u8> aim;           // the aimed direction
  bool p2_first;
  bool dy_down;   // the turret's y offset goes the other way
};
// The two pods mirror each other. The active bit links a pod to a front gun: losing pod 5 sets
// 0x08, which gun 3 waits for, and losing pod 6 sets 0x04 for gun 4.
constexpr Pod pods[2] = {
    {5, 17, 6, pod5_timer, 0x08, 0xFFFFFC00, 0x2E14,
     {{2, 0x05000200}, {3, 0x054001C0}},
     {{0x18012500, 0x183F, 0}, {0x18012500, 0x153A, 0}, {0x18012500, 0x1932, 0}, {0x18012507, 0x103D, 0},
      {0x18012507, 0x0E36, 0}},
     pod5_volley_delay, pod5_fan_width, pod5_aim_delay, pod5_aim, false, false},
    {6, 18, 5, pod6_timer, 0x04, 0x00000400, 0x2E10,
     {{2, 0x05400400}, {3, 0x05000440}},
     {{0x18012500, 0x1802, 0}, {0x18012500, 0x1308, 0}, {0x18012500, 0x190E, 0}, {0x18012507, 0x1005, 0},
      {0x18012507, 0x0E0B, 0}},
     pod6_volley_delay, pod6_fan_width, pod6_aim_delay, pod6_aim, true, true},
};

struct Gun {
  u8 gun;
  u8 hatch;
  u8 other;
  Field<u16> out;
  u8 active_bit;
  u8 own_wait;
  u8 other_wait;
  u16 wreck_code;
  EffectCall effects[3];
  BlastObject children[4];
  Field<u8> shot_delay;  // body-record cells
  Field<u8> shots_left;
  Field<u8> pause;
  Field<u8> pause_length;
  Field<u8> muzzle_directions;  // the first of five bytes
  u32 muzzles;      // ROM: five {dx, dy}
  // Added to the muzzle's y when a shot is spawned; the aiming pass in gun_attack uses the table's
  // offset alone.
  u16 y_extra;
  bool p2_first;
};
// The wait bits are crossed: gun 3's own bit 0x80 is gun 4's other bit, and the reverse for 0x40.
// That is how one gun releases the other.
constexpr Gun guns[2] = {
    {3, 14, 4, gun3_out, 0x08, 0x80, 0x40, 0x0A69,
     {{2, 0x02000280}, {3, 0x03000440}, {2, 0x028004C0}},
     {{0x18012500, 0x0A38, 0x02000200}, {0x18012500, 0x0A28, 0x01FFFE00}, {0x18012507, 0x0A18, 0xFE000200},
      {0x18012507, 0x0A08, 0xFDFFFE00}},
     gun3_shot_delay, gun3_shots_left, gun3_pause, gun3_pause_length, gun3_muzzle_directions, 0x22818, 0, false},
    {4, 15, 3, gun4_out, 0x04, 0x40, 0x80, 0x0A75,
     {{2, 0x02000200}, {3, 0x03000280}, {2, 0x02800300}},
     {{0x18012500, 0x0A08, 0x02000200}, {0x18012500, 0x0A18, 0x01FFFE00}, {0x18012507, 0x0A28, 0xFE000200},
      {0x18012507, 0x0A38, 0xFDFFFE00}},
     gun4_shot_delay, gun4_shots_left, gun4_pause, gun4_pause_length, gun4_muzzle_directions, 0x22972, 0x200,
     true},
};

// ---- Movement, placement and sway ----------------------------------------------------

struct Moved {
  u16 dx;
  u16 dy;
};

// Moves the hull in bursts separated by pauses. A running burst counts down, a pause counts down
// once the burst is spent, and when both are zero a new burst is drawn. The scroll and the heading
// step at the end run in each case, so the hull also follows the ground while it pauses.
template <int V>
Moved wander(u32 slot, u32 body) {
  const u8 burst = rd(burst_left, slot);
  const u8 pause = rd(pause_left, slot);
  charge(cost::tst_w_d * 2 + cost::bcc_taken * 2);
  if (burst == 0 && pause != 0) {
    wr(pause_left, slot, static_cast<u8>(pause - 1));
    charge(cost::addq_w_d);
  } else {
    // The US burst counts its first frame at once; the Japanese one goes
    // straight on to the speed ramp in the frame it starts.
    bool counts = true;
    if (burst == 0) {
      if constexpr (V == version_jp) counts = false;
      wr(burst_frames, body, u8{0});
      charge(cost::clr_w_d + cost::jsr_a);
      const u8 r = static_cast<u8>(random_byte_3c98().value);
      // The sum is kept in a byte and wraps at 256. With 8 bursts made and a random 10 it is 64 +
      // 2 + 10 = 76 frames, or 92 when x is below 0x3C00.
      u8 b = static_cast<u8>(64 + (rd(bursts_made, body) >> 2) + r);
      u8 direction = 32;
      // move.b, lsr.b #2, addi.b, add.b; move.b #32; cmpi.w #0x3C00
      charge(cost::move_w_dr + cost::shift_w_by(2) + cost::alu_w_mr + cost::alu_w_rr + cost::move_w_md +
             cost::cmpi_w_d + cost::bcc_taken);
      if (rd(body_x, body) < 0x3C00) {
        direction = 0;
        b = static_cast<u8>(b + 16);
        charge(cost::clr_w_d + cost::alu_w_mr);
      }
      wr(body_direction, body, direction);
      wr(burst_left, slot, b);
      charge(cost::move_w_rd);
    }
    if (counts && count_to_zero(slot, burst_left) == Count::ended) {
      wr(pause_left, slot, u8{32});
      const u8 made = rd(bursts_made, body);
      charge(cost::move_w_md + cost::cmpi_w_d + cost::bcc_taken);
      // The count stops at 56, so the share it adds to a burst's length grows to at most 56 >> 2 =
      // 14 frames.
      if (made < 56) wr(bursts_made, body, static_cast<u8>(made + 1));
      wr(body_speed, body, u8{0});
      charge(cost::addq_w_d + cost::clr_w_d);
    }
    // The speed ramps up over the first frames: frame 2 gives 1, frame 10 gives 5, and from frame
    // 12 it is left at 5.
    const u8 frames = static_cast<u8>(rd(burst_frames, body) + 1);
    wr(burst_frames, body, frames);
    charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
    if (frames < 12) wr(body_speed, body, static_cast<u8>(frames >> 1));
    const u8 now = rd(burst_left, slot);
    charge(cost::cmpi_w_d + cost::bcc_taken);
    // The same ramp downwards, from the frames that remain: 11 gives 5, 4 gives 2, 1 gives 0. It
    // comes second so that braking wins over the speeding up when a burst is short.
    if (now < 12) wr(body_speed, body, static_cast<u8>(now >> 1));
  }
  u32 step = 0;
  charge(cost::jsr_a);
  follow_second_scroll(body, step);
  u32 d0 = 0, d1 = 0;
  Flags f{};
  charge(cost::jsr_a);
  const Velocity v = move_by_heading(body, d0, d1, f);
  return {v.x, v.y};
}

// Makes the parts trail behind the hull and rock after it stops. The four offsets form a delay
// line of past x steps, and each entry adds one of them to its x. Since it adds to x, it has to
// run after the entries have been placed.
template <int V>
void sway(u32 slot, u32 body, Moved moved) {
  u16 o[4];
  for (u32 i = 0; i < 4; i++) o[i] = rd(sway_offset[i], slot);
  // movem.w of the four offset words
  charge(cost::movem_base + cost::movem_w_reg * 4);
  const u16 counter = rd(sway_counter, slot);
  charge(cost::tst_w_r * 2 + cost::bcc_taken * 2);
  if (moved.dx != 0 || moved.dy != 0) {
    // While the hull moves the counter is held at 16, so the rocking starts over in full at each
    // stop.
    wr(sway_counter, slot, u16{16});
    charge(cost::move_w_md);
  } else if (counter == 0 || (counter == 16 && o[3] != 0)) {
    // Nothing is added here: either the rocking is over, or the hull has just stopped and the last
    // offset still holds old motion that must drain out first.
    charge(cost::cmpi_w_d + cost::bcc_taken);
  } else {
    const u16 next = static_cast<u16>(counter - 1);
    wr(sway_counter, slot, next);
    const i16 s = rd(body_direction, body) == 0 ? 1 : -1;
    // The 16 rocking frames split in two: counts 15 to 8 push one way and 7 to 0 push back.
    const i16 sign = next >= 8 ? s : static_cast<i16>(-s);
    // Later offsets move further: one frame adds 6, 12, 18 and 24 times the sign, so the parts on
    // the last offset swing widest.
    for (u32 i = 0; i < 4; i++) o[i] = static_cast<u16>(o[i] + sign * 6 * static_cast<i16>(i + 1));
    for (u32 i = 0; i < 4; i++) wr(sway_offset[i], slot, o[i]);
    charge(cost::addq_w_d + cost::tst_w_d + cost::bcc_taken + cost::alu_w_rr * 4 + cost::move_w_rd * 4);
  }
  // Which offset each entry takes (index into o), by frame_count bit 2.
  constexpr u8 none = 0xFF;
  constexpr u8 clear_col[19] = {none, 1, 1, 0, 1, 3, 2, 0, 1, 1, 0, 0, none, none, 2, 3, 2, 3, 2};
  constexpr u8 set_col[19] = {none, 1, 1, 1, 0, 2, 3, 1, 0, 0, 1, 0, none, none, 3, 2, 2, 2, 3};
  // The two columns swap every four frames, which makes the parts tremble while the offsets
  // differ. Entries 0, 12 and 13 take no offset and stay rigid with the hull.
  const bool bit2 = (rd(frame_count) & 4) != 0;
  charge(cost::btst_a + cost::bcc_taken);
  for (u32 k = 1; k < 19; k++) {
    u8 which = bit2 ? set_col[k] : clear_col[k];
    if (which == none) continue;
    // A destroyed pod keeps the third offset in both columns, so the wreck trails the hull without
    // trembling.
    if ((k == 5 || k == 6) && destroyed(entry(body, k))) which = 2;
    const u32 e = entry(body, k);
    wr(body_x, e, static_cast<u16>(rd(body_x, e) + o[which]));
    charge(cost::alu_w_rd);
  }
  const u16 m = rd(minus_dx, slot);
  wr(sway_offset[0], slot, m);
  // Shifts the delay line: each offset becomes this frame's step plus the previous offset. A
  // steady step of 8 settles at -8, -16, -24 and -32, a lag of one to four frames. This also
  // overwrites what the rocking stored above, using the values in o.
  for (u32 i = 1; i < 4; i++) wr(sway_offset[i], slot, static_cast<u16>(m + o[i - 1]));
  charge(cost::move_w_dr + cost::move_w_rd * 4 + cost::alu_w_rr * 3);
}

// ---- Hits, destruction and the defeat --------------------------------------------------

template <int V>
void destroy_pod(u32 slot, u32 body, const Pod& p, u8 hits) {
  // Takes a pod out of play, by damage or by its timer. It opens the next stage of the fight: the
  // phase leaves 0, so the core's health is no longer refilled, and the front gun of the same side
  // is told to come out.
  const u32 pod = entry(body, p.pod);
  const u32 turret = entry(body, p.turret);
  wr(entry_destroyed, pod, u8{0xFF});
  wr(entry_hidden, turret, u8{0xFF});
  wr(boss_phase, slot, u8{1});
  wr(boss_state, slot, static_cast<u8>(rd(boss_state, slot) | p.active_bit));
  charge(cost::move_w_md * 3 + cost::bset_d + cost::btst_d + cost::bcc_taken);
  // With the other pod no longer hittable either, the core itself becomes a target. This is what
  // lets core_hits and core_attack begin.
  if (!flag_set(entry(body, p.other), body_hittable)) {
    set_flag(entry(body, 1), body_hittable);
    charge(cost::bset_d + cost::jsr_a);
    push_pair(entry(body, 1), 0);
  }
  clear_flag(pod, body_hittable);
  charge(cost::bset_d + cost::move_l_mr + cost::jsr_a);
  award_kill(hits, 0x1500);
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0x6237);
  attach_effects<V>(pod, p.effects, 2);
  colour(pod, colour_normal);
  colour(turret, colour_normal);
  charge(cost::move_w_md * 2);
  for (u32 i = 0; i < 5; i++) {
    charge(cost::jsr_a + cost::dbra(i, 5));
    spawn_debris_burst<V>(pod);
  }
  charge(cost::move_l_mr + cost::jsr_a);
  area1_boss_spawn_pod_child(pod, p.child_offset);
  wr(body_attributes, pod, p.wreck_attributes);
  wr(body_sprite_code, pod, u16{0x0A5C});
  charge(cost::move_w_md * 2);
  spawn_blast_objects(pod, p.children, 5, true);
  // Until now this word was the turret's animation step, 0 to 46. It is cleared before the blast
  // script takes over the entry.
  wr(body_scroll_step_offset, turret, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, turret, slot);
}

// Counts down the pod's own timer and handles its hits. Without any damage the pod goes on its
// 2240th frame counted here; frozen frames do not count. Health is tested after a hit alone and is
// spent when it turns negative as a signed word.
template <int V>
void pod_frame(u32 slot, u32 body, const Pod& p) {
  const u32 pod = entry(body, p.pod);
  charge(cost::btst_d + cost::bcc_taken + cost::tst_w_a + cost::bcc_taken);
  if (destroyed(pod) || frozen()) return;
  const u16 old = rd(p.timer, slot);
  wr(p.timer, slot, static_cast<u16>(old - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (old == 1) {
    charge(cost::jsr_a);
    // No shot caused this destruction, so the hit bits of the ships in play stand in for the hits
    // that award_kill expects.
    destroy_pod<V>(slot, body, p, live_ship_hit_bits());
    return;
  }
  const u8 hits = part_hits<V>(pod, entry(body, p.turret), colour_normal, 0x31, false);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (hits != 0 && static_cast<i16>(rd(body_health, pod)) < 0) destroy_pod<V>(slot, body, p, hits);
}

template <int V>
void destroy_gun(u32 slot, u32 body, const Gun& g, u8 hits) {
  const u32 gun = entry(body, g.gun);
  const u32 hatch = entry(body, g.hatch);
  wr(entry_destroyed, gun, u8{0xFF});
  wr(entry_hidden, hatch, u8{0xFF});
  clear_flag(gun, body_hittable);
  charge(cost::move_w_md * 2 + cost::bset_d + cost::btst_d + cost::bcc_taken);
  // If the other gun is not hittable, nobody would finish a series of shots and give the core its
  // turn, so the permission is granted here.
  if (!flag_set(entry(body, g.other), body_hittable)) {
    wr(core_may_attack, body, static_cast<u8>(rd(core_may_attack, body) | 0x80));
    charge(cost::bset_d);
  }
  // Releases the other gun in case it was waiting for this one to finish its shots; otherwise it
  // would wait for ever.
  wr(gun_turns, body, static_cast<u8>(rd(gun_turns, body) & ~g.other_wait));
  // Stops gun_attack for this gun. core_attack also needs both active bits clear before it enters
  // the final phase.
  wr(boss_state, slot, static_cast<u8>(rd(boss_state, slot) & ~g.active_bit));
  charge(cost::bset_d * 2 + cost::move_l_mr + cost::jsr_a);
  award_kill(hits, 0x1500);
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0x6237);
  attach_effects<V>(gun, g.effects, 3);
  colour(gun, colour_normal);
  charge(cost::move_w_md);
  for (u32 i = 0; i < 5; i++) {
    charge(cost::jsr_a + cost::dbra(i, 5));
    spawn_debris_burst<V>(gun);
  }
  wr(body_x, hatch, static_cast<u16>(rd(body_x, hatch) + 0x600));
  // The hatch gets its own blast script, so its step word starts from zero as the turret's does in
  // destroy_pod.
  wr(body_scroll_step_offset, hatch, u16{0});
  charge(cost::alu_w_md + cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, hatch, slot);
  charge(cost::move_w_dr + cost::jsr_a);
  area1_boss_spawn_child(gun, static_cast<u32>(rd(g.out, slot)) << 16);
  spawn_blast_objects(gun, g.children, 4, true);
  wr(body_attributes, gun, u16{0x2E10});
  wr(body_sprite_code, gun, g.wreck_code);
  wr(body_sprite_size, gun, u16{0x0403});
  wr(body_x_offset, gun, u16{0xF800});
  wr(body_y_offset, gun, u16{0xFA00});
  charge(cost::move_w_md * 5);
}

// Like pod_frame, but with no timer: a gun goes by damage alone. After the core's defeat the hits
// and negative health planted there make this destroy a remaining gun in the same frame.
template <int V>
void gun_hits(u32 slot, u32 body, const Gun& g) {
  const u32 gun = entry(body, g.gun);
  charge(cost::btst_d + cost::bcc_taken);
  if (destroyed(gun)) return;
  const u8 hits = part_hits<V>(gun, 0, colour_gun, 0x34, false);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (hits != 0 && static_cast<i16>(rd(body_health, gun)) < 0) destroy_gun<V>(slot, body, g, hits);
}

// Runs once, in the frame the core's last health is spent. Hiding the core is the switch for the
// rest of the update: area1_boss_update then skips movement and the attacks. The dying counter
// starts at 284 and is counted down by dying_frame.
template <int V>
void defeat(u32 slot, u32 body, u8 hits) {
  const u32 core = entry(body, 1);
  wr(entry_hidden, core, u8{0xFF});
  // This counter shares its place in the slot with the object's mode, so the mode cannot be read
  // from here on.
  wr(dying_counter, slot, u16{284});
  charge(cost::move_w_md * 2);
  for (u32 k = 3; k <= 6; k++) set_flag(entry(body, k), body_script_running);
  charge(cost::bset_d * 4 + cost::jsr_a);
  const u8 live = live_ship_hit_bits();
  // Plants hits and a health of -1 in both guns. gun_hits runs later in the same update and
  // destroys those that still stand through the usual path, with their awards and blasts.
  for (u32 k = 3; k <= 4; k++) {
    const u32 e = entry(body, k);
    wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) | live));
    wr(body_health, e, u16{0xFFFF});
    charge(cost::alu_w_rd + cost::move_w_md);
  }
  charge(cost::move_l_mr + cost::jsr_a);
  award_kill(hits, 0x00100000);
  // The blast sequence starts at the reserve entry 2 in the US program, at the
  // core in the Japanese one.
  start_boss_blast_sequence(rd(body_position, entry(body, V == version_jp ? 1 : 2)));
  charge(cost::move_l_mr + cost::jsr_a);
  start_palette_fade_04(rom_address<V>(defeat_fade));
  charge(cost::jsr_a);
  reset_sound_requests();
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0xA736);
  wr(boss_flags, static_cast<u8>(rd(boss_flags) | boss_flag_beaten));
  charge(cost::bset_a);
  for (u32 k = 0; k <= 16; k++) {
    const u32 e = entry(body, k);
    charge(cost::tst_w_d + cost::bcc_taken + cost::dbra(k, 17));
    // Entries already hidden are passed over. That includes the core, hidden at the top, which is
    // why its colour is set separately after the loop.
    if (keeps_colour(e)) continue;
    colour(e, rom_read8(rom_address<V>(colour_bytes) + k));
    charge(cost::move_w_ir + cost::move_w_rd);
  }
  wr(ground_scroll_speed, u16{0});
  wr(second_scroll_speed, u16{0});
  wr(ground_scroll_step, u16{0});
  wr(second_scroll_step, u16{0});
  colour(core, colour_normal);
  colour(entry(body, 16), colour_normal);
  charge(cost::clr_w_a * 4 + cost::move_w_md * 2);
  for (u32 i = 0; i < 32; i++) {
    charge(cost::jsr_a + cost::dbra(i, 32));
    spawn_debris_burst_k4<V>(core);
  }
  wr(body_scroll_step_offset, core, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, core, slot);
}

// Applies the core's hits in stages: refill while both pods stand, then the core's own health,
// then the reserve, then the defeat. Health words are signed here, so spent means below zero.
template <int V>
void core_hits(u32 slot, u32 body) {
  const u32 core = entry(body, 1);
  const u8 hits = part_hits<V>(core, entry(body, 16), colour_normal, 0x31, true);
  // The US core holds and tests its health after a hit only; the Japanese one
  // in every frame.
  if (V == version_us && hits == 0) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(boss_phase, slot) == 0) {
    // With both pods standing the health is put back to 0x5FFF, so damage to the core does not add
    // up in phase 0.
    wr(body_health, core, u16{0x5FFF});
    charge(cost::move_w_md);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (static_cast<i16>(rd(body_health, core)) >= 0) return;
  const u32 reserve = entry(body, 2);
  const u16 r = rd(body_health, reserve);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (r != 0) {
    // The reserve moves into the core once and is then zero. A zero reserve is also what
    // low_health takes as the sign to start the warning and the smoke.
    wr(body_health, core, r);
    wr(body_health, reserve, u16{0});
    charge(cost::move_w_dd + cost::clr_w_d);
    return;
  }
  Flags f{};
  charge(cost::jsr_a + cost::tst_w_r + cost::bcc_taken);
  if (ships_in_play(f) == 0) {
    // With no ship in play the defeat is put off: one point of health remains, and a later hit
    // tries again.
    wr(body_health, core, u16{1});
    charge(cost::move_w_md);
    return;
  }
  defeat<V>(slot, body, hits);
}

// The dying frame; true once the stage is cleared (the update ends there).
template <int V>
bool dying_frame(u32 slot, u32 body) {
  // One frame of the defeat, counted down from 284. The hull still follows the scroll and its
  // entries are placed again, but nothing sways. The caller must return at once on true, as the
  // stage has then been cleared.
  const u32 core = entry(body, 1);
  // The US program stops the scrolling again on every frame of the phase; the
  // Japanese one stopped it once, in the destruction frame, and leaves it.
  if constexpr (V == version_us) {
    wr(ground_scroll_speed, u16{0});
    wr(second_scroll_speed, u16{0});
    wr(ground_scroll_step, u16{0});
    wr(second_scroll_step, u16{0});
  }
  // A zero step also stops drive_animation, and with it the pursuit shot, which fires from there.
  wr(minus_dx, slot, u16{0});
  if constexpr (V == version_us) charge(cost::clr_w_a * 4 + cost::clr_w_d + cost::jsr_a);
  else charge(cost::clr_w_d + cost::jsr_a);
  u32 step = 0;
  follow_second_scroll(body, step);
  place_entries_by_table(body, 18, rom_address<V>(part_offsets));
  const u16 counter = rd(dying_counter, slot);
  charge(cost::cmpi_w_d + cost::bcc_taken);
  // The core shakes while the counter runs from 284 to 70, which is 215 frames.
  if (static_cast<i16>(counter) > 69) shake_dying_entry<V>(core, colour_normal);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(body_attributes, core) != 0) {
    charge(cost::jsr_a);
    run_body_script<V>(slot, core, object_lock_word(slot));
  }
  charge(cost::jsr_a);
  damage_all_bodies();
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (counter == 56) {
    // Sets the hidden and the destroyed bit of the core together, as the word spans both bytes.
    wr(entry_word_28, core, u16{0xFFFF});
    charge(cost::move_w_md);
  }
  charge(cost::tst_l_a + cost::bcc_taken);
  // area1_boss_init stored the core's address in this cell. Once it reads zero the hull's own
  // script flag is set, again in each frame that follows.
  if (rd(area1_boss_core) == 0) {
    set_flag(body, body_script_running);
    charge(cost::bset_d);
  }
  wr(dying_counter, slot, static_cast<u16>(counter - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (counter != 1) return false;
  charge(cost::jsr_a);
  set_stage_clear();
  return true;
}

// Shows the core's decline in two ways: a blinking warning colour below 0x2FFF, and smoke that
// builds up step by step. Both need an empty reserve. It runs after core_hits, so it sees this
// frame's health.
template <int V>
void low_health(u32 slot, u32 body) {
  const u32 core = entry(body, 1);
  const u32 reserve = entry(body, 2);
  const u16 health = rd(body_health, core);
  charge(cost::tst_w_d * 3 + cost::cmpi_w_d + cost::bcc_taken * 4);
  if (!keeps_colour(core) && rd(body_attributes, core) != 0 && rd(body_health, reserve) == 0 && health < 0x2FFF) {
    const u8 marks = rd(boss_marks, slot);
    wr(boss_marks, slot, static_cast<u8>(marks | mark_warning));
    charge(cost::bset_d + cost::bcc_taken);
    // The mark makes the sound and the debris happen once, in the first frame below the limit.
    if ((marks & mark_warning) == 0) {
      charge(cost::move_w_mr + cost::jsr_a * 2);
      sound_request<V>(0xBB7B);
      spawn_debris_burst<V>(body);
    }
    charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
    // True for 2 frames of every 16. The frame after them finds the hull still in the warning
    // colour and restores the colours from the table.
    if ((rd(frame_count) & 0x0E) == 0) {
      colour(body, colour_warning);
      charge(cost::move_w_md + cost::cmpi_w_d + cost::bcc_taken);
      // A core that is flashing from a hit keeps that colour, so hits stay visible during the
      // warning.
      if (rd(body_attributes_high, core) != colour_core_hit) colour(core, colour_warning);
      for (u32 k = 2; k <= 16; k++) {
        const u32 e = entry(body, k);
        charge(cost::tst_w_d * 2 + cost::bcc_taken * 2 + cost::dbra(k - 2, 15));
        if (rd(body_attributes, e) == 0 || keeps_colour(e)) continue;
        colour(e, colour_warning);
        charge(cost::move_w_md);
      }
    } else {
      charge(cost::cmpi_w_d + cost::bcc_taken);
      if (rd(body_attributes_high, body) == colour_warning) {
        for (u32 k = 0; k <= 16; k++) {
          const u32 e = entry(body, k);
          charge(cost::tst_w_d + cost::bcc_taken + cost::dbra(k, 17));
          if (keeps_colour(e)) continue;
          colour(e, rom_read8(rom_address<V>(colour_bytes) + k));
          charge(cost::move_w_ir + cost::move_w_rd);
        }
      }
    }
  }
  // The damage smoke, once the reserve is spent.
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(body_health, reserve) != 0) return;
  struct Smoke {
    u16 threshold;
    u8 bit;  // of byte +0x114; 0 for bit 0 of +0x115
    EffectCall effects[2];
    u8 count;
  };
  // The thresholds are nine down to one times 0x999. The first row keeps its bit in the second
  // byte, because the other eight fill the first.
  constexpr Smoke rows[9] = {
      {0x5661, 0, {{2, 0xFAFFFB00}, {}}, 1},           {0x4CC8, 0x80, {{2, 0x00000180}, {}}, 1},
      {0x432F, 0x40, {{2, 0x01FFF300}, {2, 0x004001C0}}, 2}, {0x3996, 0x20, {{2, 0xF7800900}, {2, 0x01FFF300}}, 2},
      {0x2FFD, 0x10, {{2, 0xF1FFF100}, {}}, 1},         {0x2664, 0x08, {{2, 0xFF000800}, {}}, 1},
      {0x1CCB, 0x04, {{2, 0xF9800E00}, {}}, 1},         {0x1332, 0x02, {{2, 0xF7FFEF00}, {2, 0xF9400E40}}, 2},
      {0x0999, 0x01, {{2, 0x03FFFD00}, {}}, 1},
  };
  for (const Smoke& row : rows) {
    charge(cost::cmpi_w_d + cost::bcc_taken + cost::btst_d + cost::bcc_taken);
    // Rows are independent, so several can start in one frame: health falling straight to 0x4000
    // starts the rows for 0x5661, 0x4CC8 and 0x432F together. The bit then keeps each row from
    // starting again.
    if (rd(body_health, core) >= row.threshold) continue;
    const Field<u8> cell = row.bit == 0 ? smoke_bit_first : smoke_bits;
    const u8 bit = row.bit == 0 ? u8{1} : row.bit;
    const u8 bits = rd(cell, body);
    if ((bits & bit) != 0) continue;
    wr(cell, body, static_cast<u8>(bits | bit));
    charge(cost::bset_d);
    attach_effects<V>(core, row.effects, row.count);
  }
}

// ---- Attacks ---------------------------------------------------------------------------

template <int V>
void pursuit_shot(u32 slot, u32 body) {
  // Called from drive_animation once the escape time is out. The direction is taken from a point
  // 0x780 before the core in x, while the bullet starts at the hull, on one of two heights 0x180
  // apart.
  pick_by_turn<V>(slot);
  const u32 core = entry(body, 1);
  const u16 direction =
      direction_to_target_ship<V>(static_cast<u16>(rd(body_x, core) - 0x780), rd(body_y, core), slot).direction;
  // Both halves of the position change in one addition: 0xF880 is -0x780 for x in the high word,
  // and 0x00C0 is added to y in the low word.
  u32 position = rd(body_position, body) + 0xF88000C0;
  charge(cost::move_l_mr + cost::alu_l_rr + cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 2) == 0) {
    // 0x180 off y alone (the hull in the fire zone has y 0x200 or more, so
    // y + 0xC0 never borrows from x).
    position = (position & 0xFFFF0000) | static_cast<u16>(position - 0x180);
    charge(cost::alu_l_rr);
  }
  const u16 kept = rd(bullet_rank);
  // The rank is a global that the bullet spawner works under, so it is forced for this one shot
  // and put back straight after.
  wr(bullet_rank, u16{0x1F});
  charge(cost::move_w_ar + cost::move_w_ma + cost::moveq + cost::jsr_a);
  spawn_enemy_bullet_in_zone<V>(7, static_cast<u8>(direction), position, body, 0, 0, slot);
  restore_bullet_rank(kept);
  fire_sound<V>(0x286A);
}

// Turns the drive sprites while the hull moves, forwards or backwards by the sign of its step. The
// pursuit shot is tied to these animation steps, so a hull at rest fires none.
template <int V>
void drive_animation(u32 slot, u32 body) {
  const u16 m = rd(minus_dx, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (m == 0) return;
  if (!count_was_zero(slot, drive_delay)) return;
  wr(drive_delay, slot, u16{2});
  u16 index = rd(drive_index, slot);
  // The index is a byte offset into four words: it runs 0, 2, 4, 6, and the mask wraps it in both
  // directions, as 0 - 2 gives 6.
  index = static_cast<i16>(m) < 0 ? static_cast<u16>((index + 2) & 7) : static_cast<u16>((index - 2) & 7);
  wr(drive_index, slot, index);
  const u16 code = rom_read16(rom_address<V>(drive_codes) + index);
  wr(body_sprite_code, entry(body, 12), code);
  wr(body_sprite_code, entry(body, 13), code);
  charge(cost::move_w_md + cost::move_w_dr + cost::tst_w_d + cost::bcc_taken + cost::addq_w_r + cost::alu_w_mr +
         cost::move_w_rd + cost::lea_a + cost::move_w_xr + cost::move_w_rd * 2);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(boss_state, slot) & escape_ran_out) != 0) pursuit_shot<V>(slot, body);
}

// Works in two modes. With no volleys left it walks the core through its sprite steps, and one of
// those loads a series of volleys; with volleys left it fires them and the walk stands still.
// Outside the final phase it needs the permission bit that gun_attack or destroy_gun sets.
template <int V>
void core_attack(u32 slot, u32 body) {
  const u32 core = entry(body, 1);
  charge(cost::btst_d + cost::bcc_taken + cost::tst_w_a + cost::bcc_taken + cost::cmpi_w_d + cost::bcc_taken);
  if (!flag_set(core, body_hittable) || frozen()) return;
  if (rd(boss_phase, slot) != 2 && (rd(core_may_attack, body) & 0x80) == 0) return;
  const u8 n = rd(core_volleys, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (n == 0) {
    if (!count_was_zero(slot, core_delay)) return;
    const u16 old_step = rd(core_step, slot);
    wr(core_step, slot, static_cast<u16>(old_step - 2));
    charge(cost::addq_w_d + cost::bcc_taken);
    // Steps run downwards, 18, 16 and so on to 0. Passing the end gives the permission back, so
    // outside the final phase the core rests at 18 until it is granted again.
    if (old_step < 2) {
      wr(core_step, slot, u16{18});
      wr(core_may_attack, body, static_cast<u8>(rd(core_may_attack, body) & 0x7F));
      charge(cost::move_w_md + cost::bset_d + cost::btst_d * 5 + cost::bcc_taken * 6);
      const bool all_down = !flag_set(entry(body, 5), body_hittable) && !flag_set(entry(body, 6), body_hittable) &&
                            !flag_set(entry(body, 3), body_hittable) && !flag_set(entry(body, 4), body_hittable);
      // A gun that is still coming out is not hittable yet, so the hittable flags alone would call
      // it down. Its active bit in boss_state tells the difference.
      if (flag_set(core, body_hittable) && all_down && (rd(boss_state, slot) & 0x0C) == 0) {
        wr(boss_phase, slot, u8{2});
        charge(cost::move_w_md);
      }
    }
    const u16 i = rd(core_step, slot);
    wr(core_delay, slot, rom_read16(rom_address<V>(core_delays) + i));
    wr(body_sprite_code, core, rom_read16(rom_address<V>(core_codes) + i));
    charge(cost::move_w_dr + cost::lea_a * 2 + cost::move_w_xr * 2 + cost::move_w_rd * 2 + cost::alu_w_mr +
           cost::bcc_taken);
    // Offset 8 is the sixth step after the walk restarts at 18, and the one that starts the
    // shooting.
    if (i != 8) return;
    wr(core_volley_word, body, u16{0x060F});
    wr(boss_state, slot, static_cast<u8>(rd(boss_state, slot) ^ turn_bit));
    charge(cost::move_w_md + cost::bset_d + cost::cmpi_w_d + cost::bcc_taken);
    if (rd(boss_phase, slot) == 2) {
      // 18 volleys with a delay of 1. The aim is taken once here and held for the whole series,
      // while the ordinary volleys aim afresh each time.
      wr(core_volley_word, body, u16{0x1201});
      charge(cost::move_w_md + cost::jsr_a);
      wr(final_aim, body, direction_to_target_entry<V>(slot, core));
      charge(cost::move_w_rd);
    }
    return;
  }
  if (!count_was_zero(body, volley_delay)) return;
  const bool final_attack = rd(boss_phase, slot) == 2;
  wr(volley_delay, body, final_attack ? u8{3} : u8{15});
  // m is the number of volleys still to come after this one: 5 down to 0 in an ordinary series, 17
  // down to 0 in the final one. The angles below are derived from it.
  const u8 m = static_cast<u8>(n - 1);
  wr(core_volleys, body, m);
  charge(cost::move_w_md + cost::cmpi_w_d + cost::bcc_taken + cost::addq_w_d);
  pick_by_turn<V>(slot);
  const u32 position = rd(body_position, core);
  charge(cost::move_l_dr);
  if (final_attack) {
    const u16 d = rd(final_aim, body);
    // btst #0 of the volley count
    charge(cost::move_w_dr + cost::btst_mr + cost::bcc_taken);
    if ((m & 1) == 0) {
      const u16 kept = rd(bullet_rank);
      wr(bullet_rank, static_cast<u16>(-(m + 8)));
      charge(cost::move_w_ar + cost::move_w_ma + cost::moveq + cost::btst_d + cost::bcc_taken + cost::jsr_a);
      if ((rd(boss_state, slot) & turn_bit) != 0)
        spawn_boss_bullet_bank1<V>(1, static_cast<u8>(d), position, 0, 0, slot);
      else
        spawn_boss_bullet_bank2<V>(1, static_cast<u8>(d), position, 0, 0, slot);
      restore_bullet_rank(kept);
    }
    charge(cost::alu_w_mr + cost::bcc_taken);
    // At m = 9, k is 16 and both bullets would leave exactly along d, so this volley is left out.
    if (m == 9) return;
    // The pair crosses over during the series: at m = 17 the bullets go to d + 16 and d - 16, at m
    // = 0 to d - 18 and d + 18.
    const u16 k = static_cast<u16>(2 * m - 2);
    fire_sound<V>(0x2238);
    wr(bullet_rank, static_cast<u16>(rd(bullet_rank) + 16));
    charge(cost::alu_w_ma + cost::moveq * 2 + cost::jsr_a * 2);
    spawn_enemy_bullet_in_zone<V>(2, static_cast<u8>(d - 16 + k), position, core, 0, 0, slot);
    spawn_enemy_bullet_in_zone<V>(2, static_cast<u8>(d + 16 - k), position, core, 0, 0, slot);
    wr(bullet_rank, static_cast<u16>(rd(bullet_rank) - 16));
    charge(cost::alu_w_ma);
    return;
  }
  fire_sound<V>(0x2238);
  // The second bullet is tested on 2m alone (the word's high byte is not known).
  const u8 s = static_cast<u8>(2 * m);
  charge(cost::jsr_a);
  const u16 e = direction_to_target_ship<V>(rd(body_x, core), rd(body_y, core), slot).direction;
  charge(cost::moveq + cost::alu_w_rr + cost::jsr_a);
  spawn_enemy_bullet_in_zone<V>(11, static_cast<u8>(e + s), position, core, 0, 0, slot);
  charge(cost::tst_w_r + cost::bcc_taken);
  if (s == 0) return;
  charge(cost::moveq + cost::alu_w_rr + cost::jsr_a);
  spawn_enemy_bullet_in_zone<V>(11, static_cast<u8>(e - s), position, core, 0, 0, slot);
}

// Runs a pod's turret through a loop of 47 animation steps and stops at step 22 to shoot. There it
// aims, fires narrowing fans, then moves on to step 23. The turret stays idle until its pod is
// hittable, and also while the game is frozen.
template <int V>
void turret_attack(u32 slot, u32 body, const Pod& p) {
  const u32 pod = entry(body, p.pod);
  charge(cost::btst_d * 2 + cost::bcc_taken * 2 + cost::tst_w_a + cost::bcc_taken);
  if (hidden(pod) || !flag_set(pod, body_hittable) || frozen()) return;
  const u32 turret = entry(body, p.turret);
  const u16 i = rd(body_scroll_step_offset, turret);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (i != 22) {
    if (!count_was_zero(turret, body_script_timer)) return;
    const u16 next = static_cast<u16>(i + 1 >= 47 ? 0 : i + 1);
    wr(body_scroll_step_offset, turret, next);
    // Each record has four words: sprite code, x change, y change and frames to hold. Step 5 is
    // thus read at byte 40.
    const u32 record = rom_address<V>(turret_animation) + 8u * next;
    wr(body_sprite_code, turret, rom_read16(record));
    wr(body_x_offset, turret, static_cast<u16>(rd(body_x_offset, turret) + rom_read16(record + 2)));
    const u16 dy = rom_read16(record + 4);
    // The second pod's turret is the mirror image of the first, so the same table serves both with
    // the y change subtracted.
    wr(body_y_offset, turret, static_cast<u16>(p.dy_down ? rd(body_y_offset, turret) - dy
                                                           : rd(body_y_offset, turret) + dy));
    wr(body_script_timer, turret, rom_read16(record + 6));
    // asl.w #3: records of 8 bytes, read by move.w (table,d0.w)
    charge(cost::addq_w_r + cost::alu_w_mr + cost::bcc_taken + cost::move_w_rd + cost::shift_w_by(3) + cost::lea_a +
           cost::move_w_xr * 4 + cost::move_w_rd * 2 + cost::alu_w_rd * 2);
    return;
  }
  const Field<u8> delay = p.volley_delay, width = p.fan_width, aim_delay = p.aim_delay, aim = p.aim;
  const Count aiming = count_to_zero(body, aim_delay);
  if (aiming != Count::idle) {
    // One aim serves a whole set of fans. Aiming and firing never share a frame, since the frame
    // that aims returns.
    if (aiming == Count::running) return;
    pick_side(slot, p.p2_first);
    charge(cost::jsr_a);
    wr(aim, body,
       static_cast<u8>(direction_to_target_ship<V>(rd(body_x, pod), rd(body_y, pod), slot).direction));
    charge(cost::move_w_rd);
    return;
  }
  if (!count_was_zero(body, delay)) return;
  const u8 old_width = reload_and_lower(body, delay, 12, width, 2);
  if (old_width < 2) {
    // Prepares the next visit to step 22 while leaving it: full width again, and an aim delay of
    // 1, so the turret aims in its first frame there.
    wr(width, body, u8{8});
    wr(aim_delay, body, u8{1});
    wr(body_scroll_step_offset, turret, u16{23});
    wr(body_script_timer, turret, u16{3});
    charge(cost::move_w_md * 4);
    return;
  }
  const u8 n = static_cast<u8>(old_width - 2);
  const u16 kept = rd(bullet_rank);
  // The narrower the fan, the higher the low byte of the rank: 3, 5, 7 and 9 for n = 6, 4, 2 and
  // 0.
  wr(bullet_rank, static_cast<u16>((kept & 0xFF00) | static_cast<u8>(9 - n)));
  charge(cost::move_w_ar + cost::moveq + cost::alu_w_rr + cost::move_w_ra);
  fire_sound<V>(0x2862);
  const u32 position = rd(body_position, pod);
  // A fan has n + 1 bullets, 4 apart and centred on the aim: n = 6 gives seven, from aim - 12 to
  // aim + 12. The following fans have five, three and one.
  u8 direction = static_cast<u8>(rd(aim, body) - 2 * n);
  charge(cost::move_l_dr + cost::move_w_dr + cost::alu_w_rr);
  for (u32 j = 0; j <= n; j++) {
    charge(cost::moveq + cost::jsr_a + cost::addq_w_r + cost::dbra(j, n + 1u));
    spawn_enemy_bullet_in_zone<V>(2, direction, position, pod, 0, 0, slot);
    direction = static_cast<u8>(direction + 4);
  }
  restore_bullet_rank(kept);
}

// Brings a front gun out once its pod is gone, then repeats a cycle of pause, aim and 20 shots.
// The gun cannot be hit before it is fully out. The end of each series hands the core its
// permission to attack.
template <int V>
void gun_attack(u32 slot, u32 body, const Gun& g) {
  const u32 gun = entry(body, g.gun);
  charge(cost::btst_d + cost::bcc_taken + cost::btst_d + cost::bcc_taken);
  if ((rd(boss_state, slot) & g.active_bit) == 0 || hidden(gun)) return;
  charge(cost::btst_d + cost::bcc_taken);
  if (!flag_set(gun, body_hittable)) {
    const u16 out = static_cast<u16>(rd(g.out, slot) + 0x10);
    wr(g.out, slot, out);
    const u32 hatch = entry(body, g.hatch);
    wr(body_x_offset, hatch, static_cast<u16>(rd(body_x_offset, hatch) + 0x10));
    charge(cost::alu_w_md * 2 + cost::cmpi_w_d + cost::bcc_taken);
    // The distance must meet 0x600 exactly, which steps of 0x10 from zero do in the 96th frame. A
    // step that does not divide 0x600 would miss it.
    if (out != 0x600) return;
    set_flag(gun, body_hittable);
    charge(cost::bset_d + cost::jsr_a);
    push_pair(gun, 0);
    charge(cost::btst_d + cost::bcc_taken);
    if (flag_set(entry(body, g.other), body_hittable)) {
      // The gun that comes out second holds its fire until the first ends a series or is
      // destroyed; either event clears this bit.
      wr(gun_turns, body, static_cast<u8>(rd(gun_turns, body) | g.own_wait));
      charge(cost::bset_d);
    }
    return;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(gun_turns, body) & g.own_wait) != 0) return;
  const Field<u8> shot_delay = g.shot_delay, shots = g.shots_left, pause = g.pause, pause_length = g.pause_length;
  const Count pausing = count_to_zero(body, pause);
  if (pausing != Count::idle) {
    if (pausing == Count::running) return;
    pick_side(slot, g.p2_first);
    // The five muzzles are aimed together when the pause ends, and the directions hold for the
    // next 20 shots, so a ship that moves on is not followed.
    for (u32 j = 0; j < 5; j++) {
      const u32 muzzle = rom_address<V>(g.muzzles) + 4 * j;
      const u16 x = static_cast<u16>(rd(body_x, gun) + rom_read16(muzzle));
      const u16 y = static_cast<u16>(rd(body_y, gun) + rom_read16(muzzle + 2));
      charge(cost::move_w_dr * 2 + cost::alu_w_ir * 2 + cost::jsr_a + cost::move_w_rd + cost::dbra(j, 5));
      wr(RamByte{g.muzzle_directions.of(body).address + j},
         static_cast<u8>(direction_to_target_ship<V>(x, y, slot).direction));
    }
    return;
  }
  if (!count_was_zero(body, shot_delay)) return;
  const u8 old_shots = reload_and_lower(body, shot_delay, 2, shots, 1);
  if (old_shots == 0) {
    wr(shots, body, u8{20});
    wr(gun_turns, body, static_cast<u8>(rd(gun_turns, body) & ~g.other_wait));
    // The pause length lives in the body record beside the pause itself, so it survives the count
    // running down.
    wr(pause, body, rd(pause_length, body));
    wr(core_may_attack, body, static_cast<u8>(rd(core_may_attack, body) | 0x80));
    charge(cost::move_w_md + cost::bset_d * 2 + cost::move_w_dd);
    return;
  }
  // Shots go round the muzzles from the last to the first: 20 shots left gives 19 % 5 = 4, then 3,
  // 2, 1, 0 and 4 again.
  const u32 j = static_cast<u8>(old_shots - 1) % 5u;
  const u32 muzzle = rom_address<V>(g.muzzles) + 4 * j;
  const u16 x = static_cast<u16>(rd(body_x, gun) + rom_read16(muzzle));
  const u16 y = static_cast<u16>(rd(body_y, gun) + g.y_extra + rom_read16(muzzle + 2));
  const u8 direction = rd(RamByte{g.muzzle_directions.of(body).address + j});
  charge(cost::divu + cost::move_w_dr * 2 + cost::alu_w_ir * 2 + cost::move_w_xr + cost::moveq + cost::jsr_a);
  spawn_enemy_bullet_in_zone<V>(0, direction, static_cast<u32>(x) << 16 | y, gun, 0, 0, slot);
  fire_sound<V>(0x2860);
}

// ---- Drawing ---------------------------------------------------------------------------

void draw_entries(u32 body, const u8* list, u32 count) {
  for (u32 i = 0; i < count; i++) {
    const u32 e = entry(body, list[i]);
    charge(cost::btst_d + cost::bcc_taken);
    if (hidden(e)) continue;
    charge(cost::lea_d + cost::jsr_a);
    emit_sprite(e);
  }
}

// The lists fix the order in which sprites are emitted. The pods, guns and their overlays are held
// back until the arrival count is over.
void draw_boss(u32 body) {
  constexpr u8 lower[] = {13, 12, 11, 10, 9, 8};
  constexpr u8 upper[] = {7, 4, 3, 6, 5, 18, 17, 14, 15};
  constexpr u8 middle[] = {2};
  constexpr u8 top[] = {1, 0};
  draw_entries(body, lower, 6);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(arrival_counter, body) == 0) draw_entries(body, upper, 9);
  draw_entries(body, middle, 1);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(hide_core, body) != 0) return;
  draw_entries(body, top, 2);
  charge(cost::btst_d + cost::bcc_taken);
  // Once the core is hidden, draw_entries passes over it, and one extra sprite is emitted at a
  // fixed distance from the hull instead.
  if (!hidden(entry(body, 1))) return;
  const u16 x = rd(body_x, body);
  const u16 y = rd(body_y, body);
  charge(cost::move_w_mr * 2 + cost::move_w_dr * 2 + cost::alu_w_mr * 2 + cost::move_w_mr + cost::jsr_a);
  emit_sprite_words(0x2E10, 0x1149, static_cast<u16>(x - 0xE00), static_cast<u16>(y - 0xC00), 0x0606);
}

constexpr BossTimeLimit escape_limit{escape_timer, boss_state, escape_ran_out, 0xB37A, 3360, 1};

}  // namespace

// Loads the boss from its template first and then overrides single values, so the order matters.
// Later loops get a reserve of 0x7FFF in place of the template's.
template <int V>
void area1_boss_init(u32 slot, u32 body) {
  wr(boss_flags, static_cast<u8>(rd(boss_flags) | boss_flag_present));
  charge(cost::bset_a + cost::lea_a + cost::jsr_a);
  load_type_template(slot, body, rom_address<V>(part_records));
  place_object(slot, body);
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(loop) != 0) {
    wr(body_health, entry(body, 2), u16{0x7FFF});
    charge(cost::move_w_md);
  }
  // Nine longs cover 36 bytes, including the timers at +26, +38 and +40. The start values below
  // must therefore be written after this.
  for (u32 i = 0; i < 9; i++) wr(RamLong{burst_left.of(slot).address + 4 * i}, u32{0});  // +22 to +57
  charge(cost::lea_d + cost::clr_l_i * 9);  // lea 22(a5),a0; clr.l (a0)+ nine times
  wr(tracked_boss, body);
  wr(area1_boss_core, body + body_entry_size);
  // The hull waits 120 higher in y until the arrival count of 792 ends, when area1_boss_update
  // adds the same 120 back. The two numbers must stay equal.
  wr(body_y, body, static_cast<u16>(rd(body_y, body) - 120));
  charge(cost::move_l_ra * 2 + cost::lea_d + cost::alu_w_md);
  place_entries_by_table(body, 18, rom_address<V>(part_offsets));
  for (const Field<u16> o : sway_offset) wr(o, slot, u16{0});
  wr(escape_timer, slot, u16{3892});
  wr(arrival_counter, body, u16{792});
  wr(pods[0].timer, slot, u16{2240});
  wr(pods[1].timer, slot, u16{2240});
  charge(cost::clr_w_d * 4 + cost::move_w_md * 4);
  charge(cost::move_l_mr + cost::jsr_a);
  copy_palette_rows(rom_address<V>(0x212C4));
  charge(cost::move_l_mr + cost::jsr_a);
  copy_palette_rows(rom_address<V>(0x212EC));
  charge(cost::rts);
}
KV_US(area1_boss_init);
KV_JP(area1_boss_init);

// One frame of the boss. Movement comes first, then placement and sway, then hits, and the attacks
// last, so that bullets leave from this frame's positions. The core's hidden byte and script flag
// decide between the living and the dying path. Two exits clear the stage and return before
// anything is drawn.
template <int V>
void area1_boss_update(u32 slot, u32 body) {
  const u32 core = entry(body, 1);
  // 1. The arrival and the escape timer.
  charge(cost::tst_w_a + cost::bcc_taken);
  if (!frozen()) {
    if (count_to_zero(body, arrival_counter) == Count::ended) {
      wr(body_y, body, static_cast<u16>(rd(body_y, body) + 120));
      charge(cost::alu_w_md + cost::move_l_mr * 2 + cost::jsr_a * 2);
      copy_palette_rows(rom_address<V>(0x212B4));
      copy_palette_rows(rom_address<V>(0x212BC));
      colour(entry(body, 12), 0x2D);
      colour(entry(body, 13), 0x2D);
      charge(cost::move_w_md * 2);
    }
    charge(cost::btst_d + cost::bcc_taken);
    // The escape timer stands still while the core's script runs, so it cannot run out during the
    // defeat.
    if (!flag_set(core, body_script_running)) run_boss_time_limit<V>(slot, body, escape_limit);
  }
  // 2. A dead core leaves the hull standing.
  charge(cost::btst_d + cost::bcc_taken);
  if (hidden(core)) {
    wr(seen_inside, body, u8{0xFF});
    charge(cost::move_w_md);
  } else {
    // 3. Movement.
    Moved moved{0, 0};
    u8 w = 0;
    charge(cost::tst_w_d + cost::bcc_taken);
    // Mode 0 follows the arrival script, and other modes wander. The dying counter overlays the
    // mode after the defeat, but the hidden core keeps this branch from being reached then.
    if (rd(object_mode, slot) == 0) {
      charge(cost::jsr_a);
      const MotionPass pass = run_motion_script(slot, body);
      moved = {pass.velocity.x, pass.velocity.y};
      w = pass.element;
      charge(cost::tst_w_r + cost::bcc_taken + cost::btst_d + cost::bcc_taken);
      if (moved.dx != 0 && (rd(boss_marks, slot) & mark_moved) == 0) {
        charge(cost::move_w_mr + cost::jsr_a + cost::bset_d);
        sound_request<V>(0xA752);
        wr(boss_marks, slot, static_cast<u8>(rd(boss_marks, slot) | mark_moved));
      }
    } else {
      moved = wander<V>(slot, body);
      // The mask recovers the direction after the rewrite below: 32 becomes 0xE0 there, and 0xE0 &
      // 0x3F is 32 again.
      w = static_cast<u8>(rd(body_direction, body) & 0x3F);
    }
    wr(minus_dx, slot, static_cast<u16>(-moved.dx));
    charge(cost::move_rr + cost::alu_w_rr + cost::move_w_rd + cost::tst_w_r + cost::bcc_taken + cost::btst_d +
           cost::bcc_taken);
    if (moved.dx == 0 || (rd(object_run_flags, slot) & object_motion_holding) != 0) {
      wr(body_direction, body, static_cast<u8>(w - 0x40));
      charge(cost::alu_w_mr + cost::move_w_rd);
    }
    // 4. The hull's hittable bit goes to the pods.
    const bool handed = flag_set(body, body_hittable);
    // The bit is cleared as it is read, so the pods receive it once and the hull itself does not
    // stay a target.
    clear_flag(body, body_hittable);
    charge(cost::bset_d + cost::bcc_taken);
    if (handed) {
      constexpr u32 side_pods[] = {5, 6};
      for (const u32 k : side_pods) {
        set_flag(entry(body, k), body_hittable);
        charge(cost::bset_d + cost::jsr_a);
        push_pair(entry(body, k), 0);
      }
    }
    // 5. and 6. Placement and sway.
    place_entries_by_table(body, 18, rom_address<V>(part_offsets));
    // sway reads the minus_dx written above and shifts the x of the entries just placed, so these
    // three steps cannot change places.
    sway<V>(slot, body, moved);
    // 7. The exit test.
    charge(cost::jsr_a + cost::bcc_taken);
    if (!is_off_screen_scrolled_wide(body).c) {
      wr(seen_inside, body, u8{0xFF});
      charge(cost::move_w_md);
    } else {
      charge(cost::tst_w_d + cost::bcc_taken);
      // Off screen means two things: before the hull has been seen inside it is still arriving,
      // and afterwards it has got away, which ends the stage without a defeat.
      if (rd(seen_word, body) != 0) {
        charge(cost::jsr_a);
        set_stage_clear();
        return;
      }
    }
  }
  // 9. The overlays' blast scripts.
  constexpr u32 overlays[] = {17, 18, 14, 15};
  for (const u32 k : overlays) {
    const u32 e = entry(body, k);
    charge(cost::btst_d * 2 + cost::bcc_taken * 2);
    if (destroyed(e) || !flag_set(e, body_script_running)) continue;
    charge(cost::jsr_a);
    run_body_script<V>(slot, e, object_lock_word(slot));
    charge(cost::tst_w_d + cost::bcc_taken);
    // Attributes of zero mark a finished script. The destroyed byte then keeps the overlay from
    // being run again.
    if (rd(body_attributes, e) == 0) {
      wr(entry_destroyed, e, u8{0xFF});
      charge(cost::move_w_md);
    }
  }
  // 10. to 12. The core, the pods and guns, the warning and the smoke.
  charge(cost::btst_d + cost::bcc_taken);
  if (!flag_set(core, body_script_running)) {
    core_hits<V>(slot, body);
  } else if (dying_frame<V>(slot, body)) {
    return;
  }
  // Pods and guns come after the core because a defeat in core_hits leaves hits in the guns that
  // are to be handled in this same frame.
  for (const Pod& p : pods) pod_frame<V>(slot, body, p);
  for (const Gun& g : guns) gun_hits<V>(slot, body, g);
  low_health<V>(slot, body);
  // 13. The drive animation and the pursuit shot.
  drive_animation<V>(slot, body);
  // 14. and 15. The attacks while the core lives.
  charge(cost::btst_d + cost::bcc_taken);
  if (!hidden(core)) {
    core_attack<V>(slot, body);
    for (const Pod& p : pods) turret_attack<V>(slot, body, p);
    charge(cost::tst_w_a + cost::bcc_taken);
    // The guns' freeze test stands here because gun_attack has none, while core_attack and
    // turret_attack test it themselves.
    if (!frozen())
      for (const Gun& g : guns) gun_attack<V>(slot, body, g);
  }
  // 16. Drawing.
  draw_boss(body);
  charge(cost::rts);
}
KV_US(area1_boss_update);
KV_JP(area1_boss_update);
