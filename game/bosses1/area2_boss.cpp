// Game program (US): the area-2 boss, 24 body entries: a hull (entry 0) that
// arrives by its motion script and carries every part, armour parts 3, 6, 7,
// 12 and 13 that pass their damage to it, three health bars (the hull's own,
// entry 2's word +24, entry 22's word +22), cannons 8 and 9 with the flash
// sprites 22 and 23, launchers 14 and 15, guns 16 and 17, side parts 18-21
// posed by the facing, and a 336-frame wreck that ends the stage.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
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
constexpr Field<u16> wreck_frames{22};    // 0 up to 336
// Bits 0x80 and 0x40 belong to cannons 8 and 9, 0x20 and 0x10 to launchers 14 and 15, and 0x08 and
// 0x04 to guns 16 and 17. A set bit means the weapon has reached full travel and is on its way
// home. The time-limit bit shares the byte, so writes must keep the other bits.
constexpr Field<u8> boss_state{25};       // bit 0 time ran out; bits 7-2 weapons moving back
constexpr Field<u16> boss_timer{26};
// Pose index of the side parts, counted down to 0 and then reloaded; 0 also serves as the restart
// value when the facing changes.
constexpr Field<u16> side_step{28};
constexpr Field<u8> boss_mark_6{32};
// 0 while the boss stands, otherwise 1 to 8 for the eighth of the circle it is heading into.
constexpr Field<u8> facing{36};
constexpr Field<u8> last_facing{37};
// Unfrozen frames left of the arrival, starting at 560. While it is not 0 the hull's health is
// rewritten every such frame.
constexpr Field<u16> arrival{40};
// 0 when idle. A launch sets it to 1 and launcher_flash_draw then steps it up until it clears it
// again.
constexpr Field<u16> launcher_flash_1{50};
constexpr Field<u16> launcher_flash_2{52};
constexpr Field<u16> launcher_flash[2] = {launcher_flash_1, launcher_flash_2};
// Starts at 224 and goes down once per wreck frame. On reaching 0 it is put back to 1, so each
// later wreck frame reaches 0 again and ends before the drawing.
constexpr Field<u16> wreck_display{54};
// One bit for each health threshold already passed, spread over this byte and the next, so that a
// threshold leaves its marks once.
constexpr Field<u8> bar_events_a{56};
constexpr Field<u8> bar_events_b{57};
constexpr Field<u8> boss_marks{62};  // bit 1 the low-health sound played

constexpr u8 time_ran_out = 0x01;
constexpr u8 low_health_sounded = 0x02;

// ---- Entry fields ---------------------------------------------------------------------
constexpr Field<u8> part_hidden{28};  // negative: not drawn, idle
// Entry offsets are reused by role: +16 is a weapon's slide here but the flash countdown in
// entries 22 and 23, and +18 is a word for cannons and launchers but two separate bytes for guns.
// Use each field only on the entries it is meant for.
constexpr Field<u16> weapon_dx{16};
constexpr Field<u16> weapon_dy{18};  // launchers; the cannons count cycles here
constexpr Field<u8> gun_shots{18};
constexpr Field<u8> gun_divider{19};
constexpr Field<u8> launches_left{20};
constexpr Field<u8> launch_wait{21};
constexpr Field<u16> burst_kind{26};
constexpr Field<u8> weapon_delay{30};
constexpr Field<u8> weapon_reload{31};
constexpr Field<u16> standing_count{30};  // entry 19's
constexpr Field<u16> third_bar{22};       // entry 22's
// Shares offset +22 with the third bar, which lives in entry 22; the two never meet because they
// sit in different entries.
constexpr Field<u8> shot_toggles{22};     // entry 23's
constexpr Field<u16> flash_count{16};     // entries 22 and 23

// ROM tables.
constexpr u32 part_records = 0x26BF6;
constexpr u32 defeat_fade = 0x26F3E;
constexpr u32 part_offsets = 0x26F46;
// Records of 8 bytes. The word at +2 is the sprite size, and the one at +4 serves as both the x
// and the y offset.
constexpr u32 hidden_poses = 0x15246;
constexpr u32 shown_codes = 0x28416;
constexpr u32 launcher_flash_tables[2] = {0x283FE, 0x283E6};
// Records of 8 bytes: sprite code, size, x offset, y offset. The launcher flash records are
// ordered differently, with the size last.
constexpr u32 cannon_flash_table = 0x27D8C;

// Also used as a marker: take_hits compares the hull's attribute byte with it to learn whether the
// warning colour is on at that moment.
constexpr u8 colour_low_health = 0x35;

// The rest colours of entries 0-17; a hit frame XORs each with its rest ^ 0x1F.
constexpr FlashPart rest_table[18] = {
    {0, 0x30, 0x2F},  {1, 0x32, 0x2D},  {2, 0x30, 0x2F},  {3, 0x29, 0x36},  {4, 0x30, 0x2F},  {5, 0x30, 0x2F},
    {6, 0x25, 0x3A},  {7, 0x25, 0x3A},  {8, 0x32, 0x2D},  {9, 0x32, 0x2D},  {10, 0x30, 0x2F}, {11, 0x30, 0x2F},
    {12, 0x30, 0x2F}, {13, 0x30, 0x2F}, {14, 0x30, 0x2F}, {15, 0x30, 0x2F}, {16, 0x30, 0x2F}, {17, 0x30, 0x2F},
};
constexpr FlashParts rest_parts{rest_table, 18};

// The parts whose hits count: the hull and the armour.
constexpr u8 hit_parts[6] = {0, 3, 6, 7, 12, 13};
// The armour in the order its damage reaches the hull.
constexpr u8 armour_order[5] = {13, 12, 7, 6, 3};

u32 entry(u32 body, u32 k) { return entry_at(body, k); }
// On the hull this byte means more than not drawn: defeat sets it, and movement, weapon offsets
// and the drawing path then test it to tell a beaten boss from a living one.
bool hidden(u32 e) { return (rd(part_hidden, e) & 0x80) != 0; }
void hide(u32 e) { wr(part_hidden, e, u8{0xFF}); }
bool frozen() { return rd(objects_frozen) != 0; }
bool standing(u32 slot) { return (rd(object_run_flags, slot) & object_motion_holding) != 0; }
// Set at the end of defeat. From then on the update runs wreck_frame in place of take_hits and
// skips the weapons.
bool wrecked_flag(u32 body) { return (rd(body_flags, body) & body_script_running) != 0; }

constexpr BossTimeLimit time_limit{boss_timer, boss_state, time_ran_out, 0xB37A, 1680, 0};

// ---- Hits, bars and the defeat ----------------------------------------------------------

