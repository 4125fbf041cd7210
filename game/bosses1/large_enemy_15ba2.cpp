// Game program (US): the large enemy 0x15BA2, twelve entries: a five-entry
// hull that takes the hits, three turrets, two launch hatches and two overlay
// sprites. While its reserve health stands the turrets track and fire; when
// the first health runs out they blow up, the reserve becomes the health and
// the hull fires long aimed bursts. In both stages the hatches launch pods
// from two sides in turn. It registers as the tracked boss body, counts itself
// in large_enemy_count and blows up without score after 6720 frames.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

// The slot's words and bytes.
constexpr Field<u16> unused_word{22};
// Index into overlay_codes, going 2, 1, 0, 2 and so on, one step for each frame that draws the
// overlay.
constexpr Field<u16> overlay_frame{24};
constexpr Field<u16> hatch_timer{26};
constexpr Field<u16> hatch_index{28};
// Bit 15 alone tells whether the address in pod_a may be used: release_pods clears the marker but
// leaves the address as it was. The same holds for side B.
constexpr Field<u16> pod_a_marker{32};
constexpr Field<u32> pod_a{34};
constexpr Field<u16> pod_b_marker{38};
constexpr Field<u32> pod_b{40};
// How far behind entry 0's x the burst takes its aim: 0 to 0xF80 in steps of 0x80, which makes 32
// values for the 32 shots of a burst.
constexpr Field<u16> sweep{46};
constexpr Field<u8> fire_count{48};
// The count and its reload as one word, with the count in the high byte, so that the init can set
// both in one write.
constexpr Field<u16> fire_count_word{48};
constexpr Field<u8> fire_reload{49};
constexpr Field<u16> burst_left{50};
// Only bit 1 counts. The value before the flip picks the side: set gives side A, clear gives side
// B.
constexpr Field<u8> side_toggle{52};
constexpr Field<u16> time_limit{54};
// Entry 0's reserve (the second stage's health; 0 in it) and hatch delay.
constexpr Field<u16> reserve{28};
// Frames for which the hatches hold still between two cycles; it does not run down while objects
// are frozen.
constexpr Field<u8> hatch_delay{30};
constexpr Field<u8> hatch_delay_reload{31};
// A turret's counters.
constexpr Field<u16> turret_shots{16};
constexpr Field<u16> turret_aim_timer{20};
// Frames until a shot is allowed again. It runs down on every frame, not only on the aim steps.
constexpr Field<u8> turret_cooldown{30};
constexpr Field<u8> turret_cooldown_reload{31};

constexpr u32 hull_records = 0x15B16;
// Three words, indexed by overlay_frame; the hatch codes follow directly (0x15EEA + 6 = 0x15EF0).
constexpr u32 overlay_codes = 0x15EEA;
constexpr u32 hatch_codes = 0x15EF0;
constexpr u16 limit_frames = 6720;
constexpr u8 hull_colour = 0x30;

// The turrets' and hatches' words as the init writes them.
struct PartStart {
  u8 entry;
  u16 flags, attributes, code, size, x_offset, y_offset;
  // False for entries 10 and 11: overlay() writes their code each time before it queues them, so
  // they need none from the init.
  bool has_code;
};
constexpr PartStart part_starts[] = {
    {8, 0x8000, 0x3034, 0x7302, 0x0101, 0xF400, 0xFC00, true},
    {9, 0x8000, 0x3030, 0x7302, 0x0101, 0xF401, 0x0000, true},
    {10, 0x8000, 0x3734, 0, 0x0201, 0xFE00, 0xF400, false},
    {11, 0x8000, 0x3730, 0, 0x0201, 0xFE01, 0x0800, false},
};
struct TurretStart {
  u8 entry;
  u16 code;
  // The reload of turret_shots, one less than the shots in a burst, because the shot that finds
  // the count at 0 is fired too: 5 gives six shots, 8 gives nine.
  u16 shots;
  u8 cooldown;
};
// turret() reads this table at k - 5, so the rows must stay in the order of entries 5, 6, 7.
constexpr TurretStart turret_starts[] = {{5, 0x3775, 5, 5}, {6, 0x3775, 5, 5}, {7, 0x3080, 8, 2}};

