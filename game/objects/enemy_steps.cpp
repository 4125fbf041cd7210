// Game program (US): the steps that enemy and boss update handlers repeat.
#include "game/objects/enemy_steps.h"

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

// Implements shared enemy and boss steps as reads and writes of two kinds of record: the task
// slot, which holds counters and phases, and the body's entries, which hold position, colour,
// flags and health. Beside its work each step charges the cost of the 68000 instructions it stands
// for, so a changed path needs its charge changed too. Slot words are reused: +24 is both the
// slide-out gun's phase and the animation counters, and +56 holds the damage marks, so one object
// cannot mix steps that claim the same word. The set-up clears these words first, and later steps
// count from there. Steps that report an ended object return true, and the caller must then leave
// the slot alone.
void clear_type_words(u32 slot, const TypeWords& words) {
  constexpr Field<u16> cleared[] = {object_word_24, object_word_26, object_word_28, object_word_30};
  for (const Field<u16> w : cleared) wr(w, slot, u16{0});
  wr(object_word_32, slot, words.word_32);
  wr(object_word_34, slot, u16{0});
  charge(cost::clr_w_d * 5 + cost::move_w_md);
  if (words.clear_36_38) {
    wr(motion_step_x, slot, u16{0});
    wr(motion_step_y, slot, u16{0});
    charge(cost::clr_w_d * 2);
  }
  wr(object_word_46, slot, u16{0});
  charge(cost::clr_w_d);
  if (words.own_word.offset != 0) {
    wr(words.own_word, slot, u16{0});
    charge(cost::clr_w_d);
  }
  wr(object_word_56, slot, u16{0});
  charge(cost::clr_w_d);
}

void set_up_placed_enemy(u32 slot, u32 body, u32 records, const TypeWords& words) {
  load_type_template(slot, body, records);
  clear_type_words(slot, words);
  place_object(slot, body);
}

// Overwrites both velocity words on each call, so moved_this_frame answers for the latest call
// only and has to run after this one in the frame.
void move_keeping_step(u32 slot, u32 body) {
  charge(cost::jsr_a);
  const MotionPass pass = run_motion_script(slot, body);
  wr(motion_step_x, slot, pass.velocity.x);
  wr(motion_step_y, slot, pass.velocity.y);
  charge(cost::move_w_rd * 2);
}

// Types whose set-up leaves +36 and +38 uncleared must run move_keeping_step before asking, or the
// answer comes from whatever the words held.
bool moved_this_frame(u32 slot) {
  charge(cost::tst_w_d * 2 + cost::bcc_taken * 2);
  return rd(motion_step_x, slot) != 0 || rd(motion_step_y, slot) != 0;
}

bool end_when_out(u32 slot, bool out) {
  charge(cost::bcc_taken);
  // The cost of the jump to the object's end is charged only on the path that takes it.
  if (!out) return false;
  charge(cost::jmp_a);
  end_object(slot);
  return true;
}

bool left_view_scrolled(u32 slot, u32 body) {
  u32 scratch1 = 0, scratch2 = 0;
  charge(cost::jsr_a);
  // Only the carry of the view test matters here; the two scratch values exist to receive its
  // other results and are dropped.
  return end_when_out(slot, is_off_screen_scrolled(body, scratch1, scratch2).c);
}

bool left_view_tall(u32 slot, u32 body, bool large) {
  charge(cost::jsr_a);
  const Flags out = is_off_screen_scrolled_tall(body);
  charge(cost::bcc_taken);
  if (!out.c) return false;
  // end_large_enemy charges its own jump, so this branch has to return before the jump charged
  // below for ordinary enemies.
  if (large) {
    end_large_enemy(slot);
    return true;
  }
  charge(cost::jmp_a);
  end_object(slot);
  return true;
}

void emit_entries(u32 body, u32 count) {
  for (u32 k = 0; k < count; k++) {
    charge(cost::lea_d + cost::jsr_a);
    emit_sprite(entry_at(body, k));
  }
}

bool inside_fire_zone(u32 entry) {
  charge(cost::jsr_a);
  const bool outside = is_outside_fire_zone(entry).flags.c;
  charge(cost::bcc_taken);
  // The zone test sets carry for outside, hence the inversion.
  return !outside;
}

template <typename T>
bool count_was_zero(u32 record, Field<T> count) {
  const T c = rd(count, record);
  // Lowering 0 wraps to 0xFF or 0xFFFF, so the caller has to reload the count when the answer is
  // true. A reload of 2 gives false, false, true on the next three calls; without a reload a byte
  // count would need 256 calls to answer true again.
  wr(count, record, static_cast<T>(c - 1));
  // subq; bcc (the borrow shows the count was 0)
  charge((count.offset == 0 ? cost::addq_w_i : cost::addq_w_d) + cost::bcc_taken);
  return c == 0;
}
template bool count_was_zero<u8>(u32, Field<u8>);
template bool count_was_zero<u16>(u32, Field<u16>);

