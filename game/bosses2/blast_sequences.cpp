// Game program (US): the blast sequences that play out a boss's destruction.
// Each is a one-entry object, never drawn, whose frame counter (slot word +22)
// is a timetable: on fixed counts it starts blast groups and flashes at its
// position, spawns blast objects from its lists and requests the large blast
// sounds. The stand-alone one ends the stage; the boss-following one follows
// the tracked body's entry 0 and ends itself; the waiting one idles until the
// boss is beaten, then follows entry 1, throws a random phase of blasts and
// speaks a voice phrase, and never ends itself.
//
// A start that finds no free task slot writes nothing and requests no sound;
// the blasts of the same frame are still tried and the counter goes on.
#include "game/bosses1/bosses1.h"
#include "game/bosses2/bosses2.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> sequence_count{22};
// The slot word that the waiting sequence's echo compares: it never writes it,
// so it holds what an earlier object in the slot left there.
constexpr Field<u16> echo_word{54};

// The objects started, by type long.
constexpr u32 blast_cluster = 0x50010001;
constexpr u32 ground_fan = 0x65010001;
constexpr u32 placed_group = 0x67010001;
constexpr u32 fixed_fan = 0x73010001;
constexpr u32 still_flash = 0x5B010001;
constexpr u32 moving_flash = 0x69010001;

constexpr u16 large_blast_a = 0xA865;
constexpr u16 large_blast_b = 0xA25C;
constexpr u16 large_blast_c = 0xA736;
constexpr u16 small_blast = 0x6233;
constexpr u16 no_sound = 0;

constexpr u32 lowered_by = 0xFB7FFC00;  // added to the new slot's long +34
constexpr u32 area2_start_shift = 0x0A000000;
constexpr u16 echo_phrase = 0x44;

// The three blast lists, as one table: list 1 (21 rows), the last row of list
// 2, whose first 16 rows are list 1's, and list 3 (17 rows).
constexpr BlastObject sequence_blasts[39] = {
    {0x18014510, 0x0A28, 0xFDFFFE00}, {0x18014713, 0x0A28, 0x05FFFA00}, {0x18014512, 0x0A28, 0x00000F00},
    {0x18014510, 0x0A28, 0xF6000800}, {0x18014810, 0x0A28, 0xEC000700}, {0x18014510, 0x0A28, 0xECFFF500},
    {0x18014512, 0x0A28, 0xF5FFF800}, {0x18014711, 0x0A28, 0xF9FFF200}, {0x18014510, 0x0A28, 0x07FFEF00},
    {0x18014810, 0x0A28, 0x10FFF600}, {0x18014511, 0x0A28, 0x0E000200}, {0x18014512, 0x0A28, 0x10001000},
    {0x18016518, 0x1A2F, 0xFFFFF800}, {0x18016216, 0x1022, 0xFA000000}, {0x18016D1A, 0x1213, 0xFE000400},
    {0x1801621C, 0x1538, 0x07FFF600}, {0x18016518, 0x073C, 0x07FFFE00}, {0x1801621C, 0x1F03, 0x06000400},
    {0x18016D1A, 0x1209, 0x04000800}, {0x18016717, 0x2016, 0xF8000900}, {0x18016819, 0x1828, 0xF7FFF600},
    // list 2's row 17: speed 23 where list 1's row 17 has 7
    {0x18016518, 0x173C, 0x07FFFE00},
    {0x18012510, 0x0328, 0xFDFFFE00}, {0x18012713, 0x033A, 0x05FFFA00}, {0x18012512, 0x0508, 0x00000F00},
    {0x18012510, 0x051C, 0xF6000800}, {0x18012810, 0x0A1F, 0xEC000700}, {0x18012510, 0x0A23, 0xECFFF500},
    {0x18012512, 0x0E29, 0xF5FFF800}, {0x18012711, 0x0E2A, 0xF9FFF200}, {0x18012510, 0x1233, 0x07FFEF00},
    {0x18012810, 0x123E, 0x10FFF600}, {0x18012511, 0x1602, 0x0E000200}, {0x18012512, 0x160A, 0x10001000},
    {0x18012518, 0x1A30, 0xFFFFF800}, {0x18012216, 0x1A21, 0xFA000000}, {0x18012D1A, 0x200D, 0x02000400},
    {0x1801221C, 0x2039, 0x07FFF600}, {0x18012518, 0x2017, 0xF8000A00},
};
constexpr const BlastObject* blast_list_1 = sequence_blasts;
constexpr u32 blast_list_1_count = 21;
constexpr const BlastObject* blast_list_2_last = sequence_blasts + 21;
constexpr u32 blast_list_2_shared = 16;
constexpr const BlastObject* blast_list_3 = sequence_blasts + 22;
constexpr u32 blast_list_3_count = 17;

