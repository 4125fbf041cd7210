// Game program (US): the small animated effects of a boss fight. Each starts
// at one of two entries of the tracked boss body (the placement word picks
// which, and the way it turns), flies at its speed while its direction turns
// a step every 4 updates, cycles its sprite codes on draw list B and ends once
// it leaves the view. Two of them also show a five-step flash at their start
// point and turn only for their first 39 updates; the turning effect turns as
// long as it lives.
#include "game/bosses1/bosses1.h"
#include "game/bosses2/bosses2.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"

namespace {

constexpr Field<u16> frame_timer{22};
constexpr Field<u16> frame_offset{24};
constexpr Field<u16> turning_time{32};
constexpr Field<u16> turn_timer{22};     // entry 0's
constexpr Field<u16> flash_step{16};     // entry 1's, 0 to 5
// Entry 1's attribute byte +3 (the slot's byte +35) bit 2: the flash's y
// adjustment the other way.
constexpr u8 flash_y_reversed = 0x04;
constexpr u16 turn_every = 3;            // reloaded at each expiry: a step every 4 updates
constexpr u16 turning_frames = 40;
constexpr u8 second_direction = 0x38;
constexpr u16 flash_steps = 5;
constexpr u16 flash_shift = 0x200;
constexpr u8 turning_effect_speed = 5;

// A start point: a tracked boss entry and the offsets added to its x and y.
struct StartPoint {
  u32 entry;
  u16 dx;
  u16 dy;
};

struct EffectKind {
  u32 body_template;
  StartPoint first;   // placement 0
  StartPoint second;  // placement not 0: turns the other way
  u32 frames;         // sprite codes by the byte offset in slot word +24
  u16 last_frame;     // the offset the frame step restarts at
  u32 flash;          // 5 records of 4 words; 0 for none
};

constexpr EffectKind entry56_effect = {0x2684E, {5, 0, 0x100}, {6, 0, 0xFF00}, 0x2693A, 6, 0x26942};
constexpr EffectKind turning_effect = {0x2684E, {5, 0, 0x100}, {6, 0, 0xFF00}, 0x269D4, 6, 0};
constexpr EffectKind entry89_effect = {0x284B0, {9, 0x300, 0x200}, {8, 0x300, 0xFE00}, 0x2859C, 14, 0x285AC};

// Entry 0 at the start point of the placement, its direction 0x38 for the
// second. The tracked body may lie anywhere, so it is read by address.
bool place_at_start(u32 slot, u32 body, const EffectKind& kind) {
  const bool second = rd(object_placement, slot) != 0;
  const StartPoint& p = second ? kind.second : kind.first;
  const u32 boss = rd(tracked_boss) + p.entry * body_entry_size;
  wr(body_x, body, static_cast<u16>(mem_read16(boss + body_x.offset) + p.dx));
  wr(body_y, body, static_cast<u16>(mem_read16(boss + body_y.offset) + p.dy));
  // movea.l abs,a2; twice move.w d16(a2),d16(a1) and addi.w #imm,d16(a1)
  charge(cost::move_l_ar + (cost::move_w_dd + cost::alu_w_md) * 2 + cost::tst_w_d + cost::bcc_taken);
  if (second) {
    wr(body_direction, body, second_direction);
    charge(cost::move_w_md);
  }
  return second;
}

// The init of the two effects with a flash entry.
template <int V>
void init_with_flash(u32 slot, u32 body, const EffectKind& kind) {
  charge(cost::lea_a + cost::jsr_a);
  load_body_template(slot, body, rom_address<V>(kind.body_template));
  wr(object_motion_flags, slot, u8{1});
  charge(cost::move_w_md);
  const u32 flash = entry_at(body, 1);
  if (place_at_start(slot, body, kind)) {
    wr(body_attributes_low, flash, static_cast<u8>(rd(body_attributes_low, flash) | flash_y_reversed));
    charge(cost::bset_d);  // bset #2,d16(An)
  }
  wr(body_position, flash, rd(body_position, body));
  charge(cost::move_l_dd + cost::jsr_a);  // move.l d16(An),d16(An)
  const u16 dx = static_cast<u16>(2 * static_cast<i8>(random_byte_3daa().value));
  wr(body_x, flash, static_cast<u16>(rd(body_x, flash) + dx));
  charge(cost::alu_w_rr + cost::alu_w_rd + cost::jsr_a);  // add.w Dn,Dn; add.w Dn,d16(An)
  const u16 dy = static_cast<u16>(2 * static_cast<i8>(random_byte_3daa().value));
  wr(body_y, flash, static_cast<u16>(rd(body_y, flash) + dy));
  charge(cost::alu_w_rr + cost::alu_w_rd + cost::jsr_a);
  wr(body_direction, body, static_cast<u8>(rd(body_direction, body) + random_byte_3c98().value));
  charge(cost::alu_w_rd);  // add.b Dn,d16(An)
  for (u32 i = 0; i < 6; i++) {  // +22 to +32
    wr(RamWord{frame_timer.of(slot).address + 2 * i}, u16{0});
    charge(cost::clr_w_d);
  }
  wr(turning_time, slot, turning_frames);
  charge(cost::move_w_md + cost::rts);
}

// The turn timer of entry 0; on its expiry one step of the direction, +1 for
// placement 0 and -1 otherwise, unless the turning time is over.
void turn(u32 slot, u32 body, bool turning) {
  const u16 t = rd(turn_timer, body);
  wr(turn_timer, body, static_cast<u16>(t - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (t != 0) return;
  wr(turn_timer, body, turn_every);
  charge(cost::move_w_md + cost::tst_w_d + cost::bcc_taken);
  if (!turning) return;
  const bool back = rd(object_placement, slot) != 0;
  // addq.b #1, or subq.b #2 then addq.b #1, to d16(An)
  charge(back ? cost::addq_w_d * 2 : cost::addq_w_d);
  wr(body_direction, body, static_cast<u8>(rd(body_direction, body) + (back ? -1 : 1)));
}

// The move, and the end once entry 0 is out of view: true then.
bool move_or_end(u32 slot, u32 body) {
  u32 d0 = 0, d1 = 0;
  Flags flags{};
  charge(cost::jsr_a);
  move_by_speed(body, d0, d1, flags);
  charge(cost::jsr_a + cost::bcc_taken);
  if (!is_off_screen_scrolled_tall(body).c) return false;
  charge(cost::jmp_a);
  end_object(slot);
  return true;
}

// The sprite code on the first update and then every second one, through the
// offsets last_frame, ..., 2, 0; then entry 0 drawn.
template <int V>
void step_frame_and_draw(u32 slot, u32 body, const EffectKind& kind) {
  const u16 m = rd(frame_timer, slot);
  wr(frame_timer, slot, static_cast<u16>(m - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (m == 0) {
    wr(frame_timer, slot, u16{1});
    const u16 f = rd(frame_offset, slot);
    const u16 next = f < 2 ? kind.last_frame : static_cast<u16>(f - 2);
    wr(frame_offset, slot, next);
    wr(body_sprite_code, body, rom_read16(rom_address<V>(kind.frames) + next));
    // move.w #1; subq.w #2,d16(An); bcc; move.w #last; lea; move.w (a2,d0.w),4(a1)
    charge(cost::move_w_md + cost::addq_w_d + cost::bcc_taken + cost::move_w_md + cost::lea_a + cost::move_w_xd);
  }
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
}

// The flash entry's step s of five: record s's sprite code, size and offsets,
// the offsets moved by 0x200 after the first step, then drawn.
template <int V>
void step_flash(u32 body, const EffectKind& kind) {
  const u32 flash = entry_at(body, 1);
  const u16 s = rd(flash_step, flash);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);  // move.w 16(An),Dn; cmpi.w #5,Dn
  if (s == flash_steps) return charge(cost::rts);
  wr(flash_step, flash, static_cast<u16>(s + 1));
  const u32 record = rom_address<V>(kind.flash) + 8u * s;
  wr(body_sprite_code, flash, rom_read16(record));
  wr(body_sprite_size, flash, rom_read16(record + 2));
  wr(body_x_offset, flash, rom_read16(record + 4));
  wr(body_y_offset, flash, rom_read16(record + 6));
  // addq.w #1,16(An); asl.w #3: records of 8 bytes; lea; four moves from the record; tst.w; beq
  charge(cost::addq_w_d + cost::shift_w_by(3) + cost::lea_a + cost::move_w_ma * 4 + cost::tst_w_r +
         cost::bcc_taken);
  if (s != 0) {
    wr(body_x_offset, flash, static_cast<u16>(rd(body_x_offset, flash) + flash_shift));
    const bool reversed = (rd(body_attributes_low, flash) & flash_y_reversed) != 0;
    const u16 dy = reversed ? static_cast<u16>(-flash_shift) : flash_shift;
    wr(body_y_offset, flash, static_cast<u16>(rd(body_y_offset, flash) + dy));
    charge(cost::alu_w_md * 2 + cost::btst_d + cost::bcc_taken);  // addi.w #$200 and #+-$200 to d16(An); btst #2,d16(An)
  }
  charge(cost::lea_d + cost::jsr_a);
  queue_draw_entry_b(flash);
  charge(cost::rts);
}

// The update of the two effects with a flash entry.
template <int V>
void update_with_flash(u32 slot, u32 body, const EffectKind& kind) {
  const u16 time = rd(turning_time, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (time != 0) {
    wr(turning_time, slot, static_cast<u16>(time - 1));
    charge(cost::addq_w_d);
  }
  turn(slot, body, rd(turning_time, slot) != 0);
  if (move_or_end(slot, body)) return;
  step_frame_and_draw<V>(slot, body, kind);
  step_flash<V>(body, kind);
}

}  // namespace

template <int V>
void effect_init_267ca(u32 slot, u32 body) {
  init_with_flash<V>(slot, body, entry56_effect);
}
KV_US(effect_init_267ca);
KV_JP(effect_init_267ca);

template <int V>
void effect_update_26886(u32 slot, u32 body) {
  update_with_flash<V>(slot, body, entry56_effect);
}
KV_US(effect_update_26886);
KV_JP(effect_update_26886);

template <int V>
void effect_init_28420(u32 slot, u32 body) {
  init_with_flash<V>(slot, body, entry89_effect);
}
KV_US(effect_init_28420);
KV_JP(effect_init_28420);

template <int V>
void effect_update_284e8(u32 slot, u32 body) {
  update_with_flash<V>(slot, body, entry89_effect);
}
KV_US(effect_update_284e8);
KV_JP(effect_update_284e8);

template <int V>
void boss_part_init_269de(u32 slot, u32 body) {
  charge(cost::lea_a + cost::jsr_a);
  load_body_template(slot, body, rom_address<V>(turning_effect.body_template));
  wr(object_motion_flags, slot, u8{1});
  charge(cost::move_w_md);
  place_at_start(slot, body, turning_effect);
  charge(cost::jsr_a);
  wr(body_direction, body, static_cast<u8>(rd(body_direction, body) + random_byte_3c98().value));
  charge(cost::alu_w_rd);  // add.b Dn,d16(An)
  for (u32 i = 0; i < 8; i++) {  // +22 to +36
    wr(RamWord{frame_timer.of(slot).address + 2 * i}, u16{0});
    charge(cost::clr_w_d);
  }
  wr(body_speed, body, turning_effect_speed);
  charge(cost::move_w_md + cost::rts);
}
KV_US(boss_part_init_269de);
KV_JP(boss_part_init_269de);

template <int V>
void effect_update_2697e(u32 slot, u32 body) {
  turn(slot, body, true);
  if (move_or_end(slot, body)) return;
  step_frame_and_draw<V>(slot, body, turning_effect);
  charge(cost::rts);
}
KV_US(effect_update_2697e);
KV_JP(effect_update_2697e);
