// The sprite path: entries into the bank being built, the two draw lists in
// bank 3 and their walks, and the swap of the bank shown at the vblank.
#include "game/draw/draw.h"
#include "game/startup/startup.h"

namespace {

// 1023 entries of a bank; the 1024th is the frame end's.
constexpr u32 bank_room = 0x4000 - sprite_entry_size;
// 511 requests of a list; the rest is its closing word.
constexpr u32 list_room = 0x2000 - sprite_entry_size;

// A position word plus its offset, carry dropped, in whole pixels (0-1023).
u16 pixel(u16 position, u16 offset) {
  const u16 p = static_cast<u16>(static_cast<u16>(position + offset) >> 6);
  charge(cost::alu_w_dr);             // add.w d16(a0)
  charge(cost::shift_w_by(6));        // lsr.w #6
  return p;
}

void put_entry_word(u32 entry, u32 word, u16 value) { bus_write16(entry + 2 * word, value, lane_word); }

// Words 0-4 of an entry, then the pointer one entry on.
void put_entry(u32 entry, u16 attribute, u16 code, u16 x, u16 y, u16 size) {
  put_entry_word(entry, 0, attribute);
  put_entry_word(entry, 1, code);
  put_entry_word(entry, 2, x);
  put_entry_word(entry, 3, y);
  put_entry_word(entry, 4, size);
  charge(cost::move_w_ri * 5);
}

void step_write_pointer(u32 entry) {
  wr(sprite_write_pointer, entry + sprite_entry_size);
  charge(cost::lea_d + cost::move_l_ra + cost::rts);
}

u16 record_word(u32 record, Field<u16> field) { return mem_read16(record + field.offset); }

// A request at the list's end with the 7 words after its mark, and the list
// closed behind it; the words' stores cost what their source asks. Gives the
// list's new end, or its end as it was when full.
u32 queue_request(RamLong list_pointer, u32 list_base, const u16 (&words)[7], Cost word_stores) {
  const u32 p = rd(list_pointer);
  charge(cost::move_l_ar + cost::cmp_l_rr);  // move.l abs, cmp.l
  if (p - list_base >= list_room) {
    charge(cost::bcc_taken + cost::rts);
    return p;
  }
  charge(cost::bcc_not_taken);
  bus_write16(p, draw_request_mark, lane_word);
  for (u32 k = 0; k < 7; k++) bus_write16(p + 2 + 2 * k, words[k], lane_word);
  charge(cost::move_w_mi + word_stores);  // move.w #$8000,(a1)+, then the words
  const u32 end = p + sprite_entry_size;
  wr(list_pointer, end);
  bus_write16(end, 0, lane_word);
  charge(cost::move_l_ra + cost::clr_w_i + cost::rts);
  return end;
}

u32 queue_record(RamLong list_pointer, u32 list_base, u32 record) {
  u16 words[7];
  for (u32 k = 0; k < 7; k++) words[k] = mem_read16(record + draw_attribute.offset + 2 * k);
  return queue_request(list_pointer, list_base, words, cost::move_w_ii * 7);  // move.w (a0)+,(a1)+
}

u32 queue_words(RamLong list_pointer, u32 list_base, u16 attribute, u16 code, u16 x, u16 y,
                u16 size) {
  const u16 words[7] = {attribute, code, x, y, size, 0, 0};
  // five move.w Dn,(a1)+ and two clr.w (a1)+
  return queue_request(list_pointer, list_base, words, cost::move_w_ri * 5 + cost::clr_w_i * 2);
}

void emit_list(u32 list_base) {
  u32 p = list_base;
  charge(cost::lea_a);
  for (;;) {
    const u16 mark = bus_read16(p, lane_word);
    charge(cost::tst_w_i);  // tst.w (a0)
    if ((mark & draw_request_mark) == 0) break;
    charge(cost::bcc_not_taken + cost::bsr);
    emit_sprite(p);
    p += sprite_entry_size;
    charge(cost::lea_d + cost::bra);
  }
  charge(cost::bcc_taken + cost::rts);
}

}  // namespace