// The random phase's blast starts, by the random k: attributes 0x65, 0x67, 0x6B, 0x63.
constexpr u32 random_blasts[4] = {0x18016500, 0x18016700, 0x18016B00, 0x18016300};
constexpr u16 random_first = 48;
constexpr u16 random_end = 216;

// An object from task slot 7 on with the longs 0 and 0x800; its work area
// starts at the new slot's byte +16.
StartedTask start_object(u32 type_long) {
  // moveq #7,d0; moveq #0,d1; move.l #0x800,d2; move.l #type,d3; jsr
  charge(cost::moveq * 2 + cost::move_l_mr * 2 + cost::jsr_a + cost::bcc_taken);
  return start_task(spawn_first_slot, 0, 0x800, type_long);
}
u32 started_slot(const StartedTask& t) { return t.work_area - task_work_area; }

template <int V>
void sound(u16 code) {
  if (code == no_sound) return;
  charge(cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
  sound_request<V>(code);
}

// A blast group at the body's position, x moved by dx, its sound on success.
// Lowered: the long at the new slot's +34 (words +34 and +36) plus 0xFB7FFC00.
template <int V>
void start_group(u32 body, u32 type_long, u16 dx, u16 code, bool lowered = false) {
  const StartedTask t = start_object(type_long);
  if (t.flags.c) return;
  const u32 group = started_slot(t);
  wr(attachment_x, group, static_cast<u16>(rd(body_x, body) + dx));
  wr(attachment_y, group, rd(body_y, body));
  // move.w d16(An),d16(An) twice; addi.w #dx,d16(An)
  charge(cost::move_w_dd * 2 + (dx != 0 ? cost::alu_w_md : Cost{}));
  if (lowered) {
    const RamLong at = as<u32>(attachment_y.of(group));
    wr(at, rd(at) + lowered_by);
    charge(cost::move_l_mr + cost::alu_l_rr + cost::move_l_rd);
  }
  sound<V>(code);
}

// A flash at the body's position with no start delay; the moving one also
// takes its speed and direction word.
template <int V>
void start_flash(u32 body, u32 type_long, u16 heading, u16 code) {
  const StartedTask t = start_object(type_long);
  if (t.flags.c) return;
  const u32 flash = started_slot(t);
  wr(object_count_down, flash, u16{0});
  wr(flash_x, flash, rd(body_x, body));
  wr(flash_y, flash, rd(body_y, body));
  charge(cost::clr_w_d + cost::move_w_dd * 2);  // clr.w d16(An); move.w d16(An),d16(An) twice
  if (type_long == moving_flash) {
    wr(flash_heading, flash, heading);
    charge(cost::move_w_md);
  }
  sound<V>(code);
}

// The sequence's body on the tracked body's entry k; the tracked body may lie
// anywhere, so it is read by address.
void follow_tracked(u32 body, u32 k) {
  const u32 entry = rd(tracked_boss) + k * body_entry_size;
  wr(body_x, body, mem_read16(entry + body_x.offset));
  wr(body_y, body, mem_read16(entry + body_y.offset));
  charge(cost::move_l_ar + cost::move_w_dd * 2);  // movea.l abs,An; move.w d16(An),d16(An) twice
}

u16 advance(u32 slot, u16 n) {
  const u16 next = static_cast<u16>(n + 1);
  wr(sequence_count, slot, next);
  charge(cost::addq_w_d);  // addq.w #1,22(a0)
  return next;
}

bool at_count(u16 n, u16 count) {
  charge(cost::alu_w_mr + cost::bcc_taken);  // cmpi.w #count,Dn
  return n == count;
}

// One blast of the waiting sequence's random phase, with its debris thrown
// from the blast's point; the body goes back where it was.
template <int V>
void random_blast(u32 body, u16 n) {
  charge(cost::jsr_a);
  const u32 k = random_byte_3c98().value & 3u;
  // andi.w #3,Dn; btst #1 of the count
  charge(cost::alu_w_mr + cost::jsr_a + cost::btst_mr + cost::bcc_taken);
  const u8 speed = static_cast<u8>(random_byte_3c98().value + ((n & 2) == 0 ? 15 : 9));
  charge(cost::jsr_a);
  const u16 dx = static_cast<u16>(((random_byte_3daa().value & 0xFF) - 0x80) * 4);
  // andi.w #$FF,Dn; subi.w #$80,Dn; asl.w #2: times 4
  charge(cost::alu_w_mr * 2 + cost::shift_w_by(2) + cost::jsr_a);
  const u16 dy = static_cast<u16>(((random_byte_3daa().value & 0xFF) - 0x80) * 64);
  // andi.w #$FF,Dn; subi.w #$80,Dn; asl.w #6: times 64
  charge(cost::alu_w_mr * 2 + cost::shift_w_by(6) + cost::move_l_ri + cost::jsr_a);
  spawn_with_template(random_blasts[k], body, static_cast<u16>(speed << 8 | 0x20), u32{dx} << 16 | dy);
  charge(cost::alu_w_mr + cost::bcc_taken);  // andi.w #3,Dn
  if ((n & 3) == 0) sound<V>(small_blast);
  const u32 kept = rd(body_position, body);
  wr(body_y, body, static_cast<u16>(rd(body_y, body) + dy));
  wr(body_x, body, static_cast<u16>(rd(body_x, body) + dx));
  wr(body_attributes_high, body, u8{0x30});
  // move.l d16(An),Dn: the place kept; add.w Dn,d16(An) twice; move.b #$30,d16(An); btst #1,abs.l
  charge(cost::move_l_dr + cost::alu_w_rd * 2 + cost::move_w_md + cost::btst_a + cost::bcc_taken);
  if ((rd(low_byte(frame_count)) & 0x02) == 0) {
    charge(cost::jsr_a);
    spawn_debris_burst_k12<V>(body);
  } else {
    for (u32 i = 0; i < 5; i++) {
      charge(cost::jsr_a);
      const u16 kind = static_cast<u16>(random_byte<V>().value + 8);
      charge(cost::addq_w_r + cost::jsr_a + cost::dbra(i, 5));
      spawn_debris<V>(kind, body);
    }
  }
  wr(body_position, body, kept);
  charge(cost::move_l_rd);
}

// The voice phrase on voice 0 after every voice of the second chip is stopped.
template <int V>
void speak_phrase() {
  for (u32 voice = 0; voice < 4; voice++) {
    charge(cost::moveq + cost::jsr_a);
    play_voice_now<V>(voice);
  }
  charge(cost::jsr_a);
  prepare_voice_chip();
  charge(cost::moveq * 3 + cost::jsr_a);
  play_voice<V>(0, 0, echo_phrase);
}

// The echo on voices 1 to 3 while the slot's word +54 matches.
template <int V>
void echo_phrase_voices(u32 slot) {
  static constexpr u16 counts[3] = {228, 232, 236};
  for (u16 i = 0; i < 3; i++) {
    charge(cost::cmpi_w_d + cost::bcc_taken);  // cmpi.w #count,54(a0)
    if (rd(echo_word, slot) != counts[i]) continue;
    charge(cost::moveq * 3 + cost::jsr_a);
    play_voice<V>(static_cast<u16>(i + 1), static_cast<u16>(2 * (i + 1)), echo_phrase);
  }
}

}  // namespace