template <int V>
void defeat(u32 slot, u32 body, u8 hits) {
  // The hull's hidden byte marks the boss as beaten. The hull itself is still drawn, because the
  // draw routine queues entry 0 without testing this byte.
  hide(body);
  constexpr u8 untouchable[] = {0, 1, 3, 6, 7, 12, 13};
  // The hull, the armour and entry 1 lose their touch and hit flags, so the wreck has no live
  // boxes on these entries.
  for (const u8 k : untouchable) {
    const u32 e = entry(body, k);
    wr(body_flags, e, static_cast<u16>(rd(body_flags, e) & ~(body_touch_box | body_hittable)));
  }
  constexpr u8 hidden_parts[] = {8, 9, 6, 7, 2, 3};
  for (const u8 k : hidden_parts) hide(entry(body, k));
  // move.b #$FF,28(a6); andi.w #imm,k*32(a6) seven times; move.b #$FF,28 of six entries
  charge(cost::move_w_md + cost::alu_w_md * 7 + cost::move_w_md * 6);
  // Each charge adds the cost of the processor instructions its path stands for. A branch that is
  // moved or changed needs its charge moved with it.
  charge(cost::move_l_mr + cost::jsr_a);
  award_kill(hits, 0x00210000);
  wr(boss_flags, static_cast<u8>(rd(boss_flags) | boss_flag_beaten));
  charge(cost::bset_a + cost::jsr_a);
  area2_boss_restore_colours(slot, body);
  // Weapons test this flag later in the same update, so the boss stops firing on the very frame it
  // is beaten; the wreck's own count starts on the next one.
  wr(body_flags, body, static_cast<u16>(rd(body_flags, body) | body_script_running));
  charge(cost::bset_d);
  for (u32 i = 0; i < 8; i++) {
    charge(cost::jsr_a + cost::dbra(i, 8));
    spawn_debris_burst_k12<V>(body);
  }
  charge(cost::jsr_a);
  // The requests are reset before the defeat sound is asked for. The other way round, the reset
  // would take that request with it.
  reset_sound_requests();
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0xA235);
  charge(cost::move_l_mr + cost::jsr_a);
  start_palette_fade_0c(rom_address<V>(defeat_fade));
}

// The bar ran out: the next one, else the defeat inside the window with a ship
// in play, else health 1.
template <int V>
void change_bar(u32 slot, u32 body, u8 hits) {
  // The short circuit spends one reserve per call: entry 2's word first, entry 22's only when that
  // one gives nothing. The bar events rely on this order to tell which bar is in use.
  if (take_health_reserve(body, entry(body, 2), body_health) || take_health_reserve(body, entry(body, 22), third_bar))
    return;
  // The sum of y and scroll must lie from 0x1680 up to but not including 0x2F80. A sum below
  // 0x0A00 wraps to a large unsigned value, for example 0x0900 gives 0xFF00, and so fails the
  // upper limit.
  const u16 v = static_cast<u16>(rd(body_y, body) + rd(scroll_base) - 0x0A00);
  Flags f{};
  // move.w y; add.w scroll_base; subi.w; cmpi.w twice; jsr ships_in_play
  charge(cost::move_w_dr + cost::alu_w_ar + cost::alu_w_mr * 3 + cost::bcc_taken * 2);
  const bool inside = v >= 0x0C80 && v < 0x2580;
  if (inside) charge(cost::jsr_a + cost::tst_w_r + cost::bcc_taken);
  // Ships are counted only when the boss is inside the window. Health 1 keeps the hull alive, so a
  // later hit empties the bar again and repeats the whole test until the defeat is allowed.
  if (!inside || ships_in_play(f) == 0) {
    wr(body_health, body, u16{1});
    charge(cost::move_w_md);
    return;
  }
  defeat<V>(slot, body, hits);
}

// A frame without hits restores the rest colours and may show the low-health warning. A frame with
// hits pays the award, clears the hit marks, flashes the parts and moves the armour's damage to
// the hull, which may end the bar.
template <int V>
void take_hits(u32 slot, u32 body) {
  const u8 hits = collect_part_hits(body, hit_parts, 6);
  if (hits == 0) {
    charge(cost::jsr_a);
    area2_boss_restore_colours(slot, body);
    // tst.b +28; tst.w the third bar; cmpi.w #$3FFF
    charge(cost::tst_w_d * 2 + cost::cmpi_w_d + cost::bcc_taken * 3);
    // The warning needs a living hull, an empty third reserve and health below 0x3FFF, so it
    // belongs to the last bar.
    if (hidden(body) || rd(third_bar, entry(body, 22)) != 0 || rd(body_health, body) >= 0x3FFF) return;
    warn_once<V>(slot, boss_marks, low_health_sounded, 0xBB7B);
    charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
    // The mask drops bit 0, so the warning colour shows on two frames in a row out of every
    // sixteen. The restore at the top of this branch takes it off again on the other fourteen.
    if ((rd(frame_count) & 0x0E) == 0) set_part_colours(body, rest_parts, colour_low_health);
    return;
  }
  charge(cost::jsr_a);
  award_hit<V>(hits, body);
  // Without this the same hits would be collected and awarded again on the next frame.
  clear_part_hits(body, hit_parts, 6);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  // The flash is an XOR that expects a rest colour or its flashed form. For the hull, 0x30 ^ 0x2F
  // gives 0x1F, but 0x35 ^ 0x2F would give 0x1A, so the warning colour has to go first.
  if (rd(body_attributes_high, body) == colour_low_health) {
    charge(cost::jsr_a);
    area2_boss_restore_colours(slot, body);
  }
  flash_part_colours(body, rest_parts);
  // True means the summed damage has used up the hull's current bar.
  if (transfer_collector_damage(body, armour_order, 5)) change_bar<V>(slot, body, hits);
}

// The wreck's frame; true when the handler ends here.
template <int V>
bool wreck_frame(u32 slot, u32 body) {
  // Shakes entries 1 to 23 around the hull. The layout step has already put them back in place
  // this frame, so the random shifts do not add up from frame to frame.
  for (u32 k = 1; k < 24; k++) {
    const u32 e = entry(body, k);
    wr(body_y, e, static_cast<u16>(rd(body_y, e) - rd(scroll_base_step)));
    // The random byte is taken as signed, which gives shifts from -1024 to 1016; 0xF0 is -16 and
    // moves the part by -128. Each entry draws x first and y second, and changing that order
    // changes what every later caller of the generator receives.
    const i8 dx = static_cast<i8>(random_byte_3c98().value & 0xFF);
    wr(body_x, e, static_cast<u16>(rd(body_x, e) + 8 * dx));
    const i8 dy = static_cast<i8>(random_byte_3c98().value & 0xFF);
    wr(body_y, e, static_cast<u16>(rd(body_y, e) + 8 * dy));
    // sub.w; jsr twice, ext.w and asl.w #3 after each, add.w twice; dbra
    charge(cost::alu_w_ar + cost::jsr_a * 2 + cost::ext * 2);
    charge(cost::shift_w_by(3));
    charge(cost::shift_w_by(3));
    charge(cost::alu_w_rd * 2 + cost::dbra(k - 1, 23));
  }
  const u16 n = static_cast<u16>(rd(wreck_frames, slot) + 1);
  wr(wreck_frames, slot, n);
  charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
  // The last wreck frame clears the stage and ends the object. The true result makes the update
  // return at once, so nothing more is done with the ended slot.
  if (n == 336) {
    charge(cost::jsr_a * 2);
    set_stage_clear();
    end_object(slot);
    return true;
  }
  charge(cost::jsr_a);
  damage_all_bodies();
  const u16 left = static_cast<u16>(rd(wreck_display, slot) - 1);
  wr(wreck_display, slot, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left != 0) return false;
  // With a start of 224, wreck frames 1 to 223 go on to the drawing. From frame 224 to 335 the
  // value falls from 1 to 0 each time and the frame stops here, while the wreck count still runs
  // to 336.
  wr(wreck_display, slot, u16{1});
  charge(cost::move_w_md);
  return true;
}