// Entries 1-9 from entry 0's x and y (word sums).
constexpr PartOffset part_offsets[9] = {
    {0xFA00, 0xF800}, {0xFA00, 0x0800}, {0xFA00, 0xF000}, {0xFA00, 0x1000}, {0xFE00, 0xF800},
    {0xFE00, 0x0800}, {0x0400, 0x0000}, {0x0000, 0x0000}, {0x0000, 0x0000},
};

// The reserve doubles as the stage flag: change_stage moves it into the health and leaves 0 here,
// and nothing in the update sets it again.
bool first_stage(u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  return rd(reserve, body) != 0;
}

// Touches only the high byte of the attribute word, so each entry keeps the low byte that it was
// set up with.
void set_colour(u32 entry, u8 colour) {
  wr(body_attributes_high, entry, colour);
  charge(cost::move_w_md);
}

// A pod side: its marker word (bit 15 while its pod lives), the pod's first
// entry, the marker's value and the address of the side's init.
struct PodSide {
  Field<u16> marker;
  Field<u32> pod;
  u16 marker_value;
  u32 init;
};
template <int V>
PodSide pod_side(bool side_a) {
  if (side_a) return PodSide{pod_a_marker, pod_a, 0x8000, rom_address<V>(0x16346)};
  return PodSide{pod_b_marker, pod_b, 0x8001, rom_address<V>(0x162E2)};
}
// Both entries of a pod freed.
void free_pod_entries(u32 pod) {
  wr(body_flags, pod, u16{0});
  wr(body_flags, entry_at(pod, 1), u16{0});
  charge(cost::move_l_dr + cost::clr_w_i + cost::clr_w_d);
}
// Every live pod let go without a blast: its marker cleared and both entries freed.
template <int V>
void release_pods(u32 slot) {
  for (const bool side_a : {true, false}) {
    const PodSide side = pod_side<V>(side_a);
    charge(cost::tst_w_d + cost::bcc_taken);
    if ((rd(side.marker, slot) & 0x8000) == 0) continue;
    // Clearing the marker keeps run_pods from updating entries that are about to go back to the
    // pool.
    wr(side.marker, slot, u16{0});
    charge(cost::clr_w_d);
    free_pod_entries(rd(side.pod, slot));
  }
}

// The blow-up of a kill or of the time limit: the sound, the hull's debris and
// blasts, the pods let go. The object keeps its slot and blasts from the next
// frame on.
template <int V>
void blow_up(u32 slot, u32 body) {
  blast_sound<V>(0xA865);
  for (u32 k = 0; k < 5; k++) {
    const u32 e = entry_at(body, k);
    // Ends a hit flash first; the flash can have left 0x1F in this byte.
    set_colour(e, hull_colour);
    burst_and_blast<V>(slot, e);
  }
  release_pods<V>(slot);
}

// The turrets' blasts: each whose blast runs and whose attribute word is not 0.
template <int V>
void run_turret_blasts(u32 slot, u32 body) {
  for (u32 k = 5; k < 8; k++) {
    const u32 e = entry_at(body, k);
    charge(cost::btst_d + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken);
    if ((rd(body_flags, e) & body_script_running) == 0 || rd(body_attributes, e) == 0) continue;
    charge(cost::lea_d + cost::jsr_a);
    run_body_script<V>(slot, e, object_lock_word(slot));
  }
}