template <typename T>
bool raise_reaches(u32 record, Field<T> field, T step, T value) {
  // The sum wraps at the field's width, which lets a step such as 0xFFFE lower the field by 2. The
  // test is for equality, not for passing the value, so the distance to the value must be a whole
  // number of steps or the field runs past it.
  const T now = static_cast<T>(rd(field, record) + step);
  wr(field, record, now);
  // addi or addq to the field; cmpi; bne
  const T down = static_cast<T>(-step);
  // The short add and subtract forms encode 1 to 8 only. A step of 0xFFF8 gives down = 8 and
  // counts as quick, while 0x40 takes the full immediate form.
  const bool quick = (step >= 1 && step <= 8) || (down >= 1 && down <= 8);
  charge((quick ? cost::addq_w_d : cost::alu_w_md) + cost::cmpi_w_d + cost::bcc_taken);
  return now == value;
}
template bool raise_reaches<u8>(u32, Field<u8>, u8, u8);
template bool raise_reaches<u16>(u32, Field<u16>, u16, u16);

// Stores whole colour bytes rather than toggling them, so it undoes a mask or a blink colour no
// matter how often either was applied.
void rest_colours(u32 body, FlashParts parts) {
  for (u8 i = 0; i < parts.count; i++) {
    const FlashPart& p = parts.parts[i];
    wr(body_attributes_high, entry_at(body, p.entry), p.colour);
    charge(cost::move_w_md);
  }
}

void set_part_colours(u32 body, FlashParts parts, u8 colour) {
  for (u8 i = 0; i < parts.count; i++) {
    wr(body_attributes_high, entry_at(body, parts.parts[i].entry), colour);
    charge(cost::move_w_md);
  }
}

// A second call with no rest_colours between them cancels the first: 0x05 with mask 0x1F becomes
// 0x1A, then 0x05 again. Under continuous hits the parts therefore alternate between the two
// colours.
void flash_part_colours(u32 body, FlashParts parts) {
  for (u8 i = 0; i < parts.count; i++) {
    const FlashPart& p = parts.parts[i];
    const u32 e = entry_at(body, p.entry);
    wr(body_attributes_high, e, static_cast<u8>(rd(body_attributes_high, e) ^ p.mask));
  }
  // eor.b to each colour byte
  charge(cost::alu_w_rd * parts.count);
}

// Leaves the hit bits standing, so the caller has to follow with clear_part_hits or the same hits
// are gathered again next frame. The OR merges the entries: the same bit set on two of them counts
// once.
u8 collect_part_hits(u32 body, const u8* entries, u32 count) {
  u8 hits = 0;
  // move.b and or.b an entry (its flags byte: (An) for entry 0, else d16(An)); andi.b #$18; beq
  Cost run{};
  for (u32 i = 0; i < count; i++) {
    hits = static_cast<u8>(hits | rd(body_flags_high, entry_at(body, entries[i])));
    // Entry 0 is addressed without a displacement, and the first entry is loaded while the others
    // are ORed in, so the cost depends on both the entry and its place in the list.
    const bool at_base = entries[i] == 0;
    run = run + (i == 0 ? (at_base ? cost::move_w_ir : cost::move_w_dr) : (at_base ? cost::alu_w_ir : cost::alu_w_dr));
  }
  charge(run + cost::alu_w_mr + cost::bcc_taken);
  return static_cast<u8>(hits & hit_bits_mask);
}

void clear_part_hits(u32 body, const u8* entries, u32 count) {
  for (u32 i = 0; i < count; i++) {
    const u32 e = entry_at(body, entries[i]);
    wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) & ~hit_bits_mask));
    charge(entries[i] == 0 ? cost::alu_w_mi : cost::alu_w_md);
  }
}

// The reserve replaces what entry 0 has left instead of adding to it. Once zeroed it cannot refill
// again until something else sets the word.
bool take_health_reserve(u32 body, u32 record, Field<u16> reserve) {
  const u16 h = rd(reserve, record);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (h == 0) return false;
  wr(body_health, body, h);
  wr(reserve, record, u16{0});
  // the reserve copied field to field; clr.w of the reserve
  charge(cost::move_w_dd + cost::clr_w_d);
  return true;
}

template <int V>
bool warn_once(u32 slot, Field<u8> marks, u8 bit, u16 sound) {
  const u8 m = rd(marks, slot);
  // Written back even when the bit was already set, as bset does; the decision below must use m,
  // the value from before the write.
  wr(marks, slot, static_cast<u8>(m | bit));
  charge(cost::bset_d + cost::bcc_taken);
  if ((m & bit) != 0) return false;
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(sound);
  return true;
}
KV_US(warn_once);
KV_JP(warn_once);