// ---- Bar events ------------------------------------------------------------------------

struct BarEvent {
  // The event fires when the hull's health is below this value; equal is not enough.
  u16 threshold;
  Field<u8> flags;
  u8 bit;
  // Index into the mark offset table, used as it stands; the next field indexes the same table but
  // with the low word of the offset negated.
  u8 plain;
  u8 mirrored;
};
// The third bar's 28086 event keeps its flag in slot byte +57 bit 3.
constexpr BarEvent third_bar_events[6] = {
    {0x1249, bar_events_a, 0x01, 6, 1}, {0x2492, bar_events_a, 0x02, 2, 9}, {0x36DB, bar_events_a, 0x04, 8, 6},
    {0x4924, bar_events_a, 0x08, 5, 4}, {0x5B6D, bar_events_a, 0x10, 1, 7}, {0x6DB6, bar_events_b, 0x08, 9, 3},
};
// Both lists rise in even steps, 0x0924 here and 0x1249 for the third bar. Their flag bits do not
// overlap, so marks made on the second bar do not block those of the third.
constexpr BarEvent second_bar_events[6] = {
    {0x0924, bar_events_a, 0x20, 4, 8}, {0x1248, bar_events_a, 0x40, 7, 10}, {0x1B6C, bar_events_a, 0x80, 3, 2},
    {0x2490, bar_events_b, 0x01, 10, 5}, {0x2DB4, bar_events_b, 0x02, 0, 1}, {0x36D8, bar_events_b, 0x04, 8, 0},
};

template <int V>
void bar_events(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  // The update calls this only once entry 2's reserve is empty. If entry 22's reserve is empty as
  // well, the hull is on its last bar, otherwise on the second.
  const BarEvent(&events)[6] = rd(third_bar, entry(body, 22)) == 0 ? third_bar_events : second_bar_events;
  const u16 health = rd(body_health, body);
  // All six thresholds are tested every time, so one heavy hit can fire several. On the last bar,
  // health 0x2000 is below five of them, from 0x2492 up, and each one not yet flagged adds its two
  // marks in this frame.
  for (u32 i = 0; i < 6; i++) {
    const BarEvent ev = events[i];
    // cmpi.w; bcc; btst; bne
    charge(cost::cmpi_w_d + cost::bcc_taken + cost::btst_d + cost::bcc_taken);
    if (health >= ev.threshold || (rd(ev.flags, slot) & ev.bit) != 0) continue;
    wr(ev.flags, slot, static_cast<u8>(rd(ev.flags, slot) | ev.bit));
    charge(cost::bset_d + cost::moveq * 2 + cost::jsr_a * 2);
    area2_boss_26fa2_add_damage_mark<V>(slot, body, ev.plain);
    area2_boss_26fa2_add_mirrored_damage_mark<V>(slot, body, ev.mirrored);
  }
}

// ---- Weapons ---------------------------------------------------------------------------

// A delay byte counting down: lowered by one, then held at the hold value
// while the boss stands (or moves, for held_moving).
// A delay of 0xFF stops the weapon for good, unless stops_at_ff is false.
void count_delay(u32 slot, u32 e, u8 hold, bool held_moving, bool stops_at_ff = true) {
  // Callers pass only a delay that is not 0, so the subtraction cannot wrap. It also means a
  // weapon already sliding is not held and finishes its cycle.
  const u8 d = rd(weapon_delay, e);
  if (stops_at_ff) {
    // cmpi.b #$FF; beq
    charge(cost::cmpi_w_d + cost::bcc_taken);
    if (d == 0xFF) return;
  }
  wr(weapon_delay, e, static_cast<u8>(d - 1));
  charge(cost::addq_w_d + cost::btst_d + cost::bcc_taken);
  // With held_moving false the hold applies while the boss stands, as for cannons and guns; with
  // true it applies while it moves, as for launchers. The hold replaces whatever was left, so even
  // a long delay is cut to 1 or 3.
  if (standing(slot) != held_moving) {
    wr(weapon_delay, e, hold);
    charge(cost::move_w_md);
  }
}

bool state_bit(u32 slot, u8 bit) { return (rd(boss_state, slot) & bit) != 0; }
void set_state_bit(u32 slot, u8 bit, bool on) {
  const u8 s = rd(boss_state, slot);
  wr(boss_state, slot, static_cast<u8>(on ? (s | bit) : (s & ~bit)));
  charge(cost::bset_d);
}
// A reload of 0 lets the next cycle start on the following frame with no pause.
void reload_delay(u32 e) {
  wr(weapon_delay, e, rd(weapon_reload, e));
  charge(cost::move_w_dd);
}
// Both coordinates are added as one long, so a carry out of the low word reaches the high word.
// Offsets with a negative low word therefore have a high word one lower: 0xE8FFF880 stands for
// 0xE900 and -0x780.
u32 hull_plus(u32 body, u32 offset) { return rd(body_position, body) + offset; }

struct Cannon {
  u8 entry;
  u8 moving_back;
  // Hold value of the delay while the boss stands. After it starts moving, a held cannon 8 counts
  // 2, 1, 0 and a held cannon 9 only 0, so cannon 9 begins its slide two frames earlier.
  u8 hold;
  u32 muzzle;
  // Bit in entry 23's toggle byte that selects every second shot for the flash. Both cannons share
  // the byte, each with its own bit.
  u8 toggle;
  u8 flash_entry;
  u32 task;
};
constexpr Cannon cannons[2] = {
    {8, 0x80, 3, 0xE8FFF880, 0x02, 22, 0x5C000001},
    {9, 0x40, 1, 0xE9000780, 0x01, 23, 0x5C000000},
};

// Whether the cannon fires at bullet_rank 5: the US cannons both do, of the
// Japanese ones cannon 8 alone (cannon 9 fires at the current rank).
template <int V>
constexpr bool cannon_sets_rank(const Cannon& c) {
  if constexpr (V == version_jp) return c.entry == 8;
  return true;
}

template <int V>
void cannon_fires(u32 slot, u32 body, const Cannon& c) {
  // The rank is a shared global. It is saved before the spawn and put back after it under the same
  // condition, so the change reaches this bullet alone.
  const u16 kept = rd(bullet_rank);
  if (cannon_sets_rank<V>(c)) {
    wr(bullet_rank, u16{5});
    charge(cost::move_w_ar + cost::move_w_ma);
  }
  charge(cost::move_l_mr + cost::alu_l_rr + cost::jsr_a);
  spawn_enemy_bullet_in_zone<V>(0x0D, 0x20, hull_plus(body, c.muzzle), entry(body, c.entry), 0, 0, slot);
  if (cannon_sets_rank<V>(c)) restore_bullet_rank(kept);
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0x6867);
  const u32 toggles = entry(body, 23);
  const u8 t = rd(shot_toggles, toggles);
  wr(shot_toggles, toggles, static_cast<u8>(t ^ c.toggle));
  charge(cost::alu_w_md + cost::bcc_taken);
  // The old bit is tested after the flip is stored. A shot that finds it set ends here with bullet
  // and sound only; the next one finds it clear and adds the flash and the task.
  if ((t & c.toggle) != 0) return;
  wr(flash_count, entry(body, c.flash_entry), u16{8});
  charge(cost::move_w_md + cost::jsr_a);
  start_task(spawn_first_slot, 0, 0, c.task);
}

