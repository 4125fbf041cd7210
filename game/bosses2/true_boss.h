// Game program (US): the true last boss's fields and small steps, shared by its
// fight frame (true_boss.cpp) and its attacks, motion and drawing
// (true_boss_attacks.cpp).
#pragma once
#include "board/m68k_prelude.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"

namespace true_boss {

// ---- Slot fields ------------------------------------------------------------------------
inline constexpr Field<u16> entrance{22};
inline constexpr Field<u16> damage_list_done{24};
inline constexpr Field<u16> escape_timer{26};  // boss_timer
inline constexpr Field<u16> dying{28};
inline constexpr Field<u16> attack_step{32};
inline constexpr Field<u32> trail_1{34};
inline constexpr Field<u16> trail_1_x{34};
inline constexpr Field<u32> trail_2{38};
inline constexpr Field<u16> trail_2_x{38};
inline constexpr Field<u16> trail_2_y{40};
inline constexpr Field<u16> sweep_index{42};
inline constexpr Field<u16> second_phase{44};
inline constexpr Field<u32> burst_offset{44};  // while dying
inline constexpr Field<u32> trail_3{46};
inline constexpr Field<u16> trail_3_x{46};
inline constexpr Field<u16> trail_3_y{48};
inline constexpr Field<u16> attack_delay{50};
inline constexpr Field<u16> sweep_word{52};
inline constexpr Field<u8> sweeps_left{52};
inline constexpr Field<u8> sweeps_reload{53};
inline constexpr Field<u16> final_count{52};  // after the stage clear

// ---- Entry fields -----------------------------------------------------------------------
inline constexpr Field<u32> health{28};       // entry 0's
inline constexpr Field<u16> health_low{30};   // entry 0's
inline constexpr Field<u32> trail_0{2};       // entry 0's words +2/+4: the last frame's position
inline constexpr Field<u32> offset{26};       // from the entry's trail point
inline constexpr Field<u8> wobble_speed{30};
inline constexpr Field<u8> wobble_direction{31};
// Counters of the working entries.
inline constexpr Field<u16> w16{16};
inline constexpr Field<u16> w18{18};
inline constexpr Field<u16> w20{20};
inline constexpr Field<u16> w22{22};
inline constexpr Field<u16> w24{24};
inline constexpr Field<u16> w26{26};
inline constexpr Field<u8> b16{16};
inline constexpr Field<u8> b17{17};
inline constexpr Field<u8> b18{18};
inline constexpr Field<u8> b19{19};
inline constexpr Field<u8> b20{20};
inline constexpr Field<u8> b21{21};
inline constexpr Field<u8> b22{22};
inline constexpr Field<u8> b23{23};
inline constexpr Field<u8> b26{26};
inline constexpr Field<u8> b27{27};
inline constexpr Field<u8> b28{28};
inline constexpr u8 queued_mark = 0x80;  // flags low byte: the step's pair entry is queued
inline constexpr u8 toggle_bit = 0x01;   // flags low byte
inline constexpr u8 mark_bit = 0x01;     // flags high byte: dying (entry 0), third phase (3), gone (6)

inline u32 entry(u32 body, u32 k) { return entry_at(body, k); }
inline bool bit_set(u8 v, u8 bit) { return (v & bit) != 0; }

// The field less one; true when it was 1.
template <typename T>
bool count_down(u32 record, Field<T> field) {
  const T before = rd(field, record);
  wr(field, record, static_cast<T>(before - 1));
  charge(cost::addq_w_d + cost::bcc_taken);  // subq #1,d16(An)
  return before == 1;
}

// The mark bit set in the flags low byte; true when it was clear.
inline bool mark_once(u32 record) {
  const u8 low = rd(body_flags_low, record);
  wr(body_flags_low, record, static_cast<u8>(low | queued_mark));
  charge(cost::bset_d + cost::bcc_taken);
  return !bit_set(low, queued_mark);
}
// A bit of the flags low byte toggled; true when it was set before.
inline bool toggle(u32 record) {
  const u8 low = rd(body_flags_low, record);
  wr(body_flags_low, record, static_cast<u8>(low ^ toggle_bit));
  charge(cost::bset_d + cost::bcc_taken);
  return bit_set(low, toggle_bit);
}
// Slot byte +5's bit 0 toggled: the other ship is aimed at next.
inline void switch_target(u32 slot) {
  wr(object_target, slot, static_cast<u8>(rd(object_target, slot) ^ 1));
  charge(cost::bset_d);
}

// Entry k's address for the pair queue: the add is made on the body address's
// low word.
inline u32 queued_address(u32 body, u32 k) {
  return (body & 0xFFFF0000u) | static_cast<u16>(body + body_entry_size * k);
}

// A pair-queue entry's first long = entry k's address; a full queue drops it.
inline void queue_entry(u32 body, u32 k) {
  charge(cost::jsr_a + cost::bcc_taken);
  const PoolEntry pair = find_free_pair_entry();
  if (pair.flags.c) return;
  wr(pair_target, pair.entry, queued_address(body, k));
  // move.l a0,d0; addi.w #n,d0; move.l d0,(a1)
  charge(cost::move_rr + cost::alu_w_mr + cost::move_l_ri);
}

}  // namespace true_boss