template <int V>
u8 flash_parts(u32 body, FlashParts parts, u16 blink_below) {
  const u8 hits = rd(body_flags_high, body) & hit_bits_mask;
  // move.b (a0); andi.b #$18
  charge(cost::move_w_ir + cost::alu_w_mr + cost::bcc_taken);
  if (hits == 0) {
    // Resting colours go on in every frame without hits, before the blink is considered, which is
    // what takes last frame's mask or blink colour off again.
    rest_colours(body, parts);
    // cmpi.w of the limit with the health
    charge(cost::cmpi_w_d + cost::bcc_taken);
    // The unsigned comparison makes a threshold of 0 return here for every health, and a health
    // with bit 15 set reads as a large number, so a destroyed entry does not blink under a
    // threshold of 0x8000 or less.
    if (rd(body_health, body) >= blink_below) return 0;
    // andi.w #$E on frame_count
    charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
    // Mask 0x0E ignores bit 0, so the blink colour shows for two consecutive frames out of every
    // 16, at frame_count 0 and 1 modulo 16.
    if ((rd(frame_count) & 0x0E) == 0) set_part_colours(body, parts, 0x35);
    return 0;
  }
  charge(cost::jsr_a);
  award_hit<V>(hits, body);
  // The flags byte is read again after award_hit rather than reused, so a change that call makes
  // to its other bits is not overwritten.
  wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) & ~hit_bits_mask));
  // andi.b #$E7,(a0); cmpi.b #$35 on the colour byte
  charge(cost::alu_w_mi);
  if (blink_below != 0) {
    charge(cost::cmpi_w_d + cost::bcc_taken);
    // A mask applied over the blink colour would give a wrong flash: 0x35 XOR 0x1F is 0x2A. Entry
    // 0 stands for all parts in this test, so a type that blinks needs entry 0 in its list.
    if (rd(body_attributes_high, body) == 0x35) rest_colours(body, parts);
  }
  for (u8 i = 0; i < parts.count; i++) {
    const FlashPart& p = parts.parts[i];
    const u32 e = entry_at(body, p.entry);
    wr(body_attributes_high, e, static_cast<u8>(rd(body_attributes_high, e) ^ p.mask));
    charge(cost::alu_w_md);  // eori.b #mask
  }
  return hits;
}
KV_US(flash_parts);
KV_JP(flash_parts);

template <int V>
void show_damage(u32 slot, u32 body, const DamageThresholds& thresholds) {
  const u16 limits[3] = {thresholds.first, thresholds.second, thresholds.third};
  // Each long holds x in the high word and y in the low word as one 32-bit number, so a negative y
  // takes one from x: 0xFFBFFA80 is x -0x40 and y -0x580.
  constexpr u32 plain_offsets[3] = {0x00000400, 0xFFBFFA80, 0xFB3FFEC0};
  const u32* offsets = thresholds.offsets != nullptr ? thresholds.offsets : plain_offsets;
  // All three thresholds are tested on each call, so one heavy hit can attach several effects at
  // once. With limits 0x300, 0x200 and 0x100, a health of 0x180 sets bits 0 and 1 and attaches two
  // effects; the next call attaches nothing more.
  for (u32 i = 0; i < 3; i++) {
    // cmpi.w of the threshold with the health
    charge(cost::cmpi_w_d + cost::bcc_taken);
    if (rd(body_health, body) >= limits[i]) continue;
    const u8 shown = rd(damage_shown, slot);
    wr(damage_shown, slot, static_cast<u8>(shown | (1u << i)));
    charge(cost::bset_d + cost::bcc_taken);
    if ((shown & (1u << i)) != 0) continue;
    // the kind, the entry and the offset long into their registers
    charge(cost::moveq + cost::move_rr + cost::move_l_mr + cost::jsr_a);
    alloc_pool40<V>(2, body, offsets[i]);
  }
}
KV_US(show_damage);
KV_JP(show_damage);

// The count is lowered without a test for 0, where it would wrap to 0xFFFF, so a large enemy must
// come through here exactly once and must not reach end_object by another path.
void end_large_enemy(u32 slot) {
  wr(large_enemy_count, static_cast<u16>(rd(large_enemy_count) - 1));
  charge(cost::addq_w_a + cost::jmp_a);
  end_object(slot);
}

template <int V>
void blast_parts_frame(u32 slot, u32 body, u8 count, bool large) {
  for (u8 k = 0; k < count; k++) {
    charge(cost::lea_d + cost::jsr_a);
    run_body_script<V>(slot, entry_at(body, k), object_lock_word(slot));
  }
  // Checked after all the scripts have run, so the object can end in the same frame in which its
  // last blast finishes. One entry whose attribute word is not 0 keeps the whole object alive.
  for (u8 k = 0; k < count; k++) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(body_attributes, entry_at(body, k)) != 0) return;
  }
  if (large) return end_large_enemy(slot);
  charge(cost::jmp_a);
  end_object(slot);
}
KV_US(blast_parts_frame);
KV_JP(blast_parts_frame);

template <int V>
void burst_and_blast(u32 slot, u32 entry) {
  charge(cost::jsr_a);
  spawn_debris_burst<V>(entry);
  wr(body_scroll_step_offset, entry, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, entry, slot);
}
KV_US(burst_and_blast);
KV_JP(burst_and_blast);

template <int V>
void blast_three_parts(u32 slot, u32 body, u16 sound) {
  // Entry 0 goes through the steps of burst_and_blast written out, because the sound request has
  // to fall between its debris and its blast script.
  charge(cost::jsr_a);
  spawn_debris_burst<V>(body);
  blast_sound<V>(sound);
  wr(body_scroll_step_offset, body, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, body, slot);
  burst_and_blast<V>(slot, entry_at(body, 1));
  const u32 last = entry_at(body, 2);
  charge(cost::lea_d + cost::jsr_a);
  spawn_debris_burst<V>(last);
  charge(cost::jsr_a);
  stop_and_blast<V>(last, slot);
}
KV_US(blast_three_parts);
KV_JP(blast_three_parts);