bool sprite_entry_free(u32 entry) {
  const bool room = entry - rd(sprite_bank_start) < bank_room;
  charge(cost::cmp_l_rr * 2);  // two cmp.l
  charge(room ? cost::bcc_not_taken : cost::bcc_taken);
  return room;
}

void emit_sprite(u32 record) {
  const u32 entry = rd(sprite_write_pointer);
  charge(cost::move_l_ar);
  if (!sprite_entry_free(entry)) {
    charge(cost::rts);
    return;
  }
  const u16 attribute = record_word(record, draw_attribute);
  const u16 code = record_word(record, draw_code);
  const u16 x = pixel(record_word(record, draw_x), record_word(record, draw_offset_x));
  const u16 y = pixel(record_word(record, draw_y), record_word(record, draw_offset_y));
  put_entry(entry, attribute, code, x, y, record_word(record, draw_size));
  step_write_pointer(entry);
}

void copy_picture_words(u32 record, u32 words) {
  wr(draw_attribute, record, mem_read16(words));
  wr(draw_code, record, mem_read16(words + 2));
  wr(draw_size, record, mem_read16(words + 4));
  wr(draw_offset_x, record, mem_read16(words + 6));
  wr(draw_offset_y, record, mem_read16(words + 8));
  charge(cost::move_w_id * 5);  // move.w (a1)+ to each field
}

void emit_sprite_words(u16 attribute, u16 code, u16 x, u16 y, u16 size) {
  const u32 entry = rd(sprite_write_pointer);
  charge(cost::move_l_ar);
  if (!sprite_entry_free(entry)) {
    charge(cost::rts);
    return;
  }
  charge(cost::shift_w_by(6));  // lsr.w #6 of x
  charge(cost::shift_w_by(6));  // and of y
  put_entry(entry, attribute, code, static_cast<u16>(x >> 6), static_cast<u16>(y >> 6), size);
  for (u32 word = 5; word < 8; word++) put_entry_word(entry, word, 0);
  charge(cost::clr_w_i * 3);
  step_write_pointer(entry);
}

u32 queue_draw_entry_a(u32 record) { return queue_record(draw_list_a_pointer, draw_list_a_base, record); }
u32 queue_draw_entry_b(u32 record) { return queue_record(draw_list_b_pointer, draw_list_b_base, record); }

u32 queue_draw_words_a(u16 attribute, u16 code, u16 x, u16 y, u16 size) {
  return queue_words(draw_list_a_pointer, draw_list_a_base, attribute, code, x, y, size);
}
u32 queue_draw_words_b(u16 attribute, u16 code, u16 x, u16 y, u16 size) {
  return queue_words(draw_list_b_pointer, draw_list_b_base, attribute, code, x, y, size);
}

void emit_draw_list_a() { emit_list(draw_list_a_base); }
void emit_draw_list_b() { emit_list(draw_list_b_base); }

void flip_sprite_bank() {
  const u8 toggle = rd(sprite_bank_toggle);
  charge(cost::btst_a);
  if ((toggle & 1) != 0) {
    // Bank 0 was built: show it, build bank 1 next.
    charge(cost::bcc_not_taken);
    wr(sprite_bank_toggle, static_cast<u8>(toggle & ~1));
    charge(cost::bset_a);
    wr(sprite_bank_start, u32{0x504000});
    charge(cost::move_l_ma);  // move.l #,abs
    write_register(sprite_bank_select, 0);
  } else {
    charge(cost::bcc_taken);
    wr(sprite_bank_toggle, static_cast<u8>(toggle | 1));
    charge(cost::bset_a);
    wr(sprite_bank_start, u32{0x500000});
    charge(cost::move_l_ma);
    write_register(sprite_bank_select, 1);
  }
  wr(sprite_write_pointer, rd(sprite_bank_start));
  charge(cost::move_l_aa + cost::rts);  // move.l abs,abs
}
