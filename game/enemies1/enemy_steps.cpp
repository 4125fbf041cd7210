// Game program (US): enemies, first block: the shared set-up and update steps.
#include "game/enemies1/enemy_steps.h"

#include "game/draw/draw.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

// Small steps that enemy set-up and update routines chain together, working on the object's slot
// and its body entries through field offsets. Set-up loads the part records, then adjusts single
// fields for rank, phase or health. The update steps that return true tell the caller that its
// frame is over. Nearly every step also charges the cost of the instructions it stands for, so a
// change to the work needs a matching change to the charge.
u32 load_type_template(u32 slot, u32 body, u32 records) {
  u16 count = rd(object_count, slot);
  u32 source = records;
  u32 destination = body;
  charge(cost::moveq + cost::move_w_dr + cost::lea_a + cost::bsr);
  load_part_sprites(count, source, destination);
  return source;
}

// The address that the load ends on is kept in the slot, so data lying behind the part records can
// be found from there on later frames.
u32 template_with_data(u32 slot, u32 body, u32 records) {
  const u32 past = load_type_template(slot, body, records);
  wr(object_rom_data, slot, past);
  charge(cost::move_l_rd);
  return past;
}

void set_word(Field<u16> field, u32 record, u16 value) {
  wr(field, record, value);
  charge(cost::move_w_md);
}

// The subtraction wraps within the byte: 4 lowered by 6 gives 254, so the field must start at no
// less than the amount.
void lower_by(u32 body, u32 k, Field<u8> byte, u8 amount) {
  const u32 e = entry_at(body, k);
  wr(byte, e, static_cast<u8>(rd(byte, e) - amount));
  // sub.b d0,d16(An): the amount is in a register
  charge(cost::alu_w_rd);
}

void lower_by_rank(u32 body, u32 k, Field<u8> byte) {
  charge(cost::move_w_ar);
  lower_by(body, k, byte, rd(rank));
}

// A phase of 3 moves the sprite code on by 27 and takes 6 off the scroll-step offset; phase 0
// leaves both as loaded.
void apply_start_phase(u32 entry, u16 phase) {
  wr(body_sprite_code, entry, static_cast<u16>(rd(body_sprite_code, entry) + 9 * phase));
  wr(body_scroll_step_offset, entry, static_cast<u16>(rd(body_scroll_step_offset, entry) - 2 * phase));
  // a multiply by 9 in shifts and adds (lsl #3); add to the code; add.w d0,d0;
  // sub from the offset (both fields through the entry's register)
  charge(cost::alu_w_rr * 4 + cost::alu_w_rd * 2);
  charge(cost::shift_w_by(3));
}

void add_health(u32 body, u32 k, u16 amount) {
  const u32 e = entry_at(body, k);
  wr(body_health, e, static_cast<u16>(rd(body_health, e) + amount));
  // addi.w #amount,d16(An)
  charge(cost::alu_w_md);
}

void place_object(u32 slot, u32 body) {
  charge(cost::jsr_a);
  place_enemy(slot, body);
  charge(cost::rts);
}

// The claimed value is stored without a test of the outcome. The same word is what return_token
// later takes, so nothing else may overwrite it in between.
void claim_into_slot(u32 slot) {
  charge(cost::jsr_a);
  const MapClaim claim = claim_free_entry();
  wr(object_word_22, slot, claim.value);
  charge(cost::move_w_rd);
}