// A delay of n holds the caller back for n calls; the call that finds 0 already lets it go on.
bool start_delay_runs(u32 slot) {
  const u16 delay = rd(gun_delay, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (delay == 0) return false;
  wr(gun_delay, slot, static_cast<u16>(delay - 1));
  charge(cost::addq_w_d);
  return true;
}

// With the offset starting at 0 and a delay of 10, ten calls wait, 17 calls raise the offset to
// 0x440 (0x440 / 0x40), one steps it back to 0x400, and the 29th call is the first to return true.
bool slide_gun_fires(u32 slot) {
  if (start_delay_runs(slot)) return false;
  const u16 phase = rd(gun_phase, slot);
  charge(cost::move_w_dr + cost::bcc_taken * 2);
  if (phase == 0) {
    // The offset must start at a multiple of 0x40 no higher than 0x400, since phase 0 ends only on
    // an exact 0x440.
    if (raise_reaches<u16>(slot, gun_offset, 0x40, 0x440)) {
      wr(gun_phase, slot, u16{1});
      charge(cost::move_w_md);
    }
    return false;
  }
  if (phase == 1) {
    wr(gun_offset, slot, static_cast<u16>(rd(gun_offset, slot) - 0x40));
    wr(gun_phase, slot, u16{2});
    charge(cost::alu_w_md + cost::move_w_md);
    return false;
  }
  // Nothing here leaves the firing phase, so this stays true every frame until other code resets
  // the phase; the spacing of the shots is up to the caller.
  return true;
}

// The sum is not clamped and wraps as a word. Because the old value is handed back whole,
// restoring is exact even after a wrap, but nested changes must be restored in reverse order.
u16 change_bullet_rank(i16 change) {
  const u16 kept = rd(bullet_rank);
  wr(bullet_rank, static_cast<u16>(kept + change));
  // move.w to a register; add.w #imm to the word
  charge(cost::move_w_ar + cost::alu_w_ma);
  return kept;
}

void restore_bullet_rank(u16 kept) {
  wr(bullet_rank, kept);
  charge(cost::move_w_ra);
}

void drop_pickup(u8 kind, u32 body) {
  u32 k = kind;
  charge(cost::moveq + cost::jsr_a);
  spawn_pickup(k, body);
}

// To move y by -0x400 and leave x alone the long is 0xFFFFFC00: a position of 0x20001000 becomes
// 0x20000C00, the carry out of y cancelling the 0xFFFF in the high word. If y is smaller than the
// amount taken off there is no such carry, and x drops by one.
void place_entry_at(u32 body, u32 k, u32 offset) {
  wr(body_position, entry_at(body, k), rd(body_position, body) + offset);
  // move.l; addi.l; move.l
  charge(cost::move_l_dr + cost::alu_l_mr + cost::move_l_rd);
}

namespace {
// The records come in pairs with the same x and opposite y. The high word falls by one for the
// negative y, 0xFE00 to 0xFDFF, because the offset is a single 32-bit number.
constexpr BlastObject large_part_starts[] = {
    {0x18000305, 0, 0xFE000400},
    {0x18000305, 0, 0xFDFFFC00},
    {0x18000905, 0, 0xFA000800},
    {0x18000905, 0, 0xF9FFF800},
};
}  // namespace
// The count is given by hand and start_blast_table relies on it, so it has to change together with
// the records.
const BlastTable large_part_blasts{large_part_starts, 4};

void start_blast_table(u32 parent, BlastTable table) {
  charge(cost::lea_a + cost::moveq);
  for (u8 i = 0; i < table.count; i++) {
    const BlastObject& b = table.starts[i];
    // the type long, the parent, the heading and the offset into registers
    charge(cost::move_l_mr * 2 + cost::move_w_mr + cost::move_rr + cost::jsr_a + cost::dbra(i, table.count));
    spawn_with_template(b.type_long, parent, b.heading, b.offset);
  }
}

u16 collect_sensor_loss(u32 collector, u32 sensor) {
  // The loss is a negative word that wraps into the sum: a sensor at 0x7FF0 and a collector at
  // 0x0100 give 0x00F1. A loss larger than the collector's health sets bit 15, which
  // transfer_collector_damage reads as destroyed. With the sensor back at rest, a second call in
  // the frame adds nothing.
  const u16 health = static_cast<u16>(rd(body_health, collector) + rd(body_health, sensor) - sensor_rest);
  wr(body_health, collector, health);
  wr(body_health, sensor, sensor_rest);
  // move.w the sensor; subi.w #$7FFF; add.w to the collector; move.w #$7FFF back
  charge(cost::move_w_dr + cost::alu_w_mr + cost::alu_w_rd + cost::move_w_md);
  return health;
}

bool transfer_collector_damage(u32 body, const u8* collectors, u32 count) {
  for (u32 i = 0; i < count; i++) {
    const u32 part = entry_at(body, collectors[i]);
    const u16 health = rd(body_health, part);
    // move.w the part's health; bmi
    charge(cost::move_w_dr + cost::bcc_taken);
    // A destroyed collector ends the bar before its loss reaches the hull, so the hull's health is
    // not changed on this path.
    if (static_cast<i16>(health) < 0) return true;
    const u16 d = static_cast<u16>(health - sensor_rest);
    // subi.w #$7FFF; bne
    charge(cost::alu_w_mr + cost::bcc_taken);
    // The list order is a priority: the first collector with a loss settles the call and the later
    // ones are not looked at. An undamaged last collector also comes in here with d = 0, so that
    // the hull's sign is still tested.
    if (d != 0 || i + 1 == count) {
      const u16 hull = static_cast<u16>(rd(body_health, body) + d);
      wr(body_health, body, hull);
      // add.w to the hull; bmi
      charge(cost::alu_w_rd + cost::bcc_taken);
      if (static_cast<i16>(hull) < 0) return true;
      // With the hull at 0x0200 and collectors at 0x7FFF and 0x7FEF, the second gives d = 0xFFF0,
      // the hull becomes 0x01F0 and both collectors return to 0x7FFF. The reset covers the whole
      // list, so the next call starts from no loss.
      for (u32 k = 0; k < count; k++) wr(body_health, entry_at(body, collectors[k]), sensor_rest);
      charge(cost::move_w_md * count);
      return false;
    }
    // tst.w the hull; bmi
    charge(cost::tst_w_d + cost::bcc_taken);
    if (static_cast<i16>(rd(body_health, body)) < 0) return true;
  }
  return false;
}

u8 step_anim_counters(u32 slot) {
  const u8 tick = static_cast<u8>((rd(anim_tick, slot) + 1) & 3);
  wr(anim_tick, slot, tick);
  // addq.b #1 and andi.b #3 on the field
  charge(cost::addq_w_d + cost::alu_w_md + cost::bcc_taken);
  // The turn moves once in four calls, so the pair of counters repeats after 16.
  if (tick == 0) {
    wr(anim_turn, slot, static_cast<u8>((rd(anim_turn, slot) + 1) & 3));
    charge(cost::addq_w_d + cost::alu_w_md);
  }
  return tick;
}

u16 step_five_step_effect(u32 address) {
  u16 step = ram_read16(address);
  charge(cost::tst_w_d + cost::bcc_taken);
  // An idle effect stays at 0; other code starts it by writing a step from 1 to 5 into the word.
  if (step == 0) return 0;
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 1) != 0) return step;
  step = static_cast<u16>(step + 1);
  // Step 6 is never stored or returned: the frame that would reach it already reports 0. Called
  // once a frame, steps 2 to 5 last two frames each, while step 1 lasts only until the first even
  // frame_count.
  if (step == 6) step = 0;
  ram_write16(address, step);
  // addq.w #1; cmpi.w #6 on the word
  charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
  return step;
}