template <int V>
void blasting_frame(u32 slot, u32 body) {
  run_blast_scripts<V>(slot, body, {0, 1, 2, 3, 4});
  bool all_rest = true;
  for (u32 k = 0; k < 5 && all_rest; k++) {
    charge(cost::tst_w_d + cost::bcc_taken);
    all_rest = rd(body_attributes, entry_at(body, k)) == 0;
  }
  // The five hull entries alone decide when the object ends; a turret blast still running does not
  // hold it back.
  if (all_rest) return end_large_enemy(slot);
  run_turret_blasts<V>(slot, body);
}

// The first health run out with the reserve standing: the reserve becomes the
// health, the turrets blow up and three effects show.
template <int V>
void change_stage(u32 slot, u32 body, u8 hits) {
  // The reserve replaces the health, which is below zero here, so damage beyond the first health
  // is not carried into the second stage. The copy must come before the reserve is cleared.
  wr(body_health, body, rd(reserve, body));
  wr(reserve, body, u16{0});
  charge(cost::move_w_dd + cost::clr_w_d);
  award_kill_points(hits, 0x0320);
  blast_sound<V>(0x6233);
  const u32 t5 = entry_at(body, 5);
  wr(body_scroll_step_offset, t5, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, t5, slot);
  for (const u32 k : {6u, 7u}) {
    charge(cost::lea_d + cost::jsr_a);
    stop_and_blast<V>(entry_at(body, k), slot);
  }
  const EffectCall effects[3] = {{0, 0x03400000}, {0, 0xFE000800}, {0, 0xFDFFF800}};
  attach_effects<V>(body, effects, 3);
  set_colour(body, hull_colour);
}

// The hit step; true when the object blew up (the frame is over).
template <int V>
bool hit_step(u32 slot, u32 body) {
  // The hit bits of all five hull entries are merged, so award_hit runs once a frame however many
  // parts were struck.
  u8 hits = 0;
  for (u32 k = 0; k < 5; k++) {
    hits |= rd(body_flags_high, entry_at(body, k));
    charge(cost::alu_w_dr);
  }
  hits &= hit_bits_mask;
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (hits == 0) {
    // The first frame without a hit ends the flash.
    set_colour(body, hull_colour);
    return false;
  }
  charge(cost::jsr_a);
  award_hit<V>(hits, body);
  for (u32 k = 0; k < 5; k++) {
    const u32 e = entry_at(body, k);
    wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) & ~hit_bits_mask));
    charge(cost::alu_w_md);
  }
  // Hits on successive frames alternate the colour: 0x30 ^ 0x2F = 0x1F, then 0x1F ^ 0x2F = 0x30.
  // Only entry 0 changes here; copy_colours passes it on to the other parts later in the frame.
  wr(body_attributes_high, body, static_cast<u8>(rd(body_attributes_high, body) ^ 0x2F));
  charge(cost::alu_w_md);
  u16 health = 0;
  // Entries 1-4 act as sensors for entry 0's health. Each pass replaces the result of the one
  // before, so the test below sees the health after all four.
  for (u32 k = 1; k < 5; k++) health = collect_sensor_loss(body, entry_at(body, k));
  charge(cost::bcc_taken);
  // The test is signed and 0 still counts as alive: a health of 3 that loses 3 stands, one that
  // loses 4 becomes 0xFFFF and is out.
  if (static_cast<i16>(health) >= 0) return false;
  if (!first_stage(body)) {
    award_kill_points(hits, 0x4500);
    blow_up<V>(slot, body);
    return true;
  }
  change_stage<V>(slot, body, hits);
  // A stage change does not end the frame: the update goes on with the reserve at 0, so
  // aimed_bursts already runs and the turrets are no longer drawn as standing.
  return false;
}