template <int V>
void cannon_frame(u32 slot, u32 body, const Cannon& c) {
  const u32 e = entry(body, c.entry);
  // tst.b +28; cmpi.w #3 the standing count
  charge(cost::tst_w_d + cost::bcc_taken + cost::cmpi_w_d + cost::bcc_taken);
  // Cannons stay idle until entry 19's count is 3. area2_boss_move raises that count on frames
  // where the boss stands, and it adds up over separate stops.
  if (hidden(e) || rd(standing_count, entry(body, 19)) != 3) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(weapon_delay, e) != 0) return count_delay(slot, e, c.hold, false);
  // The slide goes 0x100, 0x200 on the way out, and the shot falls on the frame that reaches
  // 0x200.
  const u16 dx = static_cast<u16>(rd(weapon_dx, e) + 0x100);
  wr(weapon_dx, e, dx);
  charge(cost::alu_w_md + cost::btst_d + cost::bcc_taken);
  if (!state_bit(slot, c.moving_back)) {
    charge(cost::cmpi_w_d + cost::bcc_taken);
    if (dx != 0x200) return;
    set_state_bit(slot, c.moving_back, true);
    charge(cost::tst_w_a + cost::bcc_taken);
    // When fire is held off the shot is left out, but the slide and the cycle count go on as
    // usual.
    if (rd(fire_off_timer) == 0) cannon_fires<V>(slot, body, c);
    return;
  }
  // The forward step was already added above, so taking 0x200 off gives a net step of -0x100: from
  // 0x200 the next frames give 0x100 and 0. A whole cycle takes four frames plus the delay.
  const u16 back = static_cast<u16>(dx - 0x200);
  wr(weapon_dx, e, back);
  charge(cost::alu_w_md + cost::bcc_taken);
  if (back != 0) return;
  set_state_bit(slot, c.moving_back, false);
  // The cycles are counted up to 11; the eleventh writes 0xFF to the delay,
  // which the reload replaces at once.
  const u16 cycles = static_cast<u16>(rd(weapon_dy, e) + 1);
  wr(weapon_dy, e, cycles);
  charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
  if (cycles == 11) {
    wr(weapon_dy, e, u16{0});
    wr(weapon_delay, e, u8{0xFF});
    charge(cost::clr_w_d + cost::move_w_md);
  }
  reload_delay(e);
}

// Fixed data of one launcher. The two are mirror images: their y steps and child offsets are equal
// with opposite signs.
struct Launcher {
  u8 entry;
  u8 moving_back;
  u16 dy_out;  // added to word +18 each frame out
  u32 burst[3];
  u32 single[3];
  u16 child_dy;
};
constexpr Launcher launchers[2] = {
    {14, 0x20, 0xFFA0, {0x57000008, 0x6D00000C, 0x6E000010}, {0x57000008, 0x6D000008, 0x6E000008}, 0xED00},
    {15, 0x10, 0x0060, {0x57000038, 0x6D000034, 0x6E000030}, {0x57000038, 0x6D000038, 0x6E000038}, 0x1300},
};

template <int V>
void launch(u32 slot, u32 body, u32 k, const Launcher& l) {
  const u32 e = entry(body, l.entry);
  const u16 kind = rd(burst_kind, e);
  bool last = false;
  charge(cost::move_w_dr + cost::tst_w_r + cost::bcc_taken);
  // Kind 0 starts three children at once and costs two launches, one taken here and one by the
  // caller. Eight launches thus make four bursts when fire is never held off during the volley.
  if (kind == 0) {
    // The US launcher takes one more off whatever is left; the Japanese one
    // only while something is left.
    bool more = true;
    if constexpr (V == version_jp) {
      charge(cost::tst_w_d + cost::bcc_taken);
      more = rd(launches_left, e) != 0;
    }
    if (more) {
      wr(launches_left, e, static_cast<u8>(rd(launches_left, e) - 1));
      charge(cost::addq_w_d);
    }
    for (const u32 type : l.burst) last = start_child_at(body, type, 0x0100, l.child_dy);
  } else {
    // Kinds 1 to 3 launch one child each (the kind's low two bits choose); a
    // kind word that is a multiple of 4, which only a write to work RAM makes,
    // has no type long the translation carries.
    const u32 type = table_entry(l.single, (kind - 1) & 3u, ProgramPlace{rom_address<V>(0x26FA2), 0});
    last = start_child_at(body, type, 0x0100, l.child_dy);
  }
  // After a burst this is the result of the third child only, so it alone decides on the flash and
  // the sound.
  if (!last) return;
  wr(launcher_flash[k], slot, u16{1});
  charge(cost::move_w_md + cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0x6869);
}

