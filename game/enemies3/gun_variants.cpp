// Game program (US): the third block's gun enemies on the second block's
// bodies. They fly by their own speed and direction and home on the target
// ship while slot word +36 lasts: 0x1B17A from the start, a step every 3
// frames with a pause at each of the eight main directions; 0x1B47A from the
// start, every 5 frames, never firing; 0x1B6EE and 0x1BA3A once their motion
// script reaches a hold step, every 5 and every 2 frames.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 template_1b10a = 0x1B142;
constexpr Field<u8> slot_turn_countdown{38};
constexpr Field<u16> aim_gun_at_ship{40};  // read by the 0x18BD6 frame
constexpr Field<u8> set_up_flags{48};      // bit 7: the first update's set-up done
// Entry 1's turn countdown (+28) and its reload (+29).
constexpr Field<u8> entry_turn_countdown{28};
constexpr Field<u8> entry_turn_reload{29};
constexpr Field<u16> entry_turn_word{28};
constexpr u8 fire_never = 0xFE;

void move(u32 body) {
  charge(cost::jsr_a);
  move_record_by_heading(body);
}

bool frozen() {
  charge(cost::tst_w_a + cost::bcc_taken);
  return rd(objects_frozen) != 0;
}

bool holding(u32 slot) {
  charge(cost::btst_d + cost::bcc_taken);
  return (rd(object_run_flags, slot) & object_motion_holding) != 0;
}

// Bit 7 of byte +48 tested and set: true on the first update.
bool first_update(u32 slot) {
  const u8 flags = rd(set_up_flags, slot);
  wr(set_up_flags, slot, static_cast<u8>(flags | 0x80));
  charge(cost::bset_d + cost::bcc_taken);
  if ((flags & 0x80) != 0) return false;
  wr(entry_turn_word, entry_at(rd(object_body, slot), 1), u16{0x0404});
  charge(cost::move_w_md);
  return true;
}

// The flight of 0x1B47A and of 0x1B6EE once it homes: nothing while frozen;
// else the move, and a turn step every 5 frames while homing lasts.
template <int V>
void fly_homing_every_5(u32 slot, u32 body) {
  if (frozen()) return;
  move(body);
  const u32 overlay = entry_at(body, 1);
  homing_turn<V>(slot, body, overlay, entry_turn_countdown, rd(entry_turn_reload, overlay));
}

// The course for the frame: entry 1's direction = entry 0's.
void copy_course(u32 body) {
  wr(body_direction, entry_at(body, 1), rd(body_direction, body));
  charge(cost::move_w_dd);
}

}  // namespace

bool homing_turn_due(u32 slot, Field<u16> time, u32 countdown_record, Field<u8> countdown, u8 reload) {
  const u16 left = rd(time, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (left == 0) return false;
  wr(time, slot, static_cast<u16>(left - 1));
  const u8 c = rd(countdown, countdown_record);
  wr(countdown, countdown_record, static_cast<u8>(c - 1));
  charge(cost::addq_w_d * 2 + cost::bcc_taken);
  if (c != 0) return false;
  wr(countdown, countdown_record, reload);
  charge(cost::move_w_md);
  return true;
}

template <int V>
bool homing_turn(u32 slot, u32 body, u32 countdown_record, Field<u8> countdown, u8 reload) {
  if (!homing_turn_due(slot, homing_time, countdown_record, countdown, reload)) return false;
  charge(cost::jsr_a);
  aim_body_at_target<V>(slot, body);
  return true;
}
KV_US(homing_turn);
KV_JP(homing_turn);

template <int V>
void enemy_init_1b10a(u32 slot, u32 body) {
  set_up_turning_gun(slot, body, rom_address<V>(template_1b10a), 0x0658);  // 1,624 frames of homing
}
KV_US(enemy_init_1b10a);
KV_JP(enemy_init_1b10a);

template <int V>
void enemy_update_1b17a(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  const u8 previous_direction = rd(body_direction, body);
  charge(cost::move_w_dr);
  move(body);
  // A step every 3 frames; one that leaves a main direction pauses 33 frames.
  if (homing_turn<V>(slot, body, slot, slot_turn_countdown, 2)) {
    charge(cost::alu_w_dr + cost::bcc_taken);
    if ((rd(body_direction, body) & 7) == 0) {
      wr(slot_turn_countdown, slot, u8{32});
      charge(cost::move_w_md);
    }
  }
  gun_enemy_step_18216<V>(slot, body, previous_direction);
}
KV_US(enemy_update_1b17a);
KV_JP(enemy_update_1b17a);

template <int V>
void enemy_update_1b47a(u32 slot, u32 body) {
  if (first_update(slot)) {
    charge(cost::jsr_a);
    const RandomByte r = random_byte_3c98();
    wr(fire_timer, body, static_cast<u8>(r.value == 0 ? 0 : fire_never));
    charge(cost::bcc_taken + cost::move_w_md);
  }
  // The fire countdown held from running out.
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(fire_timer, body) != fire_never) {
    wr(fire_timer, body, u8{0xFF});
    charge(cost::move_w_md);
  }
  if (blast_script_plays<V>(slot, body)) return;
  fly_homing_every_5<V>(slot, body);
  copy_course(body);
  gun_enemy_step_18590<V>(slot, body);
}
KV_US(enemy_update_1b47a);
KV_JP(enemy_update_1b47a);

template <int V>
void enemy_update_1b6ee(u32 slot, u32 body) {
  first_update(slot);
  if (blast_script_continues<V>(slot, body)) return;
  if (holding(slot)) {
    fly_homing_every_5<V>(slot, body);
  } else {
    charge(cost::jsr_a);
    run_motion_script(slot, body);
  }
  copy_course(body);
  gun_enemy_step_18590<V>(slot, body);
}
KV_US(enemy_update_1b6ee);
KV_JP(enemy_update_1b6ee);

template <int V>
void enemy_update_1ba3a(u32 slot, u32 body) {
  wr(aim_gun_at_ship, slot, u16{1});
  charge(cost::move_w_md);
  if (blast_script_continues<V>(slot, body)) return;
  // move.b +27 into d6, which the frame after does not read
  charge(cost::move_w_dr);
  if (holding(slot)) {
    if (!frozen()) {
      homing_turn<V>(slot, body, slot, slot_turn_countdown, 1);
      move(body);
    }
  } else {
    charge(cost::jsr_a);
    run_motion_script(slot, body);
  }
  gun_enemy_step_18bd6<V>(slot, body);
}
KV_US(enemy_update_1ba3a);
KV_JP(enemy_update_1ba3a);