void boss_blast_init(u32 slot, u32 body) {
  for (u32 a = 0; a < body_entry_size; a += 4) ram_write32(body_flags.of(body).address + a, 0);
  // clr.l (a0)+ in a dbra loop of 8
  charge(cost::dbra_run(cost::clr_l_i, 8));
  wr(body_flags, body, body_in_use);
  wr(object_motion_flags, slot, u8{1});
  wr(body_x, body, rd(attachment_x, slot));
  wr(body_y, body, rd(attachment_y, slot));
  wr(sequence_count, slot, u16{0});
  charge(cost::move_w_md * 2 + cost::move_w_dd * 2 + cost::clr_w_d + cost::rts);
}

template <int V>
void boss_blast_sequence_23806(u32 slot, u32 body) {
  const u16 n = rd(sequence_count, slot);
  charge(cost::move_w_dr);
  if (at_count(n, 0)) start_group<V>(body, ground_fan, 0, large_blast_a, true);
  if (at_count(n, 10)) start_group<V>(body, placed_group, 0, large_blast_b);
  if (at_count(n, 60)) start_group<V>(body, ground_fan, 0, large_blast_b);
  const u16 next = advance(slot, n);
  if (at_count(next, 96)) {
    start_flash<V>(body, still_flash, 0, large_blast_b);
    spawn_blast_objects(body, blast_list_1, blast_list_1_count);
    charge(cost::rts);
    return;
  }
  if (at_count(next, 176)) {
    charge(cost::jsr_a);
    set_stage_clear();
    charge(cost::jmp_a);
    end_object(slot);
    return;
  }
  charge(cost::rts);
}
KV_US(boss_blast_sequence_23806);
KV_JP(boss_blast_sequence_23806);