template <int V>
void launcher_frame(u32 slot, u32 body, u32 k) {
  const Launcher& l = launchers[k];
  const u32 e = entry(body, l.entry);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (hidden(e)) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  // A volley in progress comes before everything else, so the launcher stays at full travel until
  // the last launch is spent and only then slides home.
  if (const u8 left = rd(launches_left, e); left != 0) {
    const u8 b = rd(launch_wait, e);
    wr(launch_wait, e, static_cast<u8>(b - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    // The wait is tested before it is lowered. After a launch sets it to 4 it takes four frames to
    // reach 0 and launches on the fifth, so launches come every five frames.
    if (b != 0) return;
    wr(launch_wait, e, u8{4});
    wr(launches_left, e, static_cast<u8>(left - 1));
    charge(cost::move_w_md + cost::addq_w_d + cost::tst_w_a + cost::bcc_taken);
    // A launch that falls while fire is held off is still counted as spent.
    if (rd(fire_off_timer) == 0) launch<V>(slot, body, k, l);
    return;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  // The Japanese launcher 15 counts its delay down from 0xFF as well.
  if (rd(weapon_delay, e) != 0) return count_delay(slot, e, 1, true, V == version_us || k == 0);
  // Going out, x changes by -0x20 and y by 0x60 up or down each frame. After 16 frames x is
  // 0xFE00, which is -0x200, and y is 0x600 away from rest.
  u16 dx = static_cast<u16>(rd(weapon_dx, e) - 0x20);
  u16 dy = static_cast<u16>(rd(weapon_dy, e) + l.dy_out);
  charge(cost::alu_w_md * 2 + cost::btst_d + cost::bcc_taken);
  if (!state_bit(slot, l.moving_back)) {
    wr(weapon_dx, e, dx);
    wr(weapon_dy, e, dy);
    charge(cost::cmpi_w_d + cost::bcc_taken);
    if (dx != 0xFE00) return;
    set_state_bit(slot, l.moving_back, true);
    wr(launches_left, e, u8{8});
    // The kind goes round 0, 1, 2, 3 and changes once per volley, so every fourth volley is the
    // burst kind.
    wr(burst_kind, e, static_cast<u16>((rd(burst_kind, e) + 1) & 3));
    charge(cost::move_w_md + cost::addq_w_d + cost::alu_w_md);
    return;
  }
  // Both outward steps were added above, so these corrections turn them into the same steps in
  // reverse. The two offsets return to 0 together after 16 frames, and testing y covers both.
  dx = static_cast<u16>(dx + 0x40);
  dy = static_cast<u16>(dy - 2 * l.dy_out);
  wr(weapon_dx, e, dx);
  wr(weapon_dy, e, dy);
  charge(cost::alu_w_md * 2 + cost::bcc_taken);
  if (dy != 0) return;
  set_state_bit(slot, l.moving_back, false);
  reload_delay(e);
}

// The shot number, 4 down to 0, picks the muzzle offset, with a separate table for each gun.
template <int V>
u32 gun_muzzle(u32 k, u32 n) {
  return k == 0 ? program_tables<V>().rom_027C02.lng(n) : program_tables<V>().rom_027CE8.lng(n);
}

template <int V>
void gun_frame(u32 slot, u32 body, u32 k) {
  constexpr u8 gun_entries[2] = {16, 17};
  constexpr u8 gun_bits[2] = {0x08, 0x04};
  const u32 e = entry(body, gun_entries[k]);
  const u8 divider = rd(gun_divider, e);
  charge(cost::tst_w_d + cost::bcc_taken);
  // The divider lets a gun act on one frame in three, and it slows everything below: the shots,
  // the delay count and the slide.
  if (divider != 0) {
    wr(gun_divider, e, static_cast<u8>(divider - 1));
    charge(cost::addq_w_d);
    return;
  }
  wr(gun_divider, e, u8{2});
  charge(cost::move_w_md + cost::tst_w_d + cost::bcc_taken);
  // Shots left are handled before the hidden test, so a gun whose entry becomes hidden during a
  // volley still fires the rest of it.
  if (const u8 shots = rd(gun_shots, e); shots != 0) {
    const u8 n = static_cast<u8>(shots - 1);
    wr(gun_shots, e, n);
    charge(cost::addq_w_d + cost::tst_w_a + cost::bcc_taken);
    if (rd(fire_off_timer) != 0) return;
    // n runs from 4 to 0 through a volley, so the value passed rises: (0x20 - 16) * 4 = 0x40 for
    // the first shot, then 0x50, 0x60, 0x70 and 0x80 for the last.
    const u16 kept = change_bullet_rank(static_cast<i16>((0x20 - 4 * n) * 4));
    charge(cost::lea_a + cost::move_l_mr + cost::alu_l_rr + cost::jsr_a);
    spawn_enemy_bullet_in_zone<V>(0x0C, 0x20, hull_plus(body, gun_muzzle<V>(k, n)), e, 0, 0, slot);
    restore_bullet_rank(kept);
    charge(cost::move_w_mr + cost::jsr_a);
    sound_request<V>(0x6868);
    return;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (hidden(e)) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(weapon_delay, e) != 0) return count_delay(slot, e, 1, false);
  // The gun slides out by 0x40 per active frame and reaches 0x400 after 16 of them, 48 frames in
  // all. There it loads five shots, and the return starts when they are spent.
  const u16 dx = static_cast<u16>(rd(weapon_dx, e) + 0x40);
  wr(weapon_dx, e, dx);
  charge(cost::alu_w_md + cost::btst_d + cost::bcc_taken);
  if (!state_bit(slot, gun_bits[k])) {
    charge(cost::cmpi_w_d + cost::bcc_taken);
    if (dx != 0x400) return;
    set_state_bit(slot, gun_bits[k], true);
    wr(gun_shots, e, u8{5});
    charge(cost::move_w_md);
    return;
  }
  const u16 back = static_cast<u16>(dx - 0x80);
  wr(weapon_dx, e, back);
  charge(cost::alu_w_md + cost::bcc_taken);
  if (back != 0) return;
  set_state_bit(slot, gun_bits[k], false);
  reload_delay(e);
}

template <int V>
void cannon_flashes(u32 body) {
  for (u32 k = 22; k <= 23; k++) {
    const u32 e = entry(body, k);
    const u16 w = rd(flash_count, e);
    charge(cost::tst_w_d + cost::bcc_taken);
    if (w == 0) continue;
    wr(flash_count, e, static_cast<u16>(w - 1));
    // The count picks the record from the end: 8 uses record 7 and 1 uses record 0. When the count
    // reaches 0 nothing is rewritten, so the entry keeps the values of record 0.
    const u32 r = rom_address<V>(cannon_flash_table) + 8u * (w - 1u);
    wr(body_sprite_code, e, rom_read16(r));
    wr(body_sprite_size, e, rom_read16(r + 2));
    wr(body_x_offset, e, rom_read16(r + 4));
    wr(body_y_offset, e, rom_read16(r + 6));
    // subq.w; asl.w #3: records of 8 bytes; lea; four move.w d8(a0,d0.w),d16 from the record
    charge(cost::addq_w_d + cost::shift_w_by(3) + cost::lea_a + cost::move_w_xd * 4);
  }
}

// The flashes are stepped last, so a cannon that fires now gets its first flash record in the same
// frame.
template <int V>
void weapons(u32 slot, u32 body) {
  for (const Cannon& c : cannons) cannon_frame<V>(slot, body, c);
  launcher_frame<V>(slot, body, 0);
  launcher_frame<V>(slot, body, 1);
  gun_frame<V>(slot, body, 0);
  gun_frame<V>(slot, body, 1);
  cannon_flashes<V>(body);
}

// ---- Side parts ------------------------------------------------------------------------

// The step counter of the side parts: 3-step (reload 2) or 4-step (reload 3).
u16 side_part_step(u32 slot, u16 reload) {
  const u16 w = rd(side_step, slot);
  u16 k = static_cast<u16>(w - 1);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (w == 0) {
    k = reload;
    charge(cost::move_w_md);
  }
  wr(side_step, slot, k);
  return k;
}

// Sprite code 0 is what keeps the part off the screen, since area2_boss_26fa2_draw_side_parts
// skips entries with that code.
template <int V>
void pose_hidden(u32 e, u16 k) {
  const u32 r = rom_address<V>(hidden_poses) + 8u * k;
  const u16 offset = rom_read16(r + 4);
  wr(body_sprite_code, e, u16{0});
  wr(body_sprite_size, e, rom_read16(r + 2));
  wr(body_x_offset, e, offset);
  wr(body_y_offset, e, offset);
  charge(cost::clr_w_d + cost::move_w_xd * 3);
}

template <int V>
void pose_shown(u32 e, u16 k) {
  wr(body_sprite_code, e, rom_read16(rom_address<V>(shown_codes) + 2u * k));
  wr(body_sprite_size, e, u16{0x0101});
  wr(body_x_offset, e, u16{0xFE00});
  wr(body_y_offset, e, u16{0xFE00});
  charge(cost::move_w_xd + cost::move_w_md * 3);
}

// Side parts 18-21 moved by their longs (0: left where the layout put it).
void shift_side_parts(u32 body, const u32 (&offsets)[4]) {
  for (u32 i = 0; i < 4; i++) {
    // The shift is added to the position the layout wrote earlier in this update, so it has to be
    // applied once per frame and after the layout.
    if (offsets[i] == 0) continue;
    const u32 e = entry(body, 18 + i);
    wr(body_position, e, rd(body_position, e) + offsets[i]);
    charge(cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd);
  }
}

// The step counter (reload 2: three steps, 3: four), then the parts whose bit
// is set in the mask shown and the rest hidden, then the drawing.
template <int V>
void pose_side_parts(u32 slot, u32 body, u16 reload, u8 shown_mask) {
  // The step moves once for the four parts together, so shown and hidden parts use the same pose
  // index.
  const u16 k = side_part_step(slot, reload);
  for (u32 i = 0; i < 4; i++) {
    if ((shown_mask >> i) & 1)
      pose_shown<V>(entry(body, 18 + i), k);
    else
      pose_hidden<V>(entry(body, 18 + i), k);
  }
  charge(cost::bra);
  area2_boss_26fa2_draw_side_parts<V>(slot, body);
}

// Pairs of signed words added as one long, written with the borrow already taken: plus_up is
// +0x0C00 in the high word and -0x0900 in the low one, which reads 0x0BFF and 0xF700. Written as
// 0x0C00F700 it would usually land one unit too far in the high word.
constexpr u32 plus_up = 0x0BFFF700, plus_down = 0x0C000900, plus_up_far = 0x0EFFFB80, plus_down_far = 0x0F000480;
constexpr u32 minus_up = 0xF5FFF400, minus_down = 0xF6000C00, minus_up_far = 0xF3FFF600,
              minus_down_far = 0xF4000A00;

// The offsets of parts 18-21 and the pose that follows: all hidden, all
// shown, or the mixed pose with the parts of the mask shown.
enum class Pose : u8 { hidden, shown, mixed };
struct FacingPose {
  // In the order of parts 18, 19, 20, 21. A zero keeps a part at its layout place, but the pose
  // that follows still covers all four.
  u32 offsets[4];
  Pose pose;
  u8 shown_mask;
};
constexpr FacingPose facing_poses[8] = {
    {{plus_up, plus_down, plus_up_far, plus_down_far}, Pose::hidden, 0},
    {{0, plus_down, 0, plus_down_far}, Pose::hidden, 0},
    {{plus_up, 0, plus_up_far, 0}, Pose::hidden, 0},
    {{minus_up, minus_down, minus_up_far, minus_down_far}, Pose::shown, 0},
    {{0, minus_down, 0, minus_down_far}, Pose::shown, 0},
    {{minus_up, 0, minus_up_far, 0}, Pose::shown, 0},
    {{minus_up, plus_up, minus_up_far, plus_up_far}, Pose::mixed, 0x05},      // 18 and 20 shown
    {{plus_down, minus_down, plus_down_far, minus_down_far}, Pose::mixed, 0x0A},  // 19 and 21 shown
};

template <int V>
void run_facing(u32 slot, u32 body, const FacingPose& p) {
  // The shift comes first because each of the poses ends by drawing the boss; a later shift would
  // miss this frame.
  shift_side_parts(body, p.offsets);
  switch (p.pose) {
    case Pose::hidden:
      charge(cost::bra);
      return area2_boss_26fa2_hide_side_parts<V>(slot, body);
    case Pose::shown:
      charge(cost::bra);
      return area2_boss_26fa2_show_side_parts<V>(slot, body);
    case Pose::mixed:
      return pose_side_parts<V>(slot, body, 2, p.shown_mask);
  }
}

void draw_if_shown(u32 e) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (hidden(e)) return;
  charge(cost::lea_d + cost::jsr_a);
  queue_draw_entry_a(e);
}

// A weapon queued where its offsets put it while the boss lives (the
// launchers' y as well); the next frame's layout sets it back.
void draw_weapon(u32 e, bool alive, bool with_y) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (hidden(e)) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  // On a beaten boss the slide offsets are left out, so the weapon is drawn just where the wreck's
  // shake has put it.
  if (alive) {
    wr(body_x, e, static_cast<u16>(rd(body_x, e) + rd(weapon_dx, e)));
    charge(cost::alu_w_rd);
    if (with_y) {
      wr(body_y, e, static_cast<u16>(rd(body_y, e) + rd(weapon_dy, e)));
      charge(cost::alu_w_rd);
    }
  }
  charge(cost::lea_d + cost::jsr_a);
  queue_draw_entry_a(e);
}

// The counter runs from 1 and is cleared as it reaches 6, before that frame draws. Of the odd
// values only 1 and 3 therefore show a sprite, from records 0 and 1, and a flash lasts five
// frames.
template <int V>
void launcher_flash_draw(u32 slot, u32 body, u32 k) {
  constexpr u16 attributes[2] = {0x3734, 0x3730};
  const u16 v = rd(launcher_flash[k], slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (v == 0) return;
  const u16 next = static_cast<u16>(v + 1);
  wr(launcher_flash[k], slot, next);
  charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
  if (next == 6) {
    wr(launcher_flash[k], slot, u16{0});
    charge(cost::clr_w_d);
    return;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if ((v & 1) == 0) return;
  const u32 r = rom_address<V>(launcher_flash_tables[k]) + 8u * ((v - 1u) / 2u);
  // The record's x and y are relative to the hull, not to the launcher entry, so the flash does
  // not follow the launcher's slide.
  const u16 x = static_cast<u16>(rd(body_x, body) + rom_read16(r + 2));
  const u16 y = static_cast<u16>(rd(body_y, body) + rom_read16(r + 4));
  // asl.w #2: (v - 1) / 2 records of 8 bytes, v odd
  charge(cost::shift_w_by(2) + cost::lea_a + cost::move_w_xr * 4 + cost::alu_w_dr * 2 + cost::jsr_a);
  queue_draw_words_a(attributes[k], rom_read16(r), x, y, rom_read16(r + 6));
}

}  // namespace

// ---- The damage-mark, movement, colour and drawing routines -----------------------------

namespace {

// A mark on entry 1 at the offset long: kind 1 when the random byte's low two
// bits are 0, else kind 0.
template <int V>
void add_mark(u32 body, u32 offset) {
  charge(cost::jsr_a);
  const u16 r = random_byte_3c98().value;
  const u16 kind = (r & 3) == 0 ? 1 : 0;
  charge(cost::moveq + cost::alu_w_mr + cost::bcc_taken + cost::lea_d + cost::jsr_a + cost::rts);
  alloc_pool40<V>(kind, entry(body, 1), offset);
}

}  // namespace

template <int V>
void area2_boss_26fa2_add_damage_mark(u32, u32 body, u8 index) {
  // add.w d0,d0 twice; move.l (table,d0.w)
  charge(cost::alu_w_rr * 2 + cost::move_l_xr);
  add_mark<V>(body, program_tables<V>().rom_027448.lng(index));
}
KV_US(area2_boss_26fa2_add_damage_mark);
KV_JP(area2_boss_26fa2_add_damage_mark);

template <int V>
void area2_boss_26fa2_add_mirrored_damage_mark(u32, u32 body, u8 index) {
  const u32 offset = program_tables<V>().rom_027448.lng(index);
  // add.w d0,d0 twice; move.l (table,d0.w); neg.w
  charge(cost::alu_w_rr * 2 + cost::move_l_xr + cost::alu_w_rr);
  // Only the low word is negated and nothing is borrowed from the high word: 0x0C000900 would
  // become 0x0C00F700.
  add_mark<V>(body, (offset & 0xFFFF0000u) | static_cast<u16>(-static_cast<u16>(offset)));
}
KV_US(area2_boss_26fa2_add_mirrored_damage_mark);
KV_JP(area2_boss_26fa2_add_mirrored_damage_mark);

void area2_boss_restore_colours(u32 slot, u32 body) {
  (void)slot;
  rest_colours(body, rest_parts);
  charge(cost::rts);
}

void area2_boss_move(u32 slot, u32 body) {
  charge(cost::tst_w_a + cost::bcc_taken);
  // A frozen frame leaves the script, the facing and the standing count as they were.
  if (frozen()) return;
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  // Directions are rounded to the nearest eighth of 64: 0 to 3 give 1, 4 to 11 give 2, and 60
  // gives 64 >> 3 = 8, which the mask turns to 0, so it is 1 again.
  const u8 f = static_cast<u8>(((static_cast<u8>(rd(body_direction, body) + 4) >> 3) & 7) + 1);
  wr(facing, slot, f);
  // move.b; addq.b #4; lsr.b #3; andi.b #7; addq.b #1; move.b
  charge(cost::move_w_dr + cost::addq_w_r + cost::shift_w_by(3) + cost::alu_w_mr + cost::addq_w_r + cost::move_w_rd +
         cost::btst_d + cost::bcc_taken);
  // Read after the script has run, so it describes this frame. Facing 0 makes the update leave out
  // the side parts, and the count stops at 3, the value the cannons wait for.
  if (standing(slot)) {
    wr(facing, slot, u8{0});
    const u32 counter = entry(body, 19);
    charge(cost::clr_w_d + cost::cmpi_w_d + cost::bcc_taken);
    if (rd(standing_count, counter) != 3) {
      wr(standing_count, counter, static_cast<u16>(rd(standing_count, counter) + 1));
      charge(cost::addq_w_d);
    }
  }
  charge(cost::rts);
}

template <int V>
void area2_boss_26fa2_draw(u32 slot, u32 body) {
  // Recorded on every drawn frame, including those without side parts, for the comparison in the
  // update.
  wr(last_facing, slot, rd(facing, slot));
  charge(cost::move_w_dd);
  constexpr u8 under[] = {4, 5, 10, 11, 1, 2, 12, 13};
  for (const u8 k : under) draw_if_shown(entry(body, k));
  charge(cost::jsr_a);
  // Queued without a test of the hidden byte, which on the hull means beaten and not invisible;
  // this keeps the wreck's hull on screen.
  queue_draw_entry_a(body);
  draw_if_shown(entry(body, 6));
  draw_if_shown(entry(body, 7));
  const bool alive = !hidden(body);
  for (const u8 k : {14, 15}) draw_weapon(entry(body, k), alive, true);
  for (const u8 k : {8, 9, 16, 17}) draw_weapon(entry(body, k), alive, false);
  draw_if_shown(entry(body, 3));
  charge(cost::tst_w_d + cost::bcc_taken + cost::tst_w_a + cost::bcc_taken);
  // Cannon flashes need a living boss, fire that is not held off, and a sprite code other than 0.
  if (alive && rd(fire_off_timer) == 0) {
    for (u32 k = 22; k <= 23; k++) {
      const u32 e = entry(body, k);
      charge(cost::tst_w_d + cost::bcc_taken);
      if (rd(body_sprite_code, e) != 0) draw_if_shown(e);
    }
  }
  launcher_flash_draw<V>(slot, body, 0);
  launcher_flash_draw<V>(slot, body, 1);
  charge(cost::tst_w_d + cost::bcc_taken);
  // A beaten hull gets one extra sprite at a fixed distance from its position.
  if (!alive) {
    const u16 x = static_cast<u16>(rd(body_x, body) - 0x1200);
    const u16 y = static_cast<u16>(rd(body_y, body) - 0x0A00);
    charge(cost::move_w_mr * 3 + cost::move_w_dr * 2 + cost::alu_w_mr * 2 + cost::jsr_a);
    queue_draw_words_a(0x3030, 0x117D, x, y, 0x0505);
  }
  charge(cost::rts);
}
KV_US(area2_boss_26fa2_draw);
KV_JP(area2_boss_26fa2_draw);

template <int V>
void area2_boss_26fa2_draw_side_parts(u32 slot, u32 body) {
  // The side parts are queued ahead of the rest of the boss, and entries given code 0 by the
  // hidden pose drop out here.
  for (u32 k = 18; k <= 21; k++) {
    const u32 e = entry(body, k);
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(body_sprite_code, e) != 0) draw_if_shown(e);
  }
  charge(cost::bra);
  area2_boss_26fa2_draw<V>(slot, body);
}
KV_US(area2_boss_26fa2_draw_side_parts);
KV_JP(area2_boss_26fa2_draw_side_parts);

template <int V>
void area2_boss_26fa2_hide_side_parts(u32 slot, u32 body) {
  // An empty mask hides all four parts, while the step counter still runs through its three
  // values.
  pose_side_parts<V>(slot, body, 2, 0x0);
}
KV_US(area2_boss_26fa2_hide_side_parts);
KV_JP(area2_boss_26fa2_hide_side_parts);

template <int V>
void area2_boss_26fa2_show_side_parts(u32 slot, u32 body) {
  // All four parts are shown with four steps, so the pose index runs from 3 to 0.
  pose_side_parts<V>(slot, body, 3, 0xF);
}
KV_US(area2_boss_26fa2_show_side_parts);
KV_JP(area2_boss_26fa2_show_side_parts);

// Each facing routine: its offsets, then its pose.
#define KV_AREA2_FACING(routine, index)     \
  template <int V>                          \
  void routine(u32 slot, u32 body) {        \
    run_facing<V>(slot, body, facing_poses[index]); \
  }                                         \
  KV_US(routine);                           \
  KV_JP(routine);

// The index picks the row of facing_poses, and the address in each name is the one the update's
// routine list pairs with it. Name, row and list entry must stay matched.
KV_AREA2_FACING(area2_boss_facing_27e50, 0)
KV_AREA2_FACING(area2_boss_facing_27e72, 1)
KV_AREA2_FACING(area2_boss_facing_27e94, 2)
KV_AREA2_FACING(area2_boss_facing_27f16, 3)
KV_AREA2_FACING(area2_boss_facing_27f38, 4)
KV_AREA2_FACING(area2_boss_facing_27f5a, 5)
KV_AREA2_FACING(area2_boss_facing_27fe0, 6)
KV_AREA2_FACING(area2_boss_facing_28078, 7)
#undef KV_AREA2_FACING

// ---- The object routines ---------------------------------------------------------------

template <int V>
void area2_boss_init(u32 slot, u32 body) {
  wr(boss_flags, static_cast<u8>(rd(boss_flags) | boss_flag_present));
  charge(cost::bset_a + cost::lea_a + cost::jsr_a);
  load_type_template(slot, body, rom_address<V>(part_records));
  place_object(slot, body);
  // Turns the placed y into one relative to the scroll; change_bar adds the scroll back for its
  // window test.
  wr(body_y, body, static_cast<u16>(rd(body_y, body) - rd(scroll_base)));
  charge(cost::alu_w_ar);
  // This has to come before the fields below are set, since arrival, boss_timer, wreck_display and
  // boss_mark_6 all lie inside the cleared range.
  for (u32 i = 0; i < 9; i++) wr(RamLong{wreck_frames.of(slot).address + 4 * i}, u32{0});  // +22 to +57
  charge(cost::lea_d + cost::clr_l_i * 9);  // lea 22(a5),a0; clr.l (a0)+ nine times
  wr(tracked_boss, body);
  const u32 position = rd(body_position, body);
  // Every part starts at the hull's corrected position, so this follows the scroll change; the
  // first layout then spreads the parts out.
  for (u32 k = 1; k < 24; k++) wr(body_position, entry(body, k), position);
  // move.l a6,tracked_boss; the position; move.l d0,6(a0); lea 32(a0),a0; dbra
  charge(cost::move_l_ra + cost::move_l_dr + cost::dbra_run(cost::move_l_rd + cost::lea_d, 23));
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0xA764);
  wr(arrival, slot, u16{560});
  wr(boss_timer, slot, u16{6720});
  wr(wreck_display, slot, u16{224});
  wr(boss_mark_6, slot, u8{6});
  charge(cost::move_w_md * 4 + cost::moveq + cost::move_l_mr * 2 + cost::jsr_a + cost::bcc_taken);
  const StartedTask t = start_task(spawn_first_slot, 0, 0x00000800, 0x68400001);
  // Carry set means no task was started, and then there is no task slot to give the position to.
  if (!t.flags.c) {
    const u32 task = t.work_area - task_work_area;
    wr(attachment_x, task, rd(body_x, body));
    wr(attachment_y, task, rd(body_y, body));
    charge(cost::move_w_dd * 2);
  }
  charge(cost::tst_w_a + cost::bcc_taken);
  // On later loops the two cannons get a reload of 0, so once free to fire they slide and shoot
  // without a pause, one shot every four frames.
  if (rd(loop) != 0) {
    wr(weapon_reload, entry(body, 8), u8{0});
    wr(weapon_reload, entry(body, 9), u8{0});
    charge(cost::clr_w_d * 2);
  }
  charge(cost::rts);
}
KV_US(area2_boss_init);
KV_JP(area2_boss_init);

