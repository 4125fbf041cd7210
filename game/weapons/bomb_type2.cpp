// Ship type 2's bomb fired with the laser off: a picture at a fixed point that
// cycles through four frames and 16 sparks that drift and turn at random, all
// seen only on the frames where the flash countdown runs out.
#include "game/draw/draw.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u32 bomb = bomb_pool.address;
constexpr u32 sparks = 16;
// Record 0's words: the frame index (a byte offset, 8 bytes a frame), the
// frames left, the flash countdown and period, and the mark of a frame with
// no offsets.
constexpr Field<u16> frame_index{18};
constexpr Field<u16> frames_left{20};
constexpr Field<u8> flash_countdown{24};
constexpr Field<u8> flash_period{25};
constexpr Field<u16> offsets_zero_seen{26};
constexpr u8 late_flash_period = 3;
constexpr u16 late_frames = 40;

// A spark's words: the turns' countdown (in flash frames), the reversals'
// countdown (in turns), the turn step, and the code it shows on flash frames.
constexpr Field<u16> turn_countdown{18};
constexpr Field<u16> reversal_countdown{20};
constexpr Field<u16> turn_step{22};
constexpr Field<u8> spark_speed{26};
constexpr Field<u8> spark_direction{27};
constexpr Field<u16> spark_code{28};
constexpr u16 first_spark_code = 0x4823;  // by direction d: + d + d / 8
// Word +0 and the longs at +16 to +31 as the template gives them, each copied whole.
constexpr Field<u16> spark_status{0};
constexpr Field<u32> spark_long_16{16};  // word +16 and the turn countdown
constexpr Field<u32> spark_long_20{20};  // the reversal countdown and the turn step
constexpr Field<u32> spark_long_24{24};  // word +24, the speed and the direction
constexpr Field<u32> spark_long_28{28};  // the code and word +30

// The spark template's 14 words (+0, +2, +4, +10, +12, +14, +16, +18, +20,
// +22, +24, +26, +28, +30), the start points (x, y) and directions by row,
// and record 0's four frames (code, size, offsets).
constexpr u32 spark_template = 0x0096F6;
constexpr u32 spark_points = 0x009712;
constexpr u32 spark_directions = 0x009752;
constexpr u32 bomb_frames = 0x009762;

u32 spark(u32 k) { return bomb_pool.at(k); }

// Spark k (1-16) takes row 16 - k of the start points and directions.
template <int V>
void set_up_spark(u32 k) {
  const u32 s = spark(k);
  const u32 t = rom_address<V>(spark_template);
  const u32 row = sparks - k;
  const u32 point = rom_address<V>(spark_points) + 4 * row;
  wr(spark_status, s, rom_read16(t));
  wr(draw_attribute, s, rom_read16(t + 2));
  wr(draw_code, s, rom_read16(t + 4));
  wr(draw_position, s, rom_read32(point));
  wr(draw_size, s, rom_read16(t + 6));
  wr(draw_offsets, s, rom_read32(t + 8));
  wr(spark_long_16, s, rom_read32(t + 12));
  wr(spark_long_20, s, rom_read32(t + 16));
  wr(reversal_countdown, s, static_cast<u16>(1 + 3 * (k - 1)));
  wr(spark_long_24, s, rom_read32(t + 20));
  wr(spark_direction, s, rom_read8(rom_address<V>(spark_directions) + row));
  wr(spark_long_28, s, rom_read32(t + 24));
  charge(cost::move_w_ir * 3 + cost::move_l_ir + cost::move_w_ir + cost::move_l_ir * 3 + cost::move_w_rd +
         cost::move_l_ir + cost::move_w_ir + cost::move_l_ir + cost::lea_d * 2 + cost::dbra(k - 1, sparks));
}