template <int V>
void boss_blast_sequence_23d50(u32 slot, u32 body) {
  follow_tracked(body, 0);
  const u16 n = rd(sequence_count, slot);
  charge(cost::move_w_dr);
  if (at_count(n, 0)) start_group<V>(body, blast_cluster, 0, large_blast_a, true);
  if (at_count(n, 36)) sound<V>(large_blast_b);
  if (at_count(n, 84)) start_group<V>(body, placed_group, 0xA00, no_sound);
  if (at_count(n, 112)) start_group<V>(body, placed_group, 0xC00, no_sound);
  if (at_count(n, 140)) start_group<V>(body, placed_group, 0xE00, no_sound);
  if (at_count(n, 224)) {
    start_flash<V>(body, still_flash, 0, large_blast_b);
    spawn_blast_objects(body, blast_list_1, blast_list_2_shared);
    spawn_blast_objects(body, blast_list_2_last, 1);
  }
  if (at_count(n, 234)) start_flash<V>(body, moving_flash, 0x2038, large_blast_b);
  if (at_count(n, 244)) start_flash<V>(body, moving_flash, 0x2808, no_sound);
  if (at_count(n, 264)) start_flash<V>(body, moving_flash, 0x2515, no_sound);
  if (at_count(n, 274)) start_group<V>(body, blast_cluster, 0x400, large_blast_c);
  if (at_count(n, 294)) start_group<V>(body, ground_fan, 0x200, large_blast_c);
  if (at_count(n, 448)) {
    charge(cost::jmp_a);
    end_object(slot);
    return;
  }
  advance(slot, n);
  charge(cost::rts);
}
KV_US(boss_blast_sequence_23d50);
KV_JP(boss_blast_sequence_23d50);

template <int V>
void boss_blast_sequence_2868a(u32 slot, u32 body) {
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(boss_flags) & boss_flag_beaten) == 0) return charge(cost::rts);
  follow_tracked(body, 1);
  const u16 n = rd(sequence_count, slot);
  charge(cost::move_w_dr);
  if (at_count(n, 0)) {
    const StartedTask t = start_object(fixed_fan);
    if (!t.flags.c) {
      wr(as<u32>(attachment_x.of(started_slot(t))), rd(body_position, body) - area2_start_shift);
      // move.l d16(An),Dn; subi.l #$0A000000,Dn; move.l Dn,d16(An)
      charge(cost::move_l_dr + cost::alu_l_mr + cost::move_l_rd);
      sound<V>(large_blast_a);
    }
  }
  if (at_count(n, 32)) start_group<V>(body, fixed_fan, 0, large_blast_b);
  if (at_count(n, 224)) {
    start_group<V>(body, blast_cluster, 0, no_sound);
    spawn_blast_objects(body, blast_list_3, blast_list_3_count);
    speak_phrase<V>();
  }
  echo_phrase_voices<V>(slot);
  // the random phase's bounds (two cmpi.w #n,Dn); btst #0 of the count
  charge(cost::alu_w_mr * 2 + cost::bcc_taken * 2 + cost::btst_mr + cost::bcc_taken);
  if (n >= random_first && n < random_end && (n & 1) == 0) random_blast<V>(body, n);
  advance(slot, n);
  charge(cost::rts);
}
KV_US(boss_blast_sequence_2868a);
KV_JP(boss_blast_sequence_2868a);