// The second stage's aimed bursts: 32 shots a fifth frame apart, their origin
// sweeping back along the hull, then a pause of 23 frames.
template <int V>
void aimed_bursts(u32 slot, u32 body) {
  if (!count_was_zero<u8>(slot, fire_count)) return;
  wr(fire_count, slot, rd(fire_reload, slot));
  charge(cost::move_w_dd);
  const u16 left = rd(burst_left, slot);
  wr(burst_left, slot, static_cast<u16>(left - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left == 1) {
    wr(burst_left, slot, u16{32});
    // Overrides the reload written above. The last shot of the burst is still fired below, and the
    // pause follows it.
    wr(fire_count, slot, u8{22});
    charge(cost::move_w_md * 2);
  }
  charge(cost::jsr_a);
  pick_target_alternating(slot);
  const u16 back = rd(sweep, slot);
  // This moving x serves only to find the direction. The bullets all start from the fixed point
  // below, so against a ship at rest the shots of one burst still spread.
  const u16 x = static_cast<u16>(rd(body_x, body) - back);
  u16 next = static_cast<u16>(back + 0x80);
  charge(cost::move_w_dr + cost::alu_w_rr + cost::alu_w_mr + cost::bcc_taken);
  // 0x1000 / 0x80 = 32, so the sweep is back at 0 just as the next burst begins. Changing the
  // burst length or the step alone would let the two drift apart.
  if (next == 0x1000) next = 0;
  wr(sweep, slot, next);
  charge(cost::move_w_rd + cost::jsr_a);
  const ShipAim aim = direction_to_target_ship<V>(x, rd(body_y, body), slot);
  // The x is in the high word, so this moves the muzzle 0x880 back in x and leaves y alone.
  const u32 from = rd(body_position, body) - 0x08800000;
  charge(cost::move_l_mr + cost::alu_l_rr + cost::moveq * 2 + cost::jsr_a);
  spawn_enemy_bullet<V>(7, static_cast<u8>(aim.direction), from, 0, 0, slot);
}

template <int V>
void overlay(u32 body, u32 slot) {
  charge(cost::btst_a + cost::bcc_taken);
  // Drawn on even frames only, so the overlay flickers and its three pictures take six frames to
  // go round.
  if ((rd(frame_count) & 1) != 0) return;
  u16 frame = rd(overlay_frame, slot);
  frame = frame == 0 ? u16{2} : static_cast<u16>(frame - 1);
  wr(overlay_frame, slot, frame);
  charge(cost::addq_w_d + cost::bcc_taken + cost::move_w_md);
  const u32 e10 = entry_at(body, 10), e11 = entry_at(body, 11);
  // Entries 10 and 11 are outside part_offsets; they sit on entry 0's own position, and their
  // sprite offsets set them apart.
  wr(body_position, e10, rd(body_position, body));
  wr(body_position, e11, rd(body_position, body));
  const u16 code = rom_read16(rom_address<V>(overlay_codes) + 2u * frame);
  wr(body_sprite_code, e10, code);
  wr(body_sprite_code, e11, code);
  charge(cost::move_l_dr * 2 + cost::move_l_rd * 2 + cost::lea_a + cost::alu_w_rr + cost::move_w_xr +
         cost::move_w_rd * 2 + cost::jsr_a * 2);
  queue_draw_entry_a(e10);
  queue_draw_entry_a(e11);
}

template <int V>
void launch_pod(u32 slot) {
  const u8 toggle = rd(side_toggle, slot);
  // Flipped before the checks below, so a launch that fails, because the side's pod still lives or
  // the pool is full, passes the next turn to the other side. Starting from 0, the turns go B, A,
  // B.
  wr(side_toggle, slot, static_cast<u8>(toggle ^ 2));
  charge(cost::bset_d + cost::bcc_taken);
  const PodSide side = pod_side<V>((toggle & 2) != 0);
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(side.marker, slot) & 0x8000) != 0) return;
  u32 pod = 0;
  charge(cost::moveq + cost::jsr_a + cost::bcc_taken);
  // The carry means no room. The marker is still clear then, so bit 15 never stands without a pod
  // behind it.
  if (alloc_body_pool100(1, pod).c) return;
  wr(side.pod, slot, pod);
  wr(side.marker, slot, side.marker_value);
  charge(cost::move_l_rd + cost::move_w_md + cost::move_rr + cost::jsr_a);
  large_enemy_15ba2_pod_init_at<V>(side.init, slot, pod);
}

