// Game program (US): the ground scroll follow, moves by a record's own speed,
// and the two small random tables.
#include "game/objects/objects.h"
#include "game/startup/startup.h"

Flags add_velocity(u32 record, Velocity v) {
  wr(body_x, record, static_cast<u16>(rd(body_x, record) + v.x));
  const u32 y = u32{rd(body_y, record)} + v.y;
  wr(body_y, record, static_cast<u16>(y));
  charge(cost::alu_w_rd * 2);
  return Flags{.x = y > 0xFFFF};
}

u16 follow_ground_scroll(u32 body) {
  const u16 step = static_cast<u16>(rd(ground_scroll_step) & 0xFFC0);
  wr(body_x, body, static_cast<u16>(rd(body_x, body) - step));
  charge(cost::move_w_ar + cost::alu_w_mr + cost::alu_w_rd + cost::rts);
  return step;
}

Velocity move_by_speed(u32 record, u32& d0, u32& d1, Flags& flags) {
  const u8 speed = rd(body_speed, record);
  const u8 direction = rd(body_direction, record) & 0x3F;
  d0 = set_low_word(d0, speed);
  d1 = set_low_word(d1, direction);
  charge(cost::moveq * 2 + cost::move_w_dr * 2 + cost::alu_w_mr + cost::bcc_taken);
  if (speed == 0) {
    charge(cost::moveq * 2 + cost::rts);
    return Velocity{0, 0};
  }
  // The velocity routine reshapes its direction register; ours is kept.
  u32 scratch = d1;
  const Velocity v = velocity_from_direction(speed, scratch);
  charge(cost::bsr);
  flags.x = add_velocity(record, v).x;
  charge(cost::rts);
  return v;
}

template <int V>
RandomByte random_byte() {
  bool wrapped = false;
  const u16 state = step_random_state(wrapped);
  const u8 value = program_tables<V>().rom_003F52.byte(state & 0x3F);
  // the byte read from the table by the state
  charge(cost::moveq + cost::move_w_ar + cost::alu_w_mr + cost::move_w_xr + cost::rts);
  return RandomByte{.value = value, .flags = Flags{.x = wrapped}};
}
KV_US(random_byte);
KV_JP(random_byte);

template <int V>
u16 random_word() {
  bool wrapped = false;
  const u16 state = step_random_state(wrapped);
  const u16 value = program_tables<V>().rom_003FA8.word(state & 0x7F);
  // the word read from the table by the state
  charge(cost::move_w_ar + cost::alu_w_mr + cost::alu_w_rr + cost::move_w_xr + cost::rts);
  return value;
}
KV_US(random_word);
KV_JP(random_word);