// ---- Boss steps ---------------------------------------------------------------------------

void place_entries_by_table(u32 body, u32 count, u32 table) {
  const u16 x = rd(body_x, body);
  const u16 y = rd(body_y, body);
  // movem.w of x and y from the entry; lea of the table
  charge(cost::movem_base_d + cost::movem_w_reg * 2 + cost::lea_a);
  for (u32 k = 1; k <= count; k++) {
    const u32 entry = entry_at(body, k);
    // Each pair takes four bytes and the table begins with entry 1, entry 0 being the anchor. The
    // sums are separate words, so 0xFFC0 moves x by -0x40 and no borrow passes from y into x,
    // unlike in place_entry_at.
    const u32 pair = table + 4 * (k - 1);
    wr(body_x, entry, static_cast<u16>(x + mem_read16(pair)));
    wr(body_y, entry, static_cast<u16>(y + mem_read16(pair + 2)));
    // move.w (a0)+ twice, add.w, move.w to the entry twice, lea to the next entry
    charge(cost::move_w_ir * 2 + cost::alu_w_rr * 2 + cost::move_w_rd * 2 + cost::lea_d + cost::dbra(k - 1, count));
  }
}

template <int V>
bool run_boss_time_limit(u32 slot, u32 body, const BossTimeLimit& limit) {
  const u16 old = rd(limit.timer, slot);
  // A timer of 3 lasts three calls and expires on the fourth. On expiry this write leaves 0xFFFF,
  // and every path past the test below must store a new value, or the limit would run for another
  // 65536 frames.
  wr(limit.timer, slot, static_cast<u16>(old - 1));
  // subq.w; bcc
  charge(cost::addq_w_d + cost::bcc_taken);
  if (old != 0) return false;
  bool first = false;
  if (limit.hand_over_reload == 0) {
    const u8 state = rd(limit.state, slot);
    wr(limit.state, slot, static_cast<u8>(state | limit.ran_out));
    charge(cost::bset_d + cost::bcc_taken);
    if ((state & limit.ran_out) == 0) {
      // An ordinary first expiry only warns and reloads. A type with first_hands_over goes on to
      // the hand-over instead, still with the reloaded timer.
      if (!limit.first_hands_over) {
        charge(cost::move_w_mr + cost::jsr_a);
        sound_request<V>(limit.sound);
        wr(limit.timer, slot, limit.reload);
        charge(cost::move_w_md + cost::rts);
        return false;
      }
      first = true;
    }
  }
  if (first) {
    wr(limit.timer, slot, limit.reload);
    charge(cost::move_w_md + cost::jsr_a);
  } else {
    // Held at 0, the timer expires again on the next call, which is what repeats the hand-over or
    // the search for a ship in play.
    wr(limit.timer, slot, u16{0});
    charge(cost::clr_w_d + cost::jsr_a);
  }
  const u8 bits = live_ship_hit_bits();
  charge(cost::tst_w_r + cost::bcc_taken);
  if (bits == 0) return false;
  const u32 entry = entry_at(body, limit.handed_entry);
  wr(body_flags_high, entry, static_cast<u8>(rd(body_flags_high, entry) | bits));
  // 0xFFFF has its sign bit set, so the entry counts as destroyed wherever health is tested for a
  // negative value, whatever it had left.
  wr(body_health, entry, u16{0xFFFF});
  // or.b to the flags byte; move.w #-1 to the health
  charge((limit.handed_entry == 0 ? cost::alu_w_ri : cost::alu_w_rd) + cost::move_w_md);
  if (limit.hand_over_reload != 0) {
    wr(limit.timer, slot, limit.hand_over_reload);
    charge(cost::move_w_md);
  }
  return true;
}
KV_US(run_boss_time_limit);
KV_JP(run_boss_time_limit);