template <int V>
void hatches(u32 slot, u32 body) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(objects_frozen) != 0) return;
  const u8 delay = rd(hatch_delay, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (delay != 0) {
    wr(hatch_delay, body, static_cast<u8>(delay - 1));
    charge(cost::addq_w_d);
    return;
  }
  if (!count_was_zero<u16>(slot, hatch_timer)) return;
  wr(hatch_timer, slot, u16{2});
  charge(cost::move_w_md);
  // One cycle shows ten pictures, three frames each, and the delay is loaded as picture 9 appears.
  // From the init's values the first call shows 8, then come 7, 6 and 5, with the pod out on the
  // tenth call that is not held by the delay or a freeze.
  if (count_was_zero<u16>(slot, hatch_index)) {
    wr(hatch_index, slot, u16{9});
    wr(hatch_delay, body, rd(hatch_delay_reload, body));
    charge(cost::move_w_md + cost::move_w_dd);
  }
  // Read again because the count above has just stepped or refilled it.
  const u16 index = rd(hatch_index, slot);
  const u16 code = rom_read16(rom_address<V>(hatch_codes) + 2u * index);
  wr(body_sprite_code, entry_at(body, 8), code);
  wr(body_sprite_code, entry_at(body, 9), code);
  charge(cost::lea_a + cost::move_w_dr + cost::alu_w_rr + cost::move_w_xr + cost::move_w_rd * 2);
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (index == 5) launch_pod<V>(slot);
}

// One turret's frame of the first stage: the cooldown, then on every sixth
// frame one turn toward its target and, with the rounded directions equal and
// the cooldown out, a shot of the burst.
template <int V>
void turret(u32 slot, u32 body, u32 k) {
  const u32 t = entry_at(body, k);
  const u8 cooldown = rd(turret_cooldown, t);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (cooldown != 0) {
    wr(turret_cooldown, t, static_cast<u8>(cooldown - 1));
    charge(cost::addq_w_d);
  }
  // The turret goes on turning during its cooldown; only the shot waits for it.
  if (!count_was_zero<u16>(t, turret_aim_timer)) return;
  wr(turret_aim_timer, t, u16{5});
  charge(cost::move_w_md);
  u16 target = 0;
  if (k == 7) {
    charge(cost::jsr_a);
    const u32 ship = get_target_ship(slot).target;
    charge(cost::move_w_dr * 4 + cost::jsr_a);
    target = static_cast<u16>(
        direction_between_points<V>(rd(body_x, t), rd(body_y, t), rd(ship_x, ship), rd(ship_y, ship)).y1);
  } else {
    charge(cost::move_w_mr * 2 + cost::jsr_a);
    // Turrets 5 and 6 aim at a point 0x800 beyond the ship in x, while turret 7 aims at the ship
    // itself.
    target = static_cast<u16>(large_enemy_15ba2_aim_from_offset<V>(0x800, 0, slot, t).registers.y1);
  }
  const TurretStart& start = turret_starts[k - 5];
  const GunAim aim = gun_aim_step(t, static_cast<u8>(target), start.code, GunShows::heading);
  if (!aim.aligned) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  // Read afresh, after this frame's decrement. A reload of 5 has therefore run out by the next aim
  // step six frames later, and an aligned turret fires on every step of its burst.
  if (rd(turret_cooldown, t) != 0) return;
  wr(turret_cooldown, t, rd(turret_cooldown_reload, t));
  charge(cost::move_w_dd);
  if (count_was_zero<u16>(t, turret_shots)) {
    wr(turret_shots, t, start.shots);
    // Replaces the short reload after the last shot of a burst: 48 frames, or eight aim steps,
    // before the next one.
    wr(turret_cooldown, t, u8{0x30});
    charge(cost::move_w_md * 2);
  }
  if (k == 7) {
    charge(cost::move_l_dr + cost::moveq * 2 + cost::jsr_a);
    spawn_enemy_bullet<V>(5, aim.heading, rd(body_position, t), 0, 0, slot);
  } else {
    charge(cost::move_l_dr + cost::lea_a + cost::jsr_a);
    spawn_enemy_bullet_from_part<V>(0x13, aim.heading, rd(body_position, t), rom_address<V>(0x15988), 0, 0, slot);
  }
}