// The carry means out of view. An enemy that starts outside the view is kept until it has been in
// view once, which needs the mark to be zero at the start.
template <typename T>
bool out_once_seen(Flags out, Field<T> seen, u32 seen_body) {
  charge(cost::bcc_taken);
  if (!out.c) {
    wr(seen, seen_body, T{1});
    // move #1 to the mark
    charge(cost::move_w_md);
    return false;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  return rd(seen, seen_body) != 0;
}
template bool out_once_seen<u8>(Flags, Field<u8>, u32);
template bool out_once_seen<u16>(Flags, Field<u16>, u32);

template <typename T>
bool end_once_seen_out_of_view(u32 slot, u32 view_body, Field<T> seen, u32 seen_body) {
  u32 scratch1 = 0, scratch2 = 0;
  charge(cost::bsr);
  if (!out_once_seen(is_off_screen_scrolled(view_body, scratch1, scratch2), seen, seen_body)) return false;
  charge(cost::jmp_a);
  // The slot is given up here, so on true the caller must return at once without moving, firing or
  // drawing.
  end_object(slot);
  return true;
}
template bool end_once_seen_out_of_view<u8>(u32, u32, Field<u8>, u32);
template bool end_once_seen_out_of_view<u16>(u32, u32, Field<u16>, u32);

// True covers two cases, a blast script still playing and an object just ended. The scroll is
// followed before the view test, so the test sees this frame's position.
template <int V, typename T>
bool blast_playing_or_ended(u32 slot, u32 body, Field<T> seen, u32 seen_body) {
  if (blast_script_plays<V>(slot, body)) return true;
  charge(cost::jsr_a);
  follow_ground_scroll(body);
  return end_once_seen_out_of_view(slot, body, seen, seen_body);
}
template bool blast_playing_or_ended<version_us, u8>(u32, u32, Field<u8>, u32);
template bool blast_playing_or_ended<version_us, u16>(u32, u32, Field<u16>, u32);
template bool blast_playing_or_ended<version_jp, u8>(u32, u32, Field<u8>, u32);
template bool blast_playing_or_ended<version_jp, u16>(u32, u32, Field<u16>, u32);

template <int V, typename T>
bool blast_playing_or_ended_second(u32 slot, u32 body, Field<T> seen, u32 seen_body) {
  if (blast_script_plays<V>(slot, body)) return true;
  u32 step = 0;
  charge(cost::jsr_a);
  // The step passed by reference is not used afterwards; only the body's movement matters here.
  follow_second_scroll(body, step);
  return end_once_seen_out_of_view(slot, body, seen, seen_body);
}
template bool blast_playing_or_ended_second<version_us, u16>(u32, u32, Field<u16>, u32);
template bool blast_playing_or_ended_second<version_jp, u16>(u32, u32, Field<u16>, u32);

template <int V>
u8 flash_on_hit(u32 body, u8 normal, u8 mask) {
  // The mask and the normal colour change places between this signature and hit_test's.
  return hit_test<V>(body, HitAward::paid, mask, normal);
}
KV_US(flash_on_hit);
KV_JP(flash_on_hit);

template <int V>
void award_kill_with_sound(u8 hits, u32 points) {
  award_kill_points(hits, points);
  blast_sound<V>(0x6234);
}
KV_US(award_kill_with_sound);
KV_JP(award_kill_with_sound);

// The template is one shared block at a fixed address, so all its fields are written before the
// spawn reads it, including two words set to zero that could hold values from an earlier use.
StartedTask spawn_blast_effect(u32 start_long, u32 parent, const BlastFields& fields) {
  const u32 t = spawn_template.address;
  wr(template_parent, t, parent);
  wr(template_word_4, t, u16{0});
  wr(template_heading, t, fields.heading);
  wr(template_blast_mode, t, fields.mode);
  wr(template_word_10, t, u16{0});
  wr(template_offset, t, fields.offset);
  wr(template_pickup, t, fields.pickup);
  wr(template_debris, t, fields.debris);
  wr(template_debris_kind, t, fields.debris_kind);
  // lea; move.l; eight word or long moves into the template
  charge(cost::lea_a + cost::move_l_ri + cost::move_w_ri * 6 + cost::move_l_ri + cost::moveq * 3);
  charge(cost::bsr);
  return spawn_from_template(spawn_first_slot, 0, 0, start_long);
}

template <int V>
u16 aim_gun_sprite(u32 slot, u32 gun, u16 base_code) {
  return aim_sector_gun<V>(slot, gun, base_code, 9);
}
KV_US(aim_gun_sprite);
KV_JP(aim_gun_sprite);

// The test itself steps the counter, so call it once a frame.
bool delay_ran_out(u32 gun) { return countdown_ends(gun, body_byte_28); }

void draw_by_route(u16 route, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken + cost::jsr_a);
  if (route != 0)
    queue_draw_entry_a(body);
  else
    emit_sprite(body);
}