template <int V>
void shake_dying_entry(u32 entry, u8 colour) {
  const u16 kept_attributes = rd(body_attributes, entry);
  const u32 kept_position = rd(body_position, entry);
  wr(body_attributes_high, entry, colour);
  // move.w and move.l to registers; move.b #imm
  charge(cost::move_w_dr + cost::move_l_dr + cost::move_w_md);
  const auto shake = [&] {
    // The random byte is taken as signed, so one shake moves each coordinate by -0x800 to +0x7F0
    // in steps of 16. Each shake draws two bytes, x first.
    const i8 dx = static_cast<i8>(random_byte_3daa().value & 0xFF);
    wr(body_x, entry, static_cast<u16>(rd(body_x, entry) + 16 * dx));
    const i8 dy = static_cast<i8>(random_byte_3daa().value & 0xFF);
    wr(body_y, entry, static_cast<u16>(rd(body_y, entry) + 16 * dy));
    // jsr, ext.w, asl.w #4, add.w to the word, twice
    charge((cost::jsr_a + cost::alu_w_rr + cost::shift_w_by(4) + cost::alu_w_rd) * 2);
  };
  const u16 frame = rd(frame_count);
  // andi.w #7
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if ((frame & 7) == 0) {
    shake();
    charge(cost::jsr_a);
    spawn_debris_burst_k4<V>(entry);
  }
  // andi.w #3
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if ((frame & 3) == 0) {
    // A multiple of 8 is also a multiple of 4, so both bursts happen in such a frame. Putting the
    // position back first keeps the second shake from adding to the first.
    wr(body_position, entry, kept_position);
    charge(cost::move_l_rd);
    shake();
    charge(cost::jsr_a);
    spawn_debris_burst<V>(entry);
  }
  // The whole attribute word goes back because the colour set above is its high byte.
  wr(body_attributes, entry, kept_attributes);
  wr(body_position, entry, kept_position);
  charge(cost::move_w_rd + cost::move_l_rd);
}
KV_US(shake_dying_entry);
KV_JP(shake_dying_entry);

bool start_boss_blast_sequence(u32 position) {
  // moveq #7; moveq #0; move.l #0x800; move.l #0x6A000001; jsr
  charge(cost::moveq * 2 + cost::move_l_mr * 2 + cost::jsr_a);
  const StartedTask started = start_task(spawn_first_slot, 0, 0x00000800, 0x6A000001);
  charge(cost::bcc_taken);
  if (started.flags.c) return false;
  // Slot fields are addressed relative to task_work_area, while the start returns an absolute work
  // area address, hence the subtraction. It is reached only after the carry test, since a failed
  // start gives no slot to write.
  wr(blast_sequence_position, started.work_area - task_work_area, position);
  charge(cost::move_l_md);
  return true;
}

template <int V>
void attach_effects(u32 source, const EffectCall* calls, u32 count) {
  for (u32 i = 0; i < count; i++) {
    // moveq kind; move.l #offset; jsr
    charge(cost::moveq + cost::move_l_mr + cost::jsr_a);
    alloc_pool40<V>(calls[i].kind, source, calls[i].offset);
  }
}
KV_US(attach_effects);
KV_JP(attach_effects);