template <int V>
void turrets(u32 slot, u32 body) {
  void (*const picks[3])(u32) = {&pick_target_p2_first, &pick_target_p1_first, &pick_target_alternating};
  for (u32 k = 5; k < 8; k++) {
    charge(cost::jsr_a);
    // The pick leaves its choice in the slot that all three turrets share, so each turret must run
    // before the next pick. The picks are made in the second stage too.
    picks[k - 5](slot);
    if (first_stage(body)) turret<V>(slot, body, k);
  }
}

// Spreads entry 0's colour, flash included, over entries 1-9. Destroyed turrets are left out: a
// colour written there would make a finished blast's attribute word nonzero, and run_turret_blasts
// would take it up again.
void copy_colours(u32 body, bool turrets_stand) {
  const u8 colour = rd(body_attributes_high, body);
  charge(cost::move_w_dr);
  for (u32 k = 1; k < 10; k++) {
    if (k >= 5 && k <= 7 && !turrets_stand) continue;
    set_colour(entry_at(body, k), colour);
  }
}

// The overlay entries 10 and 11 are not queued here, as overlay() does that on its own frames.
// Destroyed turrets are left to their blast scripts.
void draw(u32 body, bool turrets_stand) {
  for (const u32 k : {0u, 3u, 4u, 1u, 2u, 8u, 9u}) {
    charge(cost::lea_d + cost::jsr_a);
    queue_draw_entry_a(entry_at(body, k));
  }
  if (!turrets_stand) return;
  for (const u32 k : {5u, 6u, 7u}) {
    charge(cost::lea_d + cost::jsr_a);
    queue_draw_entry_a(entry_at(body, k));
  }
}

template <int V>
void run_pods(u32 slot) {
  for (const bool side_a : {true, false}) {
    const PodSide side = pod_side<V>(side_a);
    charge(cost::tst_w_d + cost::bcc_taken);
    if ((rd(side.marker, slot) & 0x8000) == 0) continue;
    const u32 pod = rd(side.pod, slot);
    charge(cost::move_l_dr + cost::jsr_a);
    large_enemy_15ba2_pod_update<V>(slot, pod);
    charge(cost::tst_w_d + cost::bcc_taken);
    // The pod reports its end through this word, so it must be read before the entries are freed.
    if (rd(body_attributes, pod) != 0) continue;
    wr(side.marker, slot, u16{0});
    wr(side.pod, slot, u32{0});
    charge(cost::clr_w_d + cost::clr_l_d);
    free_pod_entries(pod);
  }
}

}  // namespace