// A spark's turn: a new turn countdown and speed by two random draws, the
// direction stepped and kept to the eight, its code by the direction, and
// every few turns a third draw that may reverse the turn.
void turn_spark(u32 s) {
  wr(turn_countdown, s, u16{3});
  charge(cost::move_w_md + cost::jsr_a);
  const u8 r = static_cast<u8>(random_byte_3c98().value);
  charge(cost::bcc_taken * 2);
  if (r != 0) wr(turn_countdown, s, (r & 0x80) != 0 ? u16{2} : u16{4});
  charge(cost::move_w_md + cost::jsr_a);
  wr(spark_speed, s, static_cast<u8>(rd(spark_speed, s) + random_byte_3c98().value));
  const u8 d = static_cast<u8>((rd(spark_direction, s) + rd(turn_step, s)) & 0x38);
  wr(spark_direction, s, d);
  const u16 code = static_cast<u16>(first_spark_code + d + d / 8);
  wr(draw_code, s, code);
  wr(spark_code, s, code);
  charge(cost::alu_w_rd + cost::move_w_dr + cost::alu_w_rr * 2 + cost::move_w_rd + cost::move_rr + cost::shift_w_by(3) +
         cost::alu_w_rr * 2 + cost::move_w_rd * 2);
  const u16 before = rd(reversal_countdown, s);
  wr(reversal_countdown, s, static_cast<u16>(before - 1));
  charge(cost::addq_w_d + cost::alu_w_rr + cost::bcc_taken);
  if (before == 1) {
    wr(reversal_countdown, s, u16{8});
    charge(cost::move_w_md + cost::jsr_a);
    if ((random_byte_3c98().value & 0x80) != 0) {
      wr(turn_step, s, static_cast<u16>(-rd(turn_step, s)));
      charge(cost::bcc_not_taken + cost::alu_w_rd);
    } else {
      charge(cost::bcc_taken);
    }
  }
}

}  // namespace

template <int V>
void bomb_type2_update(u32 slot) {
  if (plain_bomb_first_frame()) {
    copy_bomb_block<V>(BombBlockTables{&ProgramTables::rom_0096DA, &ProgramTables::rom_0096DE,
                                       &ProgramTables::rom_0096E2, &ProgramTables::rom_0096E4,
                                       &ProgramTables::rom_0096E8, &ProgramTables::rom_0096EC,
                                       &ProgramTables::rom_0096F0, &ProgramTables::rom_0096F4});
    charge(cost::lea_a + cost::moveq);
    for (u32 k = 1; k <= sparks; k++) set_up_spark<V>(k);
    charge(cost::btst_a + cost::bcc_taken);
    if ((rd(low_byte(frame_count)) & 1) == 0) {
      wr(flash_countdown, bomb, u8{2});
      charge(cost::move_w_md);
    }
  }
  run_bomb_damage_delay();
  if (!run_bomb_frame_countdown<V>(slot)) {
    charge(cost::rts);
    return;
  }
  const u8 before = rd(flash_countdown, bomb);
  wr(flash_countdown, bomb, static_cast<u8>(before - 1));
  charge(cost::alu_w_ri + cost::alu_w_rr + cost::bcc_taken + cost::lea_a + cost::moveq);
  if (before != 1) {
    wr(draw_code, bomb, u16{0});
    charge(cost::clr_w_d);
    for (u32 k = 1; k <= sparks; k++) {
      wr(draw_code, spark(k), u16{0});
      charge(cost::clr_w_d);
      move_record_by_heading(spark(k));
      charge(cost::lea_d + cost::dbra(k - 1, sparks));
    }
    charge(cost::rts);
    return;
  }
  wr(flash_countdown, bomb, rd(flash_period, bomb));
  i16 index = static_cast<i16>(rd(frame_index, bomb) - 8);
  if (index < 0) index = 24;
  wr(frame_index, bomb, static_cast<u16>(index));
  const u32 frame = rom_address<V>(bomb_frames) + static_cast<u32>(index);
  wr(draw_code, bomb, rom_read16(frame));
  wr(draw_size, bomb, rom_read16(frame + 2));
  const u32 offsets = rom_read32(frame + 4);
  wr(draw_offsets, bomb, offsets);
  charge(cost::move_w_dd + cost::alu_w_ri + cost::bcc_taken + cost::move_w_dr + cost::lea_a +
         cost::move_w_ir * 2 + cost::move_l_ir + cost::move_l_rd + cost::bcc_taken);
  if (offsets == 0) {
    wr(offsets_zero_seen, bomb, u16{1});
    charge(cost::move_w_md);
  }
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(frames_left, bomb) < late_frames) {
    wr(flash_period, bomb, late_flash_period);
    charge(cost::move_w_md);
  }
  for (u32 k = 1; k <= sparks; k++) {
    const u32 s = spark(k);
    wr(draw_code, s, rd(spark_code, s));
    const u16 turn = rd(turn_countdown, s);
    wr(turn_countdown, s, static_cast<u16>(turn - 1));
    charge(cost::move_w_dd + cost::addq_w_d + cost::alu_w_rr + cost::bcc_taken);
    if (turn == 1) turn_spark(s);
    move_record_by_heading(s);
    charge(cost::lea_d + cost::dbra(k - 1, sparks));
  }
  charge(cost::rts);
}
KV_US(bomb_type2_update);
KV_JP(bomb_type2_update);