void spawn_blast_objects(u32 parent, const BlastObject* objects, u32 count, bool parent_in_place) {
  for (u32 k = 0; k < count; k++) {
    // move.l #type; move.w #heading; move.l #offset; (move.l parent,a1;) jsr
    const Cost parent_move = parent_in_place ? Cost{} : cost::move_rr;
    charge(cost::move_l_mr + cost::move_w_mr + cost::move_l_mr + parent_move + cost::jsr_a);
    spawn_with_template(objects[k].type_long, parent, objects[k].heading, objects[k].offset);
  }
}

// ---- Hatches that open by sprite-code steps ---------------------------------------------

void run_hatch_steps(u32 slot, u32 entry, const HatchSteps& h) {
  // At most one stage runs per call: the rest, then the wait between steps, then a step. Firing
  // comes at the end and is reached by an open hatch or by a closing step that has not finished.
  const u8 rest = rd(h.rest, entry);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rest != 0) {
    wr(h.rest, entry, static_cast<u8>(rest - 1));
    charge(cost::addq_w_d);
    return;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(h.open, entry) == 0) {
    const u32 steps = h.steps_in_slot ? slot : entry;
    if (!countdown_ends(steps, h.step_count)) return;
    wr(h.step_count, steps, h.step_frames);
    charge(cost::move_w_md + cost::tst_w_d + cost::bcc_taken);
    if (rd(h.closing, steps) == 0) {
      if (h.on_step != nullptr) h.on_step(slot, 2);
      // The open code must lie a whole number of steps from the closed code, because both
      // directions stop on equality alone. Nothing in this function clears the open byte or sets
      // the closing byte; the type's own code, such as its shot, has to do that for the hatch to
      // close.
      if (raise_reaches<u16>(entry, body_sprite_code, h.step, h.open_code)) {
        wr(h.open, entry, u8{1});
        charge(cost::move_w_md);
      }
      return;
    }
    // The callback runs before the sprite code changes, on the finishing step as well, so the +2
    // calls of an opening are matched by as many -2 calls in the closing.
    if (h.on_step != nullptr) h.on_step(slot, static_cast<u16>(-2));
    if (raise_reaches<u16>(entry, body_sprite_code, static_cast<u16>(-h.step), h.closed)) {
      // Clearing the direction makes the next step an opening one, and the rest loaded here holds
      // that step back.
      wr(h.closing, steps, u8{0});
      wr(h.rest, entry, rd(h.rest_reload, entry));
      charge(cost::clr_w_d + cost::move_w_dd);
      return;
    }
  }
  charge(cost::tst_w_a * 2 + cost::bcc_not_taken * 2);
  if (rd(objects_frozen) != 0 || rd(fire_off_timer) != 0) return;
  if (!countdown_ends(entry, h.fire_count)) return;
  h.shot(slot, entry);
}

bool due_inside_x_band(u32 entry, Field<u8> count, u8 reload) {
  // Storing 1 before the test means the early return needs no write of its own.
  wr(count, entry, u8{1});
  charge(cost::move_w_md + cost::jsr_a);
  if (is_outside_fire_zone_x(entry).flags.c) {
    charge(cost::bcc_taken);
    return false;
  }
  wr(count, entry, reload);
  charge(cost::bcc_not_taken + cost::move_w_md);
  return true;
}

// The returned carry has to be tested before work_area is used, as both callers below do.
StartedTask start_child_task(u32 parent, u32 start_long) {
  const u32 offset = static_cast<u16>(parent - body_pool_a);
  // moveq #7; moveq #0; move.l a1,d2; subi.l #pool,d2; andi.l #0xFFFF,d2; move.l #type,d3; jsr
  charge(cost::moveq * 2 + cost::move_rr + cost::alu_l_mr * 2 + cost::move_l_mr + cost::jsr_a);
  const StartedTask started = start_task(spawn_first_slot, 0, offset, start_long);
  charge(cost::bcc_taken);
  return started;
}

bool start_child(u32 parent, u32 start_long, u16 direction_word) {
  const StartedTask started = start_child_task(parent, start_long);
  if (started.flags.c) return false;
  const u32 child = started.work_area - task_work_area;
  wr(child_dx, child, u16{0});
  wr(child_dy, child, u16{0});
  wr(child_direction_word, child, direction_word);
  charge(cost::clr_w_d * 2 + cost::move_w_md);
  return true;
}

bool start_child_at(u32 parent, u32 start_long, u16 dx, u16 dy) {
  const StartedTask started = start_child_task(parent, start_long);
  if (started.flags.c) return false;
  const u32 child = started.work_area - task_work_area;
  wr(child_dx, child, dx);
  wr(child_dy, child, dy);
  charge(cost::move_w_md * 2);
  return true;
}

// ==== Template starts and pair effects of the late boss fights ==========================

StartedTask spawn_template_object(u32 start_long) {
  // moveq #7,d0; move.l #imm,d3; jsr
  charge(cost::moveq + cost::move_l_mr + cost::jsr_a);
  return spawn_from_template(spawn_first_slot, 0, 0, start_long);
}

void queue_pair(u32 address, u32 offset) {
  charge(cost::jsr_a);
  // Carry here means that no entry is free; both fields are written only after that test.
  const PoolEntry free = find_free_pair_entry();
  charge(cost::bcc_taken);
  if (free.flags.c) return;
  wr(pair_target, free.entry, address);
  wr(pair_offset, free.entry, offset);
  // move.l a0,(a1)+; move.l #imm,(a1)
  charge(cost::move_l_ri + cost::move_l_mi);
}