template <int V>
void large_enemy_init_159ca(u32 slot, u32 body) {
  wr(large_enemy_count, static_cast<u16>(rd(large_enemy_count) + 1));
  // Holds the address of entry 0, from which a follower can read the position and health.
  wr(tracked_boss, body);
  charge(cost::addq_w_a + cost::move_l_ra);
  load_parts(4, rom_address<V>(hull_records), body);
  for (const TurretStart& s : turret_starts) {
    const u32 e = entry_at(body, s.entry);
    wr(body_flags, e, u16{0x8084});
    wr(body_attributes, e, u16{0x3030});
    wr(body_sprite_code, e, s.code);
    wr(body_sprite_size, e, u16{0x0202});
    wr(body_x_offset, e, u16{0xFC00});
    wr(body_y_offset, e, u16{0xFC00});
    wr(turret_shots, e, s.shots);
    wr(turret_aim_timer, e, u16{0});
    wr(body_speed, e, u8{0});
    wr(body_direction, e, u8{32});
    wr(turret_cooldown, e, u8{0x20});
    wr(turret_cooldown_reload, e, s.cooldown);
    charge(cost::move_w_md * 8 + cost::clr_w_d * 2 + cost::move_w_md * 2);
  }
  for (const PartStart& s : part_starts) {
    const u32 e = entry_at(body, s.entry);
    wr(body_flags, e, s.flags);
    wr(body_attributes, e, s.attributes);
    if (s.has_code) wr(body_sprite_code, e, s.code);
    wr(body_sprite_size, e, s.size);
    wr(body_x_offset, e, s.x_offset);
    wr(body_y_offset, e, s.y_offset);
    charge(cost::move_w_md * (s.has_code ? 6 : 5));
  }
  wr(unused_word, slot, u16{0});
  wr(overlay_frame, slot, u16{0});
  wr(hatch_timer, slot, u16{0});
  wr(hatch_index, slot, u16{9});
  wr(pod_a_marker, slot, u16{0});
  wr(pod_b_marker, slot, u16{0});
  wr(pod_a, slot, u32{0});
  wr(pod_b, slot, u32{0});
  // A count of 0x3C and a reload of 4. The count runs only in the second stage, so the first burst
  // starts after 60 frames of that stage, not of the object's life.
  wr(fire_count_word, slot, u16{0x3C04});
  wr(burst_left, slot, u16{32});
  wr(sweep, slot, u16{0});
  wr(time_limit, slot, limit_frames);
  charge(cost::clr_w_d * 4 + cost::move_w_md + cost::clr_w_d * 2 + cost::clr_l_d * 2 + cost::move_w_md * 2 +
         cost::clr_w_d + cost::move_w_md);
  charge(cost::jsr_a);
  place_enemy(slot, body);
  charge(cost::rts);
}
KV_US(large_enemy_init_159ca);
KV_JP(large_enemy_init_159ca);

// The order matters: motion comes first, then the hits, then the parts are placed from entry 0,
// and only then do the turrets aim and fire from their own positions. Colours are copied after the
// hit step and before drawing, so a flash shows in the same frame.
template <int V>
void large_enemy_update_15ba2(u32 slot, u32 body) {
  const u16 limit = rd(time_limit, slot);
  wr(time_limit, slot, static_cast<u16>(limit - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  // The old value is compared, so a limit of 6720 is reached on the 6720th update. Later updates
  // count on past 0 and take the blasting branch below.
  if (limit == 1) return blow_up<V>(slot, body);
  charge(cost::btst_d + cost::bcc_taken);
  // Once entry 0's blast runs, motion, hits, shots and pods all stop; the pods were already let go
  // in blow_up.
  if ((rd(body_flags, body) & body_script_running) != 0) return blasting_frame<V>(slot, body);
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  charge(cost::jsr_a + cost::bcc_taken);
  if (is_off_screen_scrolled_tall(body).c) {
    // Leaving the screen ends the object at once, without blast or score, so the pods must be
    // given back here.
    release_pods<V>(slot);
    return end_large_enemy(slot);
  }
  if (hit_step<V>(slot, body)) return;
  if (!first_stage(body)) aimed_bursts<V>(slot, body);
  overlay<V>(body, slot);
  hatches<V>(slot, body);
  place_entries_by_offsets(body, part_offsets, 9);
  turrets<V>(slot, body);
  // Tested after the hit step, so the colours and the drawing both follow a stage change made in
  // this frame.
  const bool turrets_stand = first_stage(body);
  copy_colours(body, turrets_stand);
  draw(body, turrets_stand);
  run_turret_blasts<V>(slot, body);
  run_pods<V>(slot);
  charge(cost::rts);
}
KV_US(large_enemy_update_15ba2);
KV_JP(large_enemy_update_15ba2);