// The steps depend on their order: the layout resets the parts before the wreck shakes them or the
// drawing shifts them, and the hits come before the weapons so that a defeat silences them in the
// same frame.
template <int V>
void area2_boss_update(u32 slot, u32 body) {
  // 1. The arrival and the time limit.
  charge(cost::tst_w_a + cost::bcc_taken);
  if (!frozen()) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(arrival, slot) != 0) {
      wr(arrival, slot, static_cast<u16>(rd(arrival, slot) - 1));
      // Damage taken during the arrival is undone by this on the next unfrozen frame, so the first
      // bar really starts to fall after the 560 frames.
      wr(body_health, body, u16{0x5554});
      charge(cost::addq_w_d + cost::move_w_md);
    }
    if (run_boss_time_limit<V>(slot, body, time_limit)) {
      // When the time limit reports true the third reserve is emptied, so the boss is left with
      // fewer bars to lose.
      wr(third_bar, entry(body, 22), u16{0});
      charge(cost::clr_w_d);
    }
  }
  // 2. The pair at ten counted frames.
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(boss_timer, slot) == 6710) {
    charge(cost::moveq + cost::move_rr + cost::jsr_a);
    push_pair(body, 0);
  }
  // 3. Movement and the part layout.
  charge(cost::tst_w_d + cost::bcc_taken);
  if (hidden(body)) {
    const u8 speed = rd(body_speed, body);
    charge(cost::cmpi_w_d + cost::bcc_taken);
    // A beaten boss slows by 1 each frame down to speed 2 and turns by 1 each frame towards
    // direction 32; from direction 20 the turn takes 12 frames.
    if (speed > 2) wr(body_speed, body, static_cast<u8>(speed - 1));
    const u8 d = rd(body_direction, body);
    charge(cost::cmpi_w_d + cost::bcc_taken * 2 + cost::addq_w_d);
    if (d < 32)
      wr(body_direction, body, static_cast<u8>(d + 1));
    else if (d > 32)
      wr(body_direction, body, static_cast<u8>(d - 1));
    u32 d0 = 0, d1 = 0;
    Flags f{};
    charge(cost::jsr_a * 2);
    move_by_heading(body, d0, d1, f);
    // The wreck is laid out again every frame, which gives the shake in wreck_frame a fresh
    // starting point.
    place_entries_by_table(body, 23, rom_address<V>(part_offsets));
  } else {
    charge(cost::jsr_a);
    area2_boss_move(slot, body);
    // A facing byte of 0x7F to 0xFE is cleared.
    const u8 f = rd(facing, slot);
    charge(cost::move_w_dr + (cost::alu_w_mr + cost::bcc_taken) * 2);
    if (f >= 0x7F && f <= 0xFE) {
      wr(facing, slot, u8{0});
      charge(cost::clr_w_d);
    }
    charge(cost::tst_w_d + cost::bcc_taken);
    if (!hidden(body)) place_entries_by_table(body, 23, rom_address<V>(part_offsets));
  }
  // 4. Hits and health, or the wreck.
  charge(cost::btst_d + cost::bcc_taken);
  if (!wrecked_flag(body)) {
    take_hits<V>(slot, body);
  } else if (wreck_frame<V>(slot, body)) {
    // True covers both the ended object and the wreck frames past the display time; neither may go
    // on to the drawing.
    return;
  }
  // 5. The bar events.
  charge(cost::tst_w_d + cost::bcc_taken);
  // Marks begin once entry 2's reserve is gone, so the first bar leaves none.
  if (rd(body_health, entry(body, 2)) == 0) bar_events<V>(slot, body);
  // 6. The weapons.
  charge(cost::btst_d + cost::bcc_taken + cost::tst_w_a + cost::bcc_taken);
  if (!wrecked_flag(body) && !frozen()) weapons<V>(slot, body);
  // 7. Facing and drawing.
  charge(cost::tst_w_d + cost::bcc_taken);
  // The side parts keep the pose they had at the defeat, as this path draws them without moving
  // their step.
  if (hidden(body)) {
    area2_boss_26fa2_draw_side_parts<V>(slot, body);
    return;
  }
  const u8 f = rd(facing, slot);
  charge(cost::btst_a + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken);
  // The side parts are drawn only on even frames while the boss moves, so they flicker. Odd frames
  // and a standing boss use the plain drawing at the end.
  if ((rd(frame_count) & 1) == 0 && f != 0) {
    charge(cost::alu_w_dr + cost::bcc_taken);
    // A different facing restarts the pose sequence from its reload value.
    if (f != rd(last_facing, slot)) {
      wr(side_step, slot, u16{0});
      charge(cost::clr_w_d);
    }
    const PhaseRoutine facings[8] = {
        {0x27E50, &area2_boss_facing_27e50<V>}, {0x27E72, &area2_boss_facing_27e72<V>},
        {0x27E94, &area2_boss_facing_27e94<V>}, {0x27F16, &area2_boss_facing_27f16<V>},
        {0x27F38, &area2_boss_facing_27f38<V>}, {0x27F5A, &area2_boss_facing_27f5a<V>},
        {0x27FE0, &area2_boss_facing_27fe0<V>}, {0x28078, &area2_boss_facing_28078<V>},
    };
    // add.w d0,d0 twice; movea.l (table,d0.w); jmp (a0)
    charge(cost::alu_w_rr * 2 + cost::lea_a + cost::move_l_xr + cost::jmp_i);
    // The ROM table gives an address for the facing, and the list turns it into the matching
    // routine. The routine also draws the whole boss, which is why its call is returned directly;
    // an address not in the list draws nothing this frame.
    const u32 address = program_tables<V>().jump_table_027E2C.lng(f);
    for (const PhaseRoutine& p : facings)
      if (rom_address<V>(p.address) == address) return p.routine(slot, body);
    return;
  }
  area2_boss_26fa2_draw<V>(slot, body);
}
KV_US(area2_boss_update);
KV_JP(area2_boss_update);
