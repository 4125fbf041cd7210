// The stage curtain: a grid of 108 large sprites that closes over the picture
// record by record along its rows' paths, holds, and when sent off replays the
// paths backwards until every sprite has left; then it clears itself. Whichever
// task draws at that point of the game calls it once a frame.
#include "game/draw/draw.h"
#include "game/stage_flow/stage_flow.h"

namespace {

constexpr u32 curtain_delays = 0x03ABC2;  // a byte a record
constexpr u32 even_row_path = 0x03AC46;   // {code, x offset} pairs; a code with bit 15 ends
constexpr u32 odd_row_path = 0x03AD88;
constexpr u16 first_leave_code = 0x3D9C;
constexpr u16 leave_code_end = 0x3DFC;    // 16 codes 6 apart
constexpr u16 curtain_attribute = 0x1830;
constexpr u16 curtain_size = 0x0203;

constexpr u16 laid_out = 0x0100;
constexpr u16 closed = 0x0400;
constexpr u16 gone = 0x0800;
constexpr u16 even_row = 0x0001;

u16 path_word(u32 address) {
  const u16 v = mem_read16(address);
  charge(cost::move_w_ir);
  return v;
}

void draw_curtain_sprite(u32 record, u16 code, u16 x) {
  charge(cost::alu_w_rr * 2 + cost::move_w_dr + cost::bsr);
  emit_sprite_words(curtain_attribute, code, static_cast<u16>(x & 0xFFC0),
                    static_cast<u16>(rd(curtain_y, record) - 0x600), curtain_size);
}

// The record at the pair its pointer holds.
void draw_at_pair(u32 record) {
  const u32 p = rd(curtain_path, record);
  charge(cost::move_l_dr);
  const u16 code = path_word(p);
  const u16 x = static_cast<u16>(rd(curtain_x, record) + path_word(p + 2));
  charge(cost::alu_w_dr);
  draw_curtain_sprite(record, code, static_cast<u16>(x - 0x400));
}

void count_down() {
  wr(curtain_count, static_cast<u16>(rd(curtain_count) - 1));
  charge(cost::addq_w_a);
}

void set_flag(u32 record, u16 bit) {
  wr(curtain_flags, record, static_cast<u16>(rd(curtain_flags, record) | bit));
  // bset #n,(a0) of the flags' byte
  charge(cost::bset_i);
}

// The step to the next of the records and the dbra that ends pass r of the
// pass over all of them.
constexpr Cost next_record(u32 r) { return cost::lea_d + cost::dbra(r, curtain_records.count); }

// Takes the next byte a delay; gives true while the delay runs.
bool wait_delay(Field<u8> delay, u32 record) {
  const u8 d = rd(delay, record);
  // tst.b d16(a0)
  charge(cost::tst_w_d);
  if (d == 0) return false;
  wr(delay, record, static_cast<u8>(d - 1));
  // subq.b #1,d16(a0)
  charge(cost::addq_w_d);
  return true;
}

template <int V>
void lay_out() {
  u32 r = 0;
  u32 delays = rom_address<V>(curtain_delays);
  charge(cost::lea_a * 2);
  for (u32 row = 0; row < 8; row++) {
    const bool even = (row & 1) == 0;
    const u32 records = even ? 13 : 14;
    const u16 y = static_cast<u16>(0x180 + 0x840 * row);
    const u32 path = rom_address<V>(even ? even_row_path : odd_row_path);
    for (u32 k = 0; k < records; k++, r++) {
      const u32 record = curtain_records.at(r);
      wr(curtain_flags, record, static_cast<u16>(0x8000 | laid_out | (even ? even_row : 0)));
      wr(curtain_code, record, first_leave_code);
      wr(curtain_x, record, static_cast<u16>(0x640 * k));
      wr(curtain_y, record, y);
      const u8 delay = rom_read8(delays++);
      wr(curtain_close_delay, record, delay);
      wr(curtain_leave_delay, record, delay);
      wr(curtain_path, record, path);
      wr(curtain_word14, record, u16{0});
      // seven moves into the record, the delay byte twice, the x step
      charge(cost::move_w_ri * 6 + cost::move_l_ri + cost::move_w_ir + cost::alu_w_rr + cost::lea_d +
             cost::dbra(k, records));
    }
    charge(cost::alu_w_rr + cost::dbra(row, 8));
  }
  wr(curtain_count, u16{static_cast<u16>(curtain_records.count)});
  charge(cost::move_w_ma + cost::rts);
}

void close_step() {
  for (u32 r = 0; r < curtain_records.count; r++) {
    const u32 record = curtain_records.at(r);
    if (wait_delay(curtain_close_delay, record)) {
      charge(cost::bra + next_record(r));
      continue;
    }
    const u32 p = rd(curtain_path, record);
    charge(cost::move_l_dr);
    const u16 code = path_word(p);
    const u16 x = static_cast<u16>(rd(curtain_x, record) + path_word(p + 2));
    // btst #n,(a0) of the flags' byte
    charge(cost::btst_i);
    if ((rd(curtain_flags, record) & closed) == 0) {
      if ((path_word(p + 4) & 0x8000) != 0) {
        count_down();
        set_flag(record, closed);
      } else {
        wr(curtain_path, record, p + 4);
        charge(cost::addq_l_r + cost::move_l_rd);
      }
    }
    draw_curtain_sprite(record, code, static_cast<u16>(x - 0x400));
    charge(next_record(r));
  }
  charge(cost::rts);
}

void draw_closed() {
  for (u32 r = 0; r < curtain_records.count; r++) {
    draw_at_pair(curtain_records.at(r));
    charge(next_record(r));
  }
  charge(cost::rts);
}

void move_off_step() {
  charge(cost::tst_w_a);
  if (rd(curtain_count) == 0) {
    for (u32 r = 0; r < curtain_records.count; r++) {
      wr(curtain_flags, curtain_records.at(r), u16{0});
      charge(cost::clr_w_i + next_record(r));
    }
    charge(cost::rts);
    return;
  }
  for (u32 r = 0; r < curtain_records.count; r++) {
    const u32 record = curtain_records.at(r);
    const u16 flags = rd(curtain_flags, record);
    // btst #n,(a0) of the flags' byte
    charge(cost::btst_i);
    if ((flags & gone) != 0) {
      charge(next_record(r));
      continue;
    }
    if (wait_delay(curtain_leave_delay, record)) {
      draw_at_pair(record);
      charge(next_record(r));
      continue;
    }
    // The previous pair's x offset, mirrored about the record's place.
    const u32 p = rd(curtain_path, record);
    const u16 xo = path_word(p - 2);
    const u16 x = rd(curtain_x, record);
    // move.l d16; move.w d16; btst #0 of the flags; the three word ops
    charge(cost::move_l_dr + cost::move_w_dr + cost::btst_mr + cost::alu_w_rr * 3);
    const u16 e = (flags & even_row) != 0 ? static_cast<u16>((x + 0x300) - (xo - 0x300))
                                          : static_cast<u16>((x - 0x40) - (xo + 0x40));
    if (e >= 0x5800 && e <= 0xF7FF) {
      count_down();
      set_flag(record, gone);
      charge(next_record(r));
      continue;
    }
    wr(curtain_path, record, p - 4);
    charge(cost::move_l_rd);
    const u16 code = rd(curtain_code, record);
    draw_curtain_sprite(record, code, static_cast<u16>(e - 0x400));
    const u16 next = static_cast<u16>(code + 6);
    wr(curtain_code, record, next == leave_code_end ? first_leave_code : next);
    // addq.w #6,d16(a0); cmpi.w
    charge(cost::addq_w_d + cost::alu_w_mr + next_record(r));
  }
  charge(cost::rts);
}

}  // namespace

template <int V>
void run_stage_curtain() {
  const u16 control = rd(curtain_control);
  charge(cost::move_w_ar);
  if (control == 0) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  // btst #8 and btst #9 of the control word
  charge(cost::btst_mr * 2);
  if ((control & laid_out) == 0) {
    lay_out<V>();
  } else if ((control & curtain_send_off) != 0) {
    move_off_step();
  } else {
    charge(cost::tst_w_a);
    if (rd(curtain_count) != 0) close_step();
    else draw_closed();
  }
  charge(cost::rts);
}
KV_US(run_stage_curtain);
KV_JP(run_stage_curtain);
