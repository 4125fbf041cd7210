// Game program (US): steps that the ends of the late boss fights share.
#include "game/bosses2/boss_steps.h"

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {
constexpr u32 blast_words = 0x3A08C;  // three words: attribute and start delay of blasts 2 to 4
}  // namespace

void clear_boss_flags_word() {
  // clr.w: the flags byte and the byte after it in one write.
  wr(as<u16>(boss_flags), u16{0});
  charge(cost::clr_w_a);
}

bool count_reaches_zero(u32 record, Field<u8> count) {
  const u8 left = static_cast<u8>(rd(count, record) - 1);
  wr(count, record, left);
  charge(cost::addq_w_d + cost::bcc_taken);  // subq.b #1,d16(An)
  return left == 0;
}

u8 award_kill_to_live_ships(u32 points) {
  charge(cost::jsr_a + cost::tst_w_r + cost::bcc_taken);
  const u8 ships = live_ship_hit_bits();
  if (ships == 0) return 0;
  charge(cost::move_l_mr + cost::jsr_a);  // move.l #points,Dn
  award_kill(ships, points);
  return ships;
}

void fill_shower_template(u32 parent, u16 heading, u32 offset, u32 debris) {
  const u32 t = spawn_template.address;
  wr(template_parent, t, parent);
  wr(template_word_4, t, u16{0});
  wr(template_heading, t, heading);
  wr(template_blast_mode, t, u16{0});
  wr(template_word_10, t, u16{0});
  wr(template_offset, t, offset);
  wr(template_pickup, t, u16{0});
  wr(template_debris, t, static_cast<u16>(debris >> 16));
  wr(template_debris_kind, t, static_cast<u16>(debris));
  // lea spawn_template,a0; then through (a0)+: move.l, clr.w, move.w, clr.l, move.l, clr.w, move.l
  charge(cost::lea_a + cost::move_l_ri + cost::clr_w_i + cost::move_w_ri + cost::clr_l_i + cost::move_l_ri +
         cost::clr_w_i + cost::move_l_ri);
}

template <int V>
void shower_blast_group(u32 parent, u16 heading, u32 offset, u32 debris) {
  const u32 table = rom_address<V>(blast_words);
  for (u32 i = 0; i < 4; i++) {
    fill_shower_template(parent, heading, offset, debris);
    const u32 type = i == 0 ? 0x18012200 : 0x18010000 | rom_read16(table + 2 * (i - 1));
    spawn_template_object(type);
    heading = static_cast<u16>(heading - 0x1000);
    charge(cost::alu_w_mr + cost::dbra(i, 4));  // subi.w #$1000,Dn
  }
}
KV_US(shower_blast_group);
KV_JP(shower_blast_group);

template <int V>
void debris_near(u32 entry, u16 kind, u8 shift) {
  const u32 kept = rd(body_position, entry);
  const u16 dx = static_cast<u16>(static_cast<i16>(random_word<V>()) >> shift);
  wr(body_x, entry, static_cast<u16>(rd(body_x, entry) + dx));
  const u16 dy = static_cast<u16>(static_cast<i16>(random_word<V>()) >> shift);
  wr(body_y, entry, static_cast<u16>(rd(body_y, entry) + dy));
  // move.l d16(An); two random words added to the entry's x and y (add.w Dn,d16(An))
  charge(cost::move_l_dr + cost::jsr_a * 2 + cost::alu_w_rd * 2 + cost::moveq + cost::jsr_a);
  if (shift != 0) charge(cost::shift_w_by(shift) * 2);  // asr.w #shift after each random word
  spawn_debris<V>(kind, entry);
  wr(body_position, entry, kept);
  charge(cost::move_l_rd);
}
KV_US(debris_near);
KV_JP(debris_near);

template <int V>
void shower_blasts(u32 slot, u32 body, Field<u32> group_offset, u32 debris) {
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);  // move.w abs,Dn; andi.w #$F,Dn
  if ((rd(frame_count) & 0xF) == 0) {
    charge(cost::jsr_a);
    const u16 heading = static_cast<u16>(0x4000 | random_byte_3ebe<V>());
    charge(cost::alu_w_mr + cost::jsr_a * 2);  // ori.w #$4000,Dn
    const u16 x = static_cast<u16>((static_cast<i16>(random_word<V>()) >> 1) - 0x1000);
    const u16 y = random_word<V>();
    wr(group_offset, slot, u32{x} << 16 | y);
    // asr.w #1; subi.w #$1000,Dn
    charge(cost::shift_w_by(1) + cost::alu_w_mr + cost::move_l_rd);
    shower_blast_group<V>(body, heading, rd(group_offset, slot), debris);
    charge(cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
    sound_request<V>(0xA25C);
    debris_near<V>(body, 4);
    debris_near<V>(body, 5);
  }
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 1) == 0) {
    // jsr twice; swap: the first word high
    charge(cost::jsr_a * 2 + cost::swap);
    const u16 high = random_word<V>();
    const u16 low = random_word<V>();
    fill_shower_template(body, 0, u32{high} << 16 | low, debris);
    spawn_template_object(0x18014500);
    for (u16 kind = 0; kind < 3; kind++) debris_near<V>(body, kind);
  }
}
KV_US(shower_blasts);
KV_JP(shower_blasts);

template <int V>
void damage_effects_until_list_end(u32 slot, u32 health, u32 done_record, Field<u16> done) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(done, done_record) != 0) return;
  charge(cost::move_l_dr + cost::jsr_a);
  spawn_damage_effect_long<V>(slot, health);
  // The list lies in ROM after the part records.
  charge(cost::move_l_dr + cost::tst_w_i + cost::bcc_taken);
  if ((mem_read16(rd(object_rom_data, slot)) & 0x8000) == 0) return;
  charge(cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
  sound_request<V>(0xBB7B);
  wr(done, done_record, u16{1});
  charge(cost::move_w_md);
}
KV_US(damage_effects_until_list_end);
KV_JP(damage_effects_until_list_end);

template <int V>
void start_final_cluster(u32 body, u32 offset) {
  // moveq #7,d0; move.l #$800,d2; move.l #$50000001,d3
  charge(cost::moveq + cost::move_l_mr * 2 + cost::jsr_a + cost::bcc_taken);
  const StartedTask t = start_task(spawn_first_slot, 0, 0x800, 0x50000001);
  if (!t.flags.c) {
    wr(as<u32>(attachment_x.of(t.work_area - task_work_area)), rd(body_position, body) + offset);  // its place
    charge(offset != 0 ? cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd : cost::move_l_dr + cost::move_l_rd);
  }
  charge(cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
  sound_request<V>(0xA736);
}
KV_US(start_final_cluster);
KV_JP(start_final_cluster);