// ==== Ground enemies on the second scroll and their phase words ==========================

template <int V>
bool live_blasts_play(u32 slot, u32 body, u8 count) {
  charge(cost::btst_i + cost::bcc_taken);  // btst #0,(a0)
  // False means that the blast has not started, so the caller goes on with its ordinary frame.
  if ((rd(body_flags, body) & body_script_running) == 0) return false;
  const u16 lock = object_lock_word(slot);
  bool ran = false;
  for (u8 k = 0; k < count; k++) {
    const u32 e = entry_at(body, k);
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(body_attributes, e) == 0) continue;
    ran = true;
    charge(cost::moveq + cost::lea_d + cost::jsr_a);
    run_body_script<V>(slot, e, lock);
  }
  charge(cost::tst_w_r + cost::bcc_taken);
  // The test is whether a script ran, not whether one is still going. The frame in which the last
  // blast finishes therefore counts as run, and the object ends on the next call, one frame later
  // than with blast_parts_frame.
  if (!ran) {
    charge(cost::jmp_a);
    end_object(slot);
  }
  return true;
}
KV_US(live_blasts_play);
KV_JP(live_blasts_play);

// ==== The sway of a boss body ===============================================================

u16 sway_body(u32 slot, u32 body, Field<u16> phase, u16 period) {
  // The AND works as a modulo only for a power of two. With period 64, phase 8 gives -8, phase 24
  // folds to 32 - 24 and also gives -8, and phase 48 gives +16.
  const u16 w = static_cast<u16>((rd(phase, slot) + 1) & (period - 1));
  wr(phase, slot, w);
  const u16 half = static_cast<u16>(period >> 1);
  u16 s = static_cast<u16>(w & (half - 1));
  // move.w; addq.w #1; andi.w; move.w back; move.w; bclr; cmpi.w; bcs
  charge(cost::move_w_dr + cost::addq_w_r + cost::alu_w_mr + cost::move_w_rd + cost::move_rr + cost::bclr_mr +
         cost::alu_w_mr + cost::bcc_taken);
  if (s >= (half >> 1)) {
    s = static_cast<u16>(half - s);
    charge(cost::alu_w_rr * 2);
  }
  charge(cost::btst_mr + cost::bcc_taken);  // btst of the half bit in the phase register
  if ((w & half) == 0) {
    s = static_cast<u16>(-s);
    charge(cost::alu_w_rr);
  }
  // The step acts as a speed, not a position. For period 64 the first half adds up to -0x100 and
  // the second to +0x100, so the body returns to its starting x after a full period.
  wr(body_x, body, static_cast<u16>(rd(body_x, body) + s));
  charge(cost::alu_w_rd);
  return s;
}

GunAim gun_aim_step(u32 gun, u8 target_direction, u16 code_base, GunShows shows) {
  charge(cost::jsr_a);
  const u8 heading = turn_toward_target(gun, target_direction);
  // addq #2 and andi #$3C for each direction, cmp
  charge(cost::addq_w_r * 2 + cost::alu_w_mr * 2 + cost::alu_w_rr);
  // Rounding gives multiples of 4 and wraps: 0x0D becomes 0x0C, 0x0E becomes 0x10, and 0x3E
  // becomes 0. Directions 0x0E to 0x11 share heading 0x10, so a gun can be aligned before it
  // points exactly at the target.
  const u8 target_rounded = static_cast<u8>((target_direction + 2) & 0x3C);
  const u8 heading_rounded = static_cast<u8>((heading + 2) & 0x3C);
  const u8 shown = shows == GunShows::target ? target_rounded : heading_rounded;
  // The rounded value is added unscaled, so neighbouring headings lie four sprite codes apart.
  wr(body_sprite_code, gun, static_cast<u16>(code_base + shown));
  // addi #base and move.w to +4
  charge(cost::alu_w_mr + cost::move_w_rd);
  return GunAim{.target = target_rounded, .heading = heading_rounded, .aligned = target_rounded == heading_rounded};
}

// ---- Parts placed by immediate offsets ----------------------------------------------------

void place_entries_by_offsets(u32 body, const PartOffset* offsets, u32 count) {
  // Both coordinates are read once, before the loop, so all parts share one anchor. offsets[0]
  // belongs to entry 1, and x and y wrap separately, so a negative dy needs no correction in dx.
  const u16 x = rd(body_x, body), y = rd(body_y, body);
  charge(cost::move_w_dr * 2);
  for (u32 k = 1; k <= count; k++) {
    const u32 e = entry_at(body, k);
    wr(body_x, e, static_cast<u16>(x + offsets[k - 1].dx));
    wr(body_y, e, static_cast<u16>(y + offsets[k - 1].dy));
    // move.w x and y; add.w #imm twice; two stores
    charge(cost::move_rr * 2 + cost::alu_w_mr * 2 + cost::move_w_rd * 2);
  }
}
